// The main behaviour: the frame's pass and its frame rate, the failure paths, the stored language
// pack and the task run with a pack released.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/message_box.h"
#include "engine/core/named_failure.h"
#include "engine/core/run_log.h"
#include "engine/core/time.h"
#include "framework/app/config.h"
#include "framework/app/storage_exception.h"
#include "framework/input/device_screen.h"
#include "framework/storage/save_slot_store.h"
#include "framework/text/language.h"
#include "game/app/main_behaviour.h"
#include "game/app/main_scene.h"
#include "game/app/screen_manager.h"
#include "framework/net/http_request_pool.h"
#include "game/app/settings_slots.h"
#include "game/save/data_transfer_screen.h"
#include "game/state/state_text.h"
#include "tests/game/support/fresh_record.h"
#include "tools/archive_writer/archive_writer.h"

namespace game {
namespace {

// A scene with its own frame rate (or none) that sees the stack's rate in its update, or fails.
class ProbeScene : public MainScene {
 public:
  explicit ProbeScene(int32_t rate) { SetFrameRates(rate, -1, false); }
  // The screen base's start only: the probe needs no title pack.
  bool Start() override {
    GameScreenBase::Start();
    return true;
  }
  bool Update() override {
    seen = ScreenManager::Instance()->GetFrameRate();
    if (failure == 1) throw std::runtime_error("probe failed");
    if (failure == 2) throw vmf::StorageException(1, "write failed", "disk full");
    return true;
  }
  int32_t seen = 0;
  int32_t failure = 0;
};

class Main : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    core = rt::New<MainBehaviour>();
    // Not the process's core: without one the stack runs every pass at once on this thread.
    vmf::AppCore::SetInstance(nullptr);
    ScreenManager::ResetInstance();  // a stack that emptied under a core stops taking scenes
    engine::TakeNamedFailure();
  }
  void TearDown() override {
    vmf::Config::HighFrameRate = high;
    vmf::Config::FastForwardKey = fast;
    vmf::Config::SlowMotionKey = slow;
    EmptyStack();
    vmf::AppCore::SetInstance(nullptr);
    engine::MessageBox::ClearAnswers();
    FreshRecord::TearDown();
  }
  static void EmptyStack() {
    ScreenManager* stack = ScreenManager::Instance();
    stack->FinishAll();
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
  }
  static void Hold(int32_t mask, bool down) {
    const rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
    if (down)
      screen->PressKey(mask, true);
    else
      screen->ReleaseKey(mask);
    screen->PollInput();
  }
  rt::Ref<ProbeScene> Top(int32_t rate) {
    auto scene = rt::New<ProbeScene>(rate);
    ScreenManager::Instance()->Push(scene);
    return scene;
  }
  rt::Ref<MainBehaviour> core;
  bool high = vmf::Config::HighFrameRate, fast = vmf::Config::FastForwardKey, slow = vmf::Config::SlowMotionKey;
};

TEST_F(Main, TheSwitchesSetTheFramesRateButThePassAlwaysSeesTwenty) {
  struct Case {
    bool high, fast, slow;
    int32_t held;
    int32_t ownRate;
    int32_t target;
  };
  const Case cases[] = {
      {false, false, false, 0, -1, 20},         {true, false, false, 0, -1, 120},
      {false, true, false, 0x10, -1, 400},      {true, true, false, 0x10, -1, 400},
      {true, true, true, 0x410, -1, 2},         {false, false, true, 0x400, -1, 2},
      {false, true, false, 0, -1, 20},          {false, false, true, 0x10, -1, 20},
      {true, true, true, 0x410, 30, 30},        {false, false, false, 0, 45, 45},
  };
  for (const Case& c : cases) {
    ScreenManager::ResetInstance();
    const rt::Ref<ProbeScene> scene = Top(c.ownRate);
    vmf::Config::HighFrameRate = c.high;
    vmf::Config::FastForwardKey = c.fast;
    vmf::Config::SlowMotionKey = c.slow;
    Hold(0x410, false);
    for (int32_t i = 0; i < 3; ++i) {
      if (c.held) Hold(c.held, true);  // held through the pass's input frame
      core->RunPass();
    }
    EXPECT_EQ(engine::Time::TargetFrameRate(), c.target) << c.high << c.fast << c.slow << " " << c.held;
    EXPECT_EQ(engine::Time::VSyncCount(), 0);
    EXPECT_EQ(scene->seen, c.ownRate == -1 ? 20 : c.ownRate);
    Hold(0x410, false);
  }
  EXPECT_EQ(engine::TakeNamedFailure(), "");  // passes that fail nothing end nothing
}

TEST_F(Main, TheCrashNoteKeepsItsLast1024Units) {
  const std::string japanese = "港";
  struct Case {
    int32_t noteLength;
    int32_t expected;
  };
  // The note, the failure "x", the separator and an empty scene list.
  const int32_t extra = 1 + static_cast<int32_t>(std::string(MainBehaviour::kCrashNoteSeparator).size());
  const Case cases[] = {{1024 - extra, 1024}, {1025 - extra, 1024}, {10, 10 + extra}, {2000, 1024}};
  for (const Case& c : cases) {
    rt::String note = rt::String::Empty();
    for (int32_t i = 0; i < c.noteLength; ++i) note = note + (i % 2 ? rt::String("a") : rt::String(japanese.c_str()));
    const rt::String out = MainBehaviour::AppendCrashNote(note, "x", rt::String::Empty());
    EXPECT_EQ(out.Length(), c.expected) << c.noteLength;
    EXPECT_TRUE(out.EndsWith(rt::String("x") + MainBehaviour::kCrashNoteSeparator));
  }
}

TEST_F(Main, AFailingSceneLeavesANoteShowsTheDialogAndFinishesEverything) {
  const rt::Ref<ProbeScene> scene = Top(-1);
  scene->failure = 1;
  engine::RunLog::Clear();
  core->RunPass();
  core->RunPass();
  EXPECT_EQ(scene->get_State(), vmf::Scene::kFinishing);
  const rt::String note = App().Settings->Strings[game::settings_slot::kCrashNotes];
  EXPECT_NE(note.IndexOf("probe failed"), -1) << note.ToUtf8();
  EXPECT_NE(note.IndexOf("game.MainScene"), -1) << note.ToUtf8();
  App().CreateSettingsRecord();
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Strings[game::settings_slot::kCrashNotes], note);  // saved
  bool dialog = false;
  for (const std::string& line : engine::RunLog::Lines())
    dialog = dialog || line.find(Text(texts::CrashDialogText).ToUtf8()) != std::string::npos;
  EXPECT_TRUE(dialog);
  // The program's exit status follows: the run ended on a failure, named in one line.
  const std::string ended = engine::TakeNamedFailure();
  EXPECT_EQ(ended.rfind("the game failed and had to close: ", 0), 0u) << ended;
  EXPECT_NE(ended.find("probe failed"), std::string::npos) << ended;

  // Without a game record there is no note.
  ScreenManager::ResetInstance();
  App().Game = nullptr;
  App().Settings->Strings[game::settings_slot::kCrashNotes] = rt::String::Empty();
  Top(-1);
  ScreenManager::Instance()->ProcessLifecycle();
  core->OnCrash(std::make_exception_ptr(std::runtime_error("probe failed")));
  EXPECT_EQ(App().Settings->Strings[game::settings_slot::kCrashNotes], rt::String::Empty());
  // With no failed request in the pool the text is the failure's alone.
  vmf::HttpRequestPool::ResetForTests();
  const rt::Ref<DataTransferScreen> report = DataTransferScreen::ctorWithReport("why");
  EXPECT_EQ(report->get_Id(), 3);
  EXPECT_EQ(report->ErrorText, rt::String("why"));
}

// The crash dialog resets the input when it closes, so the key is the one held when it failed.
TEST_F(Main, KeyElevenHeldAtACrashOpensTheTransferScreenWithTheFailure) {
  for (const bool held : {false, true}) {
    EmptyStack();
    ScreenManager::ResetInstance();
    const rt::Ref<ProbeScene> scene = Top(-1);
    ScreenManager::Instance()->ProcessLifecycle();  // started: the keys are the scene's
    if (held) Hold(0x800, true);
    core->OnCrash(std::make_exception_ptr(std::runtime_error("probe failed")));
    if (held) Hold(0x800, false);
    rt::Ref<DataTransferScreen> transfer;
    for (const auto& s : ScreenManager::Instance()->Snapshot())
      if (s->get_Id() == 3) transfer = s.As<DataTransferScreen>();
    EXPECT_EQ(scene->get_State(), vmf::Scene::kFinishing) << held;
    ASSERT_EQ(transfer.IsNull(), !held);
    if (held) {
      EXPECT_NE(transfer->ErrorText.IndexOf("probe failed"), -1) << transfer->ErrorText.ToUtf8();
      EXPECT_NE(transfer->get_State(), vmf::Scene::kFinishing);  // pushed after everything was finished
    }
  }
}

TEST_F(Main, AStorageFailureShowsItsDetailAndEndsTheRunOnAnEmptyStack) {
  const rt::Ref<ProbeScene> scene = Top(-1);
  scene->failure = 2;
  engine::RunLog::Clear();
  core->RunPass();
  EXPECT_EQ(scene->get_State(), vmf::Scene::kFinishing);
  bool detail = false;
  for (const std::string& line : engine::RunLog::Lines()) detail = detail || line.find("disk full") != std::string::npos;
  EXPECT_TRUE(detail);
  EXPECT_EQ(App().Settings->Strings[game::settings_slot::kCrashNotes], rt::String::Empty());  // no crash note
  const std::string ended = engine::TakeNamedFailure();
  EXPECT_NE(ended.find("disk full"), std::string::npos) << ended;
  EXPECT_EQ(ended.find('\n'), std::string::npos);

  // A frame whose stack is empty after the dialog shuts the core down.
  ScreenManager::ResetInstance();
  core->OnStorageFailure("gone");
  EXPECT_TRUE(core->get_IsShutDown());
}

TEST_F(Main, TheStoredLanguagePackReachesTheLanguagesSplitAndUnescaped) {
  vmf::Language::SetSelectedPacks(rt::Array<rt::Array<rt::String>>());
  vmf::Language::SetPackRecord(rt::Array<rt::Array<rt::String>>());
  vmf::SaveSlotStore::SetFixedNames(rt::Array<rt::String>());  // store 1 as generation files
  // Missing, empty and damaged bytes change nothing.
  for (const rt::ByteArray& bytes : {rt::ByteArray(), rt::ByteArray(0), rt::ByteArray({1, 2, 3, 4, 5, 6, 7, 8})}) {
    if (!bytes.IsNull()) vmf::SaveSlotStore::Save(1, 0, bytes);
    MainBehaviour::ApplyStoredLanguagePack();
    EXPECT_TRUE(vmf::Language::GetSelectedPacks().IsNull());
    EXPECT_TRUE(vmf::Language::GetPackRecord().IsNull());
  }
  vmf_tools::ArchiveWriter writer;
  writer.Add(MainBehaviour::kPackSelectionEntry, "fr\tFrench\t\nde\tDeutsch\t1");
  writer.Add(MainBehaviour::kPackRecordEntry, "fr\tline one\\nline two");
  const std::vector<uint8_t> built = writer.Build();
  vmf::SaveSlotStore::Save(1, 0, rt::ByteArray::FromVector(built));
  MainBehaviour::ApplyStoredLanguagePack();
  const auto selected = vmf::Language::GetSelectedPacks();
  ASSERT_EQ(selected.Length(), 2);
  EXPECT_EQ(selected[0].ToVector(), (std::vector<rt::String>{"fr", "French", ""}));
  EXPECT_EQ(selected[1].ToVector(), (std::vector<rt::String>{"de", "Deutsch", "1"}));
  const auto record = vmf::Language::GetPackRecord();
  ASSERT_EQ(record.Length(), 1);
  EXPECT_EQ(record[0].ToVector(), (std::vector<rt::String>{"fr", "line one\nline two"}));
  vmf::Language::SetSelectedPacks(rt::Array<rt::Array<rt::String>>());
  vmf::Language::SetPackRecord(rt::Array<rt::Array<rt::String>>());
}

TEST_F(Main, ATaskWithAPackReleasedReloadsThePacksItReleased) {
  int32_t runs = 0;
  // Neither pack: the task never runs, and that is no failure.
  EXPECT_TRUE(MainBehaviour::RunWithPacksReleased([&] { ++runs; }));
  EXPECT_EQ(runs, 0);
  App().GlyphPack = rt::New<vmf::SpritePack>();
  // Failing at the last level is the only false answer.
  EXPECT_FALSE(MainBehaviour::RunWithPacksReleased([&] {
    ++runs;
    throw std::runtime_error("no memory");
  }));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(MainBehaviour::RunWithPacksReleased([&] { ++runs; }));
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace game
