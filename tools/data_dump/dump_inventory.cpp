// What the data holds, counted per kind, and the uses of data/uses.tsv that the built packs (the
// sound archive among them) do not yet meet. The last line is "uses not met: N".
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "framework/media/sprite_pack.h"
#include "framework/media/system_images.h"
#include "framework/net/data_table.h"
#include "tools/tsv/tsv.h"
#include "tools/asset_packs/packs.h"
#include "tools/data_dump/dump.h"
#include "tools/data_dump/dump_maps.h"

namespace data_dump {

namespace fs = std::filesystem;
namespace packs = vmf_tools::packs;

namespace {

// Sorted, because directory order is unspecified and the printed inventory should not depend on
// it. A folder that does not exist gives an empty list, so its count prints as 0 instead of ending
// the run.
std::vector<fs::path> Files(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The total stands above the lines per file, so each table is read once for the sum and again for
// its own line.
void CountTables(const char* kind, const fs::path& dir) {
  const auto files = Files(dir, ".tsv");
  size_t rows = 0;
  for (const fs::path& f : files) rows += vmf_tools::ReadTsv(f.string()).rows.size();
  std::printf("%s: %zu files, %zu rows\n", kind, files.size(), rows);
  for (const fs::path& f : files)
    std::printf("  %s: %zu rows\n", f.stem().string().c_str(), vmf_tools::ReadTsv(f.string()).rows.size());
}

}  // namespace

// Returns 0 even when uses are not met; a caller that wants to know must read the last line of the
// output.
int DumpInventory(const Args& args) {
  if (args.size() != 2) throw UsageError("DATA BUILT are needed");
  const fs::path data(args[0]), built(args[1]);

  // Texts per area and language.
  const auto texts = Files(data / "texts", ".tsv");
  std::printf("texts: %zu areas\n", texts.size());
  for (const fs::path& f : texts) {
    // A text row may leave its note out.
    const vmf_tools::Tsv t = vmf_tools::ReadTsv(f.string(), vmf_tools::TsvRows::kMayEndEarly);
    size_t ja = 0, en = 0;
    for (const auto& r : t.rows) {
      // A file without the column counts 0 for that language; Has is asked first so that Get is
      // not called for a column the file lacks.
      if (t.Has("ja") && !r.Get("ja").empty()) ++ja;
      if (t.Has("en") && !r.Get("en").empty()) ++en;
    }
    std::printf("  %s: %zu ids, ja %zu, en %zu\n", f.stem().string().c_str(), t.rows.size(), ja, en);
  }
  CountTables("master tables", data / "master");
  CountTables("constant tables", data / "tables");
  const auto maps = Files(data / "maps", ".txt");
  std::printf("maps: %zu\n", maps.size());
  // GameDataInventory loads every map through the game, which is skipped when the folder holds
  // none. It also returns the text and master table lines, already counted above, so only lines
  // starting with "map " are kept; "master table ..." does not match that prefix.
  if (!maps.empty())
    for (const std::string& line : GameDataInventory(data.string()))
      if (line.rfind("map ", 0) == 0) std::printf("  %s\n", line.c_str());
  std::printf("sounds: %zu scores\n", Files(data / "sounds", ".score").size());
  std::error_code ec;
  const fs::path fonts = data / "fonts" / "fonts.tsv";
  // The zero is a size_t so that both branches have the type that %zu expects.
  std::printf("fonts: %zu names\n", fs::exists(fonts, ec) ? vmf_tools::ReadTsv(fonts.string()).rows.size() : size_t{0});
  std::printf("%s\n", DataTableInventory((built / "resources" / vmf::DataTable::kShippedFile).string()).c_str());

  // Packs, read back from the build: the sources of data/packs, then the archives other steps
  // build that uses name (the sound archive).
  std::map<std::pair<std::string, int>, packs::BuiltContents> contents;
  // Reads each pair of pack and language once and keeps the result for both the listing and the
  // use checks. Returning a reference is sound because std::map does not move its elements when
  // later ones are inserted.
  auto read = [&](const std::string& pack, int language) -> const packs::BuiltContents& {
    auto it = contents.find({pack, language});
    if (it == contents.end())
      it = contents
               .emplace(std::make_pair(pack, language), packs::ReadBuiltPack(data.string(), built.string(), pack, language))
               .first;
    return it->second;
  };
  const std::vector<packs::Use> uses = packs::ReadUses((data / "uses.tsv").string());
  std::vector<std::string> listed;
  for (const fs::path& f : Files(data / "packs", ".tsv")) listed.push_back(f.stem().string());
  // Marks where the packs with a source file end: entries below this index come from data/packs,
  // later ones are named only by uses. With 3 source files and one more pack in the uses, the
  // heading says 3 and the extra pack sits at index 3.
  const size_t sources = listed.size();
  // The system pack has its own line below.
  for (const packs::Use& u : uses)
    if (u.pack != "-" && u.pack != packs::kSystemPack && std::find(listed.begin(), listed.end(), u.pack) == listed.end())
      listed.push_back(u.pack);
  std::printf("packs: %zu\n", sources);
  for (size_t k = 0; k < listed.size(); ++k) {
    const packs::BuiltContents& b = read(listed[k], 0);
    if (!b.found) {
      // Only a pack with a source gets this line. One known from uses alone is passed over here,
      // and the loop over the uses below reports it if it is not built.
      if (k < sources) std::printf("  %s: not built\n", listed[k].c_str());
      continue;
    }
    const packs::PackContents& c = b.contents;
    int images = 0, sets = 0, frames = 0, sounds = 0;
    // The lists can hold entries that are not present, so the flags are added up instead of taking
    // the list's size.
    for (const auto& i : c.images) images += i.present;
    for (const auto& st : c.sets) sets += st.present, frames += st.frames;
    for (bool v : c.sounds) sounds += v;
    std::printf("  %s (%s%s): %d images, %d sets, %d frames, %d sounds\n", listed[k].c_str(), b.archive.c_str(),
                b.scrambled ? ", scrambled" : "", images, sets, frames, sounds);
  }

  {
    // The framework's own pack, compiled in.
    const rt::Ref<vmf::SpritePack> system = vmf::SystemImages::GetPack();
    int images = 0, sets = 0, frames = 0;
    const auto imageList = system->get_Images();
    // An empty slot is a null reference and adds nothing; the loop over the sets tests for the
    // same before it asks for a frame count.
    for (int32_t i = 0; i < imageList.Length(); ++i) images += static_cast<bool>(imageList[i]);
    const auto setList = system->GetSprites();
    for (int32_t i = 0; i < setList.Length(); ++i)
      if (setList[i]) ++sets, frames += setList[i]->GetFrameCount();
    std::printf("  system (built in): %d images, %d sets, %d frames\n", images, sets, frames);
  }

  // Uses.
  int unmet = 0, checked = 0;
  for (const packs::Use& u : uses) {
    // A use with "-" for its pack counts neither as checked nor as not met.
    if (u.pack == "-") continue;
    ++checked;
    // Uses the language of the use itself, whereas the listing above read language 0, so the same
    // pack may be read once more here.
    const packs::BuiltContents& b = read(u.pack, u.language);
    if (!b.found) {
      std::printf("not met: %s:%d: %s %s %d-%d (%s): the pack is not built\n", u.file.c_str(), u.line, u.pack.c_str(),
                  u.item.c_str(), u.first, u.last, u.reader.c_str());
      ++unmet;
      continue;
    }
    const std::vector<std::string> failures = packs::CheckUse(u, b.contents);
    for (const std::string& f : failures) std::printf("not met: %s\n", f.c_str());
    // Counts uses, not messages: a use with three failures prints three lines and raises the total
    // by one, so the total cannot exceed the number checked.
    if (!failures.empty()) ++unmet;
  }
  std::printf("uses checked: %d\n", checked);
  std::printf("uses not met: %d\n", unmet);
  return 0;
}

}  // namespace data_dump
