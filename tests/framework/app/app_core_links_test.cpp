// The application core reaching its neighbours: the class registry at awake, the scene stack on
// resume, the advert indicator in the stack's paint and the screenshot request's denial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_core_fixture.h"
#include "framework/app/class_registry.h"
#include "framework/app/interstitial_ad.h"
#include "framework/app/scene_stack.h"
#include "framework/app/sequence_scene.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/account_settings.h"
#include "framework/text/language.h"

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

}  // namespace
}  // namespace vmf
