// The developer's value scene: the money of the game record by 10000, Busy, the message's draws.
#include <gtest/gtest.h>

#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/storage/record_table.h"
#include "game/app/debug_value_scene.h"
#include "game/app/screen_manager.h"
#include "tests/game/support/fresh_record.h"

namespace game_test {
namespace {

// Drives a started scene on the screen stack with simulated keys and checks its effect on Longs[0]
// of the game record, which SetUp sets to 50000. A key change goes through Hold into the device
// screen, and the scene acts on it in the following Update. The scene, the screen and the stack
// are shared state, so TearDown empties the stack before the base fixture takes down the record.
class DebugValue : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    screen = vmf::DeviceScreen::get_Instance();
    game::AppManager::DeviceScreenRef = screen;
    scene = rt::New<game::DebugValueScene>();
    game::ScreenManager::Instance()->Push(scene);
    ASSERT_TRUE(scene->Start());
    screen->CommitSoftKeys();
    App().Game->Longs[0] = 50000;
  }
  void TearDown() override {
    game::ScreenManager* stack = game::ScreenManager::Instance();
    stack->FinishAll();
    // Bounded to four passes so that a scene which never leaves the stack cannot hang the run.
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    FreshRecord::TearDown();
  }
  void Hold(int32_t mask, bool down) {
    if (down)
      screen->PressKey(mask, true);
    else
      screen->ReleaseKey(mask);
    // The poll brings the change into the key state before the test calls Update.
    screen->PollInput();
  }
  rt::Ref<vmf::DeviceScreen> screen;
  rt::Ref<game::DebugValueScene> scene;
};

TEST_F(DebugValue, HeldKeysRepeatTheTenThousandSteps) {
  Hold(0x40000, true);
  scene->Update();
  EXPECT_EQ(App().Game->Longs[0], 60000);
  // Held, nothing more until the repeat delay has passed, then once an update.
  int32_t updates = 0;
  // The limit of 100 turns a missing repeat into a failed check instead of an endless loop.
  while (App().Game->Longs[0] == 60000 && updates < 100) {
    screen->PollInput();
    scene->Update();
    ++updates;
  }
  EXPECT_GT(updates, 1);
  EXPECT_EQ(App().Game->Longs[0], 70000);
  screen->PollInput();
  scene->Update();
  EXPECT_EQ(App().Game->Longs[0], 80000);
  Hold(0x40000, false);
  Hold(0x10000, true);
  scene->Update();
  EXPECT_EQ(App().Game->Longs[0], 70000);
  Hold(0x10000, false);
  const rt::Array<rt::Array<rt::String>> rows = scene->BuildRows();
  ASSERT_EQ(rows.Length(), 1);
  EXPECT_EQ(rows[0][1].ToUtf8(), "70,000 G");
}

TEST_F(DebugValue, BusyBlocksTheKeysAndTheClose) {
  scene->Busy = 1;
  Hold(0x40000, true);
  scene->Update();
  EXPECT_EQ(App().Game->Longs[0], 50000);
  Hold(0x40000, false);
  Hold(0x400000, true);
  scene->Update();
  // A requested close would take effect here, so finding the scene still on top shows that none
  // was made.
  game::ScreenManager::Instance()->ProcessLifecycle();
  EXPECT_EQ(game::ScreenManager::Instance()->GetTop().Get(), scene.Get());
  scene->Busy = 0;
  // The key is still down from the Busy phase; releasing it first makes the next Hold a new press.
  Hold(0x400000, false);
  Hold(0x400000, true);
  scene->Update();
  game::ScreenManager::Instance()->ProcessLifecycle();
  EXPECT_NE(game::ScreenManager::Instance()->GetTop().Get(), scene.Get());
}

TEST_F(DebugValue, WithoutAGameRecordTheKeysChangeNothing) {
  App().Game = nullptr;
  Hold(0x40000, true);
  EXPECT_TRUE(scene->Update());
  EXPECT_EQ(scene->BuildRows()[0][1].ToUtf8(), "0 G");
  Hold(0x40000, false);
}

TEST_F(DebugValue, TheMessageIsDrawnOnExactlyTwentyDraws) {
  auto g = rt::New<vmf::DrawContext>(240, 240);
  scene->ShowMessage("saved");
  int32_t shown = 0;
  for (int32_t i = 0; i < 30; ++i) {
    const int32_t before = scene->MessageFrames;
    scene->Draw(g);
    // Counts by the counter, not the painted output: going down from 20, the values 20 to 1 count
    // and 0 does not.
    if (before - 1 >= 0) ++shown;
  }
  EXPECT_EQ(shown, 20);
  EXPECT_LT(scene->MessageFrames, 0);
}

}  // namespace
}  // namespace game_test
