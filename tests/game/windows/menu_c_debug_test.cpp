// The debug menu (99), its viewers (95 to 98), the position tweak and the map dump.
#include <functional>

#include "game/state/master_data.h"
#include "game/sim/event_rules.h"
#include "game/state/state_text.h"
#include "tests/game/windows/menu_c_fixture.h"

namespace game_test {
namespace {

// Every test begins inside the debug menu, with 0 saved as the state behind it. The tests set a
// page and row with At, send one key with Frame, and then read the record or the event queue.
class Debug : public MenuC {
 protected:
  void SetUp() override {
    MenuC::SetUp();
    G::MenuState = 99;
    G::SavedMenuState = 0;
  }
  // Puts the cursor on a row directly. The state is set again as well, because many rows leave the
  // menu when confirmed and the next Frame would otherwise run another state.
  void At(int32_t page, int32_t row) {
    G::MenuState = 99;
    G::MenuField14 = page;
    G::ConstantsField01 = row;
  }
  // Returns the occupied queue entries in slot order as {type, param, value}. A type of 0 marks an
  // empty slot and is skipped.
  std::vector<std::array<int32_t, 3>> Queued() {
    std::vector<std::array<int32_t, 3>> out;
    for (int32_t i = 0; i < G::EventQueueType.Length(); ++i)
      if (G::EventQueueType[i] != 0) out.push_back({G::EventQueueType[i], G::EventQueueParam[i], G::EventQueueValue[i]});
    return out;
  }
};

// A page has rows 0 to 11. Down from row 11 goes to row 0 of the next page, but stays on page 2
// when that is the last. Up from row 0 goes to row 0 of the previous page, while on page 0 it
// wraps to row 11.
TEST_F(Debug, PageAndRowNavigation) {
  struct Case {
    int32_t page, row, key, page2, row2;
  };
  const Case cases[] = {
      {1, 0, U, 0, 0}, {0, 0, U, 0, 11}, {2, 11, D, 2, 0}, {0, 11, D, 1, 0}, {1, 5, D, 1, 6}, {1, 5, U, 1, 4},
  };
  for (const Case& c : cases) {
    // The trace joins both numbers, so page 2, row 11 is reported as 211.
    SCOPED_TRACE(c.page * 100 + c.row);
    At(c.page, c.row);
    Frame(c.key);
    EXPECT_EQ(G::MenuField14, c.page2);
    EXPECT_EQ(G::ConstantsField01, c.row2);
  }
  At(2, 4);
  Frame(RS);
  EXPECT_EQ(G::MenuState, 0);
}

TEST_F(Debug, MusicTestTurnsTheVolumeOffAndOn) {
  G::SystemInts[0] = 3;
  At(0, 3);
  G::DrawConstants10[3] = 0;
  // The picker runs from 0 to 10 and wraps at both ends: Left from 0 gives 10, and Right from 10
  // gives 0 again.
  Frame(L);
  EXPECT_EQ(G::DrawConstants10[3], 10);
  Frame(S);
  EXPECT_EQ(G::SystemInts[0], 0);
  EXPECT_EQ(G::MenuState, 99);
  Frame(R);
  EXPECT_EQ(G::DrawConstants10[3], 0);
  // On entry 1, confirming brings the volume back to the 3 set at the start and plays track 1. The
  // earlier confirm on entry 10 had set the volume to 0 without leaving the menu.
  Frame(R);
  Frame(S);
  EXPECT_EQ(G::SystemInts[0], 3);
  EXPECT_EQ(G::CurrentBgm, 1);
}

TEST_F(Debug, UnlockModes) {
  const int32_t k = 2;
  G::BuildingKindUnlockStage[k] = 1;
  G::BuildingKindPlacedCount[k] = 3;
  // BuildingKindCounts is indexed by the kind's id while the other two arrays use its row k, so
  // the id has to be looked up first.
  G::BuildingKindCounts[G::BuildingKindId[k]] = 97;
  G::DebugUnlockMode = 0;
  At(0, 5);
  Frame(S);
  EXPECT_EQ(G::BuildingKindUnlockStage[k], 3);
  EXPECT_EQ(G::BuildingKindPlacedCount[k], 2);  // 97 + 2 = 99, not 8
  EXPECT_EQ(G::MenuState, G::SavedMenuState);
  G::RoleCount = 3;
  G::RoleTableField06[1] = 0;
  G::RoleTableField09[1] = 0;
  G::RoleTableField06[2] = 1;
  G::RoleTableField09[2] = 0;
  At(0, 5);
  // The unlock mode is not reset between the parts of this test, so each single Right moves on to
  // the next mode: 1 for roles, 2 for building kinds, 3 for actors.
  Frame(R);
  Frame(S);
  EXPECT_EQ(G::RoleTableField06[1], 1);
  EXPECT_EQ(G::RoleTableField09[1], 1);
  // Role 2 already had its first field set, so this mode passes over it and leaves the second
  // field at 0. Role 1 had both at 0 and gets both.
  EXPECT_EQ(G::RoleTableField09[2], 0);
  G::BuildingKindUnlockStage[k] = 1;
  At(0, 5);
  Frame(R);
  Frame(S);
  EXPECT_EQ(G::BuildingKindUnlockStage[k], 2);
  EXPECT_EQ(G::BuildingKindFlagA[k], 1);
  // The high-water mark must be above slot 1 for a scan of the actors to reach it.
  G::ActorHighWater = 2;
  G::ActorActive[1] = 1;
  At(0, 5);
  Frame(R);
  Frame(S);
  // Entry 0 is left out; the entries from 1 up to the last one are set.
  EXPECT_EQ(G::ActorsField36[1][0], 0);
  EXPECT_EQ(G::ActorsField36[1][1], 1);
  EXPECT_EQ(G::ActorsField36[1][G::ActorsField36[1].Length() - 1], 1);
}

TEST_F(Debug, CheatModes) {
  struct Case {
    int32_t mode;
    std::function<void()> check;
  };
  // Captured by value in the checks below and written back for each case, so every mode is
  // measured from the same amount.
  const int32_t money = G::Money;
  const Case cases[] = {
      {0, [=] { EXPECT_EQ(G::Money, money + 50000); EXPECT_EQ(G::ProgressField41[2], 999); EXPECT_EQ(G::ProgressField42[0], 999); }},
      {1, [=] { EXPECT_EQ(G::Money, money + 10000); }},
      {2, [] { EXPECT_EQ(G::ProgressField41[3], 70); }},
      {3, [] { EXPECT_EQ(G::TableIField01[1], 99); EXPECT_EQ(G::TableIField01[0], 4); }},
      {4, [] { EXPECT_EQ(G::ActorBonusRow[0], 0); EXPECT_EQ(G::ActorBonusRow[1], 5); }},
      {5, [] { EXPECT_EQ(G::ProgressField41[3], 0); }},
      {6, [] { EXPECT_EQ(G::Money, -999); }},
      {7, [] { EXPECT_EQ(G::DebugBonus, 200); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The reset has to come before the setup lines, since it would wipe them. Row 0 of TableI is
    // locked and row 1 unlocked, actor 0 is active and actor 1 is not, so modes 3 and 4 show both
    // what they touch and what they spare. Mode 2 raises a resource from 20 to 70.
    Fresh();
    G::Money = money;
    for (int32_t k = 0; k < 4; ++k) G::ProgressField41[k] = 20;
    G::TableIUnlock[0] = 0;
    G::TableIField01[0] = 4;
    G::TableIUnlock[1] = 1;
    G::ActorHighWater = 2;
    G::ActorActive[0] = 1;
    G::ActorBonusRow[0] = G::ActorBonusRow[1] = 5;
    G::DebugCheatMode = c.mode;
    At(0, 6);
    Frame(S);
    c.check();
  }
  // The mode steps and wraps in 0 to 7.
  G::DebugCheatMode = 0;
  At(0, 6);
  Frame(L);
  EXPECT_EQ(G::DebugCheatMode, 7);
}

// Each listed row queues exactly one event and returns to state 0. Page 2, row 2 already carries
// the parameter 4 without any picking.
TEST_F(Debug, EventsQueuedFromThePages) {
  struct Case {
    int32_t page, row;
    std::array<int32_t, 3> event;
  };
  const Case cases[] = {
      {0, 7, {4, 0, 0}}, {1, 1, {5, 0, 0}}, {1, 2, {20, 0, 0}}, {1, 6, {10, 0, 0}}, {1, 7, {14, 0, 0}},
      {2, 0, {9, 0, 0}}, {2, 1, {11, 0, 0}}, {2, 2, {8, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page * 100 + c.row);
    // Starts from an empty queue, so the size of 1 checked below counts this case's event alone.
    Fresh();
    At(c.page, c.row);
    Frame(S);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0], c.event);
    EXPECT_EQ(G::MenuState, 0);
  }
}

TEST_F(Debug, PageTwoPickers) {
  At(2, 0);
  // The first picker stops at 0 on Left. Two Rights then select 2, which becomes the parameter of
  // event 9. On rows 1 and 2 a Left lands on 12 and 41 instead.
  Frame(L);
  EXPECT_EQ(G::MenuField22, 0);
  Frame(R);
  Frame(R);
  Frame(S);
  EXPECT_EQ(Queued()[0], (std::array<int32_t, 3>{9, 2, 0}));
  At(2, 1);
  Frame(L);
  EXPECT_EQ(G::DebugEventPick, 12);
  At(2, 2);
  Frame(L);
  EXPECT_EQ(G::MenuField23, 41);
  At(2, 9);
  const int32_t rows = G::MapRows;
  // One press changes the map's row count by 2.
  Frame(R);
  EXPECT_EQ(G::MapRows, rows + 2);
  // Every listed parameter is one its event rule accepts.
  G::ActorHighWater = 1;
  // EventRefusal returns the reason as text, so an empty string means accepted. Walking both lists
  // catches a parameter that could be picked in the menu but would be refused by the event rules.
  for (int32_t i = 0; i < game::handler_c::kEvent11ParamCount; ++i)
    EXPECT_EQ(game::event_rules::EventRefusal(11, game::handler_c::DebugEvent11Params()[i], 0), "") << i;
  for (int32_t i = 0; i < game::handler_c::kEvent8ParamCount; ++i)
    EXPECT_EQ(game::event_rules::EventRefusal(8, game::handler_c::DebugEvent8Params()[i], 0), "") << i;
}

TEST_F(Debug, PageOneSwitchesAndViewerOpeners) {
  At(1, 3);
  G::TableJCount = 2;
  Frame(S);
  EXPECT_EQ(G::TableJUnlock[1], 2);
  At(1, 8);
  Frame(S);
  EXPECT_EQ(G::MenuState, 95);
  G::ListTop = 0;
  // The value viewer's list wraps: Left from entry 0 shows the last one.
  Frame(L);
  EXPECT_EQ(G::ListTop, G::ValueGrid.Length() - 1);
  At(1, 11);
  Frame(S);
  EXPECT_EQ(G::DebugFlag, 1);
  At(1, 0);
  Frame(S);
  EXPECT_EQ(G::ProfileField10, 1);
  At(0, 10);
  Frame(S);
  EXPECT_EQ(G::MenuState, 97);
  EXPECT_EQ(G::MenuEntryCount, G::CharacterCount);
  At(0, 11);
  Frame(S);
  EXPECT_EQ(G::GameRunning, 99);
}

// The right soft key leaves the position tweak for the state it was entered from: a running game
// (its map takes input and its simulation runs again) or the title's 0.
TEST_F(Debug, LeavingThePositionTweakRestoresWhetherTheGameRuns) {
  // GameRunning itself becomes 99 during the tweak, so the earlier value has to be kept elsewhere.
  // Running both 1 and 0 rules out a fixed value being written on the way out.
  for (int32_t running : {1, 0}) {
    SCOPED_TRACE(running);
    G::GameRunning = running;
    At(0, 11);
    Frame(S);
    ASSERT_EQ(G::GameRunning, 99);
    EXPECT_EQ(G::MenuState, 0);
    Frame(RS);
    EXPECT_EQ(G::GameRunning, running);
  }
}

TEST_F(Debug, KindListUnlocksThenRaises) {
  At(0, 8);
  Frame(S);
  EXPECT_EQ(G::MenuState, 96);
  // Class 5 first, then class 2, then the others.
  int32_t seen = 0;
  for (int32_t i = 0; i < G::MenuEntryCount; ++i) {
    const int32_t c = G::BuildingKindClass[G::MenuEntries[i]];
    // Class 5 ranks 0, class 2 ranks 1 and the rest rank 2. The rank may never fall along the
    // list, so classes 5, 5, 2, 1 pass and 2, 5 fail.
    const int32_t rank = c == 5 ? 0 : c == 2 ? 1 : 2;
    EXPECT_GE(rank, seen);
    seen = rank;
    // Opening the list is enough to unlock: no listed kind is left at stage 0.
    EXPECT_GT(G::BuildingKindUnlockStage[G::MenuEntries[i]], 0);
  }
  const int32_t k = 3;
  // Sets the chosen kind directly, so the result does not depend on where kind 3 stands in the
  // sorted list.
  G::ViewField18 = k;
  G::BuildingKindUnlockStage[k] = 1;
  G::BuildingKindPlacedCount[k] = 0;
  Frame(S);
  // The first confirm on a kind below stage 3 raises the stage, adds 5 to the count and closes.
  // Once at stage 3, a confirm adds 10 (5 to 15) and keeps the list open for more.
  EXPECT_EQ(G::BuildingKindUnlockStage[k], 3);
  EXPECT_EQ(G::BuildingKindPlacedCount[k], 5);
  EXPECT_EQ(G::MenuState, 0);
  G::MenuState = 96;
  Frame(S);
  EXPECT_EQ(G::BuildingKindPlacedCount[k], 15);
  EXPECT_EQ(G::MenuState, 96);
  Frame(U);
  EXPECT_EQ(G::MenuField14, 0);
  // The row stops at both ends of 0 to 4: Up stays at 0, and six Downs reach 4 and no further.
  for (int32_t i = 0; i < 6; ++i) Frame(D);
  EXPECT_EQ(G::MenuField14, 4);
}

TEST_F(Debug, CharacterPlacementWithoutTheBuildingChangesNothing) {
  G::MenuState = 97;
  G::MenuEntryCount = 2;
  G::MenuEntries[0] = 1;
  G::ListTop = 0;
  // No cottage has been placed, so the confirm finds nothing to replace. The viewer stays open,
  // the character field stays 0 and no event is queued.
  Frame(S);
  EXPECT_EQ(G::MenuState, 97);
  EXPECT_EQ(G::CharacterTableField01, 0);
  EXPECT_TRUE(Queued().empty());
}

// The chosen character's manor replaces the cottage (kind 28) on its tile, with its sprite tag;
// the walker is announced and the menu closes. A character already placed (state 3) passes the
// check but nothing is replaced.
TEST_F(Debug, CharacterPlacementReplacesTheCottage) {
  // The data must be installed before Fresh, which calls InitMasterData and so loads the kinds
  // this test needs.
  game::InstallMasterData(&game::FixtureDistrictMasterData());  // it has both kinds
  Fresh();
  // Kind id 28 at row 4, column 5, with sprite tag 7. These three are what the manor must take
  // over further down.
  const int32_t cottage = G::PlaceBuilding(28, 4, 5, 0, 0, 7);
  ASSERT_GE(cottage, 0);
  const int32_t character = 1;
  ASSERT_LT(character, G::CharacterCount);
  // Opens the character viewer with the wanted character as entry 0 and confirms it. It is called
  // twice because the first confirm leaves the viewer open and the second closes it.
  auto choose = [&] {
    G::MenuState = 97;
    G::MenuEntryCount = 2;
    G::MenuEntries[0] = character;
    G::ListTop = 0;
    Frame(S);
  };
  G::CharacterState[character] = 3;
  choose();
  EXPECT_EQ(G::MenuState, 97);
  EXPECT_EQ(G::BuildingKindId[G::BuildingKind[cottage]], 28);
  // The stored id shows that the check was passed. It stays set when nothing is replaced, so it is
  // cleared by hand before the second attempt; a completed placement sets it back to 0 itself.
  EXPECT_EQ(G::CharacterTableField01, G::CharacterId[character]);
  EXPECT_TRUE(Queued().empty());

  G::CharacterState[character] = 0;
  G::CharacterTableField01 = 0;
  choose();
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::CharacterTableField01, 0);
  // After the placement this holds the slot the manor went into, and the checks below follow it
  // from there.
  const int32_t manor = G::FreeBuildingSlot;
  ASSERT_GE(manor, 0);
  EXPECT_EQ(G::BuildingInUse[manor], 1);
  EXPECT_EQ(G::BuildingKindId[G::BuildingKind[manor]], 39);
  EXPECT_EQ(G::BuildingRow[manor], 4);
  EXPECT_EQ(G::BuildingCol[manor], 5);
  EXPECT_EQ(G::MapSpritesField01[G::BuildingsField04[manor]], 7);
  int32_t cottages = 0;
  // Counts over all slots instead of looking at the old one, because the manor may have taken the
  // cottage's slot.
  for (int32_t s = 0; s < G::BuildingSlots; ++s)
    if (G::BuildingInUse[s] != 0 && G::BuildingKindId[G::BuildingKind[s]] == 28) ++cottages;
  EXPECT_EQ(cottages, 0);
  // The building record and FreeActorSlot must name the same actor; the message and the queued
  // event of type 2 refer to it too.
  EXPECT_EQ(G::FreeActorSlot, G::BuildingsField07[manor]);
  EXPECT_EQ(G::EventsField03, 4);
  // The amount is not fixed here, only that it is a multiple of 6. The expected message is
  // therefore built from the amount actually stored.
  EXPECT_EQ(G::EventsField02 % 6, 0);
  EXPECT_EQ(G::MessageValue, G::FreeActorSlot);
  EXPECT_EQ(G::MessageText.ToUtf8(), (game::Text(game::texts::MenuCDebugPlaced) +
                                      G::FormatMoney(game::Text(game::texts::MoneyUnit), G::EventsField02))
                                         .ToUtf8());
  const std::vector<std::array<int32_t, 3>> queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0][0], 2);
  EXPECT_EQ(queued[0][1], G::FreeActorSlot);
}

// ConstantsField01 picks the row and ConstantsField02 is a second position. While that is 0, Up
// from row 0 wraps to row 4. Row 2 changes the view step, where Right after 12 gives 2.
TEST_F(Debug, SpriteViewerRowsAndStepMode) {
  G::MenuState = 98;
  G::ConstantsField02 = 0;
  G::ConstantsField01 = 0;
  Frame(U);
  EXPECT_EQ(G::ConstantsField01, 4);
  G::ConstantsField01 = 2;
  G::DebugViewStep = 12;
  Frame(R);
  EXPECT_EQ(G::DebugViewStep, 2);
  G::ConstantsField01 = 5;
  Frame(L);
  EXPECT_EQ(G::DebugViewToggleB, 1);
  // On row 5 with the toggle on, Down no longer moves the row but the second position. It stops at
  // 7 and at 0 and does not wrap: from 1, eight Downs give 7, and 6 then follows on Up.
  Frame(D);
  EXPECT_EQ(G::ConstantsField01, 5);
  EXPECT_EQ(G::ConstantsField02, 1);
  G::FrameCounter = 9;
  for (int32_t i = 0; i < 8; ++i) Frame(D);
  EXPECT_EQ(G::ConstantsField02, 7);
  Frame(U);
  EXPECT_EQ(G::ConstantsField02, 6);
  Frame(U);
  // The 9 written before the Downs is gone, so stepping here also restarts the frame counter.
  EXPECT_EQ(G::FrameCounter, 0);
  for (int32_t i = 0; i < 5; ++i) Frame(U);
  EXPECT_EQ(G::ConstantsField02, 0);
}

TEST_F(Debug, TheMapDumpParsesBackWithBuildingTilesRewritten) {
  G::MapRows = 3;
  G::MapCols = 4;
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 4; ++c) {
      // The three grids get different patterns, so that swapped grids or swapped rows and columns
      // would show up after reading back.
      G::TileGrid[r][c] = static_cast<int8_t>((r + c) % 3);
      G::ObjectGrid[r][c] = static_cast<int16_t>(r == 1 ? 7 : 0);
      G::HeightGrid[r][c] = static_cast<int8_t>(c * 20);
    }
  // The pattern only yields 0 to 2, so this is the one tile of value 3. It comes back as tile 0
  // with object 1, replacing the object 7 of its row; its height is kept.
  G::TileGrid[1][2] = 3;
  const std::string dump = game::handler_c::MapDumpText().ToUtf8();
  game::MasterDataSet set = game::FixtureMasterData();
  // The dump stands in for each map of the set, so LoadMap finds it under whatever id is asked
  // for.
  for (auto& map : set.maps) map = dump;
  game::InstallMasterData(&set);
  // 9 occurs in none of the expected values, so a cell the loader failed to write would be
  // noticed.
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 4; ++c) G::TileGrid[r][c] = G::ObjectGrid[r][c] = G::HeightGrid[r][c] = 9;
  G::LoadMap(6);  // a map without start buildings
  // The installed pointer refers to a local set, so the shared data has to go back before that set
  // goes out of scope.
  game::InstallMasterData(&game::FixtureMasterData());
  EXPECT_EQ(G::MapRows, 3);
  EXPECT_EQ(G::MapCols, 4);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 4; ++c) {
      SCOPED_TRACE(r * 10 + c);
      const bool building = r == 1 && c == 2;
      EXPECT_EQ(G::TileGrid[r][c], building ? 0 : (r + c) % 3);
      EXPECT_EQ(G::ObjectGrid[r][c], building ? 1 : (r == 1 ? 7 : 0));
      EXPECT_EQ(G::HeightGrid[r][c], c * 20);
    }
}

}  // namespace
}  // namespace game_test
