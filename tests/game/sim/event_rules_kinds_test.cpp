// Kind, walker and notice events; stage, notice, level and prize events; the yearly review and
// the final evaluation; walker calls and deferred bookings.
#include <gtest/gtest.h>

#include "game/app/settings_slots.h"
#include "game/sim/event_rules.h"
#include "tests/game/support/event_record.h"

namespace game {
namespace {

using Rules = game_test::EventRecord;

// Each case serves the event again on the same kind. CompanyLevel is read just before each call
// and must rise by one whatever the param, so it counts events and not distinct kinds.
TEST_F(Rules, AKindBecomesAvailableWithItsTitleAndCounter) {
  struct Case {
    int32_t param, placed, placedAfter;
    const char* title;  // null: the previous window's
  };
  // A placed count of 0 is raised to 1, while 5 stays 5. Param 1 writes the kind's name as the
  // title, and param 2 then finds "Shop" still there and leaves it.
  const Case cases[] = {{0, 0, 1, nullptr}, {1, 5, 5, "Shop"}, {2, 0, 1, nullptr}};
  G::EventsField04 = "earlier";
  for (const Case& c : cases) {
    const int32_t k = KindRow(2);
    G::BuildingKindPlacedCount[k] = static_cast<int8_t>(c.placed);
    const rt::String before = G::EventsField04;
    const int32_t level = G::CompanyLevel;
    Serve(1, c.param, k);
    EXPECT_EQ(G::BuildingKindUnlockStage[k], 3);
    EXPECT_EQ(G::BuildingKindPlacedCount[k], c.placedAfter) << c.param;
    EXPECT_EQ(G::CompanyLevel, level + 1);
    EXPECT_EQ(G::MenuState, 29);
    EXPECT_EQ(G::ViewField18, k);
    EXPECT_EQ(G::EventsField10, k);
    EXPECT_EQ(G::EventsField13 + G::EventsField14, 2);
    // Param 0 has to be tested ahead of the null title: its row holds null as well, yet it expects
    // the fixed text and not the previous title.
    if (c.param == 0) {
      EXPECT_EQ(G::EventsField04, Text(texts::KindAvailableTitle));
    } else if (c.title) {
      EXPECT_EQ(G::EventsField04, c.title);
    } else {
      EXPECT_EQ(G::EventsField04, before) << c.param;
    }
    EXPECT_NE(Shown().IndexOf("Shop"), -1);
    Close();
  }
  // A home kind's box has the fixed text, without the name.
  Serve(1, 0, KindRow(1));
  EXPECT_EQ(Shown(), Text(texts::KindAvailableHomes));
}

TEST_F(Rules, WalkerWindowFixedNoticesAndTheNewRole) {
  Serve(2, 3, 0);
  EXPECT_EQ(G::FreeActorSlot, 3);
  EXPECT_EQ(G::EventsField07, 2);
  EXPECT_EQ(G::MenuState, 14);
  Close();
  for (int32_t type : {3, 6}) {
    Serve(type);
    EXPECT_EQ(G::MenuState, 8);
    EXPECT_EQ(G::UiTextField11, 0);
    Close();
  }
  // Walker 4 has character row 2. The text is looked up by that row, not by the slot 4 that the
  // event carries.
  Walker(4, 2);
  Serve(7, 4, 6);
  EXPECT_EQ(G::FreeActorSlot, 4);
  EXPECT_EQ(G::RoleTableField01, 6);
  EXPECT_NE(Shown().IndexOf(G::CharacterTextKey[2]), -1);
}

TEST_F(Rules, StageAdvanceStopsAtTheLastStage) {
  G::GameStage = 3;
  Serve(10);
  EXPECT_EQ(G::GameStage, 4);
  EXPECT_EQ(G::MenuState, 29);
  EXPECT_EQ(G::MapSpritesDirty, 1);
  EXPECT_EQ(G::EventsField05, 2);
  // The text belongs to the stage just reached, so the index is 4 and not the 3 that the stage had
  // before the event.
  EXPECT_NE(Shown().IndexOf(G::ProgressField36[4]), -1);
  EXPECT_NE(G::MessageText.IndexOf(G::ProgressField36[4]), -1);
  Close();
  // A marker text: at stage 4 the second event must leave the message, the menu and the stage as
  // they are.
  G::MessageText = "none";
  Serve(10);
  EXPECT_EQ(G::GameStage, 4);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::MessageText, "none");
}

TEST_F(Rules, FixedNoticesMarkTheirCombinations) {
  struct Case {
    int32_t param;
    texts::Key own;
    int32_t combinationId;  // -1: none
    bool templated;
  };
  const Case cases[] = {{0, texts::Notice0, -1, false}, {6, texts::Notice6, -1, false}, {4, texts::Notice4, 7, true},
                        {8, texts::Notice8, 27, true},  {9, texts::Notice9, 10, false}, {10, texts::Notice10, 26, false}};
  for (const Case& c : cases) {
    // Cleared for each case so that a 55 left by an earlier row can't pass for this one's.
    G::MessageTimer = 0;
    Serve(11, c.param);
    EXPECT_EQ(G::MenuState, 8) << c.param;
    if (c.templated) {
      EXPECT_EQ(Shown(), G::GetTextWith(Text(texts::AchievementNotice), Text(c.own))) << c.param;
    } else {
      EXPECT_EQ(Shown(), Text(c.own)) << c.param;
    }
    EXPECT_EQ(G::MessageTimer, c.combinationId >= 0 ? 55 : 0) << c.param;
    if (c.combinationId >= 0) {
      // MapFlagsA is indexed by table row, so the combination id has to go through TableCRowOfId
      // first.
      EXPECT_EQ(G::MapFlagsA[G::TableCRowOfId[c.combinationId]], 1) << c.param;
    }
    Close();
  }
  // Param 11 has no notice, so no window opens and the menu stays at 0.
  Serve(11, 11);
  EXPECT_EQ(G::MenuState, 0);
  // Params 27 and 29 pass the walker's value and icon as the notice's position.
  Walker(2, 3);
  Serve(11, 27, 2);
  EXPECT_EQ(G::FreeActorSlot, 2);
  // The event names walker 2, but the position comes from its character row 3, and the role text
  // below from the role stored in that row.
  EXPECT_EQ(G::NoticeX, G::CharacterValue[3]);
  EXPECT_EQ(G::NoticeY, G::CharacterIcon[3]);
  EXPECT_NE(G::NoticeTitle.IndexOf(G::CharacterTextKey[3]), -1);
  EXPECT_NE(G::NoticeTitle.IndexOf(G::RoleTextKey[G::CharacterFlag[3]]), -1);
}

TEST_F(Rules, LevelUpsStopAtTheTopLevel) {
  struct Case {
    int32_t level, after;
    bool window, closing;
  };
  // The last level is 4: 3 still rises to it with a window, while 4 stays without one. A level
  // already beyond it, such as 7, is not pulled back to 4.
  for (const Case c : {Case{0, 1, true, true}, Case{3, 4, true, true}, Case{4, 4, false, false}, Case{7, 7, false, false}}) {
    const int32_t k = KindRow(3);
    G::BuildingKindLevel[k] = static_cast<int8_t>(c.level);
    G::MenuState = 0;
    Serve(12, k);
    EXPECT_EQ(G::BuildingKindLevel[k], c.after) << c.level;
    EXPECT_EQ(G::MenuState, c.window ? 29 : 0) << c.level;
    if (c.window) {
      EXPECT_EQ(G::EventsField10, k);
      // Stored levels count from 0 and the window shows them from 1: a rise from 0 to 1 is shown
      // as 2.
      EXPECT_NE(Shown().IndexOf(std::to_string(c.after + 1).c_str()), -1);
    }
    Close();
  }
}

TEST_F(Rules, PrizesArePendingUntilTheWindowCloses) {
  struct Case {
    int32_t param, pending;
  };
  // Params 0 and 5 have no prize of their own. They open an empty box and leave the pending 77 and
  // its 2 untouched, and closing that box still pays the 77 out.
  for (const Case c : {Case{1, 500}, Case{4, 9999}, Case{0, 77}, Case{5, 77}}) {
    G::EventsField02 = 77;
    G::EventsField03 = 2;
    Serve(13, c.param);
    EXPECT_EQ(G::EventsField02, c.pending) << c.param;
    EXPECT_EQ(G::EventsField03, c.pending == 77 ? 2 : 6);
    EXPECT_EQ(G::MenuState, 29);
    if (c.pending == 77) {  // an empty box
      EXPECT_EQ(Shown(), "");
    }
    // Money is read after the event and before the close, so the difference is what the close
    // books, 500 for param 1. The pending amount then drops to 0, or a later close would pay it
    // again.
    const int32_t money = G::Money;
    Close();
    EXPECT_EQ(G::Money, money + c.pending);
    EXPECT_EQ(G::EventsField02, 0);
  }
}

TEST_F(Rules, WalkerCallsAndDeferredBookings) {
  Walker(1, 2);
  Serve(19, 1);
  EXPECT_EQ(G::MenuState, 29);
  EXPECT_EQ(G::EventsField05, 3);
  EXPECT_EQ(G::EventsField11, 2);
  EXPECT_NE(Shown().IndexOf(G::CharacterTextKey[2]), -1);
  Close();
  // An inactive walker: the object window with the role's four values.
  Walker(5, 2, 0);
  // The window's four values are found through the walker's character row 2 and the role stored
  // there. The first and last are seeded to show that the order is kept.
  const int32_t role = G::CharacterFlag[2];
  G::RoleQuadB[role][0] = 3;
  G::RoleQuadB[role][3] = 7;
  Serve(19, 5);
  EXPECT_EQ(G::MenuState, 45);
  EXPECT_EQ(G::FreeActorSlot, 5);
  EXPECT_EQ(G::ProgressField43[0], 3);
  EXPECT_EQ(G::ProgressField43[3], 7);
  Close();
  // The amount is signed in the event but positive in the ledger: -40 takes 3000 down to 2960 and
  // puts 40 under row 3 with middle index 1. The second argument picks the row.
  Serve(22, -40, 3);
  EXPECT_EQ(G::Money, 2960);
  EXPECT_EQ(G::Ledger[3][1][0], 40);
}

TEST_F(Rules, TheFinalScoreIsComputedIn64BitsAndKeptIn32) {
  struct Money {
    int32_t money, component;
  };
  // Up to 1000, money counts five times, negative amounts included. The two middle points fit 7 x
  // money - 6500: 7007 - 6500 = 507 and 21000 - 6500 = 14500. The component thus falls from 5000
  // to 507 between 1000 and 1001, so each bound belongs to the range below it.
  for (const Money m : {Money{1000, 5000}, Money{1001, 507}, Money{3000, 14500}, Money{3001, 18001}, Money{-200, -1000}})
    EXPECT_EQ(event_rules::MoneyComponent(m.money), m.component) << m.money;
  struct Score {
    std::vector<int32_t> entries;
    int32_t score;
  };
  // Entries 0 to 6 are summed, and 7 and 8 are percentages added together before they apply: 50000
  // plus 22 percent is 61000. In the last row 2000007000 plus 10 percent is 2200007700, which no
  // longer fits 32 bits and wraps to a negative score.
  const Score scores[] = {
      {{0, 0, 0, 0, 0, 0, 7000, 0, 0}, 7000},
      {{10000, 10000, 10000, 10000, 5000, 3000, 2000, 10, 12}, 61000},
      {{2000000000, 0, 0, 0, 0, 0, 7000, 10, 0}, static_cast<int32_t>(2200007700LL - 4294967296LL)},
  };
  for (const Score& s : scores) {
    rt::Array<int32_t> c(10);
    for (size_t i = 0; i < s.entries.size(); ++i) c[static_cast<int32_t>(i)] = s.entries[i];
    EXPECT_EQ(event_rules::FinalScore(c), s.score);
  }
}

TEST_F(Rules, TheFinalEvaluationCountsActiveWalkersOnly) {
  // No walkers, no buildings, no kind available, money 0, stage 0.
  G::Money = 0;
  G::ActorHighWater = 0;
  for (int32_t k = 0; k < G::BuildingKindCount; ++k) G::BuildingKindUnlockStage[k] = 1;
  Serve(5);
  EXPECT_EQ(G::ProgressField44, 7000);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 25);
  EXPECT_EQ(G::AppRef->Settings->Ints[game::settings_slot::kFinalSeen], 1);
  EXPECT_EQ(G::CurrentBgm, 5);
  EXPECT_EQ(G::ProfileField10, 1);
  Close();
  EXPECT_EQ(G::MenuState, 0);
  // One walker of value 1 and one of value 2: only the first counts.
  Walker(0, 3);
  Walker(1, 4, 2);
  G::ActorsField20[0] = 10;
  G::ActorsField20[1] = 99;
  G::CharacterFlag[3] = 6;  // a role row above 4
  // Summed from the character's own row, so the expectation follows the fixture's data. Entry 5 is
  // eight times this sum.
  int32_t params = 0;
  for (int32_t i = 0; i < 4; ++i) params += G::CharacterBaseParams[3][i];
  Serve(5);
  EXPECT_EQ(G::ProgressField49[1], 1000);
  EXPECT_EQ(G::ProgressField49[4], 200);
  EXPECT_EQ(G::ProgressField49[5], params * 8);
  EXPECT_EQ(G::ProgressField49[7], 2);
}

TEST_F(Rules, TheYearlyReviewAddsTruncatedProductsOfHomedWalkers) {
  // Three walkers in one home building, one with no home, one inactive.
  const int32_t k = KindRow(1);
  G::BuildingKindQuad[k][0] = 7;
  G::BuildingSlots = 1;
  G::BuildingInUse[0] = 1;
  G::BuildingKind[0] = static_cast<int16_t>(k);
  // Building 0 stands on the tile that GetTileBuildingInfo is asked about below, so this setup has
  // to come before that call.
  G::BuildingRow[0] = 5;
  G::BuildingCol[0] = 5;
  G::TileGrid[5][5] = 3;
  G::ObjectGrid[5][5] = 0;
  G::BuildingKindCounts[1] = 1;
  G::BuildingsField10[0] = G::BuildingsField01[0] = 12;
  G::BuildingKindTableField06[k] = 40;
  Walker(0, 0, 1, 0);
  // A walker of value 2 counts here, unlike in the final evaluation. Walker 3 drops out for its
  // home of -1 and walker 4 for its value of 0.
  Walker(1, 1, 2, 0);
  Walker(2, 2, 1, 0);
  Walker(3, 3, 1, -1);
  Walker(4, 4, 0, 0);
  G::ProgressField48 = 123;
  const int32_t r = G::GetTileBuildingInfo(5, 5);
  ASSERT_NE(7 * r % 100, 0);  // the products truncate
  Serve(4);
  EXPECT_EQ(G::ProgressField47, 123);
  // Each walker's product is truncated before it is added. With r = 50, for example, 350 / 100
  // gives 3 and the total is 9, where truncating the sum would give 10.
  EXPECT_EQ(G::ProgressField48, 3 * (7 * r / 100));
  EXPECT_EQ(G::MenuEntryCount, 1);
  EXPECT_EQ(G::MenuEntries[0], k);
  EXPECT_EQ(G::BuildingsField10[0] + G::BuildingsField01[0] + G::BuildingKindTableField06[k], 0);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 24);
  // With no home kind on the map: the list is empty and the total 0.
  Close();
  // The test drops just the in-use flag; the walkers still point at building 0. The first review's
  // total must now move to ProgressField47 as the previous one.
  G::BuildingInUse[0] = 0;
  Serve(4);
  EXPECT_EQ(G::MenuEntryCount, 0);
  EXPECT_EQ(G::ProgressField47, 3 * (7 * r / 100));
  EXPECT_EQ(G::ProgressField48, 0);
}

}  // namespace
}  // namespace game
