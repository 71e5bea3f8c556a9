// vmf_probe atlas --sprites DIR --parts FILE --out DIR [--headless] [--golden REF.png]: packs the
// pixel-art sprites of DIR (one text file each) into two small atlases, writes each atlas's
// trimmed and whole PNG, layout text and reports into OUT/files (the atlas dump), then draws a
// page of atlas regions, a part-table grid, crops, a pie and grey drawing through the screen
// context into OUT/page.png, compared with the reference when one is given
// (VMF_UPDATE_GOLDEN=1 writes the reference instead).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/files.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/install_graphics.h"
#include "engine/host_headless/headless_host.h"
#include "engine/host_sdl/window_host.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/media/atlas_manager.h"
#include "framework/storage/file_storage.h"
#include "runtime/exceptions.h"

namespace {

using vmf::DrawContext;
using vmf::PixelImage;

constexpr int32_t kWidth = 160, kHeight = 120;
constexpr int32_t kShotTick = 3;
constexpr int32_t kAtlasSide = 32;

// The sprites' palette: one character a colour.
uint32_t PaletteColour(char c) {
  switch (c) {
    case 'r': return 0xFFD03028u;
    case 'g': return 0xFF3CA040u;
    case 'b': return 0xFF3058D0u;
    case 'y': return 0xFFF0C830u;
    case 'w': return 0xFFF4F0E8u;
    case 'k': return 0xFF202020u;
    case 'o': return 0xFF8C5A28u;
    case 'p': return 0xFF9040B0u;
    case 'h': return 0x60000000u;  // translucent shadow
    case '.': return 0x00000000u;
    default: return 0x01000000u;  // not a palette colour
  }
}

// Sprite texts and part tables are a few KiB; a larger input is refused before it is read.
constexpr int64_t kMaxInputBytes = int64_t{1} << 20;

// A text sprite as PNG bytes; "" with the reason in why for a text it cannot read.
std::vector<uint8_t> SpritePng(const std::filesystem::path& file, std::string& why) {
  const rt::ByteArray bytes = engine::Files::ReadNamedFile(file.string(), kMaxInputBytes);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') rows.push_back(line);
  if (rows.empty() || rows[0].empty()) return why = "no rows", std::vector<uint8_t>();
  const int32_t w = static_cast<int32_t>(rows[0].size()), h = static_cast<int32_t>(rows.size());
  engine::RgbaImage img(w, h);
  for (int32_t y = 0; y < h; ++y) {
    if (static_cast<int32_t>(rows[static_cast<size_t>(y)].size()) != w)
      return why = "row " + std::to_string(y + 1) + " has another width", std::vector<uint8_t>();
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = PaletteColour(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
      if (c == 0x01000000u) return why = "unknown colour in row " + std::to_string(y + 1), std::vector<uint8_t>();
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
      p[3] = static_cast<uint8_t>(c >> 24);
    }
  }
  return engine::EncodePng(img);
}

struct Page {
  std::map<std::string, rt::Ref<PixelImage>> sprites;
  rt::Ref<PixelImage> grid;
};

Page& State() {
  static Page p;
  return p;
}

void DrawPage(DrawContext& g) {
  Page& p = State();
  g.SetColorRgb(36, 40, 52);
  g.FillRect(0, 0, kWidth, kHeight);
  // Every sprite at its own size, from its atlas.
  float x = 4;
  for (const auto& [name, image] : p.sprites) {
    g.DrawImage(image, x, 4);
    x += static_cast<float>(image->GetWidth()) + 4;
  }
  // The atlases themselves.
  auto manager = vmf::AtlasManager::GetInstance();
  for (int32_t i = 0; i < 2; ++i)
    if (auto atlas = manager->GetAtlas(i)) {
      // A backing image takes the kind of the image last drawn from it; drawn whole it has its own.
      atlas->GetImage()->SetOpacityClass(-1);
      g.DrawImage(atlas->GetImage(), 4 + 36.0f * static_cast<float>(i), 24);
    }
  // A part-table grid of tiles drawn from an atlas, at its size and twice as large.
  g.DrawImage(p.grid, 80, 24);
  g.DrawRegionScaled(p.sprites["house"], 0, 0, 14, 12, 104, 24, 28, 24);
  // Crops: the left half of the house, then the same crop mirrored; a vertical crop of the tree.
  g.CropRect = {4, std::nanf(""), 7, std::nanf("")};
  g.DrawRegion(p.sprites["house"], 0, 0, 14, 12, 4, 64);
  g.SetFlags(1);
  g.CropRect = {24, std::nanf(""), 7, std::nanf("")};
  g.DrawRegion(p.sprites["house"], 0, 0, 14, 12, 24, 64);
  g.SetFlags(0);
  g.CropRect = {std::nanf(""), 64, std::nanf(""), 4};
  g.DrawRegion(p.sprites["tree"], 0, 0, 10, 8, 44, 64);
  g.CropRect = {std::nanf(""), std::nanf(""), std::nanf(""), std::nanf("")};
  // Pies of the water: three quarters and a thin slice.
  g.DrawImagePie(p.sprites["water"], 60, 64, 90, 270);
  g.DrawImagePie(p.sprites["water"], 80, 64, 80, 20);
  // A region with a negative source x, and grey drawing.
  g.DrawRegion(p.sprites["coin"], -4, 0, 8, 8, 100, 64);
  g.SetColorFilter(3, 0);
  g.DrawImage(p.sprites["flag"], 116, 64);
  g.DrawImage(p.sprites["house"], 126, 64);
  g.SetColorFilter(0, 0);
  // Rotated a quarter turn.
  g.SetFlags(4);
  g.DrawImage(p.sprites["flag"], 4, 90);
  g.SetFlags(0);
}

std::string g_spriteDir, g_partsFile, g_out, g_dump;
bool g_packed = false, g_failed = false;

// Loads and packs once, on the main thread with graphics installed.
void PackInputs() {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(g_spriteDir))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<rt::Ref<PixelImage>> images;
  for (const auto& f : files) {
    std::string why;
    const std::vector<uint8_t> png = SpritePng(f, why);
    if (png.empty()) {
      std::fprintf(stderr, "atlas: %s: %s\n", f.string().c_str(), why.c_str());
      g_failed = true;
      return;
    }
    auto image = rt::New<PixelImage>(rt::Array<uint8_t>::FromVector(png), -1, -1);
    image->SetTag(rt::String::FromUtf8(f.stem().string()));
    image->EnsureTexture();
    State().sprites[f.stem().string()] = image;
    images.push_back(image);
  }
  auto manager = vmf::AtlasManager::GetInstance();
  manager->PackImages(0, 2, kAtlasSide, rt::Array<rt::Ref<PixelImage>>::FromVector(images), nullptr);
  // The dump writes files of storage kind 1: under the out folder (the host has set its own).
  engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(g_dump);
  vmf::Config::DataFolderName = rt::String::Empty();
  vmf::FileStorage::InitStatics();
  manager->DumpAll();
  const rt::ByteArray table = engine::Files::ReadNamedFile(g_partsFile, kMaxInputBytes);
  if (table.Length() == 0 || !State().sprites.count("tiles")) {
    std::fprintf(stderr, "atlas: no part table in %s or no tiles sprite\n", g_partsFile.c_str());
    g_failed = true;
    return;
  }
  State().grid = PixelImage::CreateEmpty(18, 12, 5, -1);
  State().grid->ReadPartTable(table, rt::Array<rt::Ref<PixelImage>>{State().sprites["tiles"]});
}

// A failure here would otherwise end only this frame's paint and the run would report success.
void Pack() {
  g_packed = true;
  try {
    PackInputs();
  } catch (const rt::Exception& e) {
    std::fprintf(stderr, "atlas: %s\n", e.Message().ToUtf8().c_str());
    g_failed = true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "atlas: %s\n", e.what());
    g_failed = true;
  }
}

class AtlasPage : public engine::Behaviour {
  RT_CLASS("AtlasPage")

 public:
  void OnGUI() override {
    if (!g_packed) Pack();
    if (g_failed) return;
    if (!g_) {
      g_ = rt::New<DrawContext>();
      DrawContext::SetDefault(g_);
    }
    g_->Prepare(nullptr, nullptr);
    g_->Reset();
    DrawPage(*g_);
  }

 private:
  rt::Ref<DrawContext> g_;
};

int Run(const std::vector<std::string>& args) {
  bool headless = false;
  std::string golden, page;
  bool bad = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--headless")
      headless = true;
    else if (args[i] == "--sprites" && i + 1 < args.size())
      g_spriteDir = args[++i];
    else if (args[i] == "--parts" && i + 1 < args.size())
      g_partsFile = args[++i];
    else if (args[i] == "--out" && i + 1 < args.size())
      g_out = args[++i];
    else if (args[i] == "--golden" && i + 1 < args.size())
      golden = args[++i];
    else
      bad = true;
  }
  if (bad || g_spriteDir.empty() || g_partsFile.empty() || g_out.empty()) {
    std::fprintf(stderr, "usage: vmf_probe atlas --sprites DIR --parts FILE --out DIR [--headless] [--golden REF.png]\n");
    return 2;
  }
  // The out folder may be a PNG path (the host comparison passes one): the page is written there
  // and the dump beside it.
  std::filesystem::path outPath(g_out);
  if (outPath.extension() == ".png") {
    page = outPath.string();
    outPath = outPath.parent_path() / (outPath.stem().string() + "_dump");
  } else {
    page = (outPath / "page.png").string();
  }
  std::error_code ec;
  std::filesystem::create_directories(outPath, ec);
  if (ec) {
    std::fprintf(stderr, "atlas: cannot make %s: %s\n", outPath.string().c_str(), ec.message().c_str());
    return 1;
  }
  g_dump = outPath.string();
  vmf::ScreenDensity::set_Width(kWidth);
  vmf::ScreenDensity::set_Height(kHeight);

  engine::Script script;
  script.screenWidth = kWidth;
  script.screenHeight = kHeight;
  engine::ScriptCommand shot;
  shot.tick = kShotTick;
  shot.verb = "screenshot";
  shot.args = {page};
  engine::ScriptCommand quit;
  quit.tick = kShotTick;
  quit.verb = "quit";
  script.commands = {shot, quit};
  const bool ran = probe::RunScene(headless, kShotTick, script,
                                   [] { engine::GameObject::Create("AtlasPage")->AddComponent<AtlasPage>(); });
  if (!ran || g_failed) return 1;
  std::printf("atlas: page %s, dump in %s\n", page.c_str(), (outPath / "files").string().c_str());
  return golden.empty() || probe::SamePicture("atlas", page, golden) ? 0 : 1;
}

probe::Registration reg("atlas", "--sprites DIR --parts FILE --out DIR [--headless] [--golden REF.png]", Run);

}  // namespace
