// What the data holds, counted per kind, and the uses of data/uses.tsv that the built packs do
// not yet meet. The last line is "uses not met: N".
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "framework/media/sprite_pack.h"
#include "framework/media/system_images.h"
#include "tools/art/tsv.h"
#include "tools/asset_packs/packs.h"
#include "tools/data_dump/dump.h"
#include "tools/data_dump/dump_maps.h"

namespace data_dump {

namespace fs = std::filesystem;
namespace packs = vmf_tools::packs;

namespace {

std::vector<fs::path> Files(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void CountTables(const char* kind, const fs::path& dir) {
  const auto files = Files(dir, ".tsv");
  size_t rows = 0;
  for (const fs::path& f : files) rows += vmf_tools::ReadTsv(f.string()).rows.size();
  std::printf("%s: %zu files, %zu rows\n", kind, files.size(), rows);
  for (const fs::path& f : files)
    std::printf("  %s: %zu rows\n", f.stem().string().c_str(), vmf_tools::ReadTsv(f.string()).rows.size());
}

}  // namespace

int DumpInventory(const Args& args) {
  if (args.size() != 2) throw std::runtime_error("DATA BUILT are needed");
  const fs::path data(args[0]), built(args[1]);

  // Texts per area and language.
  const auto texts = Files(data / "texts", ".tsv");
  std::printf("texts: %zu areas\n", texts.size());
  for (const fs::path& f : texts) {
    const vmf_tools::Tsv t = vmf_tools::ReadTsv(f.string());
    size_t ja = 0, en = 0;
    for (const auto& r : t.rows) {
      if (t.Has("ja") && !r.Get("ja").empty()) ++ja;
      if (t.Has("en") && !r.Get("en").empty()) ++en;
    }
    std::printf("  %s: %zu ids, ja %zu, en %zu\n", f.stem().string().c_str(), t.rows.size(), ja, en);
  }
  CountTables("master tables", data / "master");
  CountTables("constant tables", data / "tables");
  const auto maps = Files(data / "maps", ".txt");
  std::printf("maps: %zu\n", maps.size());
  if (!maps.empty())
    for (const std::string& line : GameDataInventory(data.string()))
      if (line.rfind("map ", 0) == 0) std::printf("  %s\n", line.c_str());
  std::printf("sounds: %zu scores\n", Files(data / "sounds", ".score").size());
  std::error_code ec;
  const fs::path fonts = data / "fonts" / "fonts.tsv";
  std::printf("fonts: %zu names\n", fs::exists(fonts, ec) ? vmf_tools::ReadTsv(fonts.string()).rows.size() : size_t{0});

  // Packs, read back from the build.
  const std::vector<uint8_t> key = fs::exists(data / "settings", ec) ? packs::ReadScrambleKey(data.string())
                                                                     : std::vector<uint8_t>();
  std::map<std::string, packs::PackContents> contents;
  const auto sources = Files(data / "packs", ".tsv");
  std::printf("packs: %zu\n", sources.size());
  for (const fs::path& f : sources) {
    const packs::PackSource s = packs::ReadPack(f.string());
    const fs::path file = s.shipped ? built / "resources" / s.archive : built / "embedded" / s.archive;
    std::vector<uint8_t> bytes = ReadFile(file);
    if (bytes.empty()) {
      std::printf("  %s: not built (%s)\n", s.pack.c_str(), file.string().c_str());
      continue;
    }
    bytes = packs::ShippedBytes(s, bytes, key);
    const packs::PackContents c = packs::ReadContents(bytes);
    int images = 0, sets = 0, frames = 0, sounds = 0;
    for (const auto& i : c.images) images += i.present;
    for (const auto& st : c.sets) sets += st.present, frames += st.frames;
    for (bool b : c.sounds) sounds += b;
    std::printf("  %s (%s%s): %d images, %d sets, %d frames, %d sounds\n", s.pack.c_str(), s.archive.c_str(),
                s.scrambled ? ", scrambled" : "", images, sets, frames, sounds);
    contents.emplace(s.pack, c);
  }

  {
    // The framework's own pack, compiled in.
    const rt::Ref<vmf::SpritePack> system = vmf::SystemImages::GetPack();
    int images = 0, sets = 0, frames = 0;
    const auto imageList = system->get_Images();
    for (int32_t i = 0; i < imageList.Length(); ++i) images += static_cast<bool>(imageList[i]);
    const auto setList = system->GetSprites();
    for (int32_t i = 0; i < setList.Length(); ++i)
      if (setList[i]) ++sets, frames += setList[i]->GetFrameCount();
    std::printf("  system (built in): %d images, %d sets, %d frames\n", images, sets, frames);
  }

  // Uses.
  const std::vector<packs::Use> uses = packs::ReadUses((data / "uses.tsv").string());
  int unmet = 0, checked = 0;
  for (const packs::Use& u : uses) {
    if (u.pack == "-") continue;
    ++checked;
    const auto it = contents.find(u.pack);
    if (it == contents.end()) {
      std::printf("not met: %s:%d: %s %s %d-%d (%s): the pack is not built\n", u.file.c_str(), u.line, u.pack.c_str(),
                  u.item.c_str(), u.first, u.last, u.reader.c_str());
      ++unmet;
      continue;
    }
    const std::vector<std::string> failures = packs::CheckUse(u, it->second);
    for (const std::string& f : failures) std::printf("not met: %s\n", f.c_str());
    if (!failures.empty()) ++unmet;
  }
  std::printf("uses checked: %d\n", checked);
  std::printf("uses not met: %d\n", unmet);
  return 0;
}

}  // namespace data_dump
