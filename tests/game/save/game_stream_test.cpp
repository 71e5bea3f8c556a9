// The saved game: its layout section by section, a round trip into a second state, the version
// rule of the closing texts, short and damaged streams, and the guarded read that puts the record
// back.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/base/io_failure.h"
#include "game/save/stream_sections.h"
#include "runtime/exceptions.h"
#include "tests/game/save/save_stream_support.h"
#include "tests/game/support/master_record.h"

namespace {

using namespace save_test;

class GameStream : public game_test::MasteredRecord {};

std::vector<int32_t> Starts(const std::vector<int32_t>& sizes) {
  std::vector<int32_t> at;
  for (size_t k = 0; k < sizes.size(); ++k) at.push_back(Sum(sizes, k));
  return at;
}

TEST_F(GameStream, EachSectionTakesTheBytesOfItsRulesAndStartsWithItsFirstValue) {
  ASSERT_GE(G::CharacterCount, 3);
  DesignRecord();
  const rt::ByteArray bytes = WriteRecord();
  const std::vector<int32_t> sizes = SectionSizes();
  ASSERT_EQ(bytes.Length(), Sum(sizes, 14));
  const std::vector<int32_t> at = Starts(sizes);
  EXPECT_EQ(Int32At(bytes, at[0]), 105);
  EXPECT_EQ(static_cast<int16_t>(Int32At(bytes, at[1]) >> 16), G::EventShorts30[0]);
  EXPECT_EQ(Int32At(bytes, at[2]), 5);
  EXPECT_EQ(Int32At(bytes, at[3]), 7);
  EXPECT_EQ(static_cast<int8_t>(bytes[at[4]]), G::TableIUnlock[0]);
  EXPECT_EQ(Int32At(bytes, at[5]), 6);
  EXPECT_EQ(Int32At(bytes, at[6]), 5);
  EXPECT_EQ(Int32At(bytes, at[7]), G::Progress2288);
  EXPECT_EQ(Int32At(bytes, at[8]), G::StepOfWeek);
  EXPECT_EQ(Int32At(bytes, at[9]), G::TableCCounts[0]);
  EXPECT_EQ(static_cast<int8_t>(bytes[at[10]]), 1);  // path slot 0 on
  EXPECT_EQ(Int32At(bytes, at[11]), 6);
  EXPECT_EQ(Int32At(bytes, at[12]), 22);
  EXPECT_EQ(Int32At(bytes, at[13]), G::ProgressField45[0]);
  EXPECT_EQ(sizes[12], 8 + 529 * 4);  // 22 x 22 keeps 23 x 23 cells
  EXPECT_EQ(sizes[7], 348 + 3 * 40);
  // The in-use bytes as they are, negative ones included; an inactive slot is its byte alone.
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(static_cast<int8_t>(bytes[at[5] + 4 + i]), G::BuildingInUse[i]) << i;
  // The sprite pool: count, free slot, then the in-use bytes.
  EXPECT_EQ(Int32At(bytes, at[6] + 4), G::FreeMapSprite);

  // Empty pools write their counts alone.
  G::BuildingSlots = G::MapSpriteHighWater = G::ActorHighWater = 0;
  G::MessageLogCount = 0;
  const std::vector<int32_t> empty = SectionSizes();
  EXPECT_EQ(WriteRecord().Length(), Sum(empty, 14));
  EXPECT_EQ(empty[2], 4);
  EXPECT_EQ(empty[5], 4);
  EXPECT_EQ(empty[6], 8);
  EXPECT_EQ(empty[11], 8);
}

TEST_F(GameStream, ARoundTripGivesTheWrittenValuesAndLeavesInactiveSlotsAlone) {
  DesignRecord();
  const rt::ByteArray written = WriteRecord();
  const int32_t firstState = G::BuildingState[0];
  FillRecord(2);  // the second state: other values everywhere, the same master data
  // Values of the second state that the stream must not reach.
  const std::vector<std::pair<std::string, std::function<int64_t()>>> untouched = {
      {"building slot 1 row", [] { return G::BuildingRow[1]; }},
      {"building slot 2 timer", [] { return G::BuildingTimer[2]; }},
      {"building slot 5 kind", [] { return G::BuildingKind[5]; }},
      {"building slot 6 kind (above the slots)", [] { return G::BuildingKind[6]; }},
      {"building 0 Table C byte past the registered rows", [] { return G::BuildingsField16[0][G::TableCCount]; }},
      {"message log entry 5", [] { return G::MessageLogValue[5]; }},
      {"Table J row 7", [] { return G::TableJLevel[7]; }},
      {"sprite slot 1 x", [] { return G::MapSpriteX[1]; }},
      {"sprite slot 3 x", [] { return G::MapSpriteX[3]; }},
      {"sprite 0 sub-entry 1 (head 0)", [] { return G::MapSpritesField19[0][1]; }},
      {"sprite 0 sub-entry 2 (head -2)", [] { return G::MapSpritesField16[0][2]; }},
      {"progress row 1", [] { return G::ProgressField02[1]; }},
      {"progress row 2", [] { return G::ProgressField13[2]; }},
      {"role row 9", [] { return G::RoleTableField08[9]; }},
      {"path A slot 1", [] { return G::ActorPathsField04[1]; }},
      {"path A slot 2", [] { return G::ActorPathsField12[2]; }},
      {"path A slot 3 step 0 (no steps)", [] { return G::ActorPathsField09[3][0]; }},
      {"path B slot 1", [] { return G::ActorPathsField15[1]; }},
      {"path B slot 2 step 0 (no steps)", [] { return G::ActorPathsField16[2][0]; }},
      {"actor slot 1", [] { return G::ActorX[1]; }},
      {"actor slot 2", [] { return G::ActorsField58[2]; }},
      {"actor 3 pair 0 (no pairs)", [] { return G::ActorsField49[3][0]; }},
      {"actor slot 6 (above the high water)", [] { return G::ActorActive[6]; }},
      {"cell past the map's bounds", [] { return G::TileGrid[23][0]; }},
      {"Table I byte past the registered rows", [] { return G::TableIField02[G::TableICount]; }},
  };
  std::vector<int64_t> before;
  for (const auto& u : untouched) before.push_back(u.second());
  G::ReadGameData(Over(written));

  EXPECT_TRUE(Same(WriteRecord(), written));  // every written field holds its written value
  for (size_t k = 0; k < untouched.size(); ++k) EXPECT_EQ(untouched[k].second(), before[k]) << untouched[k].first;
  EXPECT_EQ(G::BuildingState[0], firstState);
  EXPECT_EQ(G::BuildingState[0], -100);
  EXPECT_EQ(G::MessageLogKind[3], -7);
  EXPECT_TRUE(G::MessageLogTextA[1].IsNull());
  EXPECT_EQ(G::MessageLogTextB[2], rt::String::Empty());
  EXPECT_FALSE(G::MessageLogTextB[2].IsNull());
  EXPECT_TRUE(G::BuildingName[3].IsNull());
  EXPECT_FALSE(G::BuildingName[4].IsNull());
  EXPECT_EQ(G::ActorTimer[3], -128);
  EXPECT_TRUE(G::CharacterTextKey[0].IsNull());
  EXPECT_EQ(G::CharacterTextKey[2], rt::String::Empty());
  EXPECT_EQ(G::TableJCount, 7);
  EXPECT_EQ(G::RoleCount, 9);
  EXPECT_EQ(G::MapRows, 22);
  EXPECT_EQ(G::ProgressField30, rt::String("Harbour town"));
}

TEST_F(GameStream, TheClosingTextsAreAlwaysWrittenAndReadOnlyFromVersion105) {
  DesignRecord();
  G::DataVersion = 104;
  const rt::ByteArray old = WriteRecord();
  ASSERT_EQ(old.Length(), Sum(SectionSizes(), 14));  // the texts are there whatever the version
  int32_t textBytes = 0;
  for (int32_t i = 1; i < G::CharacterCount; ++i) textBytes += TextBytes(G::CharacterTextKey[i]);

  FillRecord(2);
  std::vector<rt::String> second;
  for (int32_t i = 0; i < G::CharacterCount; ++i) second.push_back(G::CharacterTextKey[i]);
  const auto in = Over(old);
  G::ReadGameData(in);
  EXPECT_EQ(G::DataVersion, 104);
  EXPECT_EQ(in->Available(), textBytes);  // left unread
  for (int32_t i = 1; i < G::CharacterCount; ++i) EXPECT_EQ(G::CharacterTextKey[i], second[i]) << i;
  const rt::ByteArray again = WriteRecord();
  EXPECT_EQ(Int32At(again, 0), 104);
  EXPECT_EQ(again.Length(), Sum(SectionSizes(), 14));
  const int32_t upTo97 = old.Length() - textBytes;
  EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.begin() + upTo97),
            std::vector<uint8_t>(old.begin(), old.begin() + upTo97));

  // Version 105 with the last text cut short: the texts before it are read, the failure raised.
  DesignRecord();
  const rt::ByteArray current = WriteRecord();
  std::vector<rt::String> first;
  for (int32_t i = 0; i < G::CharacterCount; ++i) first.push_back(G::CharacterTextKey[i]);
  FillRecord(2);
  const int32_t last = G::CharacterCount - 1;
  const rt::String secondLast = G::CharacterTextKey[last];
  EXPECT_THROW(G::ReadGameData(Over(current, current.Length() - 1)), vmf::IOFailure);
  for (int32_t i = 1; i < last; ++i) EXPECT_EQ(G::CharacterTextKey[i], first[i]) << i;
  EXPECT_EQ(G::CharacterTextKey[last], secondLast);
}

TEST_F(GameStream, AShortStreamEndsWithTheEndOfDataError) {
  DesignRecord();
  const rt::ByteArray bytes = WriteRecord();
  const std::vector<int32_t> at = Starts(SectionSizes());
  std::vector<int32_t> cuts = {0, 1, 3, bytes.Length() - 1};
  for (int32_t start : at) cuts.push_back(start + 1);
  for (int32_t cut : cuts) {
    FillRecord(2);
    try {
      G::ReadGameData(Over(bytes, cut));
      ADD_FAILURE() << "read a stream cut at " << cut;
    } catch (const vmf::IOFailure& e) {
      EXPECT_NE(e.Message().ToUtf8().find("end of data"), std::string::npos) << cut << ": " << e.Message().ToUtf8();
    }
  }
}

// A stored count past its array: where it sits in the designed record and the value put there.
struct Oversize {
  const char* what;
  int32_t at;
  int32_t width;
  int32_t value;
};

std::vector<Oversize> OversizeCounts(const rt::ByteArray& bytes) {
  const std::vector<int32_t> sizes = SectionSizes();
  const std::vector<int32_t> at = Starts(sizes);
  const int32_t building0 = at[5] + 4 + G::BuildingSlots;
  const int32_t actor0 = at[11] + 8 + 4 * G::ActorHighWater;
  int32_t pathB = at[10];
  for (int32_t i = 0; i < 32; ++i) pathB += G::ActorPathsField03[i] >= 1 ? 29 + 4 * G::ActorPathsField08[i] : 1;
  (void)bytes;
  return {
      {"Table J rows", at[3], 4, 25},
      {"building slots", at[5], 4, 401},
      {"building 0 values", building0 + TextBytes(G::BuildingName[0]) + 41, 2, 4},
      {"sprite high water", at[6], 4, 2001},
      {"role rows", at[9] + 4 * G::TableCCount + 14 * G::BuildingKindCount + 20 + 64, 4, 97},
      {"path A slot 0 steps", at[10] + 17, 4, 17},
      {"path B slot 0 steps", pathB + 1, 1, 17},
      {"actor high water", at[11], 4, 81},
      {"actor 0 pairs", actor0 + 99, 1, 65},
      {"map columns", at[12] + 4, 4, 32},
  };
}

// The message log full, its count then raised by one: the reader fails at the first missing entry
// (with room left in the log, the next values would be taken for texts and fail as such).
rt::ByteArray FullLogPastItsArray() {
  DesignRecord();
  G::MessageLogCount = 16;
  rt::ByteArray b = WriteRecord();
  PutInt32At(b, Starts(SectionSizes())[2], 17);
  return b;
}

rt::ByteArray Patched(const rt::ByteArray& bytes, const Oversize& o) {
  rt::ByteArray b(bytes.Length());
  for (int32_t i = 0; i < bytes.Length(); ++i) b[i] = bytes[i];
  for (int32_t k = 0; k < o.width; ++k)
    b[o.at + k] = static_cast<uint8_t>(static_cast<uint32_t>(o.value) >> (8 * (o.width - 1 - k)));
  return b;
}

TEST_F(GameStream, AStoredCountPastItsArrayFailsWithTheIndexFailure) {
  DesignRecord();
  const rt::ByteArray bytes = WriteRecord();
  const std::vector<Oversize> cases = OversizeCounts(bytes);
  // The offsets hold the counts the record wrote.
  EXPECT_EQ(Int32At(bytes, cases[4].at), 9);
  EXPECT_EQ(Int32At(bytes, cases[5].at), 16);
  EXPECT_EQ(static_cast<int8_t>(bytes[cases[6].at]), 16);
  EXPECT_EQ(static_cast<int8_t>(bytes[cases[8].at]), 64);
  EXPECT_EQ(static_cast<int16_t>(Int32At(bytes, cases[2].at) >> 16), 3);
  for (const Oversize& o : cases) {
    FillRecord(2);
    EXPECT_THROW(G::ReadGameData(Over(Patched(bytes, o))), rt::IndexOutOfRangeException) << o.what;
  }
  const rt::ByteArray log = FullLogPastItsArray();
  FillRecord(2);
  EXPECT_THROW(G::ReadGameData(Over(log)), rt::IndexOutOfRangeException);
  DesignRecord();
  // The map rows with a single column: the rows run out first.
  rt::ByteArray rows = Patched(bytes, {"map rows", Starts(SectionSizes())[12], 4, 32});
  PutInt32At(rows, Starts(SectionSizes())[12] + 4, 0);
  EXPECT_THROW(G::ReadGameData(Over(rows)), rt::IndexOutOfRangeException);

  // The writer fails the same way on a count past its array.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"message log", [] { G::MessageLogCount = 17; }},
      {"building values", [] { G::BuildingsField12[0] = 4; }},
      {"actor pairs", [] { G::ActorsField42[0] = 65; }},
      {"role rows", [] { G::RoleCount = 97; }},
      {"map rows", [] { G::MapRows = 32; }},
  };
  for (const auto& [what, set] : writes) {
    DesignRecord();
    set();
    EXPECT_THROW(WriteRecord(), rt::IndexOutOfRangeException) << what;
  }
}

// A small valid stream (every section present, few entries) and a target record of other values.
class GuardedRead : public GameStream {
 protected:
  void SetUp() override {
    GameStream::SetUp();
    FillRecord(3);
    G::MessageLogCount = 1;
    G::TableJCount = 1;
    G::RoleCount = 2;
    G::BuildingSlots = 2;
    G::BuildingInUse[0] = 0;
    G::BuildingInUse[1] = 1;
    G::MapSpriteHighWater = 1;
    G::MapSpriteInUse[0] = 1;
    for (int32_t i = 0; i < 32; ++i) G::ActorPathsField03[i] = static_cast<int8_t>(i == 4);
    for (int32_t i = 0; i < 8; ++i) G::ActorPathsField13[i] = static_cast<int8_t>(i == 1);
    G::ActorHighWater = 1;
    G::ActorActive[0] = 1;
    G::ActorsField42[0] = 2;
    G::MapRows = G::MapCols = 1;
    stream = WriteRecord();
    DesignRecord();
    target = WriteRecord();
  }
  void ExpectTargetKept(const std::string& what) {
    ASSERT_TRUE(Same(WriteRecord(), target)) << what;
  }
  rt::ByteArray stream, target;
};

// Under the sanitizers each read costs some twenty times as much: there the prefixes are every one
// of the header and of each section's first bytes, and every fifth between.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kEveryPrefix = false;
#else
constexpr bool kEveryPrefix = true;
#endif

TEST_F(GuardedRead, EveryPrefixOfAValidStreamLeavesTheRecordAsItWas) {
  std::vector<int32_t> starts;
  // Where each section of the small stream ends, from the reader itself.
  {
    const rt::ByteArray kept = WriteRecord();
    const auto in = Over(stream);
    game::save::ReadGameSections(in, [&](int32_t) { starts.push_back(stream.Length() - in->Available()); });
    G::ReadGameData(Over(kept));
  }
  ASSERT_EQ(starts.size(), 14u);
  const auto nearStart = [&](int32_t cut) {
    if (cut < 32) return true;
    for (int32_t s : starts)  // a section end is the next one's start
      if (cut >= s && cut < s + 32) return true;
    return false;
  };
  for (int32_t cut = 0; cut < stream.Length(); ++cut) {
    if (!kEveryPrefix && cut % 5 != 0 && !nearStart(cut)) continue;
    EXPECT_THROW(G::TryReadGameData(Over(stream, cut)), vmf::IOFailure) << cut;
    ExpectTargetKept("cut at " + std::to_string(cut));
  }
  G::TryReadGameData(Over(stream));
  EXPECT_TRUE(Same(WriteRecord(), stream));
}

TEST_F(GuardedRead, CountsPastTheirArraysAndFuzzedBytesLeaveTheRecordAsItWas) {
  const rt::ByteArray log = FullLogPastItsArray();
  DesignRecord();
  const rt::ByteArray designed = WriteRecord();
  const std::vector<Oversize> cases = OversizeCounts(designed);
  G::ReadGameData(Over(target));
  EXPECT_THROW(G::TryReadGameData(Over(log)), rt::IndexOutOfRangeException);
  ExpectTargetKept("message log");
  for (const Oversize& o : cases) {
    G::ReadGameData(Over(target));
    EXPECT_THROW(G::TryReadGameData(Over(Patched(designed, o))), rt::IndexOutOfRangeException) << o.what;
    ExpectTargetKept(o.what);
  }
  std::mt19937 g(59);
  int32_t failed = 0;
  for (int32_t round = 0; round < 300; ++round) {
    rt::ByteArray b(stream.Length());
    for (int32_t i = 0; i < b.Length(); ++i) b[i] = stream[i];
    for (uint32_t k = 0, n = 1 + g() % 4; k < n; ++k) b[static_cast<int32_t>(g() % b.Length())] = static_cast<uint8_t>(g());
    const int32_t length = round % 3 == 0 ? static_cast<int32_t>(g() % b.Length()) : b.Length();
    try {
      G::TryReadGameData(Over(b, length));
    } catch (const std::exception&) {
      ++failed;
      ExpectTargetKept("round " + std::to_string(round));
      continue;
    }
    G::ReadGameData(Over(target));
  }
  EXPECT_GT(failed, 100);
}

}  // namespace
