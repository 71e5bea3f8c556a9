// The boot scene over the in-memory store and the built packs: the first run, the save summaries,
// the version floor and countdown, the version check against a loopback server, the loader's
// failures and the windows the update opens, and the title's progress fill.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/named_failure.h"
#include "engine/core/resources.h"
#include "framework/media/resource_loader.h"
#include "framework/app/config.h"
#include "framework/app/message_dialog.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/app_manager.h"
#include "game/app/boot_scene.h"
#include "game/app/main_behaviour.h"
#include "game/app/main_scene.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using G = GameMain;

// Puts each test at a first start over the built packs, with no records and the network off.
// Config, the resource folder, the import flag and the screen stack are static and outlive a test,
// so TearDown sets them back.
class Boot : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    UseResources(std::string(VMF_BUILT_DATA_DIR) + "/resources");
    // Index 0 is the network switch and index 1 the dialog switch; TearDown relies on this order.
    saved = {vmf::Config::NetworkEnabled, vmf::Config::InGameDialogs};
    url = vmf::Config::EndpointUrlA;
    AppManager::LegacyImported = false;
    // The records a first start finds: none.
    App().Settings = nullptr;
    App().Game = nullptr;
    vmf::Config::NetworkEnabled = false;
  }
  void TearDown() override {
    // Finishing joins the worker, so it comes before the folder and the settings it may still read
    // are changed. A test that has finished the scene itself sets boot to null to keep this from
    // running twice.
    if (boot) boot->OnFinish();
    UseResources("");
    vmf::Config::NetworkEnabled = saved[0];
    vmf::Config::InGameDialogs = saved[1];
    vmf::Config::EndpointUrlA = url;
    AppManager::LegacyImported = false;
    ScreenManager* stack = ScreenManager::Instance();
    stack->FinishAll();
    // Scenes told to finish leave the stack during lifecycle passes. The limit of four keeps a
    // scene that stays from hanging the run.
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    FreshRecord::TearDown();
  }
  static void UseResources(const std::string& folder) {
    // The loader is reset along with the folder so that nothing it holds from the former one is
    // carried over.
    engine::Resources::SetFolder(folder);
    vmf::ResourceLoader::ResetForTests();
  }
  // The boot scene on the stack, started, its worker run to its end.
  BootScene& Run() {
    boot = App().BootScreen;
    ScreenManager::Instance()->Push(boot);
    ScreenManager::Instance()->ProcessLifecycle();  // the stack starts it
    // Once this returns the worker is joined, so tests can read the scene and the records without
    // racing it.
    boot->WaitForLoad();
    EXPECT_FALSE(boot->Worker);
    return *boot;
  }
  // Settings saved as a earlier run left them.
  void SaveSettings(int32_t floor, int32_t countdown) {
    App().CreateSettingsRecord();
    App().Settings->Ints[game::settings_slot::kVersionStamp] = floor;
    App().Settings->Ints[game::settings_slot::kBootCountdown] = countdown;
    App().SaveSettings();
    // Dropping the record makes the next boot load the values from the store instead of finding
    // them in memory.
    App().Settings = nullptr;
  }
  // A new run: a fresh application object and record over an empty store.
  void Again() {
    // The old scene, with its worker, ends before the application object under it is replaced.
    if (boot) boot->OnFinish();
    boot = nullptr;
    ScreenManager* stack = ScreenManager::Instance();
    stack->FinishAll();
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    game_test::FreshApplication();
    game_test::InstallFixtureTables();
    Reset();
    App().Settings = nullptr;
    App().Game = nullptr;
  }
  // An int of the stored settings record.
  static int32_t SavedInt(int32_t index) {
    // Reads into a separate record, so the check sees what was stored and leaves App().Settings as
    // it is.
    const auto record = AppManager::NewSettingsFromTemplate();
    record->LoadTolerant(vmf::SaveSlotStore::Load(0, 0));
    return record->Ints[index];
  }
  rt::Ref<vmf::Scene> Top() { return ScreenManager::Instance()->GetTop(); }

  rt::Ref<BootScene> boot;
  std::array<bool, 2> saved{};
  rt::String url;
};

TEST_F(Boot, TheFirstRunReservesTheFilesAndSavesItsDefaultsByLanguage) {
  for (int32_t language : {0, 1}) {
    Again();
    // Set before the boot runs, because the money mode's default is chosen by language while the
    // first settings are made.
    vmf::Language::ForcedIndex = language;
    BootScene& b = Run();
    for (int32_t f = 0; f <= 4; ++f) EXPECT_FALSE(vmf::SaveSlotStore::Load(0, f).IsNull()) << f;
    EXPECT_EQ(App().Settings->Ints[game::settings_slot::kMoneyMode], language == 0 ? 0 : 1);
    for (int32_t entry : {1, 17, 18, 19, 20, 21, 22}) EXPECT_EQ(G::ProfileField16[entry], 1) << entry;
    EXPECT_EQ(G::ProfileField16[2], 0);
    // The reserved files are empty: their summaries stay unset rather than failing the start.
    for (int32_t d = 6; d <= 9; ++d) EXPECT_EQ(App().Settings->Ints[d], -1) << d;
    EXPECT_EQ(b.State.load(), BootScene::kStateDone);
    // Saved: a new record reads them back.
    App().Settings = nullptr;
    ASSERT_TRUE(App().LoadSettings());
    EXPECT_EQ(App().Settings->Ints[game::settings_slot::kMoneyMode], language == 0 ? 0 : 1);
    EXPECT_EQ(App().Settings->Ints[game::settings_slot::kVersionStamp], BootScene::kVersionFloor);
  }
}

TEST_F(Boot, SaveSummariesAreRepairedFromFilesThatLoadOnly) {
  App().CreateSettingsRecord();
  App().CreateGameRecord(rt::String("Harbour"));
  G::ProgressField30 = rt::String("Harbour");
  // A year has 48 weeks and a month 4, counted from 0. Week 57 is one full year plus 9 weeks, and
  // 9 is two full months plus 1, hence year 2, month 3, week 2.
  G::Week = 48 + 4 * 2 + 1;  // year 2, month 3, week 2
  G::Money = 4321;
  AppManager::CurrentSlot = 0;
  App().SaveGame(false);  // file 1
  // Clears the date and name of file 1's summary, so the values expected below can only come from
  // the boot reading the save.
  App().Settings->Ints[6] = -1;
  App().Settings->Strings[2] = rt::String::Empty();
  App().Settings->Ints[7] = -1;  // file 2: damaged
  // Three bytes are no game record: loading them fails, and the summary has to stay at -1 without
  // stopping the boot.
  vmf::SaveSlotStore::Save(0, 2, rt::ByteArray({1, 2, 3}));
  App().Settings->Ints[8] = 20010101;  // set: file 3 is not read
  App().Settings->Strings[6] = rt::String("kept");
  // Stores the edited summaries before both records are dropped; the boot sees only what is in the
  // store.
  App().SaveSettings();
  App().Settings = nullptr;
  App().Game = nullptr;

  Run();
  const auto& s = *App().Settings;
  // The date is packed as year, month and week in decimal places: 20000 + 300 + 2 = 20302.
  EXPECT_EQ(s.Ints[6], 2 * 10000 + 3 * 100 + 2);
  EXPECT_EQ(s.Strings[4].ToUtf8(), "4321");
  EXPECT_EQ(s.Strings[2].ToUtf8(), "Harbour");
  EXPECT_EQ(s.Ints[7], -1);
  EXPECT_EQ(s.Ints[8], 20010101);
  EXPECT_EQ(s.Strings[6].ToUtf8(), "kept");
  App().Settings = nullptr;
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Ints[6], 20302);  // saved
}

TEST_F(Boot, TheFloorAndTheCountdownDecideTheVersionCheck) {
  vmf::testing::LoopbackHttpServer server;
  server.Answer(200, game_test::ReadFixture("version_reply_216.txt"));
  vmf::Config::EndpointUrlA = rt::String(server.Url("").c_str());
  struct Case {
    int32_t floor, countdown;
    bool network;
    int32_t floorAfter, countdownAfter;
    bool fetched;
  };
  // A stamp below 216 is raised to it and a higher one is kept. Each start takes one off the
  // countdown, not going below 0, and a fetch needs both 0 and the network. So 1 falls to 0,
  // fetches and goes back to 30; 2 falls to 1 and waits; with the network off, 1 falls to 0 and
  // stays there.
  for (const Case& c : {Case{100, 5, true, 216, 4, false}, Case{300, 1, false, 300, 0, false},
                        Case{216, 1, true, 216, 30, true}, Case{216, 0, true, 216, 30, true},
                        Case{216, 2, true, 216, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.floor) + " " + std::to_string(c.countdown) + " " + std::to_string(c.network));
    Again();
    vmf::Config::NetworkEnabled = c.network;
    // Has to follow Again, which empties the store, and precede Run, which reads these values.
    SaveSettings(c.floor, c.countdown);
    BootScene& b = Run();
    EXPECT_EQ(b.State.load(), BootScene::kStateDone);
    EXPECT_EQ(App().Settings->Ints[game::settings_slot::kVersionStamp], c.floorAfter);
    EXPECT_EQ(App().Settings->Ints[game::settings_slot::kBootCountdown], c.countdownAfter);
    // VersionText stays null unless a reply was fetched, so it tells whether the server was asked.
    EXPECT_EQ(!b.VersionText.IsNull(), c.fetched);
    App().Settings = nullptr;
    ASSERT_TRUE(App().LoadSettings());
    EXPECT_EQ(App().Settings->Ints[game::settings_slot::kBootCountdown], c.countdownAfter);  // saved before the packs load
  }
}

TEST_F(Boot, TheServersVersionLeadsToTheTitleOrToTheNotice) {
  vmf::testing::LoopbackHttpServer server;
  vmf::Config::EndpointUrlA = rt::String(server.Url("").c_str());
  vmf::Config::NetworkEnabled = true;
  struct Case {
    const char* reply;
    bool notice;
  };
  // 216 and below, and replies that cannot be read, go on to the title.
  for (const Case& c : {Case{"version_reply_216.txt", false}, Case{"version_reply_217.txt", true},
                        Case{"OK\nno second line", false}, Case{"OK\nname\nnot a number\n", false},
                        Case{"OK", false}}) {
    SCOPED_TRACE(c.reply);
    // A reply whose name starts with version_ is a fixture file to read; the others are the body
    // itself.
    const std::string body = std::string(c.reply).rfind("version_", 0) == 0 ? game_test::ReadFixture(c.reply) : c.reply;
    server.Answer(200, body);
    Again();
    // A countdown of 1 reaches 0 during this boot, which makes the version check due.
    SaveSettings(216, 1);
    BootScene& b = Run();
    ASSERT_EQ(b.State.load(), BootScene::kStateDone);
    // The worker only fetches and loads; what follows from the server's version is decided here,
    // in the first update.
    EXPECT_TRUE(b.Update());
    if (c.notice) {
      EXPECT_EQ(b.State.load(), BootScene::kStateNotice);
      // Left at 1 instead of 30, so the very next start counts down to 0 and asks the server
      // again.
      EXPECT_EQ(App().Settings->Ints[game::settings_slot::kBootCountdown], 1);
      EXPECT_EQ(SavedInt(4), 1);
      const auto window = Top().As<PopupWindow>();
      ASSERT_TRUE(window);
      EXPECT_EQ(window->Message, Text(texts::BootNewVersionNotice));
      EXPECT_EQ(window->Kind, 1);
      // Closed: the next update ends the run.
      window->Finish();
      ScreenManager::Instance()->ProcessLifecycle();
      EXPECT_TRUE(b.Update());
      EXPECT_EQ(b.get_State(), vmf::Scene::kFinishing);
    } else {
      EXPECT_EQ(b.State.load(), BootScene::kStateDone);
      // A full countdown again: with the network on, the thirtieth start from here is the next to
      // ask.
      EXPECT_EQ(App().Settings->Ints[game::settings_slot::kBootCountdown], 30);
      ScreenManager::Instance()->ProcessLifecycle();
      EXPECT_EQ(Top().Get(), App().MainScreen.Get());
    }
  }
}

TEST_F(Boot, AFailedFetchEndsInTheErrorStateWithThePoolsText) {
  vmf::testing::LoopbackHttpServer server;
  vmf::Config::EndpointUrlA = rt::String(server.Url("").c_str());
  vmf::Config::NetworkEnabled = true;
  server.Answer(500, "broken");
  SaveSettings(216, 1);
  BootScene& b = Run();
  EXPECT_EQ(b.State.load(), BootScene::kStateFailed);
  EXPECT_FALSE(rt::String::IsNullOrEmpty(b.ErrorText));
  EXPECT_EQ(b.ErrorText, AppManager::LastErrorText());
  EXPECT_TRUE(b.Error);
  EXPECT_FALSE(App().GlyphPack);  // the packs were not loaded
  // The countdown is not refilled after a failed fetch. It stays at 0, so the next start tries
  // again instead of waiting thirty runs.
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kBootCountdown], 0);
}

// The built resources copied, one archive missing or damaged.
class BrokenPack : public Boot {
 protected:
  // Works on a copy in the temporary folder, so the built packs that other tests read stay whole.
  // The loader is pointed at the copy last, once the archive is gone or spoiled.
  void Prepare(const char* archive, bool remove) {
    const fs::path from = fs::path(VMF_BUILT_DATA_DIR) / "resources";
    const fs::path to = folder.path() / "resources";
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
    fs::copy(from / "sound", to / "sound", fs::copy_options::recursive);
    if (fs::exists(from / "resource_index.txt")) fs::copy_file(from / "resource_index.txt", to / "resource_index.txt",
                                                               fs::copy_options::overwrite_existing);
    if (remove) {
      fs::remove(to / archive);
    } else {
      // The file still exists and opens, but its whole content is replaced, so the failure comes
      // from reading it as an archive.
      std::ofstream(to / archive, std::ios::binary | std::ios::trunc) << "not an archive";
    }
    UseResources((folder.path() / "resources").string());
  }
  vmf_test::TempFolder folder;
};

TEST_F(BrokenPack, AMissingOrDamagedArchiveEndsInTheErrorStateAndClearsStoreOne) {
  struct Case {
    const char* archive;
    bool remove;
  };
  for (const Case& c : {Case{"pack07.vpk", true}, Case{"pack09.vpk", false}, Case{"sound.vpk", true}}) {
    SCOPED_TRACE(c.archive);
    Again();
    Prepare(c.archive, c.remove);
    SaveSettings(216, 5);
    App().CreateSettingsRecord();
    App().Settings->Ints[game::settings_slot::kFlags] = 3;
    App().SaveSettings();
    App().Settings = nullptr;
    // Marker bytes in store 1, to show whether the failed load cleared that store.
    vmf::SaveSlotStore::Save(1, 1, rt::ByteArray({9, 9}));
    BootScene& b = Run();
    EXPECT_EQ(b.State.load(), BootScene::kStateFailed);
    EXPECT_EQ(b.ErrorText, Text(texts::BootErrorText));
    EXPECT_TRUE(b.Error);
    const rt::ByteArray kept = vmf::SaveSlotStore::Load(1, 1);
    // Either outcome passes, no file or one with other content, as long as the marker is gone.
    EXPECT_TRUE(kept.IsNull() || kept.ToVector() != std::vector<uint8_t>({9, 9}));
    // Of the two bits set in 3, the failure clears the lowest and keeps the other, which leaves 2.
    EXPECT_EQ(App().Settings->Ints[game::settings_slot::kFlags], 2);
    // The glyph pack loaded first: the error is shown in a window, and once it is closed every
    // scene finishes.
    ASSERT_TRUE(App().GlyphPack);
    EXPECT_TRUE(b.Update());
    const auto window = Top().As<PopupWindow>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Message, b.ErrorText);
    window->Finish();
    ScreenManager::Instance()->ProcessLifecycle();
    EXPECT_TRUE(b.Update());
    EXPECT_EQ(b.get_State(), vmf::Scene::kFinishing);
    // The next case copies the resources again, and copy_file without an overwrite option fails on
    // a file that already exists.
    fs::remove_all(folder.path() / "resources");
  }
}

TEST_F(BrokenPack, WithoutTheGlyphPackTheErrorIsADialog) {
  Prepare("glyph.vpk", true);
  vmf::Config::InGameDialogs = true;
  // Empties any failure named earlier, so the one taken after the update belongs to this boot.
  engine::TakeNamedFailure();
  BootScene& b = Run();
  ASSERT_EQ(b.State.load(), BootScene::kStateFailed);
  EXPECT_FALSE(App().GlyphPack);
  // With no glyph pack a single update both raises the dialog and finishes the scene; the window
  // of the test above needs a second update after it is closed.
  EXPECT_TRUE(b.Update());
  // The run ends as a failure: the program's exit status is 1.
  const std::string ended = engine::TakeNamedFailure();
  // Tests for the prefix only, since what follows the colon depends on the failure.
  EXPECT_EQ(ended.rfind("the game's data could not be loaded: ", 0), 0u) << ended;
  const rt::Ref<vmf::MessageDialog> dialog = vmf::MessageDialog::get_Current();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->get_Message(), b.ErrorText);
  EXPECT_EQ(dialog->get_Title(), Text(texts::BootErrorTitle));
  EXPECT_FALSE(Top().As<PopupWindow>());
  EXPECT_EQ(b.get_State(), vmf::Scene::kFinishing);
}

TEST_F(Boot, AnImportedSaveShowsTheNoticeOverTheEndingStack) {
  AppManager::LegacyImported = true;
  BootScene& b = Run();
  ASSERT_EQ(b.State.load(), BootScene::kStateDone);
  EXPECT_TRUE(b.Update());
  const auto window = Top().As<PopupWindow>();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Message, Text(texts::BootImportedNotice));
  EXPECT_EQ(b.get_State(), vmf::Scene::kFinishing);
  // The window must not finish together with the scenes below it, or the notice would vanish
  // before it could be read.
  EXPECT_NE(window->get_State(), vmf::Scene::kFinishing);
  EXPECT_EQ(b.Popup.Get(), window.Get());
}

TEST_F(Boot, TheLoaderFillsThePacksAndCountsToItsTotal) {
  BootScene& b = Run();
  ASSERT_EQ(b.State.load(), BootScene::kStateDone);
  EXPECT_EQ(b.ProgressTotal.load(), BootScene::kResourceTotal);
  // A literal count of loading steps: a change in what the loader reads has to be matched here.
  EXPECT_EQ(b.ProgressDone.load(), 210);
  EXPECT_FALSE(App().ResourcePack2);  // not the loader's
  for (const auto* pack : {&App().GlyphPack, &App().ResourcePack3, &App().ResourcePack7, &App().ResourcePack13,
                           &App().SoundPack})
    EXPECT_TRUE(*pack);
  EXPECT_TRUE(G::PanelSheet);
  EXPECT_TRUE(G::KindImages[83]);
  EXPECT_TRUE(G::BadgeSheet);
  EXPECT_TRUE(G::SeasonalImages[0]);
  EXPECT_TRUE(G::SeasonalImages[5]);
  EXPECT_EQ(App().SoundPack->GetResources()[0]->GetLoopCount(), -1);
  EXPECT_TRUE(G::ImagesField19);  // the title image, until the finish
  // Any of the four variants, 0 to 3, is accepted, so the test does not depend on which one was
  // picked.
  EXPECT_GE(G::TitleVariant, 0);
  EXPECT_LE(G::TitleVariant, 3);
  EXPECT_EQ(b.ToString().ToUtf8(), "BootScene state 5");
  EXPECT_TRUE(b.OnFinish());
  EXPECT_FALSE(b.TitlePack);
  EXPECT_FALSE(G::ImagesField19);
  // Already finished above; TearDown would otherwise call OnFinish a second time.
  boot = nullptr;
}

TEST_F(Boot, TheWorkerIsJoinedAtTheFinish) {
  boot = App().BootScreen;
  ScreenManager::Instance()->Push(boot);
  ScreenManager::Instance()->ProcessLifecycle();
  // The worker is held until it is joined, so this is true even if loading has already ended.
  // WaitForLoad is left out on purpose: the joining is up to OnFinish.
  EXPECT_TRUE(boot->Worker);
  EXPECT_TRUE(boot->OnFinish());  // waits for the worker to end
  EXPECT_FALSE(boot->Worker);
  // Loading may end well or badly here; what counts is that no state in between is left, which
  // shows that OnFinish waited.
  EXPECT_TRUE(boot->State.load() == BootScene::kStateDone || boot->State.load() == BootScene::kStateFailed);
  boot = nullptr;
}

// A data folder without room: the boot's rewrite of the settings fails, the player reads that and
// which folder, the run is to end as a named failure, and the settings file is the one it was.
TEST_F(Boot, ASettingsRewriteWithoutRoomIsNamedWithItsFolderAndKeepsTheFile) {
  vmf_test::TempFolder home{"vmf_boot_full"};
  const rt::String savedPath = engine::Application::Facts().persistentDataPath;
  const rt::String folder = rt::String::FromUtf8(home.path().string());
  // Points the store at files in the temporary folder. It is called again after each Again, which
  // starts over with a fresh application and store.
  const auto useFolder = [&] {
    engine::Application::Facts().persistentDataPath = folder;
    vmf::SaveSlotStore::DefaultStorageKind = 4;
    vmf::SaveSlotStore::InitDefaultStorage();
  };
  useFolder();
  SaveSettings(216, 5);
  Run();  // a start with room: the earlier builds' data is looked for once, and the countdown runs
  Again();
  useFolder();
  // The boot saves the lowered countdown on each start, so the runs below do try to replace these
  // bytes.
  const rt::ByteArray before = vmf::SaveSlotStore::Load(0, 0);
  engine::TakeNamedFailure();
  struct Case {
    const char* system;
    rt::String text;
    const char* named;
  };
  const Case cases[] = {
      {"No space left on device", Text(texts::BootSettingsNoRoomText), "no room to write the settings in the data folder "},
      {"Input/output error", Text(texts::BootSettingsUnwritableText), "cannot write the settings in the data folder "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    const std::string system = c.system;
    // Throws in place of the write. The two cases differ only in the system's text at the end of
    // the message, so that text is what the boot's choice of wording rests on. Installed after the
    // setup has done its own saving.
    engine::Files::SetWriteHookForTests([system](const std::string& temp) {
      throw rt::IOException(rt::String::FromUtf8("cannot write '" + temp + "': " + system));
    });
    BootScene& b = Run();
    // Removed right after the boot, since Again and useFolder must be able to write.
    engine::Files::SetWriteHookForTests(nullptr);
    EXPECT_EQ(b.State.load(), BootScene::kStateFailed);
    EXPECT_EQ(b.ErrorText, c.text + folder);
    const std::string named = engine::TakeNamedFailure();
    EXPECT_EQ(named.rfind(c.named + home.path().string() + ": ", 0), 0u) << named;
    EXPECT_NE(named.find(c.system), std::string::npos) << named;
    const rt::ByteArray after = vmf::SaveSlotStore::Load(0, 0);
    // Compares the bytes themselves: a failed rewrite has to leave the earlier file whole, not cut
    // short or emptied.
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.end()), std::vector<uint8_t>(before.begin(), before.end()));
    Again();
    useFolder();
  }
  // The path is static, so it is put back before a fresh application is made for the tests that
  // follow.
  engine::Application::Facts().persistentDataPath = savedPath;
  game_test::FreshApplication();
}

TEST(BootTitle, TheProgressFillIsCappedAndEmptyForNoTotal) {
  struct Case {
    int32_t done, total, fill;
  };
  // The full bar is 80 wide and fractions are dropped: 209 of 210 gives 79.6, hence 79, so the bar
  // is not full before the last step. 300 of 210 would give 114 and is capped at 80. A total of 0
  // gives 0 instead of a division by zero.
  for (const Case& c : {Case{0, 0, 0}, Case{5, 0, 0}, Case{0, 1, 0}, Case{1, 1, 80}, Case{105, 210, 40},
                        Case{209, 210, 79}, Case{300, 210, 80}})
    EXPECT_EQ(BootScene::ProgressFill(c.done, c.total), c.fill) << c.done << "/" << c.total;
}

}  // namespace
}  // namespace game
