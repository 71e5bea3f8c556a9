/*
 * Drives several GameMain helpers and reads their results back from its static state: the message
 * log arrays, the offers and menu fields set by OpenObjectMenu, the notice box fields, and a
 * distance function. State set by one call stays for the next, so the tests reset or overwrite it
 * wherever a later expectation depends on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/draw/draw_context.h"
#include "game/state/game_main.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using game_test::FreshRecord;

TEST_F(FreshRecord, MessageLogIsNewestFirstWithItsCountCapped) {
  struct Case {
    int32_t written, count;
    int32_t newestWeek, lastWeek;  // of entry 0 and entry count - 1
  };
  // The count stops at 15 while new entries still go in at the front: after 17 writes entry 0
  // holds week 16 and entry 14 holds week 2.
  const Case cases[] = {{1, 1, 0, 0}, {2, 2, 1, 0}, {15, 15, 14, 0}, {16, 15, 15, 1}, {17, 15, 16, 2}};
  for (const Case& c : cases) {
    // Without this the log of the previous case would still count.
    Reset();
    for (int32_t i = 0; i < c.written; ++i) {
      GameMain::Week = i;
      GameMain::BuildMessageText(rt::String::FromUtf8("t" + std::to_string(i)), "b", i % 2);
    }
    EXPECT_EQ(GameMain::MessageLogCount, c.count) << c.written;
    EXPECT_EQ(GameMain::MessageLogValue[0], c.newestWeek);
    EXPECT_EQ(GameMain::MessageLogTextA[0], rt::String::FromUtf8("t" + std::to_string(c.newestWeek)));
    EXPECT_EQ(GameMain::MessageLogKind[0], c.newestWeek % 2);
    EXPECT_EQ(GameMain::MessageLogValue[c.count - 1], c.lastWeek) << c.written;
  }
  // Sixteen are stored: entry 15 holds the one the count no longer covers.
  EXPECT_EQ(GameMain::MessageLogValue[15], 1);
  rt::Ref<GameMain> scene = rt::New<GameMain>();
  // PrepareMessage writes to the log as well, with kind 0 and the body in the second text array.
  GameMain::PrepareMessage(*scene, "title", "body");
  EXPECT_EQ(GameMain::MessageLogTextB[0], "body");
  EXPECT_EQ(GameMain::MessageLogKind[0], 0);
}

TEST_F(FreshRecord, OpenObjectMenuCapsTheOffers) {
  // An offer is the smaller of the request and the room up to 999: 998 leaves 1, 999 leaves 0, and
  // 10 takes the full 5. The held values must not change.
  const int32_t values[4] = {998, 10, 999, 0};
  for (int32_t i = 0; i < 4; ++i) GameMain::ProgressField42[i] = values[i];
  Played();
  GameMain::OpenObjectMenu(-1, 5, 5, 5, 5);
  const int32_t offered[4] = {1, 5, 0, 5};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(GameMain::ProgressField43[i], offered[i]) << i;
    EXPECT_EQ(GameMain::ProgressField42[i], values[i]);
  }
  EXPECT_EQ(GameMain::FreeActorSlot, -1);
  EXPECT_EQ(GameMain::RoleSelection, -1);
  EXPECT_EQ(GameMain::MenuState, 45);
  EXPECT_EQ(GameMain::TickCount, 0);
  const std::vector<std::string> played = Played();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back(), "6");

  // The role is found in two steps, slot 3 to character 7 to its flag -2; slot -1 gives -1.
  GameMain::ActorCharacter[3] = 7;
  GameMain::CharacterFlag[7] = -2;
  GameMain::OpenObjectMenu(3, 0, 0, 0, 0);
  EXPECT_EQ(GameMain::FreeActorSlot, 3);
  EXPECT_EQ(GameMain::RoleSelection, -2);
}

TEST_F(FreshRecord, NoticeBoxPassesItsFixedArguments) {
  GameMain::DefaultDrawContext = rt::New<vmf::DrawContext>(240, 240);
  GameMain::MenuState = 0;
  GameMain::ShowNoticeBox("hello", MenuWindow::kBuildList, 0, 14, 4);
  EXPECT_EQ(GameMain::UiTextField11, 12);
  EXPECT_EQ(GameMain::NoticeX, -1);
  EXPECT_EQ(GameMain::NoticeY, -1);
  EXPECT_EQ(GameMain::MenuState, 0);
  GameMain::ShowNoticeBoxWithText("hello", MenuWindow::kMessage, 1, 14, 4, "x");
  EXPECT_EQ(GameMain::UiTextField11, 13);
  EXPECT_EQ(GameMain::MenuState, 8);
}

TEST_F(FreshRecord, DebugLogAndWeightedDistance) {
  GameMain::DebugLog(rt::String());
  GameMain::DebugLog("a line");
  struct Case {
    int32_t x1, y1, x2, y2, d;
  };
  // Not a plain sum of offsets: 3 and 3 give 7, while 2 and 1 give 3, and negative offsets count
  // by size.
  for (const Case& c : {Case{0, 0, 3, 3, 7}, Case{2, 5, 2, 4, 1}, Case{4, 4, 4, 4, 0}, Case{0, 0, -2, -1, 3}})
    EXPECT_EQ(GameMain::WeightedDistance(c.x1, c.y1, c.x2, c.y2), c.d);
}

}  // namespace
}  // namespace game
