// The contact sheet: every image and every frame of every sprite set of the built packs (and the
// built-in system pack), each on a labelled tile, drawn by the packs themselves through the
// software rasteriser in the headless host.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/card_host/card_host.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/missing_art.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "tools/asset_packs/packs.h"
#include "tools/data_dump/dump.h"

namespace data_dump {

namespace fs = std::filesystem;
namespace packs = vmf_tools::packs;

namespace {

// All in pixels. kMaxTile limits an image's tile, kFrameTile is the side of a frame's square tile,
// and kLabel is the strip above each tile for its text.
constexpr int kSheetWidth = 1280, kMaxTile = 256, kFrameTile = 48, kLabel = 10, kGap = 4;

// One picture on the sheet: an image when `image` is 0 or more, otherwise frame `frame` of set
// `set`. x and y are the corner of the label; the picture starts kLabel below it, and h leaves the
// label out.
struct Tile {
  int pack = 0;  // index into the loaded packs
  int image = -1, set = -1, frame = 0;
  int x = 0, y = 0, w = 0, h = 0;
  std::string label;
};

// names, archives and loaded run in parallel, one element per pack in the same order, and
// Tile::pack indexes them. loaded stays empty until the first Paint.
struct Sheet {
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> archives;  // empty: the system pack
  std::vector<rt::Ref<vmf::SpritePack>> loaded;
  std::vector<Tile> tiles;
  int height = 0;
};

// Paint is given nothing but a draw context, so it finds the sheet here. DumpSheet sets this
// before RunCard and clears it afterwards, as the sheet is its local variable.
Sheet* g_sheet = nullptr;

// Puts the tile at the cursor, or on a new row when it would cross the right edge. Frame tiles
// advance by 48 + 4 = 52, so 24 fit in a row; the 25th would start at 1248 and end at 1296, past
// 1280, and wraps. The row below then starts 48 + 10 + 4 = 62 lower.
void Place(Sheet& s, Tile t, int& x, int& y, int& rowH) {
  if (x + t.w > kSheetWidth) x = 0, y += rowH + kGap, rowH = 0;
  t.x = x, t.y = y;
  x += t.w + kGap;
  // The tallest tile of the row, label included, decides where the next row starts.
  rowH = std::max(rowH, t.h + kLabel);
  s.tiles.push_back(std::move(t));
}

// Gives every present image and every set frame a place, pack by pack, from the contents alone;
// nothing is drawn here. The sheet's height follows from it, which DumpSheet needs before it can
// open the card.
void Layout(Sheet& s, const std::vector<packs::PackContents>& contents) {
  int x = 0, y = 0, rowH = 0;
  for (size_t p = 0; p < contents.size(); ++p) {
    const auto& c = contents[p];
    for (size_t i = 0; i < c.images.size(); ++i) {
      if (!c.images[i].present) continue;
      Tile t;
      t.pack = static_cast<int>(p), t.image = static_cast<int>(i);
      // At least 40 wide to leave room for the label, at most 256 either way: a 16 x 16 image gets
      // a 40 x 16 tile, a 512 x 20 one 256 x 20.
      t.w = std::max(40, std::min(kMaxTile, c.images[i].width));
      t.h = std::min(kMaxTile, c.images[i].height);
      t.label = s.names[p] + " i" + std::to_string(i);
      Place(s, t, x, y, rowH);
    }
    for (size_t k = 0; k < c.sets.size(); ++k)
      for (int f = 0; f < c.sets[k].frames; ++f) {
        Tile t;
        t.pack = static_cast<int>(p), t.set = static_cast<int>(k), t.frame = f;
        t.w = t.h = kFrameTile;
        t.label = "s" + std::to_string(k) + "f" + std::to_string(f);
        Place(s, t, x, y, rowH);
      }
    // Each pack starts a new row.
    x = 0, y += rowH + kGap, rowH = 0;
  }
  // The minimum keeps the card from having next to no height when there are no tiles.
  s.height = std::max(16, y);
}

void Paint(vmf::DrawContext&) {
  Sheet& s = *g_sheet;
  const rt::Ref<vmf::DrawContext> g = vmf::DrawContext::GetDefault();
  // Loaded on the first call only; a repaint uses the same packs again.
  if (s.loaded.empty())
    for (const auto& bytes : s.archives) {
      // An empty archive marks the system pack, which the framework already holds and which is not
      // loaded from bytes.
      if (bytes.empty()) {
        s.loaded.push_back(vmf::SystemImages::GetPack());
        continue;
      }
      auto pack = rt::New<vmf::SpritePack>();
      pack->Load(rt::ByteArray::FromVector(bytes));
      s.loaded.push_back(pack);
    }
  g->SetColorRgb(32, 34, 40);
  g->FillRect(0, 0, kSheetWidth, static_cast<float>(s.height));
  for (const Tile& t : s.tiles) {
    const rt::Ref<vmf::SpritePack>& pack = s.loaded[static_cast<size_t>(t.pack)];
    g->SetColorRgb(58, 62, 72);
    g->FillRect(static_cast<float>(t.x), static_cast<float>(t.y + kLabel), static_cast<float>(t.w),
                static_cast<float>(t.h));
    g->SetColorRgb(230, 230, 220);
    g->DrawString(rt::String::FromUtf8(t.label), static_cast<float>(t.x), static_cast<float>(t.y));
    if (t.image >= 0) {
      // The region starts at 0,0 and has the tile's size, so of an image larger than 256 pixels
      // only the top left part is asked for.
      g->DrawRegion(pack->get_Images()[t.image], 0, 0, t.w, t.h, static_cast<float>(t.x),
                    static_cast<float>(t.y + kLabel));
      continue;
    }
    const rt::Ref<vmf::SpriteSet> set = pack->GetSprites()[t.set];
    const vmf::IntRect box = set->GetFrameBox(t.frame);
    // Centres the frame's box in the tile, then takes off the box's own offset, since the frame is
    // drawn from its origin. For a tile at x 0 and a box with X -10 and Width 20, fx is 0 + 14 +
    // 10 = 24, and the box begins at 14. A box larger than the tile spills over on both sides.
    const float fx = static_cast<float>(t.x + (t.w - box.Width) / 2 - box.X);
    const float fy = static_cast<float>(t.y + kLabel + (t.h - box.Height) / 2 - box.Y);
    pack->DrawSpriteFrame(g, t.set, t.frame, fx, fy);
  }
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  return data_dump::ReadFileWhole(path.string(), " (is the data built?)");
}

}  // namespace

int DumpSheet(const Args& args) {
  if (args.size() != 3) throw UsageError("DATA BUILT OUT.png are needed");
  const fs::path data(args[0]), built(args[1]);
  Sheet sheet;
  std::vector<packs::PackContents> contents;
  std::vector<fs::path> sources;
  for (const auto& e : fs::directory_iterator(data / "packs"))
    if (e.path().extension() == ".tsv") sources.push_back(e.path());
  // A directory is listed in no fixed order; sorting gives the same sheet for the same data.
  std::sort(sources.begin(), sources.end());
  const std::vector<uint8_t> key = packs::ReadScrambleKey(data.string());
  for (const fs::path& f : sources) {
    const packs::PackSource s = packs::ReadPack(f.string());
    const fs::path file = s.shipped ? built / "resources" / s.archive : built / "embedded" / s.archive;
    std::vector<uint8_t> bytes = packs::ShippedBytes(s, ReadFile(file), key);
    // contents, names and archives must grow together, here and for the system pack below, because
    // a pack's index is used in all three.
    contents.push_back(packs::ReadContents(bytes));
    sheet.names.push_back(s.pack);
    sheet.archives.push_back(std::move(bytes));
  }
  // The built-in system pack, as the framework holds it.
  {
    const rt::Ref<vmf::SpritePack> system = vmf::SystemImages::GetPack();
    packs::PackContents c;
    const auto sets = system->GetSprites();
    for (int32_t i = 0; i < sets.Length(); ++i) {
      packs::PackContents::Set s;
      s.present = static_cast<bool>(sets[i]);
      // An absent set gets no frames and so no tiles, but it is still added, so that the later
      // sets keep their slot numbers.
      s.frames = s.present ? sets[i]->GetFrameCount() : 0;
      c.sets.push_back(s);
    }
    contents.push_back(c);
    sheet.names.push_back("system");
    sheet.archives.emplace_back();
  }
  Layout(sheet, contents);
  // Must be set before RunCard, which calls Paint.
  g_sheet = &sheet;
  probe::CardOptions o;
  o.name = "sheet";
  o.width = kSheetWidth;
  o.height = sheet.height;
  o.paint = Paint;
  o.installedFonts = true;
  probe::CardArgs a;
  a.headless = true;
  a.out = args[2];
  // A tile that draws nothing is a fault of the data: the sheet counts them.
  vmf::missing_art::SetEnabled(true);
  // Counting starts from zero right before the run, so the number read after it belongs to this
  // sheet alone.
  vmf::missing_art::ResetCount();
  const int rc = probe::RunCard(o, a);
  g_sheet = nullptr;
  const int64_t missing = vmf::missing_art::Count();
  vmf::missing_art::SetEnabled(false);
  // A failed run returns its own code before the summary, which would describe a sheet that was
  // not made.
  if (rc != 0) return rc;
  std::printf("%s: %zu tiles, %d x %d, %lld missing\n", args[2].c_str(), sheet.tiles.size(), kSheetWidth, sheet.height,
              static_cast<long long>(missing));
  // The sheet has been drawn even when art is missing; the exit code 1 lets a script notice.
  return missing == 0 ? 0 : 1;
}

}  // namespace data_dump
