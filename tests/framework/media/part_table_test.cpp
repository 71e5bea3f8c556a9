/*
 * Checks the table of image parts that an encoder writes and PixelImage reads back. The main tests
 * build a table in memory, encode it, read it and compare the seven values of single parts, in the
 * grid form found by column and row or in the keyed form found by a four-value key. Parts are kept
 * as byte or short records according to their values, and an absent part is a null pointer. The
 * remaining tests cover damaged tables, the name of the companion file and the text form of the
 * encoder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/media/pixel_image.h"
#include "runtime/exceptions.h"
#include "tools/part_table_encoder/part_table_encoder.h"

namespace vmf {
namespace {

using vmf_tools::PartRecord;

rt::Array<uint8_t> Bytes(const std::vector<uint8_t>& v) { return rt::Array<uint8_t>::FromVector(v); }

// Null becomes an empty vector, which a comparison with seven values reports as a failure.
std::vector<int32_t> Values(const rt::Array<int32_t>* a) { return a ? a->ToVector() : std::vector<int32_t>{}; }

rt::Ref<PixelImage> Read(const std::vector<uint8_t>& bytes) {
  auto img = rt::New<PixelImage>();
  img->ReadPartTable(Bytes(bytes), nullptr);
  return img;
}

TEST(PartTable, GridFormWithByteRecords) {
  vmf_tools::GridTable t;
  t.cellWidth = 200;  // unsigned: not -56
  t.cellHeight = 16;
  t.columns = 2;
  t.rows = 1;
  // The first cell has one part and the second none; each cell gets as many slots as the fullest
  // one, so the second answers null for part 0.
  t.cells = {{{PartRecord{-1, 0, 0, 0, 0, 16, 16}}}, {}};
  auto img = Read(vmf_tools::EncodeGrid(t));
  EXPECT_TRUE(img->HasParts());
  EXPECT_EQ(img->GetCellWidth(), 200);
  EXPECT_EQ(img->GetCellHeight(), 16);
  EXPECT_EQ(img->GetPartColumns(), 2);
  EXPECT_EQ(img->GetPartsPerCell(), 1);
  EXPECT_EQ(Values(img->GetCellPart(0, 0, 0)), (std::vector<int32_t>{-1, 0, 0, 0, 0, 16, 16}));
  EXPECT_EQ(img->GetCellPart(1, 0, 0), nullptr);
  // Outside the grid, in either direction, is an index failure.
  EXPECT_THROW(img->GetCellPart(2, 0, 0), rt::IndexOutOfRangeException);
  EXPECT_THROW(img->GetCellPart(0, 1, 0), rt::IndexOutOfRangeException);
  EXPECT_FALSE(rt::New<PixelImage>()->HasParts());
  // Without a table there is no grid to be outside of, so the answer is null and not an index
  // failure.
  EXPECT_EQ(rt::New<PixelImage>()->GetCellPart(0, 0, 0), nullptr);
}

TEST(PartTable, RecordsSplitIntoByteAndShortByTheirValues) {
  // Entry = cell x parts per cell + k; a value outside the byte ranges makes a short record.
  struct Case {
    // The first value is kept as a signed byte and the others as unsigned ones: -1, 127 and 255
    // fit in their places, while 200 or -129 in the first, and -1 or 256 in a later one, need a
    // short record.
    PartRecord part;
    bool isShort;
  } cases[] = {
      {PartRecord{-1, 0, 0, 255, 255, 255, 255}, false},
      {PartRecord{127, 1, 2, 3, 4, 5, 6}, false},
      {PartRecord{200, 0, 0, 0, 0, 8, 8}, true},
      {PartRecord{-129, 0, 0, 0, 0, 8, 8}, true},
      {PartRecord{0, -1, 0, 0, 0, 8, 8}, true},
      {PartRecord{0, 0, 0, 0, 256, 8, 8}, true},
  };
  vmf_tools::GridTable t;
  t.cellWidth = t.cellHeight = 8;
  t.columns = 1;
  t.rows = 2;
  t.cells.resize(2);
  for (const Case& c : cases) t.cells[1].parts.push_back(c.part);  // cell 0 empty, cell 1 has six
  auto img = Read(vmf_tools::EncodeGrid(t));
  ASSERT_EQ(img->GetPartsPerCell(), 6);
  for (int32_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const auto& c = cases[k];
    EXPECT_EQ(Values(img->GetCellPart(0, 1, k)), std::vector<int32_t>(c.part.begin(), c.part.end()));
    EXPECT_EQ(img->GetCellPart(0, 0, k), nullptr);
  }
  // The short records are reached through bit 7 of the byte codes.
  EXPECT_EQ(img->GetPart(true, 0)[0], 200);
  // 0x81 is bit 7 plus index 1, the second short record.
  EXPECT_EQ(img->GetPart(static_cast<uint8_t>(0x81))[0], -129);
  // Byte and short records are numbered apart: the two byte parts have indices 0 and 1, so index 2
  // is out of range.
  EXPECT_EQ(img->GetPart(false, 1)[0], 127);
  EXPECT_THROW(img->GetPart(false, 2), rt::IndexOutOfRangeException);
}

TEST(PartTable, ByteIndexBoundKeepsTheShortIndexTable) {
  // Short records: index 126 | 0x80 = 254 still fits the byte table; index 127 would give the
  // empty marker 255, so 128 records keep the short table and the last one is still found.
  for (int32_t count : {127, 128}) {
    SCOPED_TRACE(count);
    vmf_tools::GridTable t;
    t.cellWidth = t.cellHeight = 4;
    t.columns = static_cast<int>(count);
    t.rows = 1;
    if (count > 127) t.columns = 64, t.rows = 2;
    // The 200 forces a short record, and the fourth value tells the records apart, so a wrong
    // index shows as a wrong number.
    for (int32_t i = 0; i < count; ++i) t.cells.push_back({{PartRecord{200, 0, 0, static_cast<int16_t>(i % 200), 0, 4, 4}}});
    auto img = Read(vmf_tools::EncodeGrid(t));
    const int32_t last = count - 1;
    // For 128 cells the last is 127, at column 127 % 64 = 63 and row 127 / 64 = 1.
    const int32_t column = last % t.columns, row = last / t.columns;
    EXPECT_EQ(Values(img->GetCellPart(column, row, 0))[3], last % 200);
    EXPECT_EQ(Values(img->GetCellPart(0, 0, 0))[3], 0);
  }
}

TEST(PartTable, KeyedRowsAndKeyOverflow) {
  std::vector<vmf_tools::KeyedRow> rows(3);
  rows[0].key = {10, 20, 30, 40};
  rows[0].parts = {PartRecord{0, 1, 2, 3, 4, 5, 6}, PartRecord{1, 0, 0, 0, 0, 300, 2}};
  rows[1].key = {255, 3, 10, 10};
  rows[1].parts = {PartRecord{-1, 0, 0, 0, 0, 10, 10}};
  // A row without parts still counts and keeps its key.
  rows[2].key = {255, 7, 1, 1};
  auto img = Read(vmf_tools::EncodeKeyed(rows));
  EXPECT_TRUE(img->IsKeyedTable());
  EXPECT_EQ(img->GetKeyedRowCount(), 3);
  EXPECT_EQ(img->GetCellWidth(), -1);
  EXPECT_EQ(img->GetCellHeight(), -1);
  // Taken from the fullest row, so row 1, with one part, has an empty second slot.
  EXPECT_EQ(img->GetPartsPerCell(), 2);
  EXPECT_EQ(img->GetRowKey(0).ToVector(), (std::vector<int32_t>{10, 20, 30, 40}));
  EXPECT_EQ(img->GetRowKey(1).ToVector(), (std::vector<int32_t>{255, 3, 10, 10}));
  EXPECT_EQ(img->GetRowKey(2).ToVector(), (std::vector<int32_t>{255, 7, 1, 1}));
  // Rows 1 and 2 both begin with 255, so a match needs more than the first value.
  EXPECT_EQ(img->FindRow(255, 3, 10, 10), 1);
  EXPECT_EQ(img->FindRow(1, 2, 3, 4), -1);
  EXPECT_EQ(Values(img->GetRowPart(0, 1)), (std::vector<int32_t>{1, 0, 0, 0, 0, 300, 2}));
  EXPECT_EQ(Values(img->GetRowPart(1, 0))[5], 10);
  EXPECT_EQ(img->GetRowPart(1, 1), nullptr);
  EXPECT_THROW(img->GetRowKey(3), rt::IndexOutOfRangeException);
  EXPECT_THROW(img->GetRowPart(3, 0), rt::IndexOutOfRangeException);
}

TEST(PartTable, BadTablesFail) {
  vmf_tools::GridTable t;
  t.cellWidth = t.cellHeight = 8;
  t.columns = t.rows = 1;
  t.cells = {{{PartRecord{-1, 0, 0, 0, 0, 8, 8}}}};
  std::vector<uint8_t> whole = vmf_tools::EncodeGrid(t);
  std::vector<uint8_t> cut(whole.begin(), whole.end() - 1);
  vmf_tools::GridTable negative = t;
  negative.cells[0].count = -3;
  vmf_tools::GridTable negativeRows = t;
  negativeRows.rows = -1;
  std::vector<vmf_tools::KeyedRow> rows(1);
  rows[0].key = {1, 2, 3, 4};
  // Negative counts must end in an overflow failure and missing bytes in an end-of-stream one.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool overflow;
  } cases[] = {
      {"cut in a part", cut, false},
      {"header only", {8, 8}, false},
      {"negative part count", vmf_tools::EncodeGrid(negative), true},
      {"negative rows", vmf_tools::EncodeGrid(negativeRows), true},
      {"negative keyed count", vmf_tools::EncodeKeyed(rows, -2), true},
      {"keyed row cut in its key", {0xFF, 1, 0, 1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.overflow)
      EXPECT_THROW(Read(c.bytes), rt::OverflowException);
    else
      EXPECT_THROW(Read(c.bytes), rt::EndOfStreamException);
  }
  // Null bytes read nothing.
  auto img = rt::New<PixelImage>();
  img->ReadPartTable(rt::Array<uint8_t>(), nullptr);
  EXPECT_FALSE(img->HasParts());
}

TEST(PartTable, CompanionName) {
  EXPECT_EQ(PixelImage::PartTableName("town/roads.png").ToUtf8(), "town/roads.parts");
  // The text from the comma on is dropped before the extension is replaced, and only the last dot
  // counts. That is also why roads,x.png fails: nothing before its comma has a dot.
  EXPECT_EQ(PixelImage::PartTableName("a.b.gif,3").ToUtf8(), "a.b.parts");
  EXPECT_THROW(PixelImage::PartTableName("roads"), rt::ArgumentException);
  EXPECT_THROW(PixelImage::PartTableName("roads,x.png"), rt::ArgumentException);
}

TEST(PartTable, TextFormEncodesTheSameBytes) {
  vmf_tools::GridTable t;
  t.cellWidth = 16, t.cellHeight = 8, t.columns = 2, t.rows = 1;
  t.cells = {{{PartRecord{-1, 0, 0, 0, 0, 16, 8}, PartRecord{2, 1, 1, 300, 0, 4, 4}}}, {}};
  EXPECT_EQ(vmf_tools::EncodeText("grid 16 8 2 1\ncell\npart -1 0 0 0 0 16 8\npart 2 1 1 300 0 4 4 # far\ncell\n"),
            vmf_tools::EncodeGrid(t));
  std::vector<vmf_tools::KeyedRow> rows(1);
  rows[0].key = {255, 0, 5, 5};
  EXPECT_EQ(vmf_tools::EncodeText("keyed\nrow 255 0 5 5\n"), vmf_tools::EncodeKeyed(rows));
  // In order: no header, a cell too few, a part before the header, a width above a byte, a key of
  // three values, a part of two values, an unknown word.
  for (const char* bad : {"", "grid 1 1 2 1\ncell\n", "part 1 2 3 4 5 6 7\n", "grid 300 1 1 1\ncell\n",
                          "keyed\nrow 1 2 3\n", "grid 1 1 1 1\ncell\npart 1 2\n", "wat\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(vmf_tools::EncodeText(bad), std::runtime_error);
  }
}

}  // namespace
}  // namespace vmf
