// The title without drawing: its intro, drifts and parade on the recorded random source, the menu's
// wrap, the skip, the position window and the continue and delete of a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/entry_form.h"
#include "framework/input/device_screen.h"
#include "framework/platform/text_input_dialog.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/main_scene.h"
#include "game/app/screen_manager.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "native/desktop/text_panel.h"
#include "tests/game/support/fresh_record.h"
#include "tests/game/support/desktop_name_entry.h"
#include "tests/game/support/recording_rand.h"

namespace game {
namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;

// The title without its shipped pack: the start sets only what the title's start caches.
class BareTitle : public MainScene {
 public:
  bool Start() override {
    GameScreenBase::Start();
    // Device is a cached reference that can be cleared on its own: the named start test nulls it
    // to reach the failure path while the rest of the title stays usable.
    App = AppManager::Instance();
    Device = vmf::DeviceScreen::get_Instance();
    Stack = ScreenManager::Instance();
    return true;
  }
};

// Drives the title's Update by hand, one Step per frame, instead of through the stack's passes. A
// test starts with one title in soft key mode 0 and presets the static G fields it depends on
// before stepping.
class Title : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    ScreenManager::ResetInstance();
    screen = vmf::DeviceScreen::get_Instance();
    AppManager::DeviceScreenRef = screen;
    title = rt::New<BareTitle>();
    ScreenManager::Instance()->Push(title);
    // Started by hand, so the cached references are set without a lifecycle pass of the stack.
    title->Start();
    title->SetSoftKeyMode(0);
  }
  // The stack and DeviceScreenRef are static and outlive the fixture, so both are dropped before
  // the record's own teardown.
  void TearDown() override {
    ScreenManager::ResetInstance();
    AppManager::DeviceScreenRef = nullptr;
    FreshRecord::TearDown();
  }
  // Runs one update with the given keys held and returns Update's answer. The first poll lies
  // between the press and the update; the second follows the release, so a key given to one Step
  // is not still down in the next and can count as a new press there.
  bool Step(int32_t keys = 0) {
    if (keys != 0) screen->PressKey(keys, true);
    screen->PollInput();
    const bool answer = title->Update();
    if (keys != 0) screen->ReleaseKey(keys);
    screen->PollInput();
    return answer;
  }
  rt::Ref<vmf::DeviceScreen> screen;
  rt::Ref<BareTitle> title;
};

// Frame counter 0 makes the update lay out the figures: 6 rows of 4 figures with two draws each
// give the 48 leading bounds, alternating 30 and 3.
TEST_F(Title, TheFirstFrameSetsUpFourFiguresARowBeforeTheParadeDraws) {
  game_test::RecordingRand rand;
  G::MenuField02 = 0;
  Step();
  EXPECT_EQ(G::MenuField02, 1);
  const std::vector<int32_t> bounds = rand.Bounds();
  ASSERT_GE(bounds.size(), 48u);
  for (size_t i = 0; i < 48; ++i) EXPECT_EQ(bounds[i], i % 2 == 0 ? 30 : 3) << i;
  // Then one chance per row whose rightmost figure is left of 2100 (all of them here).
  EXPECT_EQ(std::vector<int32_t>(bounds.begin() + 48, bounds.begin() + 54), (std::vector<int32_t>{80, 70, 60, 50, 40, 40}));
  // The remainder keeps the sign of its dividend, so 9, 8, 7 and 6 also prove that rows 0 to 3
  // hold positive positions: -301 would give -1. Column 7 lies beyond the four that are laid out
  // and has to be off the left side.
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(G::MenuField08[r][j] % 10, r == 0 ? 9 : r == 1 ? 8 : r == 2 ? 7 : r == 3 ? 6 : 0);
    EXPECT_LE(G::MenuField08[r][7], -300);
  }
  // Drift A gains 2 in an update, so 4202 is 4200 with the first step already taken.
  EXPECT_EQ(G::TitleDriftA, 4202);
  EXPECT_EQ(G::TitleDriftB, 11998);
}

TEST_F(Title, ARowWithAFigureRightOf2100DrawsNoChance) {
  // Any frame past 0 skips the layout, so the recorded bounds are the row chances alone. Only row
  // 2 has a figure beyond 2100, and its bound of 60 is the one absent from the list.
  G::MenuField02 = 5;
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t j = 0; j < 8; ++j) G::MenuField08[r][j] = r == 2 && j == 0 ? 2200 : -320;
  game_test::RecordingRand rand;
  Step();
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{80, 70, 50, 40, 40}));
  EXPECT_EQ(G::MenuField08[0][0], -320);  // below -310 a figure stays put
}

TEST_F(Title, TheLogoFallsOvershootsAndSettlesAndAFrozenIntroStillParades) {
  G::MenuField02 = 1;
  std::vector<int32_t> drops;
  // The cap of 200 updates stops the loop if the logo never settles; the checks after it then fail
  // instead of the test hanging.
  for (int32_t i = 0; i < 200 && !(G::MenuField10 == 1 && G::MenuField27 == 0); ++i) {
    Step();
    drops.push_back(G::MenuField27);
  }
  ASSERT_EQ(G::MenuField10, 1);
  const auto peak = std::max_element(drops.begin(), drops.end());
  EXPECT_EQ(*peak, 2);  // reached 3 and stepped back in the same update
  EXPECT_EQ(drops.back(), 0);
  EXPECT_EQ(G::MenuField09, 0);
  // With MenuField01 set the frame counter stands still, but the drifts go on moving.
  G::MenuField01 = 1;
  const int32_t frame = G::MenuField02, driftA = G::TitleDriftA;
  Step();
  EXPECT_EQ(G::MenuField02, frame);
  EXPECT_EQ(G::TitleDriftA, driftA + 2);
  // Both drifts are placed one step before their turning point. B must jump from 3501 to 3400, and
  // A, whose step of 2 would make 14600, must come out at 3000.
  G::TitleDriftB = 3501;
  Step();
  EXPECT_EQ(G::TitleDriftB, 3400);
  G::TitleDriftA = 14598;
  Step();
  EXPECT_EQ(G::TitleDriftA, 3000);
}

TEST_F(Title, SelectSkipsTheIntroAndTheMenuWraps) {
  G::MenuField02 = 1;
  Step();
  // During the intro Select jumps to the settled state at frame 260. On the settled title the same
  // key chooses the menu row, which is why the last Select here opens mode 2.
  Step(Key::kKeySelect);
  EXPECT_EQ(G::MenuField10, 1);
  EXPECT_EQ(G::MenuField27, 0);
  EXPECT_EQ(G::MenuField02, 260);
  G::ListCursor = 0;
  Step(Key::kKeyUp);
  EXPECT_EQ(G::ListCursor, 1);
  Step(Key::kKeyDown);
  EXPECT_EQ(G::ListCursor, 0);
  Step(Key::kKeySelect);
  EXPECT_EQ(title->SoftKeyMode, 2);
}

TEST_F(Title, ASoftKeyModeOutsideTheTableRaisesTheIndexFailureAndKeepsTheMode) {
  // Starting from mode 2 shows that the index is checked before the field is written: a call that
  // stored its argument first would leave -1 or 3 behind. Both values lie just outside the valid
  // range of 0 to 2.
  title->SetSoftKeyMode(2);
  for (int32_t mode : {-1, 3}) {
    EXPECT_THROW(title->SetSoftKeyMode(mode), rt::IndexOutOfRangeException) << mode;
    EXPECT_EQ(title->SoftKeyMode, 2);
  }
}

TEST_F(Title, TheWindowForcesTheManualRowAndAnEmptyPositionAsksForANewGame) {
  title->SetSoftKeyMode(2);
  G::MenuField10 = 1;
  G::MenuField27 = 0;
  // Ints[8] and Ints[6] hold the date codes of slot 0's autosave and manual save; -1 marks an
  // empty position.
  App().Settings->Ints[8] = -1;  // no autosave in slot 0
  App().Settings->Ints[6] = -1;
  MainScene::SelectedSlot = 0;
  title->RowSelection = 1;
  // Up would lead to the autosave row, but with no autosave the selection is held on row 1.
  Step(Key::kKeyUp);
  EXPECT_EQ(title->RowSelection, 1);
  // Left from slot 0 wraps to slot 1 instead of reaching -1.
  Step(Key::kKeyLeft);
  EXPECT_EQ(MainScene::SelectedSlot, 1);
  Step(Key::kKeyRight);
  // The update that accepts the empty position answers false and only sets MenuState; the window
  // itself comes one update later.
  EXPECT_FALSE(Step(Key::kKeySelect));
  EXPECT_EQ(G::MenuState, 21);
  // The next update opens exactly one menu window over the title.
  const int32_t scenes = ScreenManager::Instance()->get_Count();
  Step();
  ScreenManager::Instance()->ProcessPending();
  EXPECT_EQ(ScreenManager::Instance()->get_Count(), scenes + 1);
  EXPECT_TRUE(ScreenManager::Instance()->GetTop().As<PopupWindow>());
}

TEST_F(Title, DeletingASaveEmptiesItsRowAndItsFile) {
  title->SetSoftKeyMode(2);
  App().Settings->Ints[6] = 30507;
  App().SaveSettings();
  // In store 0 the settings are file 0, slot 0's manual save is file 1 and its autosave is file 3.
  vmf::SaveSlotStore::Save(0, 1, rt::ByteArray({1, 2, 3}));
  MainScene::SelectedSlot = 0;
  title->RowSelection = 1;
  title->Popup = rt::New<PopupWindow>(PopupWindow::KindChoice, 136, 144);
  // The result is set by hand as if the choice window had just been answered, so a Step without
  // keys carries out the delete.
  title->Popup->Result = 2;
  EXPECT_FALSE(Step());
  EXPECT_EQ(App().Settings->Ints[6], -1);
  EXPECT_EQ(vmf::SaveSlotStore::Load(0, 1).Length(), 0);
  EXPECT_FALSE(title->Popup);
}

// The delete writes the position's empty file where a folder of that name stands: the write fails
// while the settings beside it are written.
TEST_F(Title, AFailedDeleteKeepsTheSaveAndSaysSo) {
  // The folder is removed before use as well, so remains of an interrupted run cannot change the
  // outcome.
  const std::string root = std::string(VMF_BINARY_DIR) + "/title_failing_store";
  std::filesystem::remove_all(root);
  const rt::String persistent = engine::Application::Facts().persistentDataPath;
  engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(root);
  // The new path must be in place before the storage is set up again, because the save folder is
  // derived from it.
  vmf::SaveSlotStore::ResetStatics();
  vmf::SaveSlotStore::DefaultStorageKind = 4;
  vmf::SaveSlotStore::InitDefaultStorage();
  const std::string folder =
      vmf::FileStorage::GetFolderPath(4).ToUtf8() + "/" + vmf::SaveSlotStore::FileName(0, 1).ToUtf8();
  std::filesystem::create_directories(folder);
  App().Settings->Ints[6] = 30507;
  title->SetSoftKeyMode(2);
  MainScene::SelectedSlot = 0;
  title->RowSelection = 1;
  title->Popup = rt::New<PopupWindow>(PopupWindow::KindChoice, 136, 144);
  title->Popup->Result = 2;
  EXPECT_FALSE(Step());
  ScreenManager::Instance()->ProcessPending();
  // The row is emptied only if the file write succeeds, so the date code must be back at its old
  // value in memory.
  EXPECT_EQ(App().Settings->Ints[6], 30507);
  EXPECT_EQ(title->DateCode(0, 1), 30507);
  auto top = ScreenManager::Instance()->GetTop().As<PopupWindow>();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->Message, Text(texts::TitleDeleteFailed));
  // The settings were written again with the old date code.
  const rt::ByteArray settings = vmf::SaveSlotStore::Load(0, 0);
  // The value is spoiled in memory first, so the 30507 read afterwards can only come from the
  // stored bytes.
  App().Settings->Ints[6] = -1;
  App().Settings->Load(settings);
  EXPECT_EQ(App().Settings->Ints[6], 30507);
  // The storage kind and the data path are static; left as they are, later tests would write below
  // the folder removed here.
  vmf::SaveSlotStore::ResetStatics();
  vmf::SaveSlotStore::DefaultStorageKind = 2;
  vmf::SaveSlotStore::InitDefaultStorage();
  engine::Application::Facts().persistentDataPath = persistent;
  std::filesystem::remove_all(root);
}

// StartNamedGame has no caller: the name entry opens over the map scene and its answer names a
// new game record; a cancelled entry keeps the old name; without a device screen the failure is
// shown and no game is left.
TEST_F(Title, TheNamedStartAsksForANameOverTheMap) {
  game_test::DesktopNameEntry entry;
  auto& panel = entry.Panel();
  title->DefaultName = rt::String("Harbour");
  EXPECT_TRUE(title->StartNamedGame());
  ScreenManager::Instance()->ProcessPending();
  EXPECT_EQ(ScreenManager::Instance()->GetTop().Get(), static_cast<vmf::Scene*>(App().MapScreen.Get()));
  ASSERT_TRUE(panel.Visible());
  EXPECT_EQ(panel.FieldText(), u"Harbour");
  EXPECT_EQ(title->SoftKeyMode, 0);
  panel.Back();
  // Poll passes the panel's answer on to the title, so it has to run between the panel action and
  // the checks.
  vmf::TextInputDialog::Poll();
  EXPECT_EQ(title->DefaultName, rt::String("Harbour"));
  EXPECT_TRUE(title->StartNamedGame());
  // This name has 16 characters. The refusal leaves the panel open, so the 8 characters of the
  // next name can be confirmed without asking again.
  EXPECT_NE(panel.Confirm(u"East Harbour Bay"), 0);  // past the fourteen characters
  EXPECT_EQ(panel.Confirm(u"East Bay"), 0);
  vmf::TextInputDialog::Poll();
  ASSERT_TRUE(App().Game);
  // Only the beginning is compared with the typed text, while the game record must hold exactly
  // the same string as DefaultName.
  EXPECT_TRUE(title->DefaultName.StartsWith(rt::String("East Bay")));
  EXPECT_EQ(App().Game->Strings[0], title->DefaultName);
  panel.ResetForTests();
  vmf::EntryForm::SetCurrent(nullptr);

  ScreenManager::ResetInstance();
  ScreenManager::Instance()->Push(title);
  // The first half left a game record behind, so finding none below proves that the failure path
  // drops it. The call still answers true.
  title->Device = nullptr;
  EXPECT_TRUE(title->StartNamedGame());
  ScreenManager::Instance()->ProcessPending();
  EXPECT_FALSE(App().Game);
  auto top = ScreenManager::Instance()->GetTop().As<PopupWindow>();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->Message, Text(texts::TitleNameFailed));
}

TEST_F(Title, ADamagedSaveShowsTheLoadFailureAndTheTitleStays) {
  title->SetSoftKeyMode(2);
  // The date code is needed as well as the bytes: with -1 the window would force the manual row
  // and the load would never be tried.
  App().Settings->Ints[8] = 30507;  // an autosave in the table, damaged in the store
  vmf::SaveSlotStore::Save(0, 3, rt::ByteArray({9, 9, 9}));
  MainScene::SelectedSlot = 0;
  title->RowSelection = 0;
  EXPECT_TRUE(Step(Key::kKeySelect));
  ScreenManager::Instance()->ProcessPending();
  EXPECT_EQ(G::GameRunning, 0);
  EXPECT_FALSE(App().Game);
  auto top = ScreenManager::Instance()->GetTop().As<PopupWindow>();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->Message, Text(texts::TitleLoadFailed));
}

TEST_F(Title, ContinuingAnAutosaveLeavesTheMapSceneAloneWithTheGameRunning) {
  G::Money = 4321;
  App().SaveGame(true);  // slot 0's autosave, its date code in the settings
  // Cleared after saving, so the 4321 below must have been read from the autosave.
  G::Money = 0;
  title->SetSoftKeyMode(2);
  MainScene::SelectedSlot = 0;
  title->RowSelection = 0;
  ASSERT_NE(App().Settings->Ints[8], -1);
  EXPECT_TRUE(Step(Key::kKeySelect));
  ScreenManager::Instance()->ProcessPending();
  EXPECT_EQ(G::GameRunning, 1);
  EXPECT_EQ(G::Money, 4321);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(ScreenManager::Instance()->GetTop().Get(), static_cast<vmf::Scene*>(App().MapScreen.Get()));
}

TEST_F(Title, TheQuitQuestionsFirstOptionEndsAndATapReturns) {
  G::MenuField10 = 1;
  // The tap, -1, comes first because answer 0 finishes the title. The window reference is released
  // either way, so one answer is not handled twice.
  for (const auto& [result, ends] : {std::pair{-1, false}, std::pair{0, true}}) {
    title->Popup = PopupWindow::Show(rt::String("quit?"));
    title->Popup->Tag = MainScene::QuitTag;
    title->Popup->Result = result;
    Step();
    EXPECT_EQ(title->get_State() == vmf::Scene::kFinishing, ends) << result;
    EXPECT_FALSE(title->Popup);
  }
}

TEST_F(Title, TheRowSettingActsOnlyInThePositionWindow) {
  title->RowSelection = 0;
  // Outside mode 2 the title passes this number to its base, which throws, and the row stays
  // unchanged.
  EXPECT_ANY_THROW(title->SetSetting(0x20005, 1));  // the base has no such group
  EXPECT_EQ(title->RowSelection, 0);
  title->SetSoftKeyMode(2);
  title->SetSetting(0x20005, 1);
  EXPECT_EQ(title->RowSelection, 1);
  // The row written through 0x20005 is read back through 0x20000, so the low digits do not select
  // a different value.
  EXPECT_EQ(title->GetSetting(0x20000, 0), 1);
  title->SetSetting(0x30000, 1);
  EXPECT_EQ(G::ListCursor, 1);
}

}  // namespace
}  // namespace game
