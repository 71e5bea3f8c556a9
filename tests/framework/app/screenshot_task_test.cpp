#include "framework/app/screenshot_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <span>
#include <thread>

#include "app_core_fixture.h"
#include "engine/core/application.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/gfx/image_codec.h"
#include "framework/app/config.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/net/share_launcher.h"
#include "framework/platform/platform_bridge.h"

namespace vmf {
namespace {

struct Handed {
  int32_t mode;
  std::string name;
  engine::RgbaImage image;
};

class ScreenshotTaskTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    engine::Application::Facts().persistentDataPath = folder.Text();
    core = MakeCore();
    core->OnApplicationFocus(true);
    std::filesystem::create_directories(core->get_StoragePath().ToUtf8());
    DeviceScreen::ResetInstance();
    stack = std::make_unique<SceneStack>();
    stack->Push(rt::New<Scene>(1));  // the core quits without scenes
    PlatformBridge::LogSink = [this](const rt::String& t) {
      std::lock_guard<std::mutex> l(mu);
      logged.push_back(t.ToUtf8());
    };
    PlatformBridge::ImageHandler = [this](int32_t mode, const rt::String& name, const rt::Array<uint8_t>& bytes) {
      std::lock_guard<std::mutex> l(mu);
      handed.push_back(
          {mode, name.ToUtf8(),
           engine::DecodePng(std::span<const uint8_t>(bytes.Data(), static_cast<size_t>(bytes.Length())))});
      return rt::String("saved " + name);
    };
    SetCaptureSize(750, 1334);
  }
  void TearDown() override {
    ScreenshotTask::Capture = nullptr;
    PlatformBridge::LogSink = nullptr;
    PlatformBridge::ImageHandler = nullptr;
    stack.reset();
    DeviceScreen::ResetInstance();
    AppCoreTest::TearDown();
  }
  // Every capture writes a picture of this size, its lower half white.
  void SetCaptureSize(int32_t w, int32_t h) {
    ScreenshotTask::Capture = [this, w, h](const std::string& path) {
      ++captures;
      NoteFlags();
      engine::RgbaImage img(w, h);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          uint8_t* p = img.At(x, y);
          p[0] = p[1] = p[2] = y >= h / 2 ? 255 : 0;
          p[3] = 255;
        }
      engine::WritePngFile(path, img);
      return true;
    };
  }
  // Frames until the task has ended (its callback ran or its failure was logged).
  void RunTask(rt::Array<rt::String> lines, int32_t mode = 0, rt::Ref<TouchLayer> crop = nullptr) {
    std::atomic<bool> done{false};
    stack->RunTask(
        crop, lines,
        [&](const rt::Array<rt::String>& r) {
          NoteFlags();
          results = r;
          done = true;
        },
        mode, false);
    // The flags are looked at from inside the task (capture, callback), not here: a task that fails
    // at once may already have restored them before this thread runs again.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a safety net only
    for (;;) {
      core->Update();
      bool logEntry;
      {
        std::lock_guard<std::mutex> l(mu);
        logEntry = !logged.empty();
      }
      if (!stack->get_IsBusy() && (done || logEntry)) break;
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the task did not end";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    taskDone = done;
    EXPECT_FALSE(flagsDown) << "a step of the task ran without the busy and task flags set";
  }
  // Called from inside the task while it runs.
  void NoteFlags() {
    if (!stack->get_IsBusy() || !stack->get_TaskState()) flagsDown = true;
  }
  void ExpectRestored() {
    EXPECT_FALSE(stack->get_IsBusy());
    EXPECT_FALSE(stack->get_TaskState());
    EXPECT_EQ(0, DeviceScreen::get_Instance()->AspectW);
  }

  testing::TempFolder folder;
  rt::Ref<AppCore> core;
  std::unique_ptr<SceneStack> stack;
  std::mutex mu;
  std::vector<std::string> logged;
  std::vector<Handed> handed;
  rt::Array<rt::String> results;
  std::atomic<int32_t> captures{0};
  std::atomic<bool> flagsDown{false};
  bool taskDone = false;
};

TEST_F(ScreenshotTaskTest, SizedLineCropsAndResamples) {
  RunTask(rt::Array<rt::String>{" 640:960 ", "640:960, _tall"}, 0);
  for (auto& l : logged) ADD_FAILURE() << l;
  ASSERT_TRUE(taskDone);
  ASSERT_EQ(2u, handed.size());
  EXPECT_EQ(0, handed[0].mode);
  EXPECT_EQ("shot_vmf_v025.png", handed[0].name);
  EXPECT_EQ("shot_vmf_v025_tall.png", handed[1].name);
  EXPECT_EQ(640, handed[0].image.width);
  EXPECT_EQ(960, handed[0].image.height);
  // The region (0, 0, 750, 1125) was resampled: the capture's white half starts at row 667, which
  // lands at row 667 * 960 / 1125 = 569 of the result.
  EXPECT_EQ(0xFF000000u, handed[0].image.Argb(0, 567));
  EXPECT_EQ(0xFFFFFFFFu, handed[0].image.Argb(0, 570));
  ASSERT_EQ(2, results.Length());
  EXPECT_EQ(rt::String("saved shot_vmf_v025.png"), results[0]);
  ExpectRestored();
  EXPECT_TRUE(logged.empty());
}

TEST_F(ScreenshotTaskTest, ShortCaptureIsPaddedWithBlackAndModeOneUsesTheSecondCall) {
  SetCaptureSize(320, 400);  // h' = 320 * 960 / 640 = 480 rows, 80 of them padding
  RunTask(rt::Array<rt::String>{"640:960"}, 1);
  ASSERT_EQ(1u, handed.size());
  EXPECT_EQ(1, handed[0].mode);
  EXPECT_EQ(640, handed[0].image.width);
  EXPECT_EQ(0xFFFFFFFFu, handed[0].image.Argb(0, 790));
  EXPECT_EQ(0xFF000000u, handed[0].image.Argb(0, 959));
}

TEST_F(ScreenshotTaskTest, LineWithoutSizeTakesTheCropLayerAtLogicalSize) {
  SetCaptureSize(400, 300);
  auto layer = rt::New<TouchLayer>(200, 150);
  layer->SetArea(10, 20, 200, 150);
  RunTask(rt::Array<rt::String>{",_crop"}, 0, layer);
  ASSERT_EQ(1u, handed.size());
  int32_t w, h;
  ScreenshotTask::LogicalSize(200, 150, core->GetScalePercent(false), w, h);
  EXPECT_EQ(w, handed[0].image.width);
  EXPECT_EQ(h, handed[0].image.height);
  EXPECT_EQ("shot_vmf_v025_crop.png", handed[0].name);
}

TEST(ScreenshotFormulas, TargetHeightAndLogicalSize) {
  EXPECT_EQ(1125, ScreenshotTask::TargetHeight(750, 640, 960));
  EXPECT_EQ(480, ScreenshotTask::TargetHeight(320, 640, 960));
  int32_t w, h;
  ScreenshotTask::LogicalSize(480, 320, 200.0f, w, h);
  EXPECT_EQ(240, w);
  EXPECT_EQ(159, h);  // truncate(320 * 100 / 200 - 1 + 0.1)
  ScreenshotTask::LogicalSize(333, 333, 150.0f, w, h);
  EXPECT_EQ(222, w);
  EXPECT_EQ(221, h);
  EXPECT_EQ(rt::String("v025"), ScreenshotTask::FormatVersion(25));
}

TEST_F(ScreenshotTaskTest, MalformedLineEndsTheTaskWithFlagsRestored) {
  Config::HostFlagB = true;
  RunTask(rt::Array<rt::String>{"640"});
  EXPECT_FALSE(taskDone);
  ASSERT_EQ(1u, logged.size());
  EXPECT_NE(std::string::npos, logged[0].find("IndexOutOfRange"));
  ExpectRestored();
  EXPECT_TRUE(Config::HostFlagB);
}

TEST_F(ScreenshotTaskTest, TinyCaptureIsRetriedAFewTimesThenTheTaskEnds) {
  SetCaptureSize(50, 50);
  RunTask(rt::Array<rt::String>{"640:960"});
  EXPECT_FALSE(taskDone);
  EXPECT_EQ(1 + ScreenshotTask::kMaxRetriesPerLine, captures.load());
  ASSERT_EQ(1u, logged.size());
  EXPECT_NE(std::string::npos, logged[0].find("below 100 x 100"));
  ExpectRestored();
}

TEST_F(ScreenshotTaskTest, MissingCaptureFileEndsTheTaskAfterTheWait) {
  ScreenshotTask::Capture = [](const std::string&) { return false; };
  rt::SetSleepHook([](int32_t) { std::this_thread::yield(); });  // the 10 s wait passes at once
  RunTask(rt::Array<rt::String>{"640:960"});
  EXPECT_FALSE(taskDone);
  ASSERT_EQ(1u, logged.size());
  EXPECT_NE(std::string::npos, logged[0].find("no capture file"));
  ExpectRestored();
}

TEST_F(ScreenshotTaskTest, TheScreenIsRestoredOnTheMainThread) {
  std::atomic<bool> done{false}, go{false};
  stack->RunTask(
      nullptr, rt::Array<rt::String>{"640:960"},
      [&](const rt::Array<rt::String>&) {
        done = true;
        while (!go) std::this_thread::yield();
      },
      0, false);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a safety net only
  while (!done) {
    core->Update();
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the task did not end";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  go = true;
  // The worker is restoring now; without this thread running its queue nothing may change.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(stack->get_IsBusy());
  EXPECT_EQ(640, DeviceScreen::get_Instance()->AspectW);
  while (stack->get_IsBusy()) {
    core->Update();
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the restore did not run";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ExpectRestored();
}

TEST_F(ScreenshotTaskTest, AnEarlierTaskStateStaysSet) {
  stack->SetTaskState(true);
  RunTask(rt::Array<rt::String>{"640:960"});
  EXPECT_TRUE(stack->get_TaskState());
  EXPECT_FALSE(stack->get_IsBusy());
}

// A share of the screen: the stack's task captures a picture of the view's size, the completion
// runs and hands the picture it answered to a new share host.
TEST_F(ScreenshotTaskTest, AScreenShareCapturesTheViewThenStartsTheShare) {
  engine::Screen::HostSetSize(320, 480);
  std::atomic<bool> answered{false};
  ShareLauncher::ShareScreen(rt::String("T"), rt::String("x"), [&] { answered = true; });
  core->OnRequestGranted(AppCore::kRequestName);  // the platform lets the capture go
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a safety net only
  while (!answered || stack->get_IsBusy()) {
    core->Update();
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the capture did not answer";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (auto& l : logged) ADD_FAILURE() << l;
  ASSERT_EQ(1u, handed.size());
  EXPECT_EQ("shot_vmf_v025_share.png", handed[0].name);
  EXPECT_EQ(320, handed[0].image.width);
  const auto hosts = engine::GameObject::FindObjectsOfType<ShareRunner>();
  ASSERT_EQ(1u, hosts.size());
  EXPECT_EQ(rt::String(ShareLauncher::kHostName), hosts[0]->gameObject()->Name());
  engine::FrameDriver::Shutdown();
}

// The delayed call: a worker sleeps two seconds, then the action runs on the main thread.
TEST_F(ScreenshotTaskTest, RunLaterWaitsTwoSecondsThenRunsOnTheMainThread) {
  std::atomic<int32_t> slept{0};
  rt::SetSleepHook([&](int32_t ms) { slept += ms; });
  std::atomic<bool> ran{false};
  bool onMain = false;
  ShareLauncher::RunLater([&] {
    onMain = core->IsMainThread();
    ran = true;
  });
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a safety net only
  while (!ran) {
    core->DrainTasks();
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the action did not run";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(onMain);
  EXPECT_EQ(slept.load(), ShareLauncher::kRunLaterMillis);
}

}  // namespace
}  // namespace vmf
