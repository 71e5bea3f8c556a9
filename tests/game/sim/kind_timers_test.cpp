/*
 * Drives the kind timers, the stage rule, the level countdown and the grid reallocation through
 * static GameMain fields and checks what they leave behind. The fixture fills three kind rows
 * after the FreshRecord setup. Each test then changes the few fields it needs and calls
 * RunKindTimers, RunLevelCountdown, RunGridReallocation or a whole StepSimulation, which runs the
 * timers on one tick in ten.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/text/language.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using G = GameMain;

class KindTimers : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    scene = rt::New<GameMain>();
    G::GameRunning = 1;
    G::EventShorts30[0] = 3;
    G::Progress984 = 0;
    G::BuildingKindCount = 3;
    // Row k gets id 10 + k, so a mix-up of row and id shows. No count lies below a threshold of
    // -1, so the stage rule moves no kind until a test sets one.
    for (int32_t k = 0; k < 3; ++k) {
      G::BuildingKindId[k] = 10 + k;
      G::BuildingKindPlacedCount[k] = -1;
    }
  }
  // Queued events of type 1 with their value, in queue order.
  static std::vector<int32_t> KindEvents() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < G::EventQueueType.Length(); ++i)
      if (G::EventQueueType[i] == 1) out.push_back(G::EventQueueValue[i]);
    return out;
  }
  rt::Ref<GameMain> scene;
};

TEST_F(KindTimers, TheyRunOnEveryTenthTickAcrossTheWrap) {
  G::BuildingKindUnlockStage[1] = 1;
  G::BuildingKindLevel[1] = 7;
  struct Case {
    int32_t frameBefore;
    bool runs;
  };
  // The counter advances before it is tested: 99989 becomes 99990 and runs, 99999 wraps to 0 and
  // runs, 8 becomes 9 and does not. One run takes the level from 7 to 4.
  for (const Case c : {Case{99989, true}, Case{99994, false}, Case{99999, true}, Case{8, false}}) {
    G::BuildingKindLevel[1] = 7;
    G::FrameCounter = c.frameBefore;
    G::StepSimulation(*scene, 0);
    EXPECT_EQ(G::BuildingKindLevel[1], c.runs ? 4 : 7) << c.frameBefore;
    EXPECT_EQ(G::SimTraceMarker, 20000);
  }
}

TEST_F(KindTimers, ATimerRaisesItsKindRowOnceAndStopsOnlyForKindsInAStage) {
  G::BuildingKindUnlockStage[1] = 2;
  G::BuildingKindTableField03[1] = 1;
  G::BuildingKindTableField03[2] = 1;  // kind 2 takes no part
  G::BuildingKindLevel[2] = 9;
  // The timer starts at 1 and gains one per call, so 69 calls leave 70. The next call raises the
  // event and sets the timer to 0, where it stays idle.
  for (int32_t i = 0; i < 69; ++i) G::RunKindTimers();
  EXPECT_TRUE(KindEvents().empty());
  EXPECT_EQ(G::BuildingKindTableField03[1], 70);
  G::RunKindTimers();
  EXPECT_EQ(KindEvents(), std::vector<int32_t>{1});
  EXPECT_EQ(G::EventQueueParam[0], 0);
  EXPECT_EQ(G::BuildingKindTableField03[1], 0);
  for (int32_t i = 0; i < 100; ++i) G::RunKindTimers();
  EXPECT_EQ(KindEvents().size(), 1u);
  EXPECT_EQ(G::BuildingKindTableField03[2], 1);
  EXPECT_EQ(G::BuildingKindLevel[2], 9);
}

TEST_F(KindTimers, TheStageRuleReadsTheCountsAsLastRebuilt) {
  struct Case {
    int32_t stage, kindClass, threshold, count, expected;
  };
  // Stages 1 and 2 go to 3 when the count is below the threshold, as with 1 and 2. A count of 2,
  // class 1 or a threshold of -1 keeps the stage, and stages 0 and 3 do not move.
  for (const Case c : {Case{1, 0, 2, 1, 3}, Case{2, 4, 2, 1, 3}, Case{1, 0, 2, 2, 1}, Case{1, 1, 2, 0, 1},
                       Case{1, 0, -1, 0, 1}, Case{0, 0, 2, 0, 0}, Case{3, 0, 5, 0, 3}}) {
    G::BuildingKindUnlockStage[0] = static_cast<int8_t>(c.stage);
    G::BuildingKindClass[0] = c.kindClass;
    G::BuildingKindPlacedCount[0] = static_cast<int8_t>(c.threshold);
    // Counts are indexed by kind id, not by row: row 0 has id 10.
    G::BuildingKindCounts[10] = static_cast<int16_t>(c.count);
    G::RunKindTimers();
    EXPECT_EQ(G::BuildingKindUnlockStage[0], c.expected) << c.stage << " class " << c.kindClass;
  }
}

TEST_F(KindTimers, TheTableICountdownRaisesTheLevelWithItsMessage) {
  vmf::Language::ForcedIndex = 1;
  G::TableITextKey[2] = rt::String("TableIRowName");
  G::TableIField01[2] = 127;
  G::ProgressField27 = 0;
  G::ProgressField28 = 1;
  G::ProgressField29 = 2;
  G::RunLevelCountdown();
  EXPECT_EQ(G::ProgressField27, 0);  // idle
  G::ProgressField27 = 1;
  // ProgressField27 counts up towards the limit in ProgressField28: from 1 to 2, and then reaching
  // 3 ends the countdown and puts it back to 0.
  G::ProgressField28 = 3;
  G::RunLevelCountdown();
  EXPECT_EQ(G::ProgressField27, 2);
  G::RunLevelCountdown();
  EXPECT_EQ(G::ProgressField27, 0);
  EXPECT_EQ(G::TableIField01[2], -128);  // an 8-bit add
  EXPECT_EQ(G::MessageTimer, 55);
  EXPECT_EQ(G::MessageValue, -1);
  EXPECT_NE(G::MessageText.ToUtf8().find("-128"), std::string::npos) << G::MessageText.ToUtf8();
  EXPECT_NE(G::MessageText.ToUtf8().find("TableIRowName"), std::string::npos) << G::MessageText.ToUtf8();
  EXPECT_EQ(G::MessageText.ToUtf8().find("{"), std::string::npos) << G::MessageText.ToUtf8();
}

TEST_F(KindTimers, AGridReallocationClearsItsFlagFirstAndEveryTickEndsWithTheStatusFlag) {
  G::ProgressField63 = 1;
  G::ProgressField61 = 0;
  // The old handle is held so that its storage cannot be reused, which would make the address
  // comparison meaningless.
  const rt::Array<rt::Array<int8_t>> grids = G::BuildingsField16;
  G::StepSimulation(*scene, 0);
  EXPECT_EQ(G::ProgressField63, 0);
  EXPECT_EQ(G::ProgressField61, 1);
  const rt::Array<rt::Array<int8_t>> again = G::BuildingsField16;
  EXPECT_NE(&again[0], &grids[0]);  // sized anew
  G::StepSimulation(*scene, 0);
  EXPECT_EQ(&G::BuildingsField16[0], &again[0]);
  // A reallocation that fails is not asked for again on every tick.
  G::BuildingSlots = G::BuildingInUse.Length() + 1;  // past the pool
  G::ProgressField63 = 1;
  EXPECT_THROW(G::RunGridReallocation(), rt::IndexOutOfRangeException);
  EXPECT_EQ(G::ProgressField63, 0);
}

}  // namespace
}  // namespace game
