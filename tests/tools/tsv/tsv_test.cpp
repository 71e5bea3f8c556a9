// The data tools' one table reader: what it reads back, and every fault named by file and line.
#include "tools/tsv/tsv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace vmf_tools {
namespace {

// Parses under the fixed name t.tsv and hands the fault's text back, so a table of cases can
// compare plain strings. An empty return means that no DataError came, which matches none of the
// expected faults and so fails the case.
std::string Fault(const std::string& text, TsvRows shape = TsvRows::kFull, const std::vector<std::string>& required = {}) {
  try {
    ParseTsv("t.tsv", text, shape, required);
  } catch (const DataError& e) {
    return e.what();
  }
  return "";
}

TEST(Tsv, RowsKeepTheirLinesAndCellsAfterCommentsAndBlankLines) {
  const Tsv t = ParseTsv("t.tsv", "# a comment\n\na\tb\tc\n1\t\t3\n# skipped\n\n4\t5\t6\n", TsvRows::kFull, {"a", "c"});
  EXPECT_EQ(t.header, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].line, 4);
  EXPECT_EQ(t.rows[0].Get("b"), "");
  EXPECT_EQ(t.rows[0].Int("c"), 3);
  EXPECT_EQ(t.rows[1].line, 7);
  EXPECT_EQ(t.rows[1].Get("a"), "4");
  EXPECT_TRUE(t.Has("b"));
  EXPECT_FALSE(t.Has("d"));
  // Rows that may end early read their missing cells as empty; a last empty cell is a cell.
  const Tsv early = ParseTsv("t.tsv", "a\tb\tc\n1\n2\t\n", TsvRows::kMayEndEarly);
  EXPECT_EQ(early.rows[0].Get("c"), "");
  EXPECT_EQ(early.rows[1].cells.size(), 2u);
}

TEST(Tsv, FaultsNameTheFileAndLine) {
  const struct {
    const char* name;
    std::string text;
    TsvRows shape;
    std::vector<std::string> required;
    const char* fault;
  } cases[] = {
      {"carriage return", "a\tb\n1\t2\r\n", TsvRows::kFull, {}, "t.tsv:2: a carriage return: line ends must be LF only"},
      {"more cells than the header", "a\tb\n1\t2\t3\n", TsvRows::kMayEndEarly, {}, "t.tsv:2: the row has 3 cells, the header 2"},
      {"a short row where rows are full", "# c\na\tb\n1\n", TsvRows::kFull, {}, "t.tsv:3: the row has 1 cells, the header 2"},
      {"a column named twice", "a\tb\ta\n", TsvRows::kFull, {}, "t.tsv:1: the header names column \"a\" twice"},
      {"no header", "# only a comment\n\n", TsvRows::kFull, {}, "t.tsv:1: the file has no header row"},
      {"a required column missing", "a\tb\n", TsvRows::kFull, {"a", "c"}, "t.tsv: the header lacks column \"c\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Fault(c.text, c.shape, c.required), c.fault) << c.name;

  const Tsv t = ParseTsv("t.tsv", "a\tn\nx\t+1\n");
  const TsvRow& row = t.rows[0];
  for (const auto& [call, fault] : std::vector<std::pair<std::function<void()>, std::string>>{
           {[&] { row.Get("z"); }, "t.tsv:2: no column \"z\""},
           {[&] { row.Int("a"); }, "t.tsv:2: column a: \"x\" is not a number"},
           {[&] { row.Int("n"); }, "t.tsv:2: column n: \"+1\" is not a number"},
           {[&] { row.Fail("a bad row"); }, "t.tsv:2: a bad row"},
       }) {
    try {
      call();
      // Reached only when the call returned without throwing; it records a failure and lets the
      // remaining cases run.
      ADD_FAILURE() << fault << ": no fault";
    } catch (const DataError& e) {
      EXPECT_EQ(std::string(e.what()), fault);
    }
  }
}

TEST(Tsv, NumbersAreWholeDecimal32BitValues) {
  EXPECT_EQ(ParseInt("-2147483648", "w"), INT32_MIN);
  EXPECT_EQ(ParseInt("2147483647", "w"), INT32_MAX);
  // 2147483648 is one past the largest value accepted above. The blanks, the hex form and the
  // fraction show that the whole text must be a decimal number.
  for (const char* bad : {"", " 1", "1 ", "2147483648", "0x10", "1.5"}) EXPECT_THROW(ParseInt(bad, "w"), DataError) << bad;
}

TEST(Tsv, AFileThatCannotBeReadIsNamed) {
  vmf_test::TempFolder folder("vmf_tsv");
  const std::string path = (folder.path() / "missing.tsv").string();
  try {
    // Nothing here creates missing.tsv. The expected text has the path but no line number, since
    // no line was read.
    ReadTsv(path);
    ADD_FAILURE() << "no fault";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()), path + ": cannot be read");
  }
}

}  // namespace
}  // namespace vmf_tools
