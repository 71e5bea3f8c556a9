// Town news, walker and milestone news, and the report messages.
#include <gtest/gtest.h>

#include "tests/game/support/event_record.h"
#include "tests/game/support/recording_rand.h"

namespace game {
namespace {

using News = game_test::EventRecord;
using game_test::RecordingRand;

class NewsOnMap : public News {
 protected:
  void SetUp() override {
    News::SetUp();
    G::BuildingSlots = 3;
    G::BuildingInUse[2] = 1;
    G::BuildingKind[2] = static_cast<int16_t>(KindRow(2));
    G::BuildingName[2] = "Corner shop";
  }
};

TEST_F(NewsOnMap, SubCase4StepsTheTownAndRaisesTheKind) {
  const int32_t k = KindRow(2);
  G::BuildingKindParams[k][0] = 98;
  G::BuildingKindParams[k][1] = 10;
  const int16_t grid = G::ValueGrid[0][4][2];
  Serve(8, 4, 2);
  EXPECT_EQ(G::MessageLogCount, 1);
  EXPECT_EQ(G::MessageLogKind[0], 0);
  EXPECT_NE(G::MessageLogTextB[0].IndexOf("Corner shop"), -1);
  for (int32_t m = 0; m < 4; ++m) EXPECT_EQ(G::ProgressField41[m], 30);
  EXPECT_EQ(G::ValueGrid[0][4][2], grid + 30);
  EXPECT_EQ(G::BuildingKindParams[k][0], 100);
  EXPECT_EQ(G::BuildingKindParams[k][1], 15);
  EXPECT_EQ(G::FreeActorSlot, 4);
  EXPECT_EQ(G::FreeBuildingSlot, 2);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::NoticeStyle, 0);
  EXPECT_EQ(G::EventsField16, Text(texts::NewsFollow4) + "30");
  // The notice, its entry's box, the follow-up box, then the map.
  std::vector<int32_t> closed;
  ConfirmingPlayer::OnClose = [&](int32_t s) { closed.push_back(s); };
  Close();
  EXPECT_EQ(closed, (std::vector<int32_t>{8, 13, 29}));
}

TEST_F(NewsOnMap, PrizesFollowUpsAndMissingSubCases) {
  // 17: the prize is pending, booked once the windows are closed.
  Serve(8, 17, 0);
  EXPECT_EQ(G::Money, 3000);
  EXPECT_EQ(G::EventsField02, 600);
  EXPECT_EQ(G::EventsField03, 6);
  Close();
  EXPECT_EQ(G::Money, 3600);
  EXPECT_EQ(G::Ledger[6][0][0], 600);
  // 6 leaves the follow-up alone: after its box the map returns.
  G::EventsField16 = rt::String::Empty();
  Serve(8, 6, 2);
  EXPECT_EQ(G::ProgressField41[3], 30);
  EXPECT_EQ(G::ProgressField41[0], 0);
  std::vector<int32_t> closed;
  ConfirmingPlayer::OnClose = [&](int32_t s) { closed.push_back(s); };
  Close();
  EXPECT_EQ(closed, (std::vector<int32_t>{8, 13}));
  // 3 has no sub-case: no entry, the newest one shown again.
  const int32_t count = G::MessageLogCount;
  const rt::String newest = G::MessageLogTextA[0];
  Serve(8, 3, 0);
  EXPECT_EQ(G::MessageLogCount, count);
  EXPECT_NE(Shown().IndexOf(newest), -1);
}

TEST_F(NewsOnMap, KindDeltasKeepTheirBounds) {
  const int32_t a = AddKind(75, 2, 3), b = AddKind(76, 2, 3);
  G::BuildingKindRank[a] = 0;
  G::BuildingKindRank[b] = 4;
  G::BuildingKindExtras[b][0] = 2;
  Serve(8, 12, 0);
  EXPECT_EQ(G::BuildingKindRank[a], 0);
  EXPECT_EQ(G::BuildingKindRank[b], 3);
  EXPECT_EQ(G::BuildingKindExtras[b][0], 1);
  EXPECT_EQ(G::EventsField15, 1);
}

TEST_F(NewsOnMap, AwardsAreBookedByALaterEventOrAtOnceWhenTheQueueIsFull) {
  Walker(3, 2);
  Serve(8, 71, 3);
  EXPECT_EQ(G::MessageLogKind[0], 1);
  EXPECT_EQ(G::MenuState, 29);
  EXPECT_EQ(G::FreeActorSlot, 3);
  EXPECT_EQ(G::EventsField11, 2);
  EXPECT_EQ(G::EventQueueType[1], 22);  // queued while the news still held slot 0
  EXPECT_EQ(G::EventQueueParam[1], 800);
  EXPECT_EQ(G::EventQueueValue[1], 6);
  EXPECT_EQ(G::Money, 3000);
  Close();
  scene->ProcessEvents();
  EXPECT_EQ(G::Money, 3800);
  // A full queue: the award is booked at once, never lost.
  G::QueueEvent(8, 75, 3);
  for (int32_t i = 0; i < 15; ++i) G::QueueEvent(23, 0, 0);
  scene->ProcessEvents();
  EXPECT_EQ(G::Money, 4000);
  EXPECT_NE(G::EventsField16.IndexOf("200"), -1);
}

TEST_F(NewsOnMap, WalkerNewsDrawsItsClosingAndStocksRiseWithoutACap) {
  Walker(1, 0);
  RecordingRand rec;
  rec.Replay({49});
  Serve(8, 60, 1);
  EXPECT_EQ(rec.Bounds(), (std::vector<int32_t>{100}));
  EXPECT_NE(G::MessageLogTextB[0].IndexOf(Text(texts::NewsClose60A)), -1);
  EXPECT_EQ(G::MessageLogTextA[0], Text(texts::NewsT6));
  EXPECT_EQ(G::Money, 3000);
  Close();
  rec.Replay({50});
  Serve(8, 60, 1);
  EXPECT_NE(G::MessageLogTextB[0].IndexOf(Text(texts::NewsClose60B)), -1);
  Close();
  // Milestone 56 three times: the stock of TableI id 5 rises by 6, past any cap.
  G::TableIRowOfId[5] = 2;
  G::TableIField01[2] = 120;
  for (int32_t i = 0; i < 3; ++i) {
    Serve(8, 56, 0);
    Close();
  }
  EXPECT_EQ(G::TableIField01[2], 126);
}

TEST_F(NewsOnMap, ReportsComposeByParamAndEndAlike) {
  Walker(1, 2);
  G::ActorsField20[1] = 1234;
  Serve(9, 0, 1);
  EXPECT_EQ(G::FreeActorSlot, 1);
  EXPECT_EQ(G::MessageLogTextA[0], Text(texts::Report0Title));
  EXPECT_NE(G::MessageLogTextB[0].IndexOf("1,234"), -1);
  EXPECT_EQ(G::MenuState, 8);
  Close();
  // Param 1 composes nothing: the newest entry again; EventsField10 untouched below 100.
  G::EventsField10 = 44;
  const int32_t count = G::MessageLogCount;
  Serve(9, 1, 0);
  EXPECT_EQ(G::MessageLogCount, count);
  EXPECT_EQ(G::EventsField10, 44);
  Close();
  // Param 58 shows the bonus, then clears it.
  G::ActorBonusRow[1] = 2;
  Serve(9, 58, 1);
  EXPECT_NE(G::MessageLogTextB[0].IndexOf(G::ParamBonusTextKey[2]), -1);
  EXPECT_EQ(G::ActorBonusRow[1], -1);
  Close();
  // Param 37 counts walkers of value 1 and class-3 buildings.
  G::BuildingKind[2] = static_cast<int16_t>(KindRow(3));
  Serve(9, 37, 0);
  EXPECT_NE(G::MessageLogTextB[0].IndexOf(G::GetTextWith(Text(texts::Report37Body), "Topic0|1|1")), -1);
}

TEST_F(NewsOnMap, DonationsPickTheLastSmallestCounter) {
  struct Case {
    int32_t param;
    std::array<int32_t, 4> counters;
    int32_t col, points;
  };
  const Case cases[] = {{30, {0, 0, 0, 0}, 3, 30}, {33, {5, 2, 2, 9}, 2, 100}, {31, {1, 2, 3, 4}, 0, 50}};
  for (const Case& c : cases) {
    for (int32_t m = 0; m < 4; ++m) G::ProgressField41[m] = c.counters[m];
    const int16_t grid = G::ValueGrid[0][4][c.col];
    Serve(9, c.param, 2);
    EXPECT_EQ(G::ProgressField41[c.col], c.counters[c.col] + c.points) << c.param;
    EXPECT_EQ(G::ValueGrid[0][4][c.col], grid + c.points) << c.param;
    EXPECT_EQ(G::FreeBuildingSlot, 2);
    EXPECT_EQ(G::Money, 3000);
    EXPECT_EQ(G::MessageTimer, 55);
    Close();
  }
}

TEST_F(NewsOnMap, CombinationReportsTakeTheirPartsAndCard) {
  // Id 5 of the fixture: its quad's first three kinds, the card of the first.
  const int32_t row = G::TableCRowOfId[5];
  G::TableCQuad[row][0] = 2;
  G::TableCQuad[row][1] = 3;
  G::TableCQuad[row][2] = 14;
  Serve(9, 105, 0);
  EXPECT_EQ(G::MessageLogKind[0], 1);
  for (const char* name : {"Shop", "Hall", "Stall"}) EXPECT_NE(G::MessageLogTextB[0].IndexOf(name), -1) << name;
  EXPECT_EQ(G::EventsField10, KindRow(2));
  EXPECT_EQ(G::MenuState, 29);
  Close();
  // Id 13: the card of kind 27 or 19 when one stands, else none; the body has fixed parts.
  struct Case {
    int32_t count27, count19, card;
  };
  const int32_t k27 = AddKind(27, 2, 3), k19 = AddKind(19, 2, 3);
  for (const Case c : {Case{1, 1, k27}, Case{0, 2, k19}, Case{0, 0, -1}}) {
    G::BuildingKindCounts[27] = static_cast<int16_t>(c.count27);
    G::BuildingKindCounts[19] = static_cast<int16_t>(c.count19);
    Serve(9, 113, 0);
    EXPECT_EQ(G::EventsField10, c.card);  // -1: as the picture swap leaves it
    EXPECT_NE(G::MessageLogTextB[0].IndexOf(Text(texts::CombinationPart13A)), -1);
    Close();
  }
  // An id without a row fails.
  G::EventErrorCount = 0;
  Serve(9, 149, 0);
  EXPECT_EQ(G::EventErrorCount, 1);
}

}  // namespace
}  // namespace game
