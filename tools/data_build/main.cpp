// Builds the data tree <build>/data from data/, one step per command so that an edited source
// rebuilds only what it feeds:
//   vmf_data_build archives DATA OUT   each folder of DATA/archives becomes resources/<name>.vpk
//                                      (entries named by their paths in the folder; a file ending
//                                      in .huffman is stored packed by the library's Huffman codec,
//                                      named without that ending), DATA/assets
//                                      is copied to resources/, DATA/settings to settings/
//   vmf_data_build pack DATA PACK OUT  the pack of DATA/packs/PACK.tsv with its art and sprite
//                                      sets: shipped archives to resources/ (scrambled when the
//                                      source says so), embedded ones to embedded/
//   vmf_data_build sounds DATA OUT     the sounds and the sound archive (sound_build.h)
//   vmf_data_build texts DATA OUT      the tables archive and the font table (text_build.h)
//   vmf_data_build online DATA OUT     the shipped data table, resources/data_table.bin, from
//                                      DATA/online/data_table.tsv (read back by the client's parser)
//   vmf_data_build movies DATA OUT     the start-up movies of DATA/movies/start_up.tsv into
//                                      movies/ (tools/start_up_movie), which the native layer
//                                      reads beside the start-up logo
//   vmf_data_build index OUT           resources/resource_index.txt lists every file below
//                                      resources/, one path a line
//   vmf_data_build uses DATA OUT       fails when a built pack (the sound archive among them)
//                                      lacks a use of DATA/uses.tsv
// Everything is sorted and seeded, so the output is the same on every run. Files whose bytes
// do not change are not rewritten.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "framework/media/media_texts.h"
#include "framework/net/data_table.h"
#include "framework/storage/huffman_codec.h"
#include "engine/core/files.h"
#include "runtime/exceptions.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/asset_packs/packs.h"
#include "tools/data_build/sound_build.h"
#include "tools/data_build/text_build.h"
#include "tools/data_table/data_table_source.h"
#include "tools/start_up_movie/clip.h"
#include "tools/start_up_movie/movie_writer.h"
#include "tools/tsv/tsv.h"
#include "tools/command_line.h"

namespace fs = std::filesystem;
namespace packs = vmf_tools::packs;

namespace {

const std::string kPackedEnding = ".huffman";

std::vector<fs::path> FilesBelow(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root));
  std::sort(files.begin(), files.end());
  return files;
}

// A source or built file, through the engine's bounded reader (a FIFO or a device is refused).
std::vector<uint8_t> ReadAll(const fs::path& p) {
  constexpr int64_t kMaxFileBytes = int64_t{256} << 20;
  try {
    const rt::ByteArray bytes = engine::Files::ReadNamedFile(p.string(), kMaxFileBytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  } catch (const rt::Exception& e) {
    throw vmf_tools::DataError(e.Message().ToUtf8());
  }
}

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec) && ReadAll(path) == bytes) return;
  if (!vmf_tools::WriteFileBytes(path.string(), bytes)) throw vmf_tools::DataError("cannot write " + path.string());
}

fs::path Resources(const fs::path& out) { return out / "resources" / vmf::media_texts::kResourcePrefix; }

int Archives(const fs::path& data, const fs::path& out) {
  const fs::path assets = Resources(out);
  std::vector<fs::path> archives;
  std::error_code ec;
  // Without it the build would ship no archive at all and say nothing.
  if (!fs::is_directory(data / "archives", ec))
    throw vmf_tools::DataError((data / "archives").string() + " is not a folder: DATA must be the data tree");
  for (const auto& d : fs::directory_iterator(data / "archives"))
      if (d.is_directory()) archives.push_back(d.path());
  std::sort(archives.begin(), archives.end());
  for (const fs::path& dir : archives) {
    vmf_tools::ArchiveWriter writer;
    for (const fs::path& rel : FilesBelow(dir)) {
      vmf_tools::ArchiveEntry e;
      e.name = rel.generic_string();
      e.payload = ReadAll(dir / rel);
      if (e.name.size() > kPackedEnding.size() && e.name.ends_with(kPackedEnding)) {
        e.name.resize(e.name.size() - kPackedEnding.size());
        const rt::ByteArray packed = vmf::HuffmanCodec::Compress(rt::ByteArray::FromVector(e.payload));
        e.payload.assign(packed.Data(), packed.Data() + packed.Length());
      }
      writer.Add(std::move(e));
    }
    Write(assets / (dir.filename().string() + vmf::media_texts::kArchiveExtension), writer.Build());
  }
  for (const fs::path& rel : FilesBelow(data / "assets")) Write(assets / rel, ReadAll(data / "assets" / rel));
  for (const fs::path& rel : FilesBelow(data / "settings")) Write(out / "settings" / rel, ReadAll(data / "settings" / rel));
  return 0;
}

int Pack(const fs::path& data, const std::string& name, const fs::path& out) {
  const packs::PackSource source = packs::ReadPack((data / "packs" / (name + ".tsv")).string());
  const packs::BuiltPack built = packs::BuildPack(source, data.string(), out.string());
  const std::vector<uint8_t> key = source.scrambled ? packs::ReadScrambleKey(data.string()) : std::vector<uint8_t>();
  const fs::path target = source.shipped ? Resources(out) / source.archive : out / "embedded" / source.archive;
  Write(target, packs::ShippedBytes(source, built.bytes, key));
  return 0;
}

// The table is parsed back as the client parses it, so a table the game would reject never ships.
int Online(const fs::path& data, const fs::path& out) {
  const vmf_tools::DataTableSource source = vmf_tools::ReadDataTableSource((data / "online" / "data_table.tsv").string());
  const std::vector<uint8_t> blob = vmf_tools::DataTableBlob(source);
  int32_t version = 0;
  try {
    const auto rows = vmf::DataTable::ParseDataTable(rt::ByteArray::FromVector(blob), version);
    if (static_cast<size_t>(rows.Length()) != source.rows) throw vmf_tools::DataError("the data table lost rows");
  } catch (const rt::Exception& e) {
    throw vmf_tools::DataError("the data table does not parse: " + e.ToString().ToUtf8());
  }
  if (version <= 0) throw vmf_tools::DataError("the data table's version must be above 0, or it is never taken");
  Write(Resources(out) / vmf::DataTable::kShippedFile, blob);
  return 0;
}

// Each movie is written beside its place and compared, so an unchanged one keeps its file.
int Movies(const fs::path& data, const fs::path& out) {
  const vmf_tools::Tsv table =
      vmf_tools::ReadTsv((data / "movies" / "start_up.tsv").string(), vmf_tools::TsvRows::kFull,
                         {"file", "width", "height", "frames", "fps"});
  const vmf_tools::movie::ClipArt art = vmf_tools::movie::ReadClipArt(data.string());
  for (const vmf_tools::TsvRow& row : table.rows) {
    const std::string& name = row.Get("file");
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.starts_with(".") ||
        !name.ends_with(".mp4"))
      row.Fail("a movie's file is a plain name ending in .mp4");
    const int w = row.Int("width"), h = row.Int("height"), frames = row.Int("frames"), fps = row.Int("fps");
    if (w < 2 || h < 2 || w > 4096 || h > 4096 || frames < 1 || frames > 900 || fps < 1 || fps > 60)
      row.Fail("a movie is 2 to 4096 pixels a side, 1 to 900 pictures at 1 to 60 a second");
    const fs::path target = out / "movies" / name;
    const fs::path temporary = out / "movies.new" / name;
    fs::create_directories(temporary.parent_path());
    vmf_tools::movie::WriteMovie(temporary.string(), w, h, frames, fps,
                                 [&](int i) { return vmf_tools::movie::DrawClipFrame(art, w, h, i, frames); });
    Write(target, ReadAll(temporary));
    fs::remove(temporary);
  }
  fs::remove(out / "movies.new");
  return 0;
}

int Index(const fs::path& out) {
  const fs::path assets = Resources(out);
  const std::string indexFile = std::string(vmf::media_texts::kIndexName) + ".txt";
  std::string index;
  for (const fs::path& rel : FilesBelow(assets))
    if (rel.generic_string() != indexFile) index += rel.generic_string() + vmf::media_texts::kIndexSeparator;
  Write(assets / indexFile, std::vector<uint8_t>(index.begin(), index.end()));
  return 0;
}

int Uses(const fs::path& data, const fs::path& out) {
  const std::vector<packs::Use> uses = packs::ReadUses((data / "uses.tsv").string());
  int failures = 0;
  std::map<std::pair<std::string, int>, packs::BuiltContents> read;
  for (const packs::Use& use : uses) {
    if (use.pack == "-") continue;
    auto it = read.find({use.pack, use.language});
    if (it == read.end())
      it = read.emplace(std::make_pair(use.pack, use.language),
                        packs::ReadBuiltPack(data.string(), out.string(), use.pack, use.language))
               .first;
    if (!it->second.found) continue;  // missing from the build: the inventory reports it
    for (const std::string& f : packs::CheckUse(use, it->second.contents)) {
      std::fprintf(stderr, "%s\n", f.c_str());
      ++failures;
    }
  }
  if (failures) std::fprintf(stderr, "%d uses not met by the built packs\n", failures);
  return failures ? 1 : 0;
}

}  // namespace

constexpr const char* kUsage =
    "usage: vmf_data_build archives DATA OUT | pack DATA PACK OUT | sounds DATA OUT | texts DATA OUT | "
    "online DATA OUT | movies DATA OUT | index OUT | uses DATA OUT\n";

int main(int argc, char** argv) {
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  const std::vector<std::string> a(argv + 1, argv + argc);
  try {
    if (a.size() == 3 && a[0] == "archives") return Archives(a[1], a[2]);
    if (a.size() == 4 && a[0] == "pack") return Pack(a[1], a[2], a[3]);
    if (a.size() == 2 && a[0] == "index") return Index(a[1]);
    if (a.size() == 3 && a[0] == "online") return Online(a[1], a[2]);
    if (a.size() == 3 && a[0] == "movies") return Movies(a[1], a[2]);
    if (a.size() == 3 && a[0] == "uses") return Uses(a[1], a[2]);
    if (a.size() == 3 && a[0] == "sounds") return vmf_tools::BuildSounds(a[1], Resources(a[2])) ? 0 : 1;
    if (a.size() == 3 && a[0] == "texts")
      return vmf_tools::BuildTextTables(a[1], Resources(a[2])) && vmf_tools::BuildFontTable(a[1], Resources(a[2])) ? 0
                                                                                                                 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vmf_data_build: %s\n", e.what());
    return 1;
  }
  return vmf_cli::UsageError(kUsage);
}
