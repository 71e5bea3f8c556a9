// The prefetch patterns' generator: nine rows with distinct keys and patterns give the source of
// the built-in lines; anything else stops the build naming the file and row.
#include "tools/data_gen/prefetch_gen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tools/tsv/tsv.h"

namespace {

std::string Rows(int count, const std::string& extra = "") {
  std::string text = "# patterns\nkey\tpattern\n";
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + "\t/p" + std::to_string(i) + "\\.do\n";
  return text + extra;
}

TEST(PrefetchGen, WritesTheLinesAndRefusesBadTables) {
  vmf_test::TempFolder folder;
  const std::string file = (folder.path() / "patterns.tsv").string();
  std::ofstream(file) << Rows(9);
  const std::string cpp = datagen::GeneratePrefetchPatterns(file);
  EXPECT_NE(std::string::npos, cpp.find("PrefetchBatch::BuiltInLines()"));
  // The expected text is C++ source: the tab is written as \011 and the one backslash is doubled,
  // so that the compiled literal gives the original line back.
  EXPECT_NE(std::string::npos, cpp.find("\"1\\011/p1\\\\.do\""));
  EXPECT_NE(std::string::npos, cpp.find("\"9\\011/p9\\\\.do\""));

  struct Case {
    std::string text;
    std::string error;
  };
  // The extra row brings the count to nine, so the fault reported is that of the row and not of
  // the number of lines.
  const Case cases[] = {
      {Rows(8), "wants 9 pattern lines, has 8"},
      {Rows(8, "3\t/again\n"), ":11: the key 3 is there twice"},
      {Rows(8, "10\t\n"), ":11: the pattern is empty"},
      {Rows(8, "ten\t/x\n"), ":11:"},
      {Rows(8, "10\t/x\tmore\n"), ":11: the row has 3 cells"},
  };
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::trunc) << c.text;
    try {
      datagen::GeneratePrefetchPatterns(file);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const vmf_tools::DataError& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.error)) << e.what();
    }
  }
}

}  // namespace
