// The grant's web exchange scene against the loopback server: the token job builds and opens the
// page and, when a grant is due, a poll scene lies below the page scene; the poll reply reaches
// the grant module and the game is saved; bad, missing or timed-out replies end the scene with
// nothing applied; the fixed page, the stop switch, the close key and the drawing origin.
#include "game/online_scenes/online_request_scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/player_prefs.h"
#include "engine/core/www.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/packer.h"
#include "framework/storage/prefs_store.h"
#include "game/app/screen_manager.h"
#include "game/online/grant_client.h"
#include "game/online/grant_protocol.h"
#include "game/online/web_identity.h"
#include "game/windows/popup_window.h"
#include "runtime/clock.h"
#include "runtime/scope_exit.h"
#include "tests/game/support/fresh_record.h"
#include "tests/support/game_server.h"
#include "tests/support/service_core.h"
#include "tests/support/rushed_poll_clock.h"

namespace game {
namespace {

namespace gp = grant_protocol;

// Stands in for the online service so that the tests can count saves. The counter is atomic, so
// the test can read it with no lock whichever thread SaveGame is called on.
class SavingService : public vmf::OnlineServiceBase {
  RT_CLASS("test.RequestSavingService")

 public:
  void SaveGame() override { ++gameSaves; }
  std::atomic<int32_t> gameSaves{0};
};

// The server is made on the first call and then shared by all tests in the process, so offers and
// faults outlast the test that set them. SetUp posts an empty offer and TearDown clears the faults
// for that reason.
vmf::testing::GameServer& Server() {
  static vmf::testing::GameServer server;
  return server;
}

// Posts the form to the server's control path and blocks until the request is done, so that a
// scene started afterwards meets the new offer. The form is sent as written, so values with
// special characters must already be escaped.
void Offer(const std::string& form) {
  engine::WwwRequest request;
  request.url = rt::String::FromUtf8(Server().Url() + gp::kControlOfferPath);
  request.post = true;
  request.body.assign(form.begin(), form.end());
  auto www = rt::New<engine::Www>(std::move(request));
  while (!www->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Drives the scenes by hand: nothing here runs a frame loop, so a test calls Start, Update and
// ProcessLifecycle itself and drains the main-thread tasks while a job runs.
class RequestScene : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    vmf::Language::ForcedIndex = 1;
    vmf::Config::LogEnabled = false;
    vmf::Packer::SetKeyTable(vmf::Packer::LoadKeyTable(VMF_SOURCE_DIR "/data/settings/packer_key.txt"));
    vmf::OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) +
                                                    "/data/settings/request_query_key.txt");
    vmf::HttpRequestPool::ResetForTests();
    core = rt::New<vmf::AppCore>();
    core->Awake();
    // The instance is set from a plain pointer; the fixture's core reference keeps the object
    // alive until TearDown unsets it.
    vmf::AppCore::SetInstance(core.Get());
    service = rt::New<SavingService>();
    vmf::OnlineServiceBase::Register(service);
    vmf::Config::OnlineBaseUrl = rt::String::FromUtf8(Server().Url());  // as --server sets it
    vmf::Config::NetworkEnabled = true;
    Offer("");
    // A released and newly made module starts with no granted keys and a last grant time of 0.
    // Without this, a key applied by an earlier test would make the same offer count as a repeat.
    OnlineModuleE::Release();
    OnlineModuleE::Instance()->Init();
    // The three hooks are static and capture this fixture, so TearDown must clear them before the
    // fixture is destroyed.
    OnlineModuleE::ShowMessage = [this](const rt::String& text) { shown.push_back(text.ToUtf8()); };
    OnlineRequestScene::OpenUrl = [this](const rt::String& url) {
      opened.push_back(url.ToUtf8());
      return openAnswer;
    };
    OnlineRequestScene::RegisterAndOpen = [this] { ++registrations; };
    OnlineRequestScene::StopPolling.store(false);
    // With a stored value the second update of a token scene starts its job; without one it goes
    // to registration instead.
    WebIdentity::SetStoredValue(rt::String("device-value"));
  }
  // The scenes are taken off the stack first, while the hooks, module, service and core they use
  // are still in place. The lifecycle pass is repeated up to four times in case one pass does not
  // empty the stack.
  void TearDown() override {
    ScreenManager* stack = ScreenManager::Instance();
    stack->FinishAll();
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    vmf::PrefsStore::DeleteKey(WebIdentity::kStoredKey);
    OnlineModuleE::ShowMessage = nullptr;
    OnlineRequestScene::OpenUrl = nullptr;
    OnlineRequestScene::RegisterAndOpen = nullptr;
    OnlineModuleE::Release();
    vmf::OnlineServiceBase::Register(nullptr);
    vmf::OnlineServiceBase::SetQueryKeyPathForTests("");
    vmf::AppCore::SetInstance(nullptr);
    vmf::Config::NetworkEnabled = false;
    vmf::HttpRequestPool::ResetForTests();
    Server().ClearFaults();
    vmf::Config::LogEnabled = true;
    FreshRecord::TearDown();
  }
  // The lifecycle pass comes between the push and Start so that the scene is on the stack when it
  // starts. Scenes pushed by the code under test do not come through here, so the tests start
  // those themselves.
  rt::Ref<OnlineRequestScene> Push(const rt::Ref<OnlineRequestScene>& scene) {
    ScreenManager* stack = ScreenManager::Instance();
    stack->Push(scene);
    stack->ProcessLifecycle();
    scene->Start();
    return scene;
  }
  // Updates until the job has ended, then once more to act on it.
  void Settle(const rt::Ref<OnlineRequestScene>& scene) {
    // Tasks are drained on each pass because a job may hand work to the main thread and wait for
    // it, and this thread plays that part. With 1 ms per pass, 20000 passes give a stuck job at
    // least 20 seconds before the check below fails.
    for (int32_t i = 0; i < 20000 && scene->JobState.load() == OnlineRequestScene::JobRunning; ++i) {
      core->DrainTasks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(scene->JobState.load(), OnlineRequestScene::JobRunning);
    // The job state can leave JobRunning a little before the worker is gone, so the worker is
    // waited for separately before the update that acts on the result.
    for (int32_t i = 0; i < 2000 && scene->Worker.load() != nullptr; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    scene->Update();
  }
  // The live scenes of the stack above the title, bottom first.
  static std::vector<rt::Ref<OnlineRequestScene>> LiveRequestScenes() {
    // Pushes and finishes are settled first, so calling this changes the stack as well as reading
    // it. Scenes of other types, such as the title or a popup, give null from the cast and are
    // left out.
    ScreenManager* stack = ScreenManager::Instance();
    stack->ProcessLifecycle();
    std::vector<rt::Ref<OnlineRequestScene>> out;
    for (int32_t i = 0; i < stack->get_Count(); ++i) {
      const auto s = stack->GetScene(i).As<OnlineRequestScene>();
      if (s && s->IsLive()) out.push_back(s);
    }
    return out;
  }
  // A token scene run to its end.
  rt::Ref<OnlineRequestScene> RunToken() {
    const auto scene = Push(rt::New<OnlineRequestScene>());
    scene->Update();  // saves the game
    scene->Update();  // starts the token job
    EXPECT_EQ(scene->JobState.load(), OnlineRequestScene::JobRunning);
    Settle(scene);
    return scene;
  }

  rt::Ref<vmf::AppCore> core;
  rt::Ref<SavingService> service;
  std::vector<std::string> shown, opened;
  // What the OpenUrl hook returns; false plays a page that could not be opened.
  bool openAnswer = true;
  int32_t registrations = 0;
};

TEST_F(RequestScene, TheTokenOpensThePageAndAPollBelowItHandsTheGrantToTheModule) {
  // The values come back in the checks below: amount 300 in the message, key 7 with the time in
  // GrantedKeys, and pairs 4,5 as one GrantPair.
  Offer("code=0&message=ok&amount=300&key=7&state=0&time=100000000000&pairs=4,5");
  const auto token = RunToken();
  EXPECT_FALSE(token->IsLive());
  EXPECT_EQ(service->gameSaves.load(), 1);
  ASSERT_TRUE(token->JobError.IsNull()) << token->JobError.ToUtf8();
  ASSERT_EQ(token->Token.Length(), 16);
  // The zone and language are escaped byte by byte, plain letters included. The server's log,
  // checked further down, shows them read back as Asia/Tokyo and en.
  EXPECT_EQ(token->PageUrl.ToUtf8(), Server().Url() + "/grant/page?token=" + token->Token.ToUtf8() +
                                         "&zone=%41%73%69%61%2F%54%6F%6B%79%6F&lang=%65%6E");
  auto live = LiveRequestScenes();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0]->Mode, OnlineRequestScene::ModePoll);
  EXPECT_EQ(live[0]->Token.ToUtf8(), token->Token.ToUtf8());
  EXPECT_EQ(live[1]->Mode, OnlineRequestScene::ModeOpenPage);

  // The page scene on top opens the page and ends.
  live[1]->Start();
  live[1]->Update();
  EXPECT_EQ(opened, (std::vector<std::string>{token->PageUrl.ToUtf8()}));
  EXPECT_FALSE(live[1]->IsLive());

  // The poll scene sends the request with the token; the module applies the grant; the game is saved.
  const auto poll = live[0];
  poll->Start();
  poll->Update();
  Settle(poll);
  EXPECT_FALSE(poll->IsLive());
  const rt::Ref<OnlineModuleE> module = OnlineModuleE::Instance();
  EXPECT_EQ(module->GrantedKeys, (std::vector<GrantKeyTime>{{7, 100000000000}}));
  EXPECT_EQ(module->Pairs, (std::vector<GrantPair>{{4, 5}}));
  EXPECT_EQ(module->LastGrantTime, 100000000000);
  ASSERT_TRUE(module->PendingStatus);
  EXPECT_EQ(module->PendingStatus->Code, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Today's grant: 300 received."}));
  EXPECT_GE(service->gameSaves.load(), 3);  // the scene's, the module's, the poll's
  const std::string log = Server().Log();
  EXPECT_NE(log.find("zone=Asia/Tokyo lang=en code=0"), std::string::npos) << log;

  // The same key again is not applied.
  shown.clear();
  // The offer is still in force, so this poll brings key 7 once more. The key is already in
  // GrantedKeys, so no message is shown and the list stays at one entry.
  const auto again = Push(OnlineRequestScene::CreatePoll(token->Token));
  again->Update();
  Settle(again);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(module->GrantedKeys.size(), 1u);
}

TEST_F(RequestScene, WhenNoGrantIsDueOnlyThePageOpens) {
  // The last grant is put three days ahead (3 * 86400000 ms), far enough that neither the time of
  // day nor a time zone can make a grant due. It must be set before the token scene runs, since
  // that scene's end decides whether a poll is pushed.
  OnlineModuleE::Instance()->LastGrantTime =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count() +
      3 * 86400000LL;
  RunToken();
  const auto live = LiveRequestScenes();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0]->Mode, OnlineRequestScene::ModeOpenPage);
}

TEST_F(RequestScene, BadRepliesEndTheSceneWithNothingApplied) {
  struct Case {
    const char* name;
    const char* offer;
    const char* fault;
    // True when the token job is the one to fail, so no page or poll scene may follow. False means
    // the token succeeds and the failure belongs to the poll.
    bool tokenFails;
  };
  const Case cases[] = {
      {"an empty token", "empty=1", nullptr, true},
      {"a token error reply", "", "/grant/token 1 error-reply 503", true},
      {"a dropped token request", "", "/grant/token 1 close-before", true},
      {"a poll answer that is not Base64", "raw=%25%25%25", nullptr, false},
      {"a response cut short", "raw=AAAAAAAAAAAAAA%3D%3D", nullptr, false},
      {"a dropped poll", "", "/grant/poll 1 close-before", false},
      {"a poll error reply", "", "/grant/poll 1 error-reply 500", false},
      {"a token reply held past the time-out", "", "/grant/token 1 hold 86400000", true},
      {"a poll reply held past the time-out", "", "/grant/poll 1 hold 86400000", false},
  };
  // A held reply waits until the server stops, so only the clock ends the wait: it rushes through
  // the polls, and no machine is slow enough for the reply to come first.
  std::optional<vmf_test::RushedPollClock> rushed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Offer(c.offer);
    rushed.reset();
    // The spaces around the word match it as a field of the fault line, after the path and the
    // count. Cases without a hold run by the normal clock.
    if (c.fault && std::string(c.fault).find(" hold ") != std::string::npos) rushed.emplace();
    if (c.fault && c.tokenFails) ASSERT_TRUE(Server().AddFaults(c.fault));
    const auto token = RunToken();
    EXPECT_FALSE(token->IsLive());
    auto live = LiveRequestScenes();
    if (c.tokenFails) {
      EXPECT_TRUE(live.empty());
    } else {
      // Both scenes appear in each such case because the failed cases before it left LastGrantTime
      // at 0, so a grant is still due. The page scene is finished without being started, which
      // leaves the poll alone to run.
      ASSERT_EQ(live.size(), 2u);
      live[1]->Finish();
      if (c.fault) ASSERT_TRUE(Server().AddFaults(c.fault));
      live[0]->Start();
      live[0]->Update();
      Settle(live[0]);
      EXPECT_FALSE(live[0]->IsLive());
      // The error tells a failed poll from one that succeeded but had nothing to apply.
      EXPECT_FALSE(live[0]->JobError.IsNull());
    }
    EXPECT_TRUE(OnlineModuleE::Instance()->GrantedKeys.empty());
    EXPECT_EQ(OnlineModuleE::Instance()->LastGrantTime, 0);
    EXPECT_TRUE(shown.empty());
    // The stack and the faults are emptied between cases; a leftover scene would upset the next
    // count of live scenes, and an unused fault could hit the next case's request.
    ScreenManager::Instance()->FinishAll();
    ScreenManager::Instance()->ProcessLifecycle();
    Server().ClearFaults();
  }
}

// The first update saves the game as usual; the second finds no stored value, asks for
// registration once and ends the scene without starting a job.
TEST_F(RequestScene, WithoutAStoredValueTheDeviceRegistersFirst) {
  vmf::PrefsStore::DeleteKey(WebIdentity::kStoredKey);
  const auto scene = Push(rt::New<OnlineRequestScene>());
  scene->Update();
  scene->Update();
  EXPECT_EQ(registrations, 1);
  EXPECT_FALSE(scene->IsLive());
  EXPECT_EQ(scene->JobState.load(), OnlineRequestScene::JobIdle);
}

TEST_F(RequestScene, TheFixedPageAndItsFailureWindow) {
  // The fixed page takes three updates: the first opens nothing, the second calls OpenUrl, and the
  // third ends the scene. A false answer adds a popup on top of the stack in the second step, and
  // the scene still ends in the third.
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer);
    openAnswer = answer;
    opened.clear();
    const auto scene = Push(rt::New<OnlineRequestScene>(OnlineRequestScene::ModeFixedPage));
    scene->Update();
    EXPECT_TRUE(opened.empty());
    scene->Update();
    ASSERT_EQ(opened.size(), 1u);
    ScreenManager* stack = ScreenManager::Instance();
    stack->ProcessLifecycle();
    const bool window = stack->GetScene(stack->get_Count() - 1).As<PopupWindow>() != nullptr;
    EXPECT_EQ(window, !answer);
    EXPECT_TRUE(scene->IsLive());
    scene->Update();
    EXPECT_FALSE(scene->IsLive());
    stack->FinishAll();
    stack->ProcessLifecycle();
  }
}

TEST_F(RequestScene, StopPollingEndsAPollAndAPollStartClearsIt) {
  // The flag is static, so a stop meant for an earlier poll could still be set when a new one
  // begins. The first store plays that leftover; the second, made after the start, is a real stop
  // and ends the poll before it has started a job.
  OnlineRequestScene::StopPolling.store(true);
  const auto poll = Push(OnlineRequestScene::CreatePoll("t"));
  EXPECT_FALSE(OnlineRequestScene::StopPolling.load());  // cleared by the start
  OnlineRequestScene::StopPolling.store(true);
  poll->Update();
  EXPECT_FALSE(poll->IsLive());
  EXPECT_EQ(poll->JobState.load(), OnlineRequestScene::JobIdle);
  EXPECT_EQ(poll->GetName().ToUtf8(), "OnlineRequestScene mode 2");
}

TEST_F(RequestScene, SoftKeysAndTheDrawingOrigin) {
  struct Case {
    int32_t mode;
    bool closeShown;
  };
  // The table has one row per mode. Modes 0 and 3 carry the close label in column 1, modes 1 and 2
  // do not, and column 2 is 13 in all four.
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, true}}) {
    EXPECT_EQ(OnlineRequestScene::SoftKeyTable[c.mode][1] == OnlineRequestScene::kCloseLabel, c.closeShown);
    EXPECT_EQ(OnlineRequestScene::SoftKeyTable[c.mode][2], 13);
  }
  const auto scene = rt::New<OnlineRequestScene>(OnlineRequestScene::ModeOpenPage);
  ScreenManager::Instance()->Push(scene);
  ScreenManager::Instance()->ProcessLifecycle();
  scene->Start();
  const auto layer = rt::New<vmf::TouchLayer>();
  layer->SetSize(320, 240);
  scene->ButtonLayer = layer;
  std::vector<std::string> calls;
  const auto g = rt::New<vmf::DrawContext>(320, 240);
  g->Recorder = [&](const std::string& line) { calls.push_back(line); };
  scene->Draw(g);
  ASSERT_FALSE(calls.empty());
  // On a panel 320 wide the 240 content square starts at (320 - 240) / 2 = 40. Matching the start
  // of the line leaves the vertical offset unchecked.
  EXPECT_EQ(calls.front().rfind("Translate 40", 0), 0u) << calls.front();
  EXPECT_EQ(OnlineRequestScene::AreaOffset(240), 0);
  // (481 - 240) / 2 is 120.5, and the offset drops the half.
  EXPECT_EQ(OnlineRequestScene::AreaOffset(481), 120);
  g->Recorder = nullptr;
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Two or more direction keys held together cause one reset per update, so three keys also give 1.
// The fixed page mode suits this because its first update opens nothing.
TEST_F(RequestScene, TwoDirectionKeysHeldWhileIdleResetTheInput) {
  struct Case {
    std::vector<int32_t> keys;
    int32_t resets;
  };
  const Case cases[] = {{{}, 0},
                        {{0x10000}, 0},
                        {{0x10000, 0x20000}, 1},
                        {{0x40000, 0x80000, 0x20000}, 1},
                        {{0x100000, 0x20000}, 0}};  // SELECT is no direction key
  const rt::Ref<vmf::DeviceScreen> device = vmf::DeviceScreen::get_Instance();
  for (const Case& c : cases) {
    const auto scene = Push(rt::New<OnlineRequestScene>(OnlineRequestScene::ModeFixedPage));
    scene->Screen = device;
    for (int32_t k : c.keys) device->PressKey(k, true);
    // The poll takes in the presses before the scene's update looks at them. The second poll after
    // the releases does the same for those, so no key stays held into the next case.
    device->PollInput();
    // The device is a shared instance whose count carries on from case to case, so the difference
    // is compared.
    const int32_t before = device->ResetCount;
    scene->Update();
    EXPECT_EQ(device->ResetCount - before, c.resets) << c.keys.size();
    for (int32_t k : c.keys) device->ReleaseKey(k);
    device->PollInput();
    scene->Finish();
  }
}

}  // namespace
}  // namespace game
