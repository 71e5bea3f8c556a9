/*
 * Checks how Language::PatchTableText replaces cells in a delimited table given as bytes. A case
 * sets three static maps or arrays of Language: PackEntries, which must not be null,
 * ResourceEntries with the separators of a table, and PackCellIndex with its patches by row. It
 * then compares the returned bytes with the expected table.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/base/string_ops.h"
#include "framework/text/language.h"

namespace vmf {
namespace {

rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromRange(s.begin(), s.end()); }
std::string Text(const rt::ByteArray& b) { return std::string(b.Data(), b.Data() + b.Length()); }

// The number of source strings is the number of cells a patch covers, and the lines are the cells
// put in their place, so the two may differ in length.
rt::Ref<PackText> Record(std::vector<rt::String> source, std::vector<rt::String> lines) {
  auto r = rt::New<PackText>(0, "harbour", nullptr);
  r->Source = std::move(source);
  r->Lines = std::move(lines);
  return r;
}

class TablePatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Language::PackEntries = rt::Array<rt::Ref<PackText>>(1);
    // Row separator first, then cell separator.
    Language::ResourceEntries["harbour"] = rt::New<ResourceEntry>("harbour", u'\n', u'\t');
  }
  void TearDown() override {
    Language::PackEntries = nullptr;
    Language::PackCellIndex.clear();
    Language::ResourceEntries.clear();
  }
  static constexpr const char* kTable = "id\tname\tnote\nquay\tQuay\tShips unload\nyard\tYard\tBoats";
};

TEST_F(TablePatchTest, PatchesApplyLastToFirstWhileCellCountsChange) {
  // Row 1: cell 1 becomes two cells, then cell 2 (patched first) is replaced in place.
  Language::PackCellIndex["harbour"] = {{},
                                        {RecordPosition(1, 1, Record({"Quay"}, {"Kai", "Anleger"})),
                                         RecordPosition(1, 2, Record({"Ships unload"}, {"Schiffe löschen"}))},
                                        {RecordPosition(2, 2, Record({"Boats"}, {}))}};  // empty: skipped
  // The folder, the capital and the extension drop out of the lookup name. Were cell 1 patched
  // first, index 2 would point at Anleger and no longer at the note.
  EXPECT_EQ("id\tname\tnote\nquay\tKai\tAnleger\tSchiffe löschen\nyard\tYard\tBoats",
            Text(Language::PatchTableText("texts\\Harbour.txt", Bytes(kTable))));
}

TEST_F(TablePatchTest, GateExtensionAndUnknownTablesGiveTheBytesBack) {
  Language::PackCellIndex["harbour"] = {{RecordPosition(0, 0, Record({"id"}, {"ID"}))}};
  const rt::ByteArray bytes = Bytes(kTable);
  // Comparing data pointers shows that the very same buffer comes back, not an equal copy.
  EXPECT_EQ(bytes.Data(), Language::PatchTableText("harbour.dat", bytes).Data());
  EXPECT_EQ(bytes.Data(), Language::PatchTableText("other.txt", bytes).Data());
  Language::PackEntries = nullptr;
  EXPECT_EQ(bytes.Data(), Language::PatchTableText("harbour.txt", bytes).Data());
  Language::PackEntries = rt::Array<rt::Ref<PackText>>(1);
  Language::ResourceEntries.clear();
  EXPECT_EQ(bytes.Data(), Language::PatchTableText("harbour.txt", bytes).Data());
}

TEST_F(TablePatchTest, OutputIsUtf8WithoutMarkAndOtherSeparatorsWork) {
  Language::ResourceEntries["harbour"] = rt::New<ResourceEntry>("harbour", u';', u',');
  Language::PackCellIndex["harbour"] = {{RecordPosition(0, 1, Record({"b"}, {"港"}))}};
  // The three mark bytes are neither counted into cell a nor written out again.
  EXPECT_EQ("a,港,c;d,e", Text(Language::PatchTableText("harbour.txt", Bytes("\xEF\xBB\xBF" "a,b,c;d,e"))));
}

TEST_F(TablePatchTest, APatchOutsideTheRowKeepsTheRowAsShipped) {
  // Row 1 keeps even Quay, although its Kai patch fits: the other patch covers cells 2 to 4 of a
  // row that ends at cell 2. Row 2 fails on the negative index.
  Language::PackCellIndex["harbour"] = {
      {},
      {RecordPosition(1, 1, Record({"Quay"}, {"Kai"})), RecordPosition(1, 2, Record({"a", "b", "c"}, {"x"}))},
      {RecordPosition(2, -1, Record({"Yard"}, {"Werft"}))},
      {RecordPosition(3, 0, Record({"none"}, {"nichts"}))}};  // a row the table does not have
  EXPECT_EQ(kTable, Text(Language::PatchTableText("harbour.txt", Bytes(kTable))));
}

}  // namespace
}  // namespace vmf
