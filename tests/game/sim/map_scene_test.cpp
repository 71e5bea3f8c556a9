/*
 * Checks the map scene as a whole: how Update turns speed, keys and menus into a number of ticks,
 * how a tick survives a failing step, when the autosave is made, and how labels, images and the
 * camera follow the static game state. Some tests call Update or Tick on the scene directly; those
 * that need windows or the labels of the device screen put it on a SceneStack and run passes. The
 * game state and the application objects are shared, so the tests seed the fields they compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "framework/app/config.h"
#include "framework/app/scene_stack.h"
#include "framework/input/device_screen.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "game/windows/confirming_player.h"
#include "runtime/exceptions.h"
#include "tests/framework/app/native_log_capture.h"
#include "tests/game/support/fresh_record.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

using game_test::FreshRecord;

class MapScene : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    vmf::Config::DebugMode = true;
    scene = rt::New<GameMain>();
  }
  // The stack is finished and dropped before the base fixture tears down the state its scenes work
  // on. It is null in tests that did not call StartOnStack.
  void TearDown() override {
    if (stack) stack->FinishAll();
    stack.reset();
    FreshRecord::TearDown();
  }
  // Puts the scene on its own stack and runs passes until it has been updated once.
  void StartOnStack() {
    stack = std::make_unique<vmf::SceneStack>();
    stack->Push(scene);
    // The first update need not come in the first pass, so the loop waits for it but gives up
    // after 20. A failed ASSERT here ends only this helper, not the calling test.
    for (int i = 0; i < 20 && scene->UpdateCount == 0; ++i) Pass();
    ASSERT_EQ(scene->UpdateCount, 1);
  }
  void Pass() {
    stack->Tick();
    stack->Draw();
  }
  // Calls Update without a stack, so the difference in TickCount belongs to this one update.
  int32_t TicksOfOneUpdate() {
    const int32_t before = GameMain::TickCount;
    scene->Update();
    return GameMain::TickCount - before;
  }

  rt::Ref<GameMain> scene;
  std::unique_ptr<vmf::SceneStack> stack;
};

TEST_F(MapScene, StartResetsTheSceneAndMakesTheWorldSurface) {
  GameMain::ZoomPercent = 60;
  scene->SceneState = 5;
  EXPECT_TRUE(scene->Start());
  EXPECT_EQ(GameMain::ZoomPercent, 100);
  EXPECT_EQ(scene->TouchValue, 120);
  EXPECT_FALSE(GameMain::WorldSurface.IsNull());
  EXPECT_EQ(scene->SceneState, 0);
  EXPECT_EQ(scene->get_Id(), 2);
  EXPECT_EQ(GameMain::AppRef.Get(), AppManager::Instance().Get());
  EXPECT_EQ(scene->GetDescription(), Text(texts::SceneDescription) + rt::String("0"));
}

// Speed 1 doubles the ticks only while no menu is open and input is not blocked. In debug mode key
// bit 0x10 gives 60 ticks and 0x30 gives 400, while 0x20 alone does nothing. ForceSingleTick beats
// them all, for one update.
TEST_F(MapScene, TicksPerUpdateFollowSpeedMenusDebugKeysAndTheSingleTickTouch) {
  struct Case {
    const char* name;
    int32_t speed, menu, blocked, keys;
    bool debug, single;
    int32_t ticks;
  };
  const Case cases[] = {
      {"normal", 0, 0, 0, 0, true, false, 1},
      {"fast", 1, 0, 0, 0, true, false, 2},
      {"fast with a menu open", 1, 5, 0, 0, true, false, 1},
      {"fast with input blocked", 1, 0, 1, 0, true, false, 1},
      {"fast-forward key", 0, 0, 0, 0x10, true, false, 60},
      {"both fast-forward keys", 1, 0, 0, 0x30, true, false, 400},
      {"second key alone", 0, 0, 0, 0x20, true, false, 1},
      {"keys without debug mode", 0, 0, 0, 0x30, false, false, 1},
      {"single tick after a touch", 1, 0, 0, 0x30, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    App().Game->Ints[1] = c.speed;
    GameMain::MenuState = c.menu;
    GameMain::InputBlocked = c.blocked;
    scene->Device->get_OwnKeyState()->Held = c.keys;
    vmf::Config::DebugMode = c.debug;
    scene->ForceSingleTick = c.single;
    EXPECT_EQ(TicksOfOneUpdate(), c.ticks);
    EXPECT_FALSE(scene->ForceSingleTick);
    // Holding 0x10 in debug mode leaves -1 here even when ForceSingleTick has cut the update to
    // one tick.
    EXPECT_EQ(GameMain::PreviousMenuState, c.debug && (c.keys & 0x10) ? -1 : 0);
  }
  // The cleared touch flag lets the next update run at speed again.
  EXPECT_EQ(TicksOfOneUpdate(), 400);
}

TEST_F(MapScene, AnAutosaveRequestedDuringTheTicksIsMadeOnceAfterTheLast) {
  GameMain::GameRunning = 1;
  // Speed 1 gives this update two ticks, so a save made inside the tick loop could come before the
  // last of them.
  App().Game->Ints[1] = 1;
  // Step 21 at tick 12 is close enough to the end of week 15 for this single update to reach week
  // 16.
  GameMain::Week = 15;
  GameMain::StepOfWeek = 21;
  GameMain::TickOfStep = 12;
  scene->Update();
  EXPECT_EQ(GameMain::Week, 16);
  // The autosave of slot 0: file 3 and the slot's autosave summary.
  EXPECT_GT(StoredFile(3).Length(), 0);
  EXPECT_EQ(StoredFile(1).Length(), 0);
  EXPECT_EQ(App().Settings->Ints[8], AppManager::DateCode(16));
  EXPECT_FALSE(scene->AutosaveRequested);
  // A save would write this value again, so a 0 that stays shows that none was made.
  App().Game->Ints[0] = 0;
  scene->Update();
  EXPECT_EQ(App().Game->Ints[0], 0);  // no second save
}

// A full disk at the month's autosave: the player is told, the earlier autosave stays whole, play
// goes on, and the next month's autosave is made once there is room again.
TEST_F(MapScene, AnAutosaveThatCannotBeWrittenIsShownAndTheGameGoesOn) {
  vmf_test::TempFolder home{"vmf_autosave_full"};
  // The data path is shared by the whole process, so the old one is kept and put back at the end.
  const rt::String savedPath = engine::Application::Facts().persistentDataPath;
  engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(home.path().string());
  vmf::SaveSlotStore::DefaultStorageKind = 4;
  vmf::SaveSlotStore::InitDefaultStorage();
  GameMain::GameRunning = 1;
  App().SaveGame(true);
  // Copies the bytes into a vector, so that a later save cannot change the contents held for
  // comparison.
  const auto contents = [](const rt::ByteArray& a) { return std::vector<uint8_t>(a.begin(), a.end()); };
  const std::vector<uint8_t> earlier = contents(StoredFile(3));
  ASSERT_FALSE(earlier.empty());
  const int32_t earlierDate = App().Settings->Ints[8];
  // Until the hook is taken away, a write ends in this IOException, as it would on a full disk.
  engine::Files::SetWriteHookForTests(
      [](const std::string&) { throw rt::IOException(rt::String("write failed: No space left on device")); });
  GameMain::Week = 15;
  GameMain::StepOfWeek = 21;
  GameMain::TickOfStep = 12;
  // Cleared so that the 55 checked below can only come from the message about the failed save.
  GameMain::MessageTimer = 0;
  EXPECT_NO_THROW(scene->Update());
  EXPECT_EQ(GameMain::Week, 16);
  EXPECT_EQ(GameMain::MessageText, Text(texts::AutosaveFailed));
  EXPECT_EQ(GameMain::MessageTimer, 55);
  // Neither the file nor the stored date has moved, so the settings still describe the autosave
  // that is on disk.
  EXPECT_EQ(contents(StoredFile(3)), earlier);
  EXPECT_EQ(App().Settings->Ints[8], earlierDate);
  engine::Files::SetWriteHookForTests(nullptr);
  // The same step and tick now lead from week 19 into week 20, whose date code must then be
  // stored.
  GameMain::Week = 19;
  GameMain::StepOfWeek = 21;
  GameMain::TickOfStep = 12;
  scene->Update();
  EXPECT_EQ(App().Settings->Ints[8], AppManager::DateCode(20));
  EXPECT_NE(contents(StoredFile(3)), earlier);
  // The path is restored before the application is made anew, so that later tests do not go on
  // using the temporary folder.
  engine::Application::Facts().persistentDataPath = savedPath;
  game_test::FreshApplication();
}

// The tick catches the failure, counts it and still does its closing work: the tick count rises,
// and the labels are computed and handed to the device screen. SimTraceMarker keeps the number of
// the section that failed, 12000.
TEST_F(MapScene, AFailingStepIsDroppedAndCountedAndTheTickGoesOn) {
  StartOnStack();
  GameMain::GameRunning = 1;
  GameMain::SimTraceMarker = 0;
  GameMain::EventShorts30 = nullptr;  // the first simulated row fails
  GameMain::SoftKeyLeftText = "x";     // a step that stopped on the way never reached the view's labels
  const int32_t sceneTicks = scene->SceneTickCount;
  Pass();
  EXPECT_EQ(scene->DroppedStepFailures, 1);
  EXPECT_EQ(GameMain::SimTraceMarker, 12000);
  EXPECT_EQ(scene->SceneTickCount, sceneTicks + 1);
  EXPECT_EQ(GameMain::SoftKeyLeftText, Text(texts::SoftKeyTextF));
  EXPECT_EQ(vmf::DeviceScreen::get_Instance()->get_RequestedLeft(), Text(texts::SoftKeyTextF));
  EXPECT_EQ(vmf::DeviceScreen::get_Instance()->get_RequestedRight(), Text(texts::SoftKeyTextG));
  EXPECT_EQ(MapTickSeam::Calls, 1);  // the map input after the failing row did not run this time
}

TEST_F(MapScene, ADroppedFailureIsLoggedWithItsSectionWhileLoggingIsOn) {
  vmf::testing::NativeLogCapture log;
  GameMain::GameRunning = 1;
  GameMain::EventShorts30 = nullptr;
  vmf::Config::LogEnabled = false;
  // With logging off the failure is still dropped and counted, which is why the count ends at 2
  // although only one line is logged.
  scene->Tick(0);
  EXPECT_TRUE(log.Lines().empty());
  vmf::Config::LogEnabled = true;
  scene->Tick(0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("section 12000"), std::string::npos) << log.Lines()[0];
  EXPECT_EQ(scene->DroppedStepFailures, 2);
}

TEST_F(MapScene, TheSceneTickCountWrapsBelowTheLargestInt) {
  // The count goes 2147483645, 2147483646, 0 and so never reaches 2147483647, where one more
  // increment would overflow a signed int.
  scene->SceneTickCount = 2147483645;
  scene->Tick(0);
  EXPECT_EQ(scene->SceneTickCount, 2147483646);
  scene->Tick(0);
  EXPECT_EQ(scene->SceneTickCount, 0);
  EXPECT_EQ(GameMain::ScreenWidth, scene->get_HostWidth());
  EXPECT_EQ(GameMain::ScreenHeight, scene->get_HostHeight());
}

TEST_F(MapScene, AnOpenMenuPushesTheMenuWindowWhichHoldsTheMapUntilItCloses) {
  StartOnStack();
  GameMain::GameRunning = 1;
  GameMain::MenuState = 2;
  ConfirmingPlayer::ConfirmsWindows = false;  // a player who keeps the menu open
  Pass();
  auto window = stack->GetTop().As<PopupWindow>();
  ASSERT_FALSE(window.IsNull());
  EXPECT_EQ(window->Kind, 9);
  EXPECT_EQ(window->get_Id(), 4);
  // The window is on top now, so the scene must get no more updates: its update count and the game
  // time may not move during the next five passes, while the window's own count does.
  const int32_t updates = scene->UpdateCount;
  const int32_t week = GameMain::Week, step = GameMain::StepOfWeek, tick = GameMain::TickOfStep;
  for (int i = 0; i < 5; ++i) Pass();
  EXPECT_EQ(scene->UpdateCount, updates);
  EXPECT_GT(window->UpdateCount, 0);
  EXPECT_EQ(GameMain::SoftKeyLeftText, Text(texts::SoftKeyTextA));  // menu state 2's labels
  EXPECT_EQ(std::make_tuple(GameMain::Week, GameMain::StepOfWeek, GameMain::TickOfStep), std::make_tuple(week, step, tick));
  GameMain::MenuState = 0;
  // Closing the window and resuming the map can take several passes, so both loops wait for a
  // condition with a limit of 20: first for the scene to be on top, then for its next update.
  for (int i = 0; i < 20 && stack->GetTop().Get() != scene.Get(); ++i) Pass();
  ASSERT_EQ(stack->GetTop().Get(), scene.Get());
  for (int i = 0; i < 20 && scene->UpdateCount == updates; ++i) Pass();
  EXPECT_GT(scene->UpdateCount, updates);
  EXPECT_NE(GameMain::TickOfStep, tick);
}

TEST_F(FreshRecord, SoftKeyLabelsFollowTheMenuAndTheMode) {
  struct Case {
    int32_t running, menu, field13, blocked, mode, field17, kindClass;
    const char* left;
    const char* right;
  };
  // "" the empty text; "=" unchanged.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0, "A", ""},  {0, 8, 0, 0, 0, 0, 0, "", ""},   {1, 26, 1, 0, 0, 0, 0, "", ""},
      {1, 26, 0, 0, 0, 0, 0, "", "B"}, {1, 46, 0, 0, 0, 0, 0, "C", "B"}, {1, 44, 1, 0, 0, 0, 0, "", "B"},
      {1, 44, 0, 0, 0, 0, 0, "", ""},  {1, 0, 0, 1, 0, 0, 0, "A", "B"},  {1, 0, 0, 0, 0, 0, 0, "F", "G"},
      {1, 0, 0, 0, 1, -1, 0, "", "I"}, {1, 0, 0, 0, 1, 0, 0, "H", "I"},  {1, 0, 0, 0, 2, 0, 0, "", "B"},
      {1, 0, 0, 0, 3, 0, 0, "", "B"},  {1, 0, 0, 0, 4, 0, 0, "=", "="},  {1, 1, 0, 0, 0, 0, 0, "", "B"},
      {1, 1, 2, 0, 0, 0, 0, "J", "B"}, {1, 2, 0, 0, 0, 0, 0, "A", "B"},  {1, 6, 0, 0, 0, 0, 0, "K", "B"},
      {1, 10, 0, 0, 0, 0, 2, "L", "B"}, {1, 10, 0, 0, 0, 0, 3, "L", "B"}, {1, 10, 0, 0, 0, 0, 1, "", "B"},
      {1, 33, 0, 0, 0, 0, 0, "", "B"}, {1, 0, 0, 2, 0, 0, 0, "", "B"},
  };
  // Turns a letter into a text key by its distance from 'A', so 'F' reads entry 5. No case uses D
  // or E; their entries repeat SoftKeyTextA only to keep F to L in their places.
  auto label = [](const char* code) -> rt::String {
    const std::string c = code;
    if (c.empty()) return rt::String::Empty();
    if (c == "=") return "unchanged";
    const texts::Key keys[] = {texts::SoftKeyTextA, texts::SoftKeyTextB, texts::SoftKeyTextC, texts::SoftKeyTextA,
                               texts::SoftKeyTextA, texts::SoftKeyTextF, texts::SoftKeyTextG, texts::SoftKeyTextH,
                               texts::SoftKeyTextI, texts::SoftKeyTextJ, texts::SoftKeyTextK, texts::SoftKeyTextL};
    return Text(keys[c[0] - 'A']);
  };
  for (const Case& c : cases) {
    GameMain::GameRunning = c.running;
    GameMain::MenuState = c.menu;
    GameMain::MenuField13 = c.field13;
    GameMain::InputBlocked = c.blocked;
    GameMain::SimMode = c.mode;
    GameMain::ViewField17 = c.field17;
    // The label code reaches the class through the chosen slot: slot 3 has kind 7, whose class is
    // the one of the case. In menu 10 classes 2 and 3 show L on the left, and class 1 shows
    // nothing.
    GameMain::FreeBuildingSlot = 3;
    GameMain::BuildingKind[3] = 7;
    GameMain::BuildingKindClass[7] = c.kindClass;
    // A known text on both sides tells a label that was left alone, as in mode 4, from one that
    // was set to empty.
    GameMain::SoftKeyLeftText = GameMain::SoftKeyRightText = "unchanged";
    GameMain::UpdateSoftKeyLabels();
    EXPECT_EQ(GameMain::SoftKeyLeftText, label(c.left)) << c.menu << " mode " << c.mode;
    EXPECT_EQ(GameMain::SoftKeyRightText, label(c.right)) << c.menu << " mode " << c.mode;
  }
}

TEST_F(MapScene, ThePairTableHasOneRow) {
  StartOnStack();
  scene->SetState(0);
  EXPECT_EQ(scene->get_LeftSoftKeyLabel(), Text(texts::AppText7));
  EXPECT_EQ(scene->get_RightSoftKeyLabel(), Text(texts::AppText8));
  // 3 is neither the earlier 0 nor the requested 1, so finding it afterwards shows that the label
  // lookup fails before the new state is stored.
  scene->SceneState = 3;
  EXPECT_THROW(scene->SetState(1), rt::IndexOutOfRangeException);
  EXPECT_THROW(scene->SetSoftKeyLabels(-1), rt::IndexOutOfRangeException);
  EXPECT_EQ(scene->SceneState, 3);
}

TEST_F(FreshRecord, ImagesAreSwappedFromThePacks) {
  auto pack = [](int32_t count) {
    auto p = rt::New<vmf::SpritePack>();
    rt::Array<rt::Ref<vmf::PixelImage>> images(count);
    for (int32_t i = 0; i < count; ++i) images[i] = rt::New<vmf::PixelImage>(1, 1);
    p->set_Images(images);
    return p;
  };
  App().ResourcePack8 = pack(12);
  App().ResourcePack10 = pack(12);
  App().ResourcePack12 = pack(12);
  auto image = [&](const rt::Ref<vmf::SpritePack>& p, int32_t i) { return p->get_Images()[i]; };
  struct Case {
    int32_t kind;
    std::function<rt::Ref<vmf::PixelImage>()> field;
    rt::Ref<vmf::PixelImage> expected;
  };
  // The expected images are read from the packs before the first swap. Kinds 0, 1, 2 and 8 add 6
  // to the index, so 2 picks image 8; kinds 3 to 6 use the index as it is, and kind 7 turns 2 into
  // 6.
  const Case cases[] = {
      {0, [] { return GameMain::SeasonalImages[0]; }, image(App().ResourcePack10, 8)},
      {1, [] { return GameMain::SeasonalImages[1]; }, image(App().ResourcePack10, 8)},
      {2, [] { return GameMain::SeasonalImages[2]; }, image(App().ResourcePack10, 8)},
      {3, [] { return GameMain::ImagesField14; }, image(App().ResourcePack12, 2)},
      {4, [] { return GameMain::ImagesField13[0]; }, image(App().ResourcePack8, 2)},
      {5, [] { return GameMain::ImageWorldA; }, image(App().ResourcePack10, 2)},
      {6, [] { return GameMain::ImagesField01; }, image(App().ResourcePack10, 2)},
      {7, [] { return GameMain::ImagesField15; }, image(App().ResourcePack12, 6)},
      {8, [] { return GameMain::SeasonalImages[5]; }, image(App().ResourcePack10, 8)},
  };
  for (const Case& c : cases) {
    GameMain::SwapImage(c.kind, 2);
    EXPECT_EQ(c.field().Get(), c.expected.Get()) << c.kind;
  }
  // A seasonal image is released before its replacement is stored; the last kind does not release.
  for (int32_t i = 0; i < 6; ++i) GameMain::SeasonalImages[i] = rt::New<vmf::PixelImage>(1, 1);
  // Held here because the swap replaces the array's reference, and the old image is still asked
  // whether it was released.
  const rt::Ref<vmf::PixelImage> first = GameMain::SeasonalImages[0];
  GameMain::SwapImage(0, 3);
  EXPECT_TRUE(first->IsReleased());
  const rt::Ref<vmf::PixelImage> fifth = GameMain::SeasonalImages[5];
  GameMain::SwapImage(8, 3);
  EXPECT_FALSE(fifth->IsReleased());
  // Kind 4 also resets the event dialog values.
  GameMain::FrameCounter = 77;
  GameMain::EventsField10 = 5;
  GameMain::SwapImage(4, 1);
  EXPECT_EQ(GameMain::FrameCounter, 0);
  EXPECT_EQ(GameMain::EventsField10, -1);
  EXPECT_EQ(GameMain::EventsField21, -1);
  EXPECT_EQ(GameMain::EventsField08.ToVector(), (std::vector<int32_t>{0, -2, -4, -6}));
  // Outside a pack: the index failure, and the image in place is neither released nor replaced.
  const rt::Ref<vmf::PixelImage> world = GameMain::ImageWorldA;
  // The packs hold 12 images, so 12 is the first index outside for kind 5. For kind 1 below, 6 + 6
  // gives the same 12.
  EXPECT_THROW(GameMain::SwapImage(5, 12), rt::IndexOutOfRangeException);
  EXPECT_EQ(GameMain::ImageWorldA.Get(), world.Get());
  // A seasonal swap releases the old image, so the pack has to be read first. In the other order a
  // bad index would leave a released image in the array.
  const rt::Ref<vmf::PixelImage> season = GameMain::SeasonalImages[1];
  EXPECT_THROW(GameMain::SwapImage(1, 6), rt::IndexOutOfRangeException);
  EXPECT_EQ(GameMain::SeasonalImages[1].Get(), season.Get());
  EXPECT_FALSE(season->IsReleased());
  GameMain::SwapImage(9, 0);  // other kinds: nothing
}

TEST_F(FreshRecord, CameraCentreAndScrollConvertBothWays) {
  GameMain::ScrollX = 100;
  GameMain::ViewWidth = 241;
  GameMain::ScrollY = -7;
  GameMain::ViewHeight = -3;  // division truncates toward zero
  // 100 + 241 / 2 = 220, and -7 + -3 / 2 = -7 - 1 = -8; rounding down would give -9.
  GameMain::UpdateCameraCentre();
  EXPECT_EQ(GameMain::CameraCentreX, 220);
  EXPECT_EQ(GameMain::CameraCentreY, -8);
  GameMain::ScrollX = GameMain::ScrollY = 0;
  // The way back subtracts the same truncated halves, 120 and -1, so odd sizes lose nothing.
  GameMain::ScrollToCameraCentre();
  EXPECT_EQ(GameMain::ScrollX, 100);
  EXPECT_EQ(GameMain::ScrollY, -7);
  EXPECT_EQ(GameMain::SimTraceMarker, 10005);
}

}  // namespace
}  // namespace game
