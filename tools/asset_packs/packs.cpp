/*
 * Turns pack and sprite-set tables into archive bytes, then reads built archives back and compares
 * what they hold with the uses table. Building runs from ReadPack through ParsePack to BuildPack,
 * which draws or loads pictures, calls BuildSpriteSet for part 1 and hands part lists and payloads
 * to ArchiveWriter; ShippedBytes then applies the XOR for a scrambled pack. Checking pairs a row
 * from ReadUses with the PackContents snapshot from ReadBuiltPack in CheckUse. Malformed tables
 * end in exceptions that name the file, while unmet uses come back as messages. Reading changes
 * process-wide state (forced language, resource folder, descrambling), so two reads must not run
 * at the same time.
 */
#include "tools/asset_packs/packs.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/gfx/image_codec.h"
#include "engine/core/resources.h"
#include "framework/app/app_core.h"
#include "framework/media/media_texts.h"
#include "framework/media/resource_loader.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace vmf_tools::packs {

namespace fs = std::filesystem;

namespace {

std::string ReadText(const std::string& path) { return vmf_tools::ReadFile(path); }

// Trims spaces around each piece and drops empty ones, so "shipped, scrambled," gives two words. A
// piece of spaces alone is emptied by the first erase, and the second then starts at npos + 1 = 0,
// which is valid on an empty string.
std::vector<std::string> Words(const std::string& s, char sep) {
  std::vector<std::string> out;
  for (std::string w : Split(s, sep)) {
    w.erase(0, w.find_first_not_of(' '));
    w.erase(w.find_last_not_of(' ') + 1);
    if (!w.empty()) out.push_back(w);
  }
  return out;
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char for
  // bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An empty cell means opaque white. The digits are checked before stoul, which would otherwise
// accept a sign, a "0x" prefix or trailing text; "80FF0000" gives alpha 0x80 with full red.
uint32_t ParseColour(const TsvRow& row) {
  const std::string& v = row.Get("colour");
  if (v.empty()) return 0xFFFFFFFFu;
  if (v.size() != 8 || v.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    row.Fail("colour \"" + v + "\" is not AARRGGBB");
  return static_cast<uint32_t>(std::stoul(v, nullptr, 16));
}

int IntOr(const TsvRow& row, const std::string& column, int fallback) {
  return row.Get(column).empty() ? fallback : row.Int(column);
}

// Reads "5" as 5 to 5 and "4-7" as 4 to 7, both ends included. The search for the dash starts at
// position 1 so that a leading minus stays a sign: "-3" is parsed as one number and then refused
// as negative.
void ParseRange(const TsvRow& row, int& first, int& last) {
  const std::string& v = row.Get("index");
  const size_t dash = v.find('-', 1);
  const std::string where = row.file + ":" + std::to_string(row.line) + ": index";
  first = ParseInt(dash == std::string::npos ? v : v.substr(0, dash), where);
  last = dash == std::string::npos ? first : ParseInt(v.substr(dash + 1), where);
  if (first < 0 || last < first) row.Fail("index range \"" + v + "\" is empty or negative");
}

// Gives index 0, the base language, when the column is absent, empty or "-". The name must match a
// language name exactly, including case; an unknown one fails the row rather than falling back to
// 0.
int ParseLanguage(const TsvRow& row) {
  if (!row.columns->count("language")) return 0;
  const std::string& v = row.Get("language");
  if (v.empty() || v == "-") return 0;
  // The name table is set up before its length is read below.
  vmf::Language::StaticInit();
  for (int32_t i = 0; i < vmf::Language::LanguageNames.Length(); ++i)
    if (vmf::Language::GetName(i).ToUtf8() == v) return i;
  row.Fail("language \"" + v + "\" is not a language name");
}

// The language of that index stays current while the pack loads, whatever the machine's locale.
class LanguageScope {
 public:
  explicit LanguageScope(int index) : saved_(vmf::Language::ForcedIndex) { vmf::Language::ForcedIndex = index; }
  // Runs on exceptions too, so a pack that fails to load does not leave its language forced for
  // the next one.
  ~LanguageScope() { vmf::Language::ForcedIndex = saved_; }
  // A copy would write the saved index back a second time, possibly after another scope had set
  // its own.
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

 private:
  int32_t saved_;
};

// Copies out what CheckUse needs and then unloads the pack, so the caller must not use the pack
// afterwards. Null items are still pushed, with present false, which keeps vector positions equal
// to the pack's slot numbers.
PackContents Contents(const rt::Ref<vmf::SpritePack>& pack) {
  PackContents c;
  const auto images = pack->get_Images();
  for (int32_t i = 0; i < images.Length(); ++i) {
    PackContents::Image img;
    if (const rt::Ref<vmf::PixelImage>& p = images[i]) {
      img.present = true;
      img.width = p->GetWidth();
      img.height = p->GetHeight();
      // An image without area skips the pixel read and keeps the default empty = true.
      if (img.width > 0 && img.height > 0) {
        const rt::Array<int32_t> px = p->GetPixelsArgb(0, 0, img.width, img.height, nullptr, 0);
        // Stops at the first pixel whose alpha is not zero. Colour does not count: 0x00FFFFFF
        // shifts down to 0 and leaves the image empty, 0x01000000 does not.
        for (int32_t k = 0; k < px.Length() && img.empty; ++k)
          if ((static_cast<uint32_t>(px[k]) >> 24) != 0) img.empty = false;
      }
    }
    c.images.push_back(img);
  }
  const auto sets = pack->GetSprites();
  for (int32_t i = 0; i < sets.Length(); ++i) {
    PackContents::Set s;
    if (const rt::Ref<vmf::SpriteSet>& set = sets[i]) {
      s.present = true;
      s.frames = set->GetFrameCount();
      for (int32_t f = 0; f < s.frames; ++f) s.blank.push_back(set->IsBlankFrame(f));
    }
    c.sets.push_back(std::move(s));
  }
  const auto sounds = pack->GetResources();
  for (int32_t i = 0; i < sounds.Length(); ++i) c.sounds.push_back(static_cast<bool>(sounds[i]));
  pack->Unload();
  return c;
}

}  // namespace

// Checks everything that can be judged from the table alone; whether sources exist is found out in
// BuildPack. The archive row may stand anywhere, since its absence is tested after the loop.
PackSource ParsePack(const Tsv& table, const std::string& pack) {
  for (const char* c : {"part", "slot", "name", "options", "source"})
    if (!table.Has(c)) throw DataError(table.file + ": the header lacks column \"" + c + "\"");
  PackSource p;
  p.pack = pack;
  p.file = table.file;
  // Lower-cased names of the rows that carry a payload (images, sprite sets and entry rows). Rows
  // of parts 2 to 6 are not entered here.
  std::set<std::string> names;
  for (const TsvRow& row : table.rows) {
    const std::string& part = row.Get("part");
    if (part == "archive") {
      // A non-empty archive name doubles as the mark that the row was seen, which works because an
      // empty name is refused just below.
      if (!p.archive.empty()) row.Fail("a second archive row");
      p.archive = row.Get("name");
      if (p.archive.empty() || p.archive.find("..") != std::string::npos || p.archive[0] == '/')
        row.Fail("the archive needs a relative file name");
      // Needed because shipped defaults to true: without it, a row that names no storage at all
      // would pass as shipped.
      bool storage = false;
      for (const std::string& w : Words(row.Get("options"), ',')) {
        if (w == "shipped" || w == "embedded") {
          p.shipped = w == "shipped";
          storage = true;
        } else if (w == "scrambled") {
          p.scrambled = true;
        } else {
          row.Fail("unknown archive option \"" + w + "\"");
        }
      }
      if (!storage) row.Fail("the archive row says neither shipped nor embedded");
      // The loader descrambles shipped top-level archives only.
      if (p.scrambled && (!p.shipped || p.archive.find('/') != std::string::npos))
        row.Fail("only a shipped archive at the top of the resource folder is stored scrambled");
      continue;
    }
    PackLine l;
    l.part = part == "entry" ? PackLine::kEntryOnly : ParseInt(part, row.file + ":" + std::to_string(row.line) + ": part");
    if (l.part < PackLine::kEntryOnly || l.part >= vmf::SpritePack::kParts) row.Fail("part " + part + " is not 0 to 6");
    // An empty cell becomes -1, no explicit slot. Slot 0 is a real slot and is written out by
    // BuildPack.
    l.slot = IntOr(row, "slot", -1);
    if (l.slot < -1) row.Fail("a slot is -1 or more");
    l.name = row.Get("name");
    l.options = row.Get("options");
    l.source = row.Get("source");
    l.line = row.line;
    if (l.name.empty()) row.Fail("a line needs a name");
    // BuildPack joins list lines with line feeds, so one inside a name or option would split the
    // line and shift the slots after it. Options may hold commas, names may not.
    if (l.name.find_first_of("\t,\n") != std::string::npos || l.options.find_first_of("\t\n") != std::string::npos)
      row.Fail("names hold no TAB, comma or line feed");
    // Reading name[0] relies on the check for an empty name above.
    if (l.part == PackLine::kEntryOnly && (l.name.find("..") != std::string::npos || l.name[0] == '/'))
      row.Fail("an entry name is a relative path");
    if (l.part == PackLine::kEntryOnly && (!l.options.empty() || l.slot != -1))
      row.Fail("an entry row has neither slot nor options");
    // True for kEntryOnly (-1), 0 and 1, the rows for which BuildPack writes an archive entry.
    if (l.part <= 1) {
      if (l.source.empty() || l.source == "-") row.Fail("an image or sprite-set line needs a source");
      // Entry names are compared lower-cased by readers on case-blind file systems.
      if (!names.insert(Lower(l.name)).second) {
        // A repeated name is accepted when an earlier payload row has the same spelling and the
        // same source; BuildPack then writes the entry once but lists it for both rows. "a.png"
        // twice from "art:a" passes, while "A.png" after "a.png" fails, as no earlier row is
        // spelled that way.
        bool same = false;
        for (const PackLine& o : p.lines)
          if (o.part <= 1 && o.name == l.name && o.source == l.source) same = true;
        if (!same) row.Fail("entry \"" + l.name + "\" collides with another entry of the pack");
      }
    }
    p.lines.push_back(std::move(l));
  }
  if (p.archive.empty()) throw DataError(table.file + ": no archive row");
  return p;
}

// The file's stem becomes the pack name, and BuildPack uses it to pick the art and sprites
// folders, so renaming a table means renaming those folders as well.
PackSource ReadPack(const std::string& path) {
  return ParsePack(ReadTsv(path), fs::path(path).stem().string());
}

// Collects keys by layer, builds the bytes and proves them readable before returning them. Rows of
// different layers may be mixed freely; within one layer, frames must rise.
std::vector<uint8_t> BuildSpriteSet(const Tsv& table) {
  for (const char* c : {"layer", "frame", "kind", "x", "y", "sx", "sy", "w", "h", "blend", "colour", "flags"})
    if (!table.Has(c)) throw DataError(table.file + ": the header lacks column \"" + c + "\"");
  SpriteSetWriter w;
  w.version = 1;
  // -1 stands for "not seen": for frames it detects a second count row, and for lastFrame it makes
  // a table without keys come out as 0 frames, which is refused.
  int frames = -1, lastFrame = -1;
  std::vector<SpriteRect> boxes;
  for (const TsvRow& row : table.rows) {
    const std::string& layer = row.Get("layer");
    if (layer == "frames") {
      if (frames >= 0) row.Fail("a second frame count");
      frames = row.Int("frame");
      if (frames < 1 || frames > 9999) row.Fail("a frame count is 1 to 9999");
      continue;
    }
    if (layer == "box") {
      boxes.push_back({row.Int("x"), row.Int("y"), row.Int("w"), row.Int("h")});
      continue;
    }
    // Layers the table skips still come into being: if the first key row is for layer 3, layers 0
    // to 3 are added and 0 to 2 stay without keys until rows fill them.
    const int l = row.Int("layer");
    if (l < 0 || l > 255) row.Fail("layer " + layer + " is not 0 to 255");
    while (static_cast<int>(w.layers.size()) <= l) w.AddLayer();
    SpriteKey k;
    k.frame = row.Int("frame");
    k.kind = row.Int("kind");
    k.x = IntOr(row, "x", 0), k.y = IntOr(row, "y", 0);
    k.sx = IntOr(row, "sx", 0), k.sy = IntOr(row, "sy", 0);
    k.w = IntOr(row, "w", 0), k.h = IntOr(row, "h", 0);
    k.blend = IntOr(row, "blend", 0);
    k.colour = ParseColour(row);
    const std::string& flags = row.Get("flags");
    // The dash is let through so that "-" can stand for no flags.
    if (flags.find_first_not_of("hv-") != std::string::npos) row.Fail("flags are h and v");
    k.hflip = flags.find('h') != std::string::npos;
    k.vflip = flags.find('v') != std::string::npos;
    if (k.frame < 0 || k.frame > 9999) row.Fail("a frame is 0 to 9999");
    if (k.blend < 0 || k.blend > 3) row.Fail("a blend is 0 to 3");
    // Checked here as signed 16-bit values, so that an oversized number fails with its row. Frame
    // and blend have narrower limits of their own above.
    for (int v : {k.kind, k.x, k.y, k.sx, k.sy, k.w, k.h})
      if (v < -32768 || v > 32767) row.Fail("a value does not fit 16 bits");
    auto& keys = w.layers[static_cast<size_t>(l)].keys;
    // Equal frames are refused too, so a layer has at most one key per frame.
    if (!keys.empty() && keys.back().frame >= k.frame) row.Fail("keys of a layer go in rising frame order");
    keys.push_back(k);
    lastFrame = std::max(lastFrame, k.frame);
  }
  // An explicit "frames" row wins. Otherwise keys at 0, 4 and 9 give 10 frames.
  w.frameCount = frames >= 0 ? frames : lastFrame + 1;
  if (w.frameCount < 1) throw DataError(table.file + ": no frames");
  if (!boxes.empty()) w.AddFrameRects(boxes);
  std::vector<uint8_t> bytes = w.Build();
  // The reader's own limits (wide keys and frame boxes) are the builder's.
  try {
    // The object is built for its checks and dropped at once. What it throws knows nothing of the
    // table, so the message is wrapped with the file name.
    rt::New<vmf::SpriteSet>(rt::ByteArray::FromVector(bytes));
  } catch (const std::exception& e) {
    throw DataError(table.file + ": " + e.what());
  }
  return bytes;
}

// Gathers the pack's sheets, walks the lines to fill the part lists and payloads, then puts both
// into one archive. The result keeps the entries beside the bytes, with lists first.
BuiltPack BuildPack(const PackSource& source, const std::string& data, const std::string& built) {
  BuiltPack out;
  const fs::path root(data);
  // The art of the pack: every layout table in its folder.
  std::map<std::string, art::Sheet> sheets;
  const fs::path artDir = root / "art" / source.pack;
  std::vector<fs::path> layouts;
  std::error_code ec;
  // A pack without an art folder is fine and simply has no sheets; the error_code overload reports
  // a missing folder as false instead of throwing.
  if (fs::is_directory(artDir, ec))
    for (const auto& e : fs::directory_iterator(artDir))
      if (e.path().extension() == ".tsv") layouts.push_back(e.path());
  // Directory iteration has no fixed order. Sorting makes the same files get read in the same
  // order on each machine, so a sheet laid out twice is reported against the same file.
  std::sort(layouts.begin(), layouts.end());
  for (const fs::path& l : layouts)
    for (art::Sheet& s : art::ReadLayout(l.string())) {
      if (sheets.count(s.name)) throw DataError(l.string() + ": sheet \"" + s.name + "\" is laid out twice");
      sheets.emplace(s.name, std::move(s));
    }
  const art::Palette palette = art::Palette::Read((root / "art" / "palette.tsv").string());
  const std::string pngDir = (root / "art" / "png").string();

  // One text per part, indexed by part number; entry rows have part -1 and must never reach this
  // index.
  std::vector<std::string> lists(vmf::SpritePack::kParts);
  std::set<std::string> written;
  for (const PackLine& l : source.lines) {
    if (l.part != PackLine::kEntryOnly) {
      // Builds slot, index separator, name, option separator and options, leaving out the slot
      // when it is -1 and the options when they are empty.
      std::string line = l.slot >= 0 ? std::to_string(l.slot) + vmf::SpritePack::kIndexSeparator : std::string();
      line += l.name;
      if (!l.options.empty()) line += std::string(vmf::SpritePack::kOptionSeparator) + l.options;
      // Lines are separated, not ended: a last empty line would take a slot of its own.
      std::string& list = lists[static_cast<size_t>(l.part)];
      list += (list.empty() ? "" : "\n") + line;
    }
    // The list line is already added at this point, so a repeated name still takes its place in
    // the list while its payload is built once. ParsePack has made sure that both rows name the
    // same source.
    if (l.part > 1 || written.count(l.name)) continue;
    written.insert(l.name);
    const std::string where = source.file + ":" + std::to_string(l.line);
    std::vector<uint8_t> bytes;
    const bool picture = l.part == 0 || l.part == PackLine::kEntryOnly;
    // rfind with position 0 tests for a prefix without searching the rest of the string.
    if (picture && l.source.rfind("art:", 0) == 0) {
      const auto it = sheets.find(l.source.substr(4));
      if (it == sheets.end()) throw DataError(where + ": no sheet \"" + l.source.substr(4) + "\" in " + artDir.string());
      bytes = engine::EncodePng(art::DrawSheet(it->second, palette, pngDir));
    } else if (picture && (l.source.rfind("png:", 0) == 0 || l.source.rfind("built:", 0) == 0)) {
      const bool fromBuild = l.source[0] == 'b';
      const std::string rel = l.source.substr(fromBuild ? 6 : 4);
      // Keeps the path below its root: an absolute path on the right of the / operator would
      // replace the folder on the left.
      if (rel.empty() || rel.find("..") != std::string::npos || rel[0] == '/')
        throw DataError(where + ": source \"" + l.source + "\" is not a relative path");
      if (fromBuild && built.empty()) throw DataError(where + ": no build folder for \"" + l.source + "\"");
      const fs::path png = fromBuild ? fs::path(built) / rel : fs::path(pngDir) / rel;
      const std::string text = ReadText(png.string());
      // The file's own bytes go into the archive unchanged; the decoded picture is discarded.
      bytes.assign(text.begin(), text.end());
      engine::DecodePng(bytes);  // refuses a broken file here rather than at run time
    } else if (l.part == 1 && l.source.rfind("sprites:", 0) == 0) {
      // "sprites:walk" in pack05 reads sprites/pack05/walk.tsv below the data folder.
      bytes = BuildSpriteSet(ReadTsv((root / "sprites" / source.pack / (l.source.substr(8) + ".tsv")).string()));
    } else {
      throw DataError(where + ": source \"" + l.source + "\" does not fit " +
                      (l.part == PackLine::kEntryOnly ? std::string("an entry row") : "part " + std::to_string(l.part)));
    }
    out.entries.emplace_back(l.name, std::move(bytes));
  }
  std::vector<std::pair<std::string, std::vector<uint8_t>>> all;
  // A part without lines gets no list entry at all, rather than an empty one.
  for (int p = 0; p < vmf::SpritePack::kParts; ++p)
    if (!lists[static_cast<size_t>(p)].empty()) {
      const std::string name = std::string(vmf::SpritePack::kDefaultPartNames[p]) + vmf::SpritePack::kListExtension;
      all.emplace_back(name, std::vector<uint8_t>(lists[static_cast<size_t>(p)].begin(), lists[static_cast<size_t>(p)].end()));
    }
  all.insert(all.end(), out.entries.begin(), out.entries.end());
  out.entries = std::move(all);
  // This second collision check covers what ParsePack could not see: the part lists' own names,
  // which an item might also use.
  std::set<std::string> lowered;
  ArchiveWriter writer;
  for (const auto& [name, bytes] : out.entries) {
    if (!lowered.insert(Lower(name)).second)
      throw DataError(source.file + ": entry \"" + name + "\" collides with another after lower-casing");
    ArchiveEntry e;
    e.name = name;
    e.payload = bytes;
    writer.Add(std::move(e));
  }
  out.bytes = writer.Build();
  return out;
}

// XOR is its own inverse, so the same call scrambles an archive and restores it. The key repeats:
// with 4 key bytes, byte 5 uses key[1]. An unscrambled pack passes through unchanged and needs no
// key.
std::vector<uint8_t> ShippedBytes(const PackSource& source, const std::vector<uint8_t>& archive,
                                  const std::vector<uint8_t>& key) {
  if (!source.scrambled) return archive;
  // Also guards the modulo below, which would divide by zero with an empty key.
  if (key.empty()) throw DataError(source.file + ": a scrambled archive needs the scramble key");
  std::vector<uint8_t> out = archive;
  for (size_t i = 0; i < out.size(); ++i) out[i] ^= key[i % key.size()];
  return out;
}

std::vector<uint8_t> ReadScrambleKey(const std::string& data) {
  const std::string path = (fs::path(data) / vmf::ScrambleKeyFile::kSaveKeyFile).string();
  const rt::ByteArray key = vmf::ScrambleKeyFile::Parse(ReadText(path));
  return std::vector<uint8_t>(key.Data(), key.Data() + key.Length());
}

// The column list leaves out "language", which is optional; ParseLanguage looks for it itself.
std::vector<Use> ReadUses(const std::string& path) {
  const Tsv t = ReadTsv(path, TsvRows::kFull, {"pack", "item", "index", "frames", "size", "reader", "note"});
  std::vector<Use> uses;
  for (const TsvRow& row : t.rows) {
    Use u;
    u.pack = row.Get("pack");
    u.item = row.Get("item");
    u.reader = row.Get("reader");
    u.language = ParseLanguage(row);
    u.file = row.file;
    u.line = row.line;
    if (u.pack.empty()) row.Fail("a use names its pack, or - for a note");
    // Note rows skip these checks but are still returned, with range and sizes left at 0. Callers
    // must tell them apart by pack "-" before using them.
    if (u.pack != "-") {
      if (u.item != "image" && u.item != "set" && u.item != "sound") row.Fail("item is image, set or sound");
      ParseRange(row, u.first, u.last);
      const std::string& f = row.Get("frames");
      // Empty or "-" leaves frames at 0, which CheckUse treats as no demand on the frame count.
      if (!f.empty() && f != "-") {
        if (u.item != "set") row.Fail("only a set has frames");
        u.frames = row.Int("frames");
      }
      const std::string& s = row.Get("size");
      if (!s.empty() && s != "-") {
        // "64x32" splits at position 2 into width 64 and height 32.
        const size_t x = s.find('x');
        if (u.item != "image" || x == std::string::npos) row.Fail("size is WxH, for an image");
        u.width = ParseInt(s.substr(0, x), row.file + ":" + std::to_string(row.line) + ": size");
        u.height = ParseInt(s.substr(x + 1), row.file + ":" + std::to_string(row.line) + ": size");
      }
    }
    uses.push_back(std::move(u));
  }
  return uses;
}

PackContents ReadContents(const std::vector<uint8_t>& archive, int language) {
  // Must be in place before Load, because the language decides which variant of an entry is
  // picked.
  const LanguageScope scope(language);
  auto pack = rt::New<vmf::SpritePack>();
  pack->Load(rt::ByteArray::FromVector(archive));
  return Contents(pack);
}

PackContents ReadShippedContents(const std::string& resources, const std::string& archive,
                                 const std::vector<uint8_t>& key, int language) {
  const LanguageScope scope(language);
  // Both settings are read before they are changed, so that Restore can put the caller's values
  // back.
  const std::string folder = engine::Resources::Folder();
  const bool descramble = vmf::ResourceLoader::get_Descramble();
  engine::Resources::SetFolder(resources);
  if (!key.empty()) vmf::XorScrambler::SetKeyCopy(rt::ByteArray::FromVector(key));
  // An empty key switches descrambling off, so a plainly stored archive is read as it is.
  vmf::ResourceLoader::SetDescrambling(nullptr, !key.empty());
  // Declared before the pack and therefore destroyed after it: loading, reading the contents and
  // releasing the pack happen with the temporary folder still set. The destructor also runs when
  // the load throws.
  struct Restore {
    std::string folder;
    bool descramble;
    ~Restore() {
      engine::Resources::SetFolder(folder);
      vmf::ResourceLoader::SetDescrambling(nullptr, descramble);
    }
  } restore{folder, descramble};
  auto pack = rt::New<vmf::SpritePack>();
  pack->LoadFrom(rt::String::FromUtf8(archive));
  return Contents(pack);
}

// Tries three origins in turn: the compiled-in system pack, a pack with a source table, and an
// archive that has no table. A missing archive file gives found = false, while one that exists but
// cannot be read throws.
BuiltContents ReadBuiltPack(const std::string& data, const std::string& built, const std::string& pack, int language) {
  BuiltContents out;
  if (pack == kSystemPack) {
    // The framework's own pack is built by tools/system_pack and compiled in.
    out.archive = vmf::SystemImages::kEmbeddedName;
    vmf::RegisterSystemPackResource();
    auto system = rt::New<vmf::SpritePack>();
    system->LoadEmbedded(vmf::AppCore::kFrameworkAssemblyPrefix, vmf::SystemImages::kEmbeddedName);
    out.contents = Contents(system);
    out.found = true;
    return out;
  }
  const fs::path resources = fs::path(built) / "resources" / vmf::media_texts::kResourcePrefix;
  const fs::path source = fs::path(data) / "packs" / (pack + ".tsv");
  std::error_code ec;
  if (fs::exists(source, ec)) {
    const PackSource s = ReadPack(source.string());
    // The table decides where to look: shipped archives lie in the resource folder, the others
    // under embedded in the build folder.
    const fs::path file = s.shipped ? resources / s.archive : fs::path(built) / "embedded" / s.archive;
    if (!fs::exists(file, ec)) return out;
    const std::string text = ReadText(file.string());
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    out.archive = s.archive;
    out.scrambled = s.scrambled;
    // XOR twice restores the archive.
    out.contents = ReadContents(s.scrambled ? ShippedBytes(s, bytes, ReadScrambleKey(data)) : bytes, language);
  } else {
    // Filled in before the existence test, so the name is known to the caller even when found is
    // false.
    out.archive = pack + vmf::media_texts::kArchiveExtension;
    if (!fs::exists(resources / out.archive, ec)) return out;
    // Every shipped archive at the top of the resource folder is stored scrambled.
    out.scrambled = true;
    out.contents = ReadShippedContents(resources.string(), out.archive, ReadScrambleKey(data), language);
  }
  out.found = true;
  return out;
}

// Reports each shortfall separately, so one index can yield several messages. A missing item
// yields one, since its other properties cannot be judged.
std::vector<std::string> CheckUse(const Use& use, const PackContents& c) {
  std::vector<std::string> out;
  const std::string head = use.file + ":" + std::to_string(use.line) + ": " + use.pack + " ";
  for (int i = use.first; i <= use.last; ++i) {
    const std::string what = head + use.item + " " + std::to_string(i) + " (" + use.reader + ")";
    if (use.item == "image") {
      if (i >= static_cast<int>(c.images.size()) || !c.images[static_cast<size_t>(i)].present) {
        out.push_back(what + " is missing");
        continue;
      }
      const auto& img = c.images[static_cast<size_t>(i)];
      if (img.empty) out.push_back(what + " is empty");
      // Without a size in the uses row, both limits are 0 and this cannot fail.
      if (img.width < use.width || img.height < use.height)
        out.push_back(what + " is " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                      ", smaller than " + std::to_string(use.width) + " x " + std::to_string(use.height));
    } else if (use.item == "set") {
      if (i >= static_cast<int>(c.sets.size()) || !c.sets[static_cast<size_t>(i)].present) {
        out.push_back(what + " is missing");
        continue;
      }
      const auto& s = c.sets[static_cast<size_t>(i)];
      if (s.frames < use.frames)
        out.push_back(what + " has " + std::to_string(s.frames) + " frames, fewer than " + std::to_string(use.frames));
      // The smaller count bounds the index into blank. If 8 frames are wanted and the set has 6,
      // the shortage is reported once and frames 0 to 5 are still checked for blanks.
      for (int f = 0; f < std::min(s.frames, use.frames); ++f)
        if (s.blank[static_cast<size_t>(f)]) out.push_back(what + " frame " + std::to_string(f) + " is empty");
    } else {
      // Whatever is neither image nor set is taken as a sound; ReadUses lets no fourth kind
      // through for a real pack.
      if (i >= static_cast<int>(c.sounds.size()) || !c.sounds[static_cast<size_t>(i)]) out.push_back(what + " is missing");
    }
  }
  return out;
}

}  // namespace vmf_tools::packs
