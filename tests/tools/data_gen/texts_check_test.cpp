/*
 * Feeds damaged tables to the checks behind the generated data and expects one precise complaint
 * for each fault. The first tests parse short text tables held in strings, then check the ids in
 * use and the widths of labels against them. The later ones run the master generator over the
 * project's tables, or over copies with one or two cells or rows changed. Faults are gathered in
 * lists and not thrown, so a test can also tell that one mistake brings no further complaints.
 */
#include "tools/data_gen/texts_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/data_gen/cpp_output.h"
#include "tools/data_gen/labels_check.h"
#include "tools/data_gen/master_gen.h"
#include "tools/tsv/tsv.h"

namespace datagen {
namespace {

using vmf_tools::ParseTsv;
using vmf_tools::ReadFile;
using vmf_tools::Tsv;

const std::string kHeader = "id\tja\ten\tnote\n";
const std::string kLabelHeader = "flag\ttext\tx\ty\twidth\ttext_other\ty_other\twidth_other\n";

// Ten pixels a character, the width of the label font's kanji.
int TenPerCharacter(const std::string& text) {
  int n = 0;
  // Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx. 一二三
  // has nine bytes but three characters, hence 30 pixels.
  for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
  return 10 * n;
}

// Every fault the build refuses, one small text file each; the problem must name the file and
// the row's line.
TEST(TextChecks, EachFaultNamesItsFileAndRow) {
  struct Case {
    const char* name;
    std::string rows;                  // after the header, so the first row is line 2
    std::vector<std::string> usedIds;  // ids some data refers to
    std::string problem;               // expected inside the one problem reported
    std::string labels = "";           // a label table over the texts, when the case has one
  };
  const Case cases[] = {
      {"sound rows", "A\t一\tone\t\nB\t{0}個\t{0} pieces\t\n", {"A", "B"}, ""},
      {"no English column", "A\t一\tone\t\nB\t二\n", {}, "t.tsv:3: B: the row lacks English"},
      {"empty English", "A\t一\t\tnote\n", {}, "t.tsv:2: A: the row lacks English"},
      {"empty Japanese", "A\t\tone\t\n", {}, "t.tsv:2: A: the row lacks Japanese"},
      {"absent id", "A\t一\tone\t\n", {"A", "Missing"}, "user: text id 'Missing' is not defined"},
      {"one ja, two en", "A\t一\tone\t\nB\t一\tuno\t\n", {}, "t.tsv:3: B: the Japanese text of A (t.tsv:2)"},
      {"placeholders differ", "A\t{0}と{1}\t{0} and {2}\t\n", {}, "t.tsv:2: A: ja and en hold different placeholders"},
      {"argument separator", "A\t一|二\tone\t\n", {}, "t.tsv:2: A: the ja text holds the argument separator"},
      {"TAB", "A\t一\tone\tnote\textra\n", {}, "t.tsv:2: the row has 5 cells"},
      {"line feed escape", "A\t一\tone\\ntwo\t\n", {}, "t.tsv:2: A: the en text holds a backslash escape"},
      {"carriage return", "A\t一\tone\rtwo\t\n", {}, "t.tsv:2: a carriage return: line ends must be LF only"},
      {"no-translate mark", "A\t一\bx\tone\t\n", {}, "t.tsv:2: A: the ja text holds the no-translate mark"},
      {"line separator", "A\t一\tone\xE2\x80\xA8two\t\n", {}, "t.tsv:2: A: the en text holds the line separator"},
      {"id twice", "A\t一\tone\t\nA\t二\ttwo\t\n", {}, "t.tsv:3: A: the id is defined twice (first at t.tsv:2)"},
      {"labels that fit", "A\t一二\tab\t\n", {}, "", kLabelHeader + "0\tA\t0\t0\t20\tA\t0\t20\n"},
      {"label too wide",
       "A\t一二三\tab\t\n",
       {},
       "labels.tsv:3: label '一二三' is 30 pixels wide, its picture 29",
       kLabelHeader + "0\t\t0\t0\t0\t\t0\t1\n0\tA\t0\t0\t29\tA\t0\t20\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems;
    const TextSet set = ParseTexts({{"t.tsv", kHeader + c.rows}}, problems);
    std::vector<std::pair<std::string, std::string>> used;
    // The second value says who uses the id; it opens the message when the id is absent, as in
    // "user: text id 'Missing'".
    for (const std::string& id : c.usedIds) used.push_back({id, "user"});
    CheckIdsPresent(set, used, problems);
    if (!c.labels.empty()) {
      const Tsv labels = ParseTsv("labels.tsv", c.labels);
      // A label row holds two pictures with separate texts and widths, so the check runs once for
      // each of them.
      CheckLabelWidths(labels.file, LabelPictures(labels, set, true), TenPerCharacter, problems);
      CheckLabelWidths(labels.file, LabelPictures(labels, set, false), TenPerCharacter, problems);
    }
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty()) << problems[0];
      continue;
    }
    // Exactly one problem: a fault must not set off a second complaint from a later check.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems[0]);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
}

TEST(TextChecks, AnEmptyEnglishTextNeedsItsMark) {
  std::vector<std::string> problems;
  // The mark at the start of the note is what lets the English be empty; the same gap with an
  // ordinary note is refused in the table of faults above.
  ParseTexts({{"t.tsv", kHeader + "Suffix\tさん\t\t[no en] names in English go without\n"}}, problems);
  EXPECT_TRUE(problems.empty());
}

// A master table naming a text id that no text file defines stops the generation at its row.
TEST(MasterGeneration, AnAbsentTextIdNamesTheTableRow) {
  std::vector<std::string> problems;
  std::vector<std::string> files;
  for (const char* area : {"state", "map", "sim", "events"})
    files.push_back(std::string(VMF_SOURCE_DIR) + "/data/texts/" + area + ".tsv");
  TextSet texts = LoadTexts(files, problems);
  ASSERT_TRUE(problems.empty()) << problems[0];
  // The first run has to be free of problems, which shows that the one found after the erase comes
  // from the absent id alone.
  const MasterSource full = GenerateMaster(std::string(VMF_SOURCE_DIR) + "/data/master", texts);
  EXPECT_TRUE(full.problems.empty()) << full.problems[0];
  EXPECT_EQ(full.rows.at("building_kinds"), 110);
  texts.byId.erase("Role42");
  const MasterSource broken = GenerateMaster(std::string(VMF_SOURCE_DIR) + "/data/master", texts);
  ASSERT_EQ(broken.problems.size(), 1u);
  EXPECT_NE(broken.problems[0].find("roles.tsv:10: text id 'Role42' is not defined"), std::string::npos)
      << broken.problems[0];
}

// A kind id that names no building kind would be filed under kind row 0 without a word.
TEST(MasterGeneration, AKindIdMustNameABuildingKind) {
  std::vector<std::string> problems;
  const TextSet texts = LoadTexts({std::string(VMF_SOURCE_DIR) + "/data/texts/state.tsv", std::string(VMF_SOURCE_DIR) + "/data/texts/map.tsv"}, problems);
  // The tables are copied to a temporary folder, as the test edits them and must leave the sources
  // untouched.
  vmf_test::TempFolder folder;
  for (const auto& e : std::filesystem::directory_iterator(std::string(VMF_SOURCE_DIR) + "/data/master"))
    std::filesystem::copy_file(e.path(), folder.path() / e.path().filename());
  // Changes the first occurrence only. If the text is not there, find gives npos and
  // string::replace throws, so a table that has moved on stops the test and does not pass
  // unedited.
  const auto replace = [&](const std::string& file, const std::string& from, const std::string& to) {
    const std::string path = (folder.path() / file).string();
    std::string text = ReadFile(path);
    text.replace(text.find(from), from.size(), to);
    WriteFile(path, text);
  };
  // The leading line feed ties the match to the start of a row; without it, the 10 could match the
  // end of a longer number.
  replace("kind_levels.tsv", "\n10\t0\t4\t", "\n23\t0\t4\t");  // kind 23 is not registered
  replace("table_c.tsv", "\t6\t30\t35\t0\n", "\t6\t30\t35\t51\n");
  const MasterSource master = GenerateMaster(folder.path().string(), texts);
  // Both faults are reported in one run. Their order is checked too: table_c comes first although
  // it was edited last.
  ASSERT_EQ(master.problems.size(), 2u) << (master.problems.empty() ? "" : master.problems[0]);
  EXPECT_NE(master.problems[0].find("table_c.tsv:2: kind3 51 is not a building kind"), std::string::npos)
      << master.problems[0];
  EXPECT_NE(master.problems[1].find("kind_levels.tsv:2: kind 23 is not a building kind"), std::string::npos)
      << master.problems[1];
}

}  // namespace
}  // namespace datagen

namespace datagen {
namespace {

// Rows the registrars would take wrongly: each fault, made in a copy of the master tables, names
// its file, row and column and stops the build.
TEST(MasterGeneration, BadRowsNameTheirFileRowAndColumn) {
  struct Case {
    const char* what;
    const char* file;
    std::string from, to;
    const char* problem;
  };
  const Case cases[] = {
      {"a duplicate building-kind id", "building_kinds.tsv", "\n120\tKind120\t", "\n121\tKind120\t",
       "building_kinds.tsv:4: column id: building kind 121 is already defined on line 2"},
      {"a role without its row", "roles.tsv", "\n42\tRole42\t60\t70\t20\t50\t80\t20\t0\t20\t10\n", "\n",
       "roles.tsv:71: column id: role 42 has no row (the roles are 0 to 69)"},
      {"a signed byte overflowed", "building_kinds.tsv", "\n121\tKind121\t20\t3\t", "\n121\tKind121\t20\t300\t",
       "building_kinds.tsv:2: column unlock_stage: 300 does not fit a signed byte (-128 to 127)"},
  };
  std::vector<std::string> problems;
  const TextSet texts = LoadTexts({std::string(VMF_SOURCE_DIR) + "/data/texts/state.tsv", std::string(VMF_SOURCE_DIR) + "/data/texts/map.tsv"}, problems);
  for (const Case& c : cases) {
    // A new folder for each case, so that the damage of one does not add problems to the next.
    vmf_test::TempFolder folder;
    for (const auto& e : std::filesystem::directory_iterator(std::string(VMF_SOURCE_DIR) + "/data/master"))
      std::filesystem::copy_file(e.path(), folder.path() / e.path().filename());
    const std::string path = (folder.path() / c.file).string();
    std::string text = ReadFile(path);
    const size_t at = text.find(c.from);
    // Stops the test if the table no longer holds the row to be damaged; the replacement would
    // have no valid position.
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    WriteFile(path, text);
    const MasterSource master = GenerateMaster(folder.path().string(), texts);
    ASSERT_EQ(master.problems.size(), 1u) << c.what << (master.problems.empty() ? "" : ": " + master.problems[0]);
    EXPECT_NE(master.problems[0].find(c.problem), std::string::npos) << c.what << ": " << master.problems[0];
  }
}

}  // namespace
}  // namespace datagen
