// The system record: its size, a round trip with the counts it stores, and damaged records that end
// the read with one log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/config.h"
#include "game/save/save_texts.h"
#include "tests/framework/app/native_log_capture.h"
#include "tests/game/save/save_stream_support.h"
#include "tests/game/support/master_record.h"

namespace {

using namespace save_test;

// Checks the system record's length against a formula, reads it back over other values, and reads
// cut or patched copies. WriteSystem makes the bytes from the live record, and SelectionAt gives
// the offset from which the damage cases find the place to cut or patch. The log switch is shared
// state that the damage test flips, so the fixture restores it after each test.
class SystemRecord : public game_test::MasteredRecord {
 protected:
  void SetUp() override {
    MasteredRecord::SetUp();
    logWas = vmf::Config::LogEnabled;
  }
  void TearDown() override {
    vmf::Config::LogEnabled = logWas;
    MasteredRecord::TearDown();
  }
  bool logWas = false;
};

rt::ByteArray WriteSystem() {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  G::WriteSystemData(out);
  return out->ToArray();
}

// The 368 bytes already hold the nine text lengths, so each text adds only its UTF-8 bytes. With
// null texts, 32 maps and 110 kinds this gives 368 + 64 + 1650 = 2082.
int32_t SystemSize() {
  int32_t texts = TextBytes(G::SelectionText) - 4;
  for (int32_t i = 0; i < 8; ++i) texts += TextBytes(G::SystemTexts[i]) - 4;
  return 368 + texts + 2 * G::TableCCount + 15 * G::BuildingKindCount;
}

// Where item 13 (the selection text) starts.
int32_t SelectionAt(int32_t tableC, int32_t kinds) {
  // Each of the eight entries is a text and nine more bytes. The two fours near the end are the
  // map and kind counts, each just before its rows. Only one of the two bytes per map comes before
  // the selection.
  int32_t at = 24;
  for (int32_t i = 0; i < 8; ++i) at += TextBytes(G::SystemTexts[i]) + 9;
  return at + 96 + 4 + tableC + 4 + 15 * kinds;
}

TEST_F(SystemRecord, TakesItsFixedBytesWithTwoPerMapAndFifteenPerKind) {
  FillRecord(1);
  G::SystemTexts[3] = rt::String();
  G::SelectionText = rt::String::Empty();
  EXPECT_EQ(WriteSystem().Length(), SystemSize());
  const int32_t cases[][2] = {{32, 110}, {0, 0}, {5, 3}, {64, 150}};
  for (const auto& c : cases) {
    G::TableCCount = c[0];
    G::BuildingKindCount = c[1];
    EXPECT_EQ(WriteSystem().Length(), SystemSize()) << c[0] << " " << c[1];
  }
  G::TableCCount = 32;
  G::BuildingKindCount = 110;
  for (int32_t i = 0; i < 8; ++i) G::SystemTexts[i] = rt::String();
  G::SelectionText = rt::String();
  EXPECT_EQ(WriteSystem().Length(), 2082);
  // One more than the largest case above; the writer must throw instead of writing a 65th map.
  G::TableCCount = 65;
  EXPECT_THROW(WriteSystem(), rt::IndexOutOfRangeException);
}

TEST_F(SystemRecord, ReadsBackWithTheCountsItStoredAndLeavesTheRestAlone) {
  const int32_t registeredC = G::TableCCount, registeredK = G::BuildingKindCount;
  // The registered counts must exceed the stored 5 and 3, so that map 5 and kind 3 are real rows
  // the record doesn't hold.
  ASSERT_GT(registeredC, 5);
  ASSERT_GT(registeredK, 3);
  FillRecord(1);
  G::TableCCount = 5;
  G::BuildingKindCount = 3;
  G::SelectionText = rt::String();
  const rt::ByteArray written = WriteSystem();
  FillRecord(2);  // other values everywhere, the counts the registered ones
  G::TableCCount = registeredC;
  G::BuildingKindCount = registeredK;
  // Taken after the second fill and before the read: index 5 and index 3 are the first rows past
  // the stored counts, where a read that ran too far would show.
  const int8_t flagB5 = G::MapFlagsB[5], flagA5 = G::MapFlagsA[5], level3 = G::BuildingKindLevel[3];
  const int8_t param4 = G::BuildingKindParams[0][4], extra4 = G::BuildingKindExtras[1][4];
  const int32_t v0 = G::ProfileValues5[0], v4 = G::ProfileValues5[4];
  G::ReadSystemData(Over(written));
  EXPECT_EQ(G::TableCCount, 5);
  EXPECT_EQ(G::BuildingKindCount, 3);
  // Writing again gives the same bytes only if the stored values and both counts came back.
  EXPECT_TRUE(Same(WriteSystem(), written));
  EXPECT_TRUE(G::SelectionText.IsNull());
  EXPECT_EQ(G::MapFlagsB[5], flagB5);  // item 24 runs to the count read in item 9
  EXPECT_EQ(G::MapFlagsA[5], flagA5);
  EXPECT_EQ(G::BuildingKindLevel[3], level3);
  EXPECT_EQ(G::BuildingKindParams[0][4], param4);  // the fifth value is not in the record
  EXPECT_EQ(G::BuildingKindExtras[1][4], extra4);
  EXPECT_EQ(G::ProfileValues5[0], v0);
  EXPECT_EQ(G::ProfileValues5[4], v4);

  // At start-up the record is read before registration, which sets the counts again; the values
  // read stay.
  const int8_t flagA0 = G::MapFlagsA[0];
  Reset();
  G::ReadSystemData(Over(written));
  EXPECT_EQ(G::TableCCount, 5);
  G::InitMasterData();
  EXPECT_EQ(G::TableCCount, registeredC);
  EXPECT_EQ(G::MapFlagsA[0], flagA0);
}

TEST_F(SystemRecord, ADamagedRecordEndsTheReadWithOneLogLine) {
  FillRecord(1);
  const rt::ByteArray full = WriteSystem();
  const int32_t tableC = G::TableCCount, kinds = G::BuildingKindCount;
  const int32_t selectionAt = SelectionAt(tableC, kinds);
  // Proves the offset before the cases rely on it: the number found there must be the text's
  // length in bytes.
  ASSERT_EQ(TextBytes(G::SelectionText), Int32At(full, selectionAt) + 4);
  struct Case {
    const char* what;
    rt::ByteArray bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"ends after item 12", rt::ByteArray::FromVector(std::vector<uint8_t>(full.begin(), full.begin() + selectionAt))});
  // Rebuilt through a vector, so the patch doesn't reach full.
  rt::ByteArray maps = rt::ByteArray::FromVector(full.ToVector());
  // Steps back from the selection over the kind rows, the map bytes and both counts: with 32 maps
  // and 110 kinds, 8 + 32 + 1650 = 1690 bytes.
  PutInt32At(maps, selectionAt - 8 - tableC - 15 * kinds, 65);
  cases.push_back({"65 maps", maps});
  // The kinds' whole capacity written, then the count raised by one.
  G::BuildingKindCount = 150;
  rt::ByteArray many = WriteSystem();
  PutInt32At(many, SelectionAt(tableC, 150) - 4 - 15 * 150, 151);
  cases.push_back({"151 kinds", many});
  // FillRecord keeps the kind count it finds, so 150 would otherwise carry over into the fills
  // below.
  G::BuildingKindCount = kinds;
  for (bool logging : {true, false}) {
    for (const Case& c : cases) {
      vmf::testing::NativeLogCapture log;
      vmf::Config::LogEnabled = logging;
      FillRecord(2);
      // These four values are stored after the point of damage, so the read must leave them as the
      // fill set them.
      const rt::String selection = G::SelectionText;
      const int32_t profile1 = G::ProfileField01, last = G::SystemRecordValueB;
      const int8_t flagB0 = G::MapFlagsB[0];
      EXPECT_NO_THROW(G::ReadSystemData(Over(c.bytes))) << c.what;
      EXPECT_EQ(G::SelectionText, selection) << c.what;
      EXPECT_EQ(G::ProfileField01, profile1) << c.what;
      EXPECT_EQ(G::MapFlagsB[0], flagB0) << c.what;
      EXPECT_EQ(G::SystemRecordValueB, last) << c.what;
      if (!logging) {
        EXPECT_TRUE(log.Lines().empty()) << c.what;
        continue;
      }
      ASSERT_EQ(log.Lines().size(), 1u) << c.what;
      // Searching at position 0 only makes this a test that the line starts with the text.
      EXPECT_EQ(log.Lines()[0].rfind(game::save_texts::kSystemRecordCut, 0), 0u) << log.Lines()[0];
      EXPECT_EQ(log.Lines()[0].find('\n'), std::string::npos) << log.Lines()[0];
    }
  }
  // What came before the damage holds its new value.
  FillRecord(2);
  G::ReadSystemData(Over(cases[0].bytes));
  EXPECT_EQ(G::BuildingKindCount, kinds);
  // The same seed brings back the values the record was written from, which gives the expected
  // rank. The next fill replaces it, so only the read can restore it.
  FillRecord(1);
  const int8_t rank = G::BuildingKindRank[kinds - 1];
  FillRecord(2);
  G::ReadSystemData(Over(cases[0].bytes));
  EXPECT_EQ(G::BuildingKindRank[kinds - 1], rank);
}

}  // namespace
