/*
 * Checks the platform facade against the counting native table: which calls reach the native side,
 * on which thread they run and what is kept between calls. A call made on a worker is posted to
 * the main thread and waits until the core drains its tasks, while the same call on the main
 * thread runs in place. Most tests call Initialize first, then set the answers or the screen size
 * and compare both the result and the number of native calls. Several queries keep their first
 * answer, so the order of changes and resets within a test matters. Switching OffDevice changes
 * the source of the answers without a new Initialize.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/entry_form.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/platform_texts.h"
#include "runtime/exceptions.h"
#include "tests/framework/app/app_core_fixture.h"
#include "tests/framework/platform/counting_native.h"

namespace vmf {
namespace {

using testing::CountingNative;

// The counting table is a member, so it is installed before SetUp runs and removed after TearDown.
// Since the framework constructs a new fixture for each test, its constructor also sets the shared
// counters back to zero.
class PlatformBridgeCoreTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    // The reset comes before MakeCore, because making the core initialises the facade and a later
    // reset would undo that. The tests that count native start-up calls expect to see only those
    // of their own Initialize.
    PlatformBridge::ResetForTests();
    core = MakeCore();
    Config::OffDevice = false;
    Config::PlatformCode = 3;
  }
  void TearDown() override {
    // Taken down in the opposite order: the form and the facade are cleared while the core still
    // exists, and the base class finishes last.
    EntryForm::SetCurrent(nullptr);
    PlatformBridge::ResetForTests();
    core = nullptr;
    AppCoreTest::TearDown();
  }
  // Runs f on a worker and drains the main queue until it is done.
  template <class F>
  void OnWorker(F f) {
    // f may block on a posted call, which ends only when this thread drains. Joining before done
    // is set would therefore leave both threads waiting for each other. An exception that leaves f
    // would end the process, so f has to catch what it expects.
    std::atomic<bool> done{false};
    std::thread worker([&] {
      f();
      done = true;
    });
    while (!done) core->DrainTasks();
    worker.join();
  }

  CountingNative native;
  rt::Ref<AppCore> core;
};

TEST_F(PlatformBridgeCoreTest, APostedCallBeforeInitializeFailsAndPostsNothing) {
  PlatformBridge::ResetForTests();  // the core's awake step initialised the facade
  EXPECT_THROW(PlatformBridge::GetScreenWidth(), rt::NullReferenceException);
  EXPECT_THROW(PlatformBridge::GetBatteryInfo(), rt::NullReferenceException);
  EXPECT_THROW(PlatformBridge::Run([] {}), rt::NullReferenceException);
  // The worker is joined without a drain. That works only because the call fails before it posts
  // anything; a posted call would wait here for good.
  std::thread worker([] { EXPECT_THROW(PlatformBridge::IsGateOpen("a.b"), rt::NullReferenceException); });
  worker.join();
  // DrainTasks returns how many tasks it ran, so 0 proves that none of the failed calls left work
  // behind.
  EXPECT_EQ(core->DrainTasks(), 0);
  EXPECT_EQ(CountingNative::C().battery, 0);
}

TEST_F(PlatformBridgeCoreTest, InitializeRunsTheStartUpWorkAndShowsADialogOnlyForAnotherPlatformCode) {
  PlatformBridge::Initialize(1, false, "start");
  EXPECT_EQ(CountingNative::C().enableBattery, 1);
  EXPECT_TRUE(dialogs.empty());
  PlatformBridge::ResetForTests();
  // The fixture's code 3 showed no dialog above, and 0 shows one. In-game dialogs are off so that
  // the dialog takes the route the test records.
  Config::PlatformCode = 0;
  Config::InGameDialogs = false;
  PlatformBridge::Initialize(1, false, "start");
  ASSERT_EQ(dialogs.size(), 1u);
  // Resetting the facade does not touch the native counters, so they run on through the test: 1,
  // then 2, then still 2.
  EXPECT_EQ(CountingNative::C().enableBattery, 2);
  PlatformBridge::ResetForTests();
  Config::OffDevice = true;
  PlatformBridge::Initialize(1, false, "start");
  EXPECT_EQ(CountingNative::C().enableBattery, 2);  // nothing native off the device
}

TEST_F(PlatformBridgeCoreTest, OnTheMainThreadAPostedCallRunsInlineWithTheWorkersAnswer) {
  PlatformBridge::Initialize(0, false, "");
  engine::Screen::HostSetSize(640, 480);
  // If this call were posted, the thread would wait for a drain that only it can do.
  EXPECT_EQ(PlatformBridge::GetScreenWidth(), 640);  // no drain needed
  int32_t fromWorker = 0;
  OnWorker([&] { fromWorker = PlatformBridge::GetScreenWidth(); });
  EXPECT_EQ(fromWorker, 640);
}

TEST_F(PlatformBridgeCoreTest, AWorkersCallWaitsForTheDrainAndGetsTheWorksFailure) {
  PlatformBridge::Initialize(0, false, "");
  CountingNative::A().batteryStatus = 2;
  CountingNative::A().batteryLevel = 56;
  std::atomic<bool> done{false};
  rt::Array<int32_t> info;
  bool sameFailure = false;
  std::thread worker([&] {
    info = PlatformBridge::GetBatteryInfo();
    try {
      // The exception is thrown on the main thread during the drain and comes out of Run on the
      // worker with its type and text kept.
      PlatformBridge::Run([] { throw rt::InvalidOperationException("from the work"); });
    } catch (const rt::InvalidOperationException& e) {
      sameFailure = e.Message() == rt::String("from the work");
    }
    done = true;
  });
  // Gives the worker time to reach its blocking call. On a slow machine the two checks below still
  // hold, because the worker cannot finish without a drain.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(done);  // nothing runs until the main thread drains
  EXPECT_EQ(CountingNative::C().battery, 0);
  while (!done) core->DrainTasks();
  // info and sameFailure are plain variables written by the worker, so they are read only after
  // the join.
  worker.join();
  ASSERT_EQ(info.Length(), 2);
  EXPECT_EQ(info[0], 2);
  EXPECT_EQ(info[1], 56);
  EXPECT_TRUE(sameFailure);
}

TEST_F(PlatformBridgeCoreTest, AnswersOfTheWrongTypeFailAndLeaveTheCacheUnset) {
  PlatformBridge::Initialize(0, false, "");
  // Three pieces of work that answer with no object, a boxed text and a boxed number. Invoke
  // checks the answer against the type asked for.
  auto none = MainThreadFunc([] { return rt::Ref<rt::Object>(); });
  auto text = MainThreadFunc([] { return rt::BoxValue(rt::String("x")); });
  auto number = MainThreadFunc([] { return rt::BoxValue(int32_t{7}); });
  EXPECT_THROW(PlatformBridge::Invoke<int32_t>(none), rt::NullReferenceException);
  EXPECT_THROW(PlatformBridge::Invoke<bool>(text), rt::InvalidCastException);
  EXPECT_THROW(PlatformBridge::Invoke<rt::String>(number), rt::InvalidCastException);
  EXPECT_THROW(PlatformBridge::Invoke<rt::ByteArray>(text), rt::InvalidCastException);
  // Null is a valid text but not a valid number, so the same work that threw for int32_t gives a
  // null string here.
  EXPECT_TRUE(PlatformBridge::Invoke<rt::String>(none).IsNull());
  EXPECT_EQ(PlatformBridge::Invoke<int32_t>(number), 7);

  engine::Application::Facts().engineVersion = "beta";
  // The failed reading is not kept, since the next call with a proper version succeeds.
  EXPECT_THROW(PlatformBridge::GetEngineVersionNumber(), rt::FormatException);
  engine::Application::Facts().engineVersion = "2018.4.24f1";
  // 2018, 4 and 24 come out as 2018424, and the closing f1 leaves no trace in the number.
  EXPECT_EQ(PlatformBridge::GetEngineVersionNumber(), 2018424);
  engine::Application::Facts().engineVersion = "2019.1.1f1";
  EXPECT_EQ(PlatformBridge::GetEngineVersionNumber(), 2018424);  // asked once
}

TEST_F(PlatformBridgeCoreTest, ACachedQueryReachesTheNativeSideOnce) {
  PlatformBridge::Initialize(0, false, "");
  rt::String fromWorker;
  // The first query comes from a worker and the second from the main thread. One native call for
  // both shows that the kept answer is shared between threads.
  OnWorker([&] { fromWorker = PlatformBridge::GetBundleIdentifier(); });
  EXPECT_EQ(fromWorker, rt::String("test.bundle"));
  EXPECT_EQ(PlatformBridge::GetBundleIdentifier(), rt::String("test.bundle"));
  EXPECT_EQ(CountingNative::C().bundleId, 1);
  // Off the device the host's value, read by name; none registered: the empty text.
  PlatformBridge::ResetForTests();
  PlatformBridge::Initialize(0, false, "");
  // Switched after Initialize, which shows that the route is chosen at the time of the call.
  Config::OffDevice = true;
  EXPECT_EQ(PlatformBridge::GetBundleIdentifier(), rt::String::Empty());
  EXPECT_EQ(CountingNative::C().bundleId, 1);
  EXPECT_EQ(PlatformBridge::GetOsApiLevel(), 21);
  EXPECT_FALSE(PlatformBridge::QueryFlagSlot7());
  EXPECT_EQ(PlatformBridge::QueryNativeIntA(), 0);
  EXPECT_EQ(PlatformBridge::QueryIntAfterLevelCheck(), 0);
  EXPECT_EQ(PlatformBridge::GetCachedPlatformText(), rt::String::Empty());
}

TEST_F(PlatformBridgeCoreTest, TheScaleIsTheSmallerRatioAndMemoisedWithinAFrame) {
  PlatformBridge::Initialize(0, false, "");
  engine::Screen::HostSetSize(750, 1334);
  // The width gives 750 / 240 = 3.125 and the height 1334 / 240 = 5.56. The smaller one wins and
  // is returned as a percentage.
  EXPECT_FLOAT_EQ(PlatformBridge::GetScalePercent(240, 240), 312.5f);
  // The memo answers without a trip to the main thread: a worker gets it with nothing drained.
  std::atomic<float> fromWorker{0};
  std::thread worker([&] { fromWorker = PlatformBridge::GetScalePercent(240, 240); });
  worker.join();
  EXPECT_FLOAT_EQ(fromWorker, 312.5f);
  // On the device the display size is kept until the cache is reset.
  engine::Screen::HostSetSize(1500, 2668);
  EXPECT_FLOAT_EQ(PlatformBridge::GetScalePercent(240, 240), 312.5f);
  PlatformBridge::ResetDisplayCache();
  // With the reset the new size counts: 1500 / 240 = 6.25.
  EXPECT_FLOAT_EQ(PlatformBridge::GetScalePercent(240, 240), 625.0f);
  Config::HeightBasedScale = true;
  // Other arguments are worked out afresh. 1500 / 480 = 3.125 is below 2668 / 240 = 11.1, so the
  // width still decides with this setting on.
  EXPECT_FLOAT_EQ(PlatformBridge::GetScalePercent(480, 240), 312.5f);
}

TEST_F(PlatformBridgeCoreTest, WhileAnEntryFormIsShownTheScaleFollowsTheHeldBase) {
  PlatformBridge::Initialize(0, false, "");
  engine::Screen::HostSetSize(750, 1334);
  // This call, made before the form is shown, sets the base that is held while the form is up.
  EXPECT_FLOAT_EQ(PlatformBridge::GetScalePercent(240, 240), 312.5f);
  EntryForm::SetCurrent(rt::New<EntryForm>());
  engine::Screen::HostSetSize(750, 600);  // the keyboard shrinks the view
  PlatformBridge::ResetDisplayCache();
  // The shrunken height alone would give 600 / 240 = 2.5, so 312.5 shows that the held base is
  // used.
  EXPECT_FLOAT_EQ(PlatformBridge::GetScalePercent(240, 240), 312.5f);
  // The held 312.5 is multiplied by 480 / 240, which gives 625. The current display width would
  // give 750 / 480, or 156.25.
  EXPECT_FLOAT_EQ(PlatformBridge::GetScalePercent(480, 240), 625.0f);
  EntryForm::SetCurrent(nullptr);
  // Without the form the real size counts again, and the height of 600 is now the smaller ratio.
  EXPECT_FLOAT_EQ(PlatformBridge::GetScalePercent(240, 240), 250.0f);
}

TEST_F(PlatformBridgeCoreTest, DisplaySizeFollowsTheOrientation) {
  PlatformBridge::Initialize(0, false, "");
  PlatformBridge::SyncDisplayOrientation();  // nothing cached: nothing happens
  engine::Screen::HostSetSize(750, 1334);
  EXPECT_EQ(PlatformBridge::GetDisplayWidth(), 750);
  EXPECT_EQ(PlatformBridge::GetDisplayHeight(), 1334);
  engine::Screen::HostSetSize(1334, 750);
  EXPECT_EQ(PlatformBridge::GetDisplayWidth(), 750);  // kept on the device
  // After the sync the kept size matches the turned screen, 1334 by 750, without a reset of the
  // cache.
  PlatformBridge::SyncDisplayOrientation();
  EXPECT_EQ(PlatformBridge::GetDisplayWidth(), 1334);
  EXPECT_EQ(PlatformBridge::GetDisplayHeight(), 750);
  Config::OffDevice = true;  // off the device asked every time
  engine::Screen::HostSetSize(800, 600);
  EXPECT_EQ(PlatformBridge::GetDisplayWidth(), 800);
  PlatformBridge::ResetDisplaySize();
  EXPECT_EQ(PlatformBridge::GetDisplayHeight(), 600);
}

TEST_F(PlatformBridgeCoreTest, NotchAndSafeAreaNeedTheDeviceGeneration) {
  PlatformBridge::Initialize(0, false, "");
  // The two insets share one number: 44 in the upper 16 bits is the top and 34 in the lower 16
  // bits is the bottom. They come back as left 0, top 44, right 0, bottom 34.
  CountingNative::A().safeArea = 44 << 16 | 34;
  engine::Application::Facts().deviceGeneration = 38;
  EXPECT_FALSE(PlatformBridge::HasNotch());
  EXPECT_TRUE(PlatformBridge::GetSafeAreaInsets(false).IsNull());
  EXPECT_EQ(PlatformBridge::GetNotchSide(), 0);
  EXPECT_EQ(CountingNative::C().safeArea, 0);  // the plugin is not asked
  // 39 is the first generation for which the plugin is asked; at 38 the same packed value was
  // ignored.
  engine::Application::Facts().deviceGeneration = 39;
  ASSERT_TRUE(PlatformBridge::HasNotch());
  auto in = PlatformBridge::GetSafeAreaInsets(false);
  ASSERT_EQ(in.Length(), 4);
  EXPECT_EQ((std::vector<int32_t>{in[0], in[1], in[2], in[3]}), (std::vector<int32_t>{0, 44, 0, 34}));
  EXPECT_EQ(PlatformBridge::GetNotchSide(), 0);  // neither landscape
  CountingNative::A().landscapeRight = true;
  EXPECT_EQ(PlatformBridge::GetNotchSide(), 1);
  // The right flag is still set, so an answer of 3 shows that left wins when both are.
  CountingNative::A().landscapeLeft = true;
  EXPECT_EQ(PlatformBridge::GetNotchSide(), 3);
  Config::OffDevice = true;
  engine::Screen::HostSetSize(300, 400);
  // Off the device the side comes from the screen's shape: taller than wide gives 2, and a wide
  // screen gives the value stored in NotchSide.
  EXPECT_EQ(PlatformBridge::GetNotchSide(), 2);
  engine::Screen::HostSetSize(400, 300);
  PlatformBridge::NotchSide = 3;
  EXPECT_EQ(PlatformBridge::GetNotchSide(), 3);
  CountingNative::A().safeArea = 0;
  // Insets of zero mean no notch, even for a generation that passes the check.
  EXPECT_FALSE(PlatformBridge::HasNotch());
}

TEST_F(PlatformBridgeCoreTest, StatusBarIsScaledAndAskedEveryCall) {
  PlatformBridge::Initialize(0, false, "");
  CountingNative::A().statusBarPx = 40;
  EXPECT_EQ(PlatformBridge::GetStatusBarHeightPx(), 40);
  EXPECT_EQ(PlatformBridge::GetStatusBarHeightPx(), 40);
  EXPECT_EQ(CountingNative::C().statusBar, 2);
  EXPECT_EQ(PlatformBridge::ScaleNativeValue(150, 40), 60);
  EXPECT_EQ(PlatformBridge::ScaleNativeValue(33, 3), 1);
  Config::PlatformCode = 2;  // the level rule needs a level above 25; this platform's is 21
  EXPECT_EQ(PlatformBridge::GetStatusBarHeightPx(), 40);
  Config::OffDevice = true;
  EXPECT_EQ(PlatformBridge::GetStatusBarHeightPx(), 0);
}

TEST_F(PlatformBridgeCoreTest, VersionTextsBatteryTimeAndFullScreen) {
  // The number at the start is kept and what follows the space is dropped. A text without a
  // number, empty or not, gives the fixed unknown text.
  struct Case {
    const char* raw;
    const char* expected;
  } cases[] = {{"13.0 beta", "13.0"}, {"12.4.1", "12.4.1"}, {"9.3", "9.3"},
               {"beta", platform_texts::kOsVersionUnknown}, {"", platform_texts::kOsVersionUnknown}};
  for (const auto& c : cases) EXPECT_EQ(PlatformBridge::OsVersionTextOf(c.raw), rt::String(c.expected)) << c.raw;
  PlatformBridge::Initialize(0, false, "");
  EXPECT_EQ(PlatformBridge::GetOsVersionText(), PlatformBridge::OsVersionTextOf(platform_texts::kOsVersionRaw));

  CountingNative::A().networkTime = -1;
  // The native side answers in seconds and the facade multiplies by 1000 whatever the answer, so
  // -1 arrives as -1000 and callers cannot test for -1.
  EXPECT_EQ(PlatformBridge::GetNetworkTimeMillis(), -1000);
  CountingNative::A().networkTime = 784111777;
  // The product is far above the 32-bit range, so it has to be worked out in 64 bits.
  EXPECT_EQ(PlatformBridge::GetNetworkTimeMillis(), 784111777000);

  Config::OffDevice = true;
  auto battery = PlatformBridge::GetBatteryInfo();
  EXPECT_EQ(battery[0], 0);
  EXPECT_EQ(battery[1], 0);
  EXPECT_EQ(CountingNative::C().battery, 0);

  // Taking the request also clears it, so the check below sees only what SetFullScreen asked for.
  engine::Screen::HostTakeRequest();
  Config::LandscapeLayout = true;
  PlatformBridge::SetFullScreen(true);
  EXPECT_FALSE(engine::Screen::HostTakeRequest().fullScreenChange);
  EXPECT_TRUE(PlatformBridge::IsEditorMode());
  EXPECT_EQ(PlatformBridge::Trace("step"), rt::String("step"));
}

}  // namespace
}  // namespace vmf
