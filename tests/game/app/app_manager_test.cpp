// The application object: the singleton and its start-up, the save key, the scene-stack helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/application.h"
#include "framework/app/config.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "game/app/app_manager.h"
#include "game/app/boot_scene.h"
#include "game/app/main_scene.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

// Cases here change static switches and the shared scene stack, so the fixture puts both back
// before the base class tears down its record.
class Application : public game_test::FreshRecord {
 protected:
  void TearDown() override {
    vmf::Config::DebugMode = debug;
    vmf::Config::TransferOption = transfer;
    EmptyStack();
    FreshRecord::TearDown();
  }
  static void EmptyStack() {
    ScreenManager* stack = ScreenManager::Instance();
    stack->FinishAll();
    // Finished scenes leave the stack in ProcessLifecycle, which may take several passes. The
    // limit of 4 ends the loop even if a scene never goes.
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
  }
  // Read when the fixture is constructed, before a case can change the switches, so TearDown
  // restores the values found at the start.
  bool debug = vmf::Config::DebugMode, transfer = vmf::Config::TransferOption;
};

TEST_F(Application, TheObjectIsStoredBeforeItsStartAndStartsOnce) {
  game_test::FreshApplication();
  const rt::Ref<AppManager> app = AppManager::Instance();
  // The map scene's constructor asked for the object while it was being started.
  EXPECT_EQ(GameMain::AppRef.Get(), app.Get());
  // These stop the case when a scene is null, since the ids are read through the pointers next.
  ASSERT_TRUE(app->BootScreen);
  ASSERT_TRUE(app->MainScreen);
  ASSERT_TRUE(app->MapScreen);
  EXPECT_EQ(app->BootScreen->get_Id(), 0);
  EXPECT_EQ(app->MainScreen->get_Id(), 1);
  EXPECT_EQ(app->MapScreen->get_Id(), 2);
  // Holding a reference keeps the first scene alive, so a new one could not take its address and
  // pass the comparison below.
  const rt::Ref<BootScene> boot = app->BootScreen;
  EXPECT_EQ(AppManager::Instance().Get(), app.Get());
  app->Init();
  EXPECT_EQ(app->BootScreen.Get(), boot.Get());  // no second start
  EXPECT_EQ(app->WorkInts.Length(), 5);
  EXPECT_EQ(app->LayoutScratch.Length(), 2);
  EXPECT_EQ(AppManager::Texts.Length(), 13);
  EXPECT_EQ(AppManager::Texts[0], rt::String::Empty());
  EXPECT_TRUE(app->Settings.IsNull());  // the boot scene makes the records
  EXPECT_TRUE(vmf::SaveSlotStore::GetHandler());
  // Store 1 uses fixed file names after start-up, not numbered generation files.
  EXPECT_EQ(vmf::SaveSlotStore::FileName(1, 4), rt::String("sound.dat"));
}

TEST_F(Application, TheDensityTableIsLeftOutOnlyInDebugWithoutTheSwitch) {
  for (bool d : {false, true})
    for (bool t : {false, true}) {
      vmf::Config::DebugMode = d;
      vmf::Config::TransferOption = t;
      // The table is handed over during start-up, so each combination needs a new application
      // after the switches are set.
      game_test::FreshApplication();
      AppManager::Instance();
      const rt::Array<int64_t> table = vmf::ResourceLoader::get_DensityTable();
      // Of the four combinations just debug on with transfer off gives no table.
      EXPECT_EQ(table.IsNull(), d && !t) << d << t;
      if (!table.IsNull()) {
        EXPECT_EQ(table.Length(), 32);
        EXPECT_FALSE(table == AppManager::DensityTable());  // a copy
      }
    }
}

TEST_F(Application, TheSaveKeyIsTheSettingsFilesWordsLowByteFirst) {
  const rt::ByteArray file = vmf::ScrambleKeyFile::ReadSaveKey();
  ASSERT_EQ(file.Length(), 16);
  // Without a holder the next call has to make one and fill it from the key file.
  AppManager::KeyHolder = nullptr;
  AppManager::GetResourceKeys();
  EXPECT_EQ(vmf::XorScrambler::CurrentKey().ToVector(), file.ToVector());
  ASSERT_TRUE(AppManager::KeyHolder);
  const rt::Ref<KeyBytes> holder = AppManager::KeyHolder;
  AppManager::GetResourceKeys();
  EXPECT_EQ(AppManager::KeyHolder.Get(), holder.Get());  // an existing holder stays
  EXPECT_EQ(holder->Bytes.ToVector(), file.ToVector());
}

TEST_F(Application, ModalPopupsAreClosedFromTheTopAndTheRestStays) {
  // Scenes left on the shared stack would make the first IsTopScene check fail: null counts as the
  // top scene just when the stack is empty.
  EmptyStack();
  EXPECT_TRUE(AppManager::IsTopScene(nullptr));
  ScreenManager* stack = ScreenManager::Instance();
  auto map = rt::New<MainScene>();
  auto modalA = rt::New<PopupWindow>(PopupWindow::KindButtonsTwo);
  auto plain = rt::New<PopupWindow>(PopupWindow::KindMessage);
  auto modalB = rt::New<PopupWindow>(PopupWindow::KindButtonsFive);
  // From the bottom: map, modalA, plain, modalB. The plain popup between the two modal ones shows
  // that closing does not stop at the first popup it has to leave alone.
  for (const auto& s : std::vector<rt::Ref<vmf::Scene>>{map, modalA, plain, modalB}) stack->Push(s);
  EXPECT_FALSE(AppManager::IsTopScene(nullptr));
  EXPECT_TRUE(AppManager::IsTopScene(modalB));
  EXPECT_FALSE(AppManager::IsTopScene(map));
  EXPECT_TRUE(App().CloseModalPopups());
  // Closing marks a popup as finishing. The scenes leave the stack later, when the lifecycle is
  // processed.
  EXPECT_EQ(modalA->get_State(), vmf::Scene::kFinishing);
  EXPECT_EQ(modalB->get_State(), vmf::Scene::kFinishing);
  EXPECT_NE(plain->get_State(), vmf::Scene::kFinishing);
  EXPECT_NE(map->get_State(), vmf::Scene::kFinishing);
}

TEST_F(Application, ClearingDownloadedDataClearsItsFlagAndSavesTheSettings) {
  // 3 has the two lowest bits set. Clearing the download flag, bit 0, leaves 2, so the other flag
  // must survive.
  App().Settings->Ints[game::settings_slot::kFlags] = 3;
  App().ClearDownloadedData();
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kFlags], 2);
  // A new record replaces the one in memory, so the 2 below can come just from the saved file.
  App().CreateSettingsRecord();
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kFlags], 2);
}

// Store 1 as Init leaves it (its fixed names): its files in the save folder go, the saves stay.
TEST_F(Application, ClearingDownloadedDataDeletesTheFilesOfStoreOne) {
  vmf_test::TempFolder home{"vmf_clear_store_one"};
  const rt::String savedPath = engine::Application::Facts().persistentDataPath;
  // The path must change before InitDefaultStorage, so that the saves go to the temporary folder.
  engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(home.path().string());
  vmf::SaveSlotStore::DefaultStorageKind = 4;
  vmf::SaveSlotStore::InitDefaultStorage();
  // With no fixed names store 1 writes a generation file, 1000, which the deletion must find even
  // after the names are back.
  vmf::SaveSlotStore::SetFixedNames(rt::Array<rt::String>());
  vmf::SaveSlotStore::Save(1, 0, rt::ByteArray({1, 2, 3}));
  vmf::SaveSlotStore::Save(0, 0, rt::ByteArray({4}));
  vmf::SaveSlotStore::SetFixedNames(AppManager::ShippedNameLists()[1]);
  const std::filesystem::path saves = home.path() / "saves";
  // The unnamed stream closes at the end of the statement, so the file is written and released
  // before the deletion.
  std::ofstream(saves / "language.dat") << "downloaded";
  App().ClearDownloadedData();
  EXPECT_FALSE(std::filesystem::exists(saves / "1000"));
  EXPECT_FALSE(std::filesystem::exists(saves / "language.dat"));
  // Store 0 holds the player's saves and must not be touched.
  EXPECT_TRUE(std::filesystem::exists(saves / "0000"));
  // The old path comes back before the new application starts, as the temporary folder goes away
  // at the end of the case.
  engine::Application::Facts().persistentDataPath = savedPath;
  game_test::FreshApplication();
}

// The deletion of store 1 fails on a file that passes for one of its generations but names a
// path outside the save folder: the settings are saved all the same, then the failure passes on.
TEST_F(Application, AFailedDeletionStillSavesTheSettingsThenPassesTheFailureOn) {
  vmf_test::TempFolder home{"vmf_clear_downloads"};
  const rt::String savedPath = engine::Application::Facts().persistentDataPath;
  engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(home.path().string());
  vmf::SaveSlotStore::DefaultStorageKind = 4;
  vmf::SaveSlotStore::InitDefaultStorage();
  vmf::SaveSlotStore::SetFixedNames(rt::Array<rt::String>());  // store 1 as generation files
  vmf::SaveSlotStore::Save(1, 0, rt::ByteArray({1, 2, 3}));
  std::ofstream(home.path() / "saves" / "11.:") << "stray";
  App().Settings->Ints[game::settings_slot::kFlags] = 3;
  // The exception reaches the caller, and the settings loaded from disk below show that saving was
  // not skipped because of it.
  EXPECT_THROW(App().ClearDownloadedData(), rt::ArgumentException);
  App().CreateSettingsRecord();
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kFlags], 2);
  engine::Application::Facts().persistentDataPath = savedPath;
  game_test::FreshApplication();
}

}  // namespace
}  // namespace game
