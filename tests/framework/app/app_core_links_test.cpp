// The application core reaching its neighbours: the class registry at awake, the scene stack on
// resume, the advert indicator in the stack's paint and the screenshot request's denial.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app_core_fixture.h"
#include "engine/core/input_feed.h"
#include "engine/gfx/camera.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/net/install_identity.h"
#include "framework/net/online_service_base.h"
#include "framework/app/class_registry.h"
#include "framework/app/interstitial_ad.h"
#include "framework/app/scene_stack.h"
#include "framework/app/sequence_scene.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/account_settings.h"
#include "framework/text/language.h"
#include "runtime/scope_exit.h"

namespace vmf {
namespace {

int32_t g_level = 0;

class CoreLinksTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    ClassRegistry::ResetForTests();
    DeviceScreen::ResetInstance();
    PlatformBridge::ResetNativeForTests();
    // The stack's pacing waits on this clock and sleeps move it on.
    rt::SetSleepHook([this](int32_t ms) { clock.now += ms; });
  }
  void TearDown() override {
    stack.reset();
    InterstitialAd::Loading = false;
    AccountSettings::Instance = nullptr;
    ClassRegistry::ResetForTests();
    DeviceScreen::ResetInstance();
    PlatformBridge::ResetNativeForTests();
    AppCoreTest::TearDown();
  }
  std::unique_ptr<SceneStack> stack;
};

class IdleScene : public Scene {
 public:
  IdleScene() : Scene(1) {}
};

TEST_F(CoreLinksTest, SecondAwakeWithSharedPrefsRestoresTheStatics) {
  auto app = rt::New<ApplicationInfo>("Guest");
  app->Statics.push_back(StaticField::Of("Guest.Progress", "level", &g_level));
  ClassRegistry::RegisterApplication(app);
  ClassRegistry::SetLoadedAssemblyForTests(app);
  Config::SharedPrefs = true;
  g_level = 3;
  MakeCore();
  EXPECT_TRUE(ClassRegistry::HasSnapshot(app));
  g_level = 40;
  MakeCore();  // the soft restart
  EXPECT_EQ(3, g_level);

  Config::SharedPrefs = false;  // without shared preferences the awake leaves them alone
  g_level = 41;
  MakeCore();
  EXPECT_EQ(41, g_level);
}

TEST_F(CoreLinksTest, ResumeWithFileNotificationsPushesTheSequenceAtStep14) {
  auto core = MakeCore();
  stack = std::make_unique<SceneStack>();
  stack->Push(rt::New<IdleScene>());
  stack->Tick();
  for (bool notify : {false, true}) {
    Config::NotifyFileWrites = notify;
    core->OnApplicationPause(true);
    core->OnApplicationPause(false);
  }
  ASSERT_EQ(2, stack->get_Count());
  auto sequence = stack->GetTop().As<SequenceScene>();
  ASSERT_TRUE(sequence);
  EXPECT_EQ(14, sequence->get_Step());
  EXPECT_EQ(static_cast<int32_t>(0x80000000u), sequence->background);
}

TEST_F(CoreLinksTest, PauseAndResumeReachTheAccountPanels) {
  auto core = MakeCore();
  EXPECT_EQ((std::vector<int32_t>{1}), PlatformBridge::Native().panels);  // the awake's panel call
  AccountSettings::Instance = rt::New<AccountSettings>();
  core->OnApplicationPause(false);
  EXPECT_EQ((std::vector<int32_t>{1, 1}), PlatformBridge::Native().panels);
}

TEST_F(CoreLinksTest, PaintDrawsTheAdvertOverlay) {
  MakeCore();
  auto g = rt::New<DrawContext>(120, 120);
  std::vector<std::string> drawn;
  g->Recorder = [&](const std::string& line) { drawn.push_back(line); };
  DeviceScreen::set_SharedContext(g);
  stack = std::make_unique<SceneStack>();
  stack->Push(rt::New<IdleScene>());
  stack->Tick();
  const std::string waiting =
      "DrawString " + Language::TranslateFormat(InterstitialAd::kWaitingText, rt::String::Empty()).ToUtf8();
  auto boxes = [&] {
    int n = 0;
    for (const auto& line : drawn) n += line.rfind(waiting, 0) == 0;
    return n;
  };
  stack->Draw();
  EXPECT_EQ(0, boxes());
  InterstitialAd::Loading = true;
  stack->Draw();
  InterstitialAd::Loading = false;
  EXPECT_EQ(1, boxes());
}

TEST_F(CoreLinksTest, RefusedScreenshotRequestShowsNoNotice) {
  MakeCore();
  stack = std::make_unique<SceneStack>();
  const rt::Array<rt::String> lines{rt::String("1:1")};
  for (int round = 0; round < 2; ++round) {
    SceneStack::PostNamedRequest(stack.get(), nullptr, lines, nullptr, 0, 0);
    AppCore::get_Instance()->OnRequestDenied(AppCore::kRequestName);
  }
  EXPECT_TRUE(dialogs.empty());
  EXPECT_FALSE(stack->get_TaskState());
}

// A service that counts its sessions (and their disposal) and its start-up completions.
class CountingSession : public ServiceSession {
 public:
  explicit CountingSession(std::atomic<int32_t>* disposed) : disposed_(disposed) {}
  void Dispose() override {
    ++*disposed_;
    ServiceSession::Dispose();
  }

 private:
  std::atomic<int32_t>* disposed_;
};

class CountingService : public OnlineServiceBase {
 public:
  rt::Ref<ServiceSession> NewSession() override {
    ++sessions;
    return rt::New<CountingSession>(&disposed);
  }
  void OnInitComplete() override {
    completedOnMain = AppCore::get_Instance()->IsMainThread();
    ++completed;
  }
  std::atomic<int32_t> sessions{0}, disposed{0}, completed{0};
  bool completedOnMain = false;
};

// The resume starts the online start-up only for a signed-in service whose set-up steps ran: its
// worker opens a session, disposes it, and the completion runs on the main thread. The online
// preferences' value asks the resume to resume the service's steps (the step runner's session).
TEST_F(CoreLinksTest, TheResumeStartsTheOnlineStartUpOfASignedInService) {
  auto core = MakeCore();
  auto service = rt::New<CountingService>();
  OnlineServiceBase::Register(service);
  rt::OnExit unregister([] {
    OnlineServiceBase::Register(nullptr);
    OnlinePrefs::SetValue(0);
  });
  const auto settle = [&](int32_t completions) {
    for (int32_t i = 0; i < 20000 && service->completed.load() < completions; ++i) {
      core->DrainTasks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  const struct {
    bool signedIn;
    int32_t step;
  } skipped[] = {{false, 0}, {false, 3}, {true, 0}};
  for (const auto& c : skipped) {
    service->loggedIn = c.signedIn;
    service->stepIndex = c.step;
    core->OnApplicationPause(false);
  }
  service->loggedIn = true;
  service->stepIndex = 3;
  core->OnApplicationPause(false);
  settle(1);
  EXPECT_EQ(service->completed.load(), 1);
  EXPECT_TRUE(service->completedOnMain);
  EXPECT_EQ(service->sessions.load(), 1);
  EXPECT_EQ(service->disposed.load(), 1);

  // Not signed in: only the preferences' value makes the resume resume the steps.
  service->loggedIn = false;
  for (int32_t value : {0, 1}) {
    OnlinePrefs::SetValue(value);
    const int32_t before = service->sessions.load();
    core->OnApplicationPause(false);
    for (int32_t i = 0; i < 20000 && service->sessions.load() == before && value != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int32_t i = 0; i < 20000 && service->IsStepRunnerBusy(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(service->sessions.load() - before, value) << value;
  }
}

// Off the device the keypad plus key cancels the stack's running background task from the late
// update; the task's run ends without its completion. On a device the key does nothing.
TEST_F(CoreLinksTest, TheKeypadPlusCancelsTheBackgroundTaskOffTheDevice) {
  auto core = MakeCore();
  stack = std::make_unique<SceneStack>();
  stack->Push(rt::New<IdleScene>());
  stack->Tick();
  engine::InputFeed feed;
  for (bool offDevice : {false, true}) {
    SCOPED_TRACE(offDevice);
    Config::OffDevice = offDevice;
    stack->SetTaskState(true);
    feed.Key(AppCore::kCancelTaskKey, true);
    feed.BeginFrame(clock.now, 480, 0.02f);
    core->LateUpdate();
    EXPECT_EQ(stack->get_TaskState(), !offDevice);
    EXPECT_EQ(stack->get_TaskCancelled(), offDevice);
    feed.Key(AppCore::kCancelTaskKey, false);
    feed.BeginFrame(clock.now, 480, 0.02f);
  }
  // Without a task there is nothing to cancel.
  stack->SetTaskState(false);
  SceneStack idle;
  idle.CancelTaskWait();
  EXPECT_FALSE(idle.get_TaskCancelled());
  feed.Reset();
}

// Off-screen drawing is allowed in the GUI pass, or while an off-screen layer renders.
TEST_F(CoreLinksTest, OffscreenRenderingNeedsTheGuiPassOrARenderingLayer) {
  auto core = MakeCore();
  EXPECT_FALSE(core->CanRenderOffscreen());
  bool inside = false;
  auto layer = OffscreenLayer::Create(
      [&](const rt::Ref<DrawContext>&, const rt::Ref<OffscreenLayer>&) {
        inside = core->CanRenderOffscreen();
        return true;
      },
      nullptr,
      [](int32_t& w, int32_t& h, int32_t& t, int32_t& f) {
        w = h = 16;
        t = f = -1;
      },
      0, 1);
  layer->Render();
  EXPECT_TRUE(inside);
  OffscreenLayer::DestroyAll();
}

// A resize places the main camera: half the screen's height is its size, the screen's middle its
// position, its depth kept.
TEST_F(CoreLinksTest, TheMainCameraLooksAtTheMiddleOfTheScreen) {
  auto camera = engine::Camera::Create();
  camera->SetMain(true);
  camera->set_position(engine::Vector3(1, 2, -10));
  engine::Screen::HostSetSize(641, 481);
  MakeCore();
  EXPECT_EQ(camera->orthographicSize, 240.0f);
  EXPECT_EQ(camera->position().x, 320.0f);
  EXPECT_EQ(camera->position().y, 240.0f);
  EXPECT_EQ(camera->position().z, -10.0f);
}

}  // namespace
}  // namespace vmf
