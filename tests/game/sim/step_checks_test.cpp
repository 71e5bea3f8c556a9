/*
 * Calls the simulation's periodic checks one at a time, as static methods of GameMain, instead of
 * running whole ticks. The fixture starts a test from a fresh record in a running game. The test
 * then sets the few fields a check reads and looks at the event queue, the flags or the message
 * timer afterwards. That state is static and shared, so tests that loop over cases reset the
 * record or empty the queue in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "game/state/game_main.h"
#include "tests/game/support/fresh_record.h"
#include "tests/game/support/recording_rand.h"

namespace game {
namespace {

using G = GameMain;
using Event = std::tuple<int32_t, int32_t, int32_t>;

class StepChecks : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    scene = rt::New<GameMain>();
    G::GameRunning = 1;
    G::EventShorts30[0] = 3;
    G::Progress984 = 0;
  }
  // Lists the taken entries in slot order. Type 0 marks a free slot, so a gap is skipped and does
  // not end the scan.
  static std::vector<Event> Queued() {
    std::vector<Event> out;
    for (int32_t i = 0; i < G::EventQueueType.Length(); ++i)
      if (G::EventQueueType[i] != 0) out.emplace_back(G::EventQueueType[i], G::EventQueueParam[i], G::EventQueueValue[i]);
    return out;
  }
  // (type, 0, 0) when wanted, else nothing.
  static std::vector<Event> Events(bool wanted, int32_t type) {
    if (!wanted) return {};
    return {Event(type, 0, 0)};
  }
  // Zeroing the type is enough to free an entry. The old param and value stay behind, and Queued()
  // passes over them.
  static void ClearQueue() {
    for (int32_t i = 0; i < G::EventQueueType.Length(); ++i) G::EventQueueType[i] = 0;
  }
  // Walkers 0..staff-1 active (at `active`), the first `seniors` of them with role id 5.
  static void Staff(int32_t staff, int32_t seniors, int32_t active = 1) {
    G::ActorHighWater = staff;
    // A role id is reached from walker to character to flag to role row. Staff(5, 2) gives
    // characters 0 and 1 flag 1, so role id 5, and characters 2 to 4 flag 2, so role id 4.
    for (int32_t a = 0; a < staff; ++a) {
      G::ActorActive[a] = active;
      G::ActorCharacter[a] = static_cast<int16_t>(a);
      G::CharacterFlag[a] = static_cast<int8_t>(a < seniors ? 1 : 2);
    }
    G::RoleId[1] = 5;
    G::RoleId[2] = 4;
  }
  static void Categories(int32_t n) {
    G::TableCCount = 30;
    // Writes all 30 counts, so nothing from an earlier setup is left above n.
    for (int32_t i = 0; i < 30; ++i) G::TableCCounts[i] = i < n ? 1 : 0;
  }
  rt::Ref<GameMain> scene;
};

TEST_F(StepChecks, FirstTimeCategoryFlagsReadTheCountsById) {
  G::ProgressField55[15] = 1;  // already granted: not counted again
  for (int32_t id : {12, 6, 16, 19}) G::TableCCounts[id] = 1;
  G::TableCCounts[4] = 0;
  const int32_t before = G::ProgressField53;
  G::RunCategoryFlags();
  for (const auto& [flag, set] : std::vector<std::pair<int32_t, int32_t>>{{14, 1}, {15, 1}, {16, 0}, {22, 1}, {23, 0}, {24, 1}})
    EXPECT_EQ(G::ProgressField55[flag], set) << flag;
  // Flags 14, 22 and 24 are new and add one each. Flag 15 was set beforehand, so the total rises
  // by three, not four.
  EXPECT_EQ(G::ProgressField53, before + 3);
  G::RunCategoryFlags();
  EXPECT_EQ(G::ProgressField53, before + 3);
}

TEST_F(StepChecks, TheOneShotAndTheBonusFlagRaiseOnce) {
  G::EventShorts200[64] = 1;  // raised elsewhere
  G::ParamGlobalBonus[1] = -1;
  G::ParamGlobalBonus[3] = 1;  // a sum of 0
  for (int32_t i = 0; i < 3; ++i) {
    G::RunOneShotEvent();
    G::CheckBonusFlag();
  }
  // The flag moves from 1 to 2 when the event is queued, which keeps the second and third call
  // from queueing it again.
  EXPECT_EQ(G::EventShorts200[64], 2);
  EXPECT_EQ(Queued(), (std::vector<Event>{{11, 6, 0}}));
  // The entries now add up to -1 + 1 + 1 = 1, so the bonus event is raised, and flag 8 holds back
  // the two calls after it.
  G::ParamGlobalBonus[2] = 1;
  for (int32_t i = 0; i < 3; ++i) G::CheckBonusFlag();
  EXPECT_EQ(G::EventShorts30[8], 1);
  EXPECT_EQ(Queued(), (std::vector<Event>{{11, 6, 0}, {11, 3, 0}}));
}

// With every queue entry taken the events cannot be stored, so their flags stay as they were and
// the checks raise them once room is made.
TEST_F(StepChecks, TheOneShotAndTheBonusFlagWaitForRoomInAFullQueue) {
  struct Case {
    const char* what;
    void (*check)();
    // Must refer to the same storage as the GameMain array: the value written through it is the
    // one the check reads.
    rt::Array<int16_t> flags;
    int32_t flag, before, after;
    Event event;
  };
  G::ParamGlobalBonus[0] = 1;
  for (const Case& c : {Case{"one-shot", &G::RunOneShotEvent, G::EventShorts200, 64, 1, 2, {11, 6, 0}},
                        Case{"bonus", &G::CheckBonusFlag, G::EventShorts30, 8, 0, 1, {11, 3, 0}}}) {
    c.flags[c.flag] = static_cast<int16_t>(c.before);
    // Any non-zero type makes an entry taken. Nothing here processes the queue, so it stays full
    // for all three calls.
    for (int32_t i = 0; i < G::EventQueueType.Length(); ++i) G::EventQueueType[i] = 30;
    for (int32_t t = 0; t < 3; ++t) c.check();
    EXPECT_EQ(c.flags[c.flag], c.before) << c.what;
    ClearQueue();
    for (int32_t t = 0; t < 3; ++t) c.check();
    EXPECT_EQ(c.flags[c.flag], c.after) << c.what;
    EXPECT_EQ(Queued(), (std::vector<Event>{c.event})) << c.what;
    ClearQueue();
  }
}

TEST_F(StepChecks, TheStagePromotionCheck) {
  struct Case {
    int32_t stage, staff, seniors, categories, p2288, money, active;
    bool event;
  };
  // Several rows differ from a neighbour in one input. Stage 0 passes with 5 active walkers, but
  // not with 4 or with 5 at active value 2. Stage 2 passes with 6 categories, not 5. Stage 3
  // passes with 6000 money and a p2288 of 8, not with 5999 or 9. Thirty walkers do not make up for
  // only 2 seniors at stage 1.
  for (const Case c : {Case{0, 5, 0, 0, 101, 0, 1, true}, Case{0, 4, 0, 0, 101, 0, 1, false},
                       Case{0, 5, 0, 0, 101, 0, 2, false}, Case{1, 30, 2, 0, 101, 0, 1, false},
                       Case{1, 11, 3, 0, 101, 0, 1, true}, Case{2, 16, 5, 6, 101, 0, 1, true},
                       Case{2, 16, 5, 5, 101, 0, 1, false}, Case{3, 19, 14, 18, 8, 6000, 1, true},
                       Case{3, 19, 14, 18, 8, 5999, 1, false}, Case{3, 19, 14, 18, 9, 6000, 1, false},
                       Case{4, 40, 40, 30, 0, 90000, 1, false}}) {
    Reset();
    G::GameStage = c.stage;
    Staff(c.staff, c.seniors, c.active);
    Categories(c.categories);
    G::Progress2288 = c.p2288;
    G::Money = c.money;
    G::CheckStagePromotion();
    EXPECT_EQ(Queued(), Events(c.event, 10)) << c.stage << "/" << c.staff;
    // The stage itself is the processor's: the event comes again next week.
    G::CheckStagePromotion();
    EXPECT_EQ(Queued().size(), c.event ? 2u : 0u);
    EXPECT_EQ(G::GameStage, c.stage);
  }
  // The same call also limits this table, even at stage 4 where no event comes. 100 and 127 drop
  // to 99, -128 and -1 become 99 too, and entry 7 keeps its -5.
  const std::vector<int8_t> before = {-128, 99, 0, 100, -1, 50, 127, -5};
  for (int32_t i = 0; i < 8; ++i) G::TableIField01[i] = before[i];
  G::CheckStagePromotion();
  const std::vector<int8_t> after = {99, 99, 0, 99, 99, 50, 99, -5};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(G::TableIField01[i], after[i]) << i;
}

TEST_F(StepChecks, TheEncounterWeekEndsAValueOverride) {
  struct Case {
    int32_t ahead;
    int32_t left;
    bool message;
  };
  // The override holds a week number, here 40 + ahead. 140 is dropped silently, 139 stays, 40 ends
  // with the message, and 37 is left as it is.
  for (const Case c : {Case{100, 0, false}, Case{99, 99, false}, Case{0, 0, true}, Case{-3, -3, false}}) {
    Reset();
    G::Week = 40;
    G::ValueOverrideActive = c.ahead == 0 && !c.message ? 0 : G::Week + c.ahead;
    G::EventInts200[58] = 7;
    G::ScanEncounters();
    EXPECT_EQ(G::EventInts200[58], 8);
    EXPECT_EQ(G::ValueOverrideActive, c.left ? G::Week + c.left : 0) << c.ahead;
    EXPECT_EQ(G::MessageTimer, c.message ? 55 : 0) << c.ahead;
  }
}

TEST_F(StepChecks, ThePeriodicCounterGivesNoticeAndRestartsAtADrawnValue) {
  game_test::RecordingRand rec;
  // A call that starts at 27 gives only the message; one that starts at 31 queues the event and
  // restarts the counter at minus the draw.
  G::EventInts200[57] = 27;
  G::RunPeriodicCounter();
  EXPECT_EQ(G::MessageTimer, 55);
  EXPECT_TRUE(Queued().empty());
  G::MessageTimer = 0;
  G::EventInts200[57] = 31;
  rec.Replay({4});
  G::RunPeriodicCounter();
  EXPECT_EQ(G::EventInts200[57], -4);
  EXPECT_EQ(Queued(), Events(true, 20));
  EXPECT_EQ(rec.Bounds(), std::vector<int32_t>{5});
  int32_t weeks = 0;
  // From -4 it takes 31 calls to get back to 27, and the 32nd gives the message. None of them
  // draws a number.
  while (G::MessageTimer == 0) {
    G::RunPeriodicCounter();
    ++weeks;
  }
  EXPECT_EQ(weeks, 32);
  EXPECT_EQ(rec.draws.size(), 1u);
}

TEST_F(StepChecks, TheSelectedRowDeadlineAndTheCategoryRecount) {
  struct Case {
    int32_t row, week;
    bool event;
  };
  // Row 0 is a real selection and -1 is none. The deadline must be the current week: 31 in week 30
  // queues nothing.
  for (const Case c : {Case{0, 30, true}, Case{-1, 30, false}, Case{3, 31, false}}) {
    ClearQueue();
    G::Week = 30;
    G::SelectedTableJRow = c.row;
    G::ProgressField24 = c.week;
    G::CheckSelectedRowDeadline();
    EXPECT_EQ(Queued(), Events(c.event, 18));
  }
  // The recount rebuilds the walkers per role id.
  Staff(3, 1);
  // A stale count for an id without walkers shows that old counts are wiped first. Of the three
  // walkers one has role id 5 and two have 4.
  G::RoleActorCounts[7] = 9;
  G::RecountCategories();
  EXPECT_EQ(G::RoleActorCounts[7], 0);
  EXPECT_EQ(G::RoleActorCounts[5], 1);
  EXPECT_EQ(G::RoleActorCounts[4], 2);
}

}  // namespace
}  // namespace game
