// Builds the shipped resource tree.
//   vmf_data_build DATA_DIR OUT_DIR
// DATA_DIR/archives/<name>/ becomes OUT_DIR/<name>.vpk (entries named by their paths in the
// folder); DATA_DIR/assets/ is copied to OUT_DIR/; OUT_DIR/resource_index.txt lists every file
// below OUT_DIR, one path a line. Everything is sorted, so the output is the same on every run.
//   vmf_data_build sounds DATA_DIR OUT_DIR   the sounds and the sound archive (sound_build.h)
//   vmf_data_build texts DATA_DIR OUT_DIR    the tables archive and the font table (text_build.h)
// These run first, each on its own sources, so that the name index lists what they write.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/media/media_texts.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/data_build/sound_build.h"
#include "tools/data_build/text_build.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FilesBelow(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root));
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (argc == 4 && command == "sounds") return vmf_tools::BuildSounds(argv[2], argv[3]) ? 0 : 1;
  if (argc == 4 && command == "texts")
    return vmf_tools::BuildTextTables(argv[2], argv[3]) && vmf_tools::BuildFontTable(argv[2], argv[3]) ? 0 : 1;
  if (argc != 3) {
    std::fprintf(stderr, "usage: vmf_data_build DATA_DIR OUT_DIR | sounds DATA_DIR OUT_DIR | texts DATA_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path data(argv[1]);
  const fs::path assets = fs::path(argv[2]) / vmf::media_texts::kResourcePrefix;
  std::error_code ec;
  std::vector<fs::path> archives;
  if (fs::is_directory(data / "archives", ec))
    for (const auto& d : fs::directory_iterator(data / "archives"))
      if (d.is_directory()) archives.push_back(d.path());
  std::sort(archives.begin(), archives.end());
  for (const fs::path& dir : archives) {
    vmf_tools::ArchiveWriter writer;
    for (const fs::path& rel : FilesBelow(dir)) {
      vmf_tools::ArchiveEntry e;
      e.name = rel.generic_string();
      e.payload = ReadAll(dir / rel);
      writer.Add(std::move(e));
    }
    const fs::path out = assets / (dir.filename().string() + vmf::media_texts::kArchiveExtension);
    if (!vmf_tools::WriteFileBytes(out.string(), writer.Build())) {
      std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
      return 1;
    }
  }
  for (const fs::path& rel : FilesBelow(data / "assets")) {
    if (!vmf_tools::WriteFileBytes((assets / rel).string(), ReadAll(data / "assets" / rel))) {
      std::fprintf(stderr, "cannot write %s\n", (assets / rel).string().c_str());
      return 1;
    }
  }
  const std::string indexFile = std::string(vmf::media_texts::kIndexName) + ".txt";
  std::string index;
  for (const fs::path& rel : FilesBelow(assets))
    if (rel.generic_string() != indexFile) index += rel.generic_string() + vmf::media_texts::kIndexSeparator;
  if (!vmf_tools::WriteFileBytes((assets / indexFile).string(), std::vector<uint8_t>(index.begin(), index.end()))) {
    std::fprintf(stderr, "cannot write the name index\n");
    return 1;
  }
  return 0;
}
