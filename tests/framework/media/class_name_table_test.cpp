/*
 * Checks the table that maps class numbers to names. Shipped names are parsed from text lines
 * under their own numbers, while names registered at run time get 1000000 plus a slot index, kept
 * per group and saved as binary records. The table is static, so each test resets it at both ends.
 */
#include "framework/media/class_name_table.h"

#include <gtest/gtest.h>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/io_failure.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/serializer.h"
#include "tests/framework/media/resource_fixture.h"

namespace vmf::testing {
namespace {

class ClassNameTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ClassNameTable::ResetForTests(); }
  void TearDown() override { ClassNameTable::ResetForTests(); }
  static std::string Name(int32_t n) {
    // Null means no such number, which must stay distinct from a stored empty name, as number 2
    // has in the parsing test.
    const rt::String s = ClassNameTable::GetName(n);
    return s.IsNull() ? "<null>" : s.ToUtf8();
  }
};

TEST_F(ClassNameTableTest, NumbersByGroupAndFreedSlotsReused) {
  ClassNameTable::SetGroup("a");
  EXPECT_EQ(1000000, ClassNameTable::Register("x.One"));
  EXPECT_EQ(1000000, ClassNameTable::Register("x.One"));
  ClassNameTable::SetGroup("b");
  EXPECT_EQ(1000001, ClassNameTable::Register("x.One"));
  ClassNameTable::SetGroup("c");
  EXPECT_EQ(1000002, ClassNameTable::Register("x.Three"));
  ClassNameTable::SetGroup("b");
  // Removes the current group, b, and frees slot 1 without moving slot 2. The next new name takes
  // the freed slot before the table grows.
  ClassNameTable::RemoveGroup();
  EXPECT_EQ("<null>", Name(1000001));
  EXPECT_EQ("x.Three", Name(1000002));
  EXPECT_EQ(1000001, ClassNameTable::Register("x.New"));
  EXPECT_EQ("x.New", Name(1000001));
  EXPECT_EQ("x.One", Name(1000000));
  EXPECT_EQ("<null>", Name(1000003));
  EXPECT_EQ("<null>", Name(-3));
  EXPECT_EQ("<null>", Name(999999));
}

TEST_F(ClassNameTableTest, ShippedLinesParsedAndBadOnesSkipped) {
  // A line needs a non-negative number and two tabs. Blanks around the number are dropped, a
  // written \n becomes a line break, a carriage return stays in the name, and of two lines for
  // number 5 the later wins.
  ClassNameTable::LoadText(
      "12\tgrp\ta.b.C\n"
      "  7 \tg\\nh\tname\\nwith break\r\n"
      "3\tonly one tab\n"
      "-4\tg\tnegative\n"
      "x1\tg\tbad number\n"
      "5\tg\ty\n"
      "5\tg\tx\n"
      "\n"
      "2\t\t\n");
  EXPECT_EQ("a.b.C", Name(12));
  EXPECT_EQ("name\nwith break\r", Name(7));
  EXPECT_EQ("x", Name(5));
  EXPECT_EQ("", Name(2));
  for (int32_t n : {0, 1, 3, 4, 6, 13, -4}) EXPECT_EQ("<null>", Name(n)) << n;
}

TEST_F(ClassNameTableTest, DynamicRecordsRoundTripAndAnEmptyStreamEmptiesThem) {
  ClassNameTable::SetGroup("g1");
  ClassNameTable::Register("p.A");
  ClassNameTable::Register("p.B");
  ClassNameTable::SetGroup("g2");
  ClassNameTable::Register("p.C");
  ClassNameTable::SetGroup("g1");
  ClassNameTable::RemoveGroup();  // slots 0 and 1 free, 2 kept
  ClassNameTable::SetGroup("g3");
  ClassNameTable::Register("p.D");  // slot 0
  auto out = rt::New<ByteArrayOutput>();
  ClassNameTable::WriteDynamic(out);
  const rt::ByteArray bytes = out->ToArray();
  // Without this reset the lookups below could be answered by the names still in memory.
  ClassNameTable::ResetForTests();
  ClassNameTable::ReadDynamic(rt::New<ByteArrayInput>(bytes));
  EXPECT_EQ("p.D", Name(1000000));
  EXPECT_EQ("<null>", Name(1000001));
  EXPECT_EQ("p.C", Name(1000002));
  ClassNameTable::SetGroup("g2");
  // Getting the old number back shows that the group was saved too: under another group p.C would
  // have taken the free slot 1.
  EXPECT_EQ(1000002, ClassNameTable::Register("p.C"));
  EXPECT_EQ(1000001, ClassNameTable::Register("p.E"));

  ClassNameTable::ReadDynamic(rt::New<ByteArrayInput>(rt::ByteArray(0)));
  EXPECT_EQ("<null>", Name(1000000));
  // Truncated: the records read before the end stay.
  EXPECT_THROW(ClassNameTable::ReadDynamic(rt::New<ByteArrayInput>(
                   rt::ByteArray::FromRange(bytes.Data(), bytes.Data() + bytes.Length() - 1))),
               IOFailure);
  // One missing byte spoils only the last record, that of slot 2; slot 0 was already stored.
  EXPECT_EQ("p.D", Name(1000000));
  EXPECT_EQ("<null>", Name(1000002));
}

TEST_F(ClassNameTableTest, DamagedSlotNumbersAreRefusedWithoutGrowingTheTable) {
  // Records hold the bare slot index, so 1000000 is refused here although it is the class number
  // of slot 0. Growing the table to fit such an index would cost a huge allocation.
  for (int32_t slot : {-5, 1000000, 0x7fffffff}) {
    auto out = rt::New<ByteArrayOutput>();
    Serializer::WriteInt32(out, 1);
    Serializer::WriteInt32(out, slot);
    Serializer::WriteString(out, "g");
    Serializer::WriteString(out, "n");
    EXPECT_THROW(ClassNameTable::ReadDynamic(rt::New<ByteArrayInput>(out->ToArray())), IOFailure) << slot;
  }
}

using ClassNameTableArchiveTest = ResourceTest;

TEST_F(ClassNameTableArchiveTest, LoadReadsTheShippedEntryOrLeavesTheTableEmpty) {
  ClassNameTable::ResetForTests();
  vmf_tools::ArchiveWriter w;
  w.Add("class_names.txt", "1\tcore\tvmf.TaskNode\n");
  // Only this entry has number 4, so finding it shows that the later entry was read despite its
  // different case. Its last line also parses without a line break.
  w.Add("Class_Names.TXT", "1\tcore\tvmf.TaskNode\n4\tui\tvmf.EventId");
  ClassNameTable::Load(rt::New<ResourceArchive>(ToBytes(w.Build())));
  EXPECT_EQ("vmf.TaskNode", ClassNameTable::GetName(1).ToUtf8());
  EXPECT_EQ("vmf.EventId", ClassNameTable::GetName(4).ToUtf8());
  // An archive without the entry drops the names loaded before.
  ClassNameTable::Load(rt::New<ResourceArchive>(ToBytes(vmf_tools::ArchiveWriter().Build())));
  EXPECT_TRUE(ClassNameTable::GetName(1).IsNull());
  EXPECT_THROW(ClassNameTable::Load(nullptr), rt::NullReferenceException);
  ClassNameTable::ResetForTests();
}

}  // namespace
}  // namespace vmf::testing
