/*
 * Builds the text tables archive and the font table, each inside a lambda run by Reporting, so
 * that the build steps only have to throw to make their function return false. Both outputs are
 * put together completely in memory before Write is called, so a fault in the source data leaves
 * the output file as it was.
 */
#include "tools/data_build/text_build.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/text/language_texts.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/language_data/game_texts.h"
#include "tools/tsv/tsv.h"

namespace fs = std::filesystem;

namespace vmf_tools {

namespace {

// Catches what derives from std::exception, which includes filesystem errors; anything else thrown
// would pass through to the caller.
template <typename F>
bool Reporting(F&& build) {
  try {
    build();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return false;
  }
}

// Copies by length, not up to a terminator, so the archive bytes that BuildTextTables passes in a
// string keep their zero bytes.
void Write(const fs::path& file, const std::string& text) {
  if (!WriteFileBytes(file.string(), std::vector<uint8_t>(text.begin(), text.end())))
    throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace

bool BuildTextTables(const fs::path& data, const fs::path& out) {
  return Reporting([&] {
    ArchiveWriter archive;
    archive.Add(vmf::language_texts::kTextEntry, TextEntry(ReadGameTexts(data / "texts")));
    const std::vector<uint8_t> bytes = archive.Build();
    Write(out / vmf::language_texts::kTablesArchive, std::string(bytes.begin(), bytes.end()));
  });
}

bool BuildFontTable(const fs::path& data, const fs::path& out) {
  return Reporting([&] {
    const fs::path source = data / "fonts" / "fonts.tsv";
    std::string table = "# Written from data/fonts/fonts.tsv: name<TAB>source.\n";
    for (const TsvRow& row : ReadTsv(source.string(), TsvRows::kFull, {"name", "source"}).rows) {
      const std::string& name = row.Get("name");
      const std::string& s = row.Get("source");
      if (name.empty()) row.Fail("a row needs a name and a source");
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test. The prefix is 7 characters long, so "family:" alone fails for want of a name, while
      // "family:A" passes.
      if (s != "fixed" && s != "japanese" && (s.rfind("family:", 0) != 0 || s.size() == 7))
        row.Fail("source \"" + s + "\" is not fixed, japanese or family:NAME");
      table += name + "\t" + s + "\n";
    }
    Write(out / "fonts.table", table);
  });
}

}  // namespace vmf_tools
