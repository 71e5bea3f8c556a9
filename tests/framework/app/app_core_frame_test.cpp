/*
 * Drives an application core through simulated frames and checks what its hooks, scenes and
 * dialogs see. Most cases build a core on a host object and advance a frame loop; those about
 * timing or shutdown call Update and PumpEvents directly, so that one phase can be watched alone.
 * Hooks and scenes append to string logs, which are compared with the expected order. The clock,
 * the screen size, the URL handler and several settings are shared static state, so cases that
 * build several cores shut the driver down between them, and put back by hand what the base
 * fixture does not restore.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app_core_fixture.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/input_feed.h"
#include "engine/core/time.h"
#include "engine/core/url_opener.h"
#include "framework/app/message_dialog.h"
#include "framework/draw/draw_context.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/input/device_screen.h"
#include "framework/input/input_recorder.h"
#include "runtime/exceptions.h"
#include "runtime/runtime_failure.h"

namespace vmf {
namespace {

using Log = std::vector<std::string>;

class RecordingScene : public Scene {
 public:
  RecordingScene(int32_t id, Log* log, bool failPause = false) : Scene(id), log_(log), failPause_(failPause) {}
  void OnPause() override {
    log_->push_back("pause " + std::to_string(get_Id()));
    // The entry is logged before the throw, so a failing scene still shows that its turn came.
    if (failPause_) throw rt::InvalidOperationException("pause failed");
  }
  bool OnResume() override {
    log_->push_back("resume " + std::to_string(get_Id()));
    if (failPause_) throw rt::InvalidOperationException("resume failed");
    return true;
  }

 private:
  // Borrowed, so the log has to outlive the scene.
  Log* log_;
  bool failPause_;
};

// The game's main behaviour in small: its own stack, hooks that record what they see.
class TestCore : public AppCore {
  RT_CLASS("vmf.TestCore")

 public:
  // Registering here makes the core the current instance as soon as it is built, without the base
  // fixture's MakeCore.
  TestCore() { SetInstance(this); }
  // With withStack off the core sees no stack at all, which is a different case from a stack
  // without scenes.
  SceneStack* GetSceneStack() override { return withStack ? stack.Get() : nullptr; }
  void OnAwake() override { log.push_back("awake"); }
  void OnInitialized() override { log.push_back("initialized"); }
  void OnStart() override { log.push_back("start"); }
  void OnFocusGained() override { log.push_back("focus"); }
  void OnPause() override { log.push_back("core pause"); }
  void OnResume() override { log.push_back("core resume"); }
  void OnFrame() override {
    log.push_back("frame " + std::to_string(get_FrameCount()));
    if (onFrame) onFrame();
  }
  void OnDraw() override {
    log.push_back("draw");
    if (onDraw) onDraw();
  }

  rt::Ref<SceneStack> stack = rt::New<SceneStack>();
  bool withStack = true;
  Log log;
  std::function<void()> onFrame, onDraw;
};

class AppCoreFrameTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    engine::Time::ResetForTests();
    feed.Reset();
  }
  void TearDown() override {
    // The driver goes first, while the clock, the dialog handler and the core instance are still
    // set, so whatever its shutdown calls still finds them.
    engine::FrameDriver::Shutdown();
    // A static that outlives the core. A value left equal to a later core's frame count would make
    // that core delay its quit; -1 matches no count, since counts start at 0.
    DeviceScreen::EventFrame = -1;
    AppCoreTest::TearDown();
  }
  // The host object with the core, as the first scene builds it; scenes pushed before start.
  rt::Ref<TestCore> Host(int32_t scenes = 1) {
    // At least one scene is needed for a running core: with an empty stack the first frame shuts
    // it down. Host(0) is for cases that want that, or that push their own scenes before the first
    // frame.
    auto go = engine::GameObject::Create("host");
    auto core = go->AddComponent<TestCore>();
    for (int32_t i = 0; i < scenes; ++i) core->stack->Push(rt::New<RecordingScene>(i, &sceneLog));
    return core;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // About a sixtieth of a second per frame. The total carries over when a case builds another
      // core, so time does not run backwards between passes.
      micros += 16667;
      engine::FrameDriver::RunFrame(micros, feed);
    }
  }

  engine::InputFeed feed;
  int64_t micros = 0;
  Log sceneLog;
};

TEST_F(AppCoreFrameTest, HeadlessRunOrdersMessagesAndCountsFrames) {
  auto core = Host();
  EXPECT_EQ(core.Get(), AppCore::get_Instance().Get());
  Frames(3);
  // The start-up messages come once and before the first hook; after that each frame gives one
  // hook call followed by one draw. The hook already sees the new count, so the first entry is
  // "frame 1".
  EXPECT_EQ((Log{"awake", "initialized", "start", "focus", "frame 1", "draw", "frame 2", "draw", "frame 3", "draw"}),
            core->log);
  EXPECT_EQ(3, AppCore::GetFrameCount());
  EXPECT_TRUE(core->IsActive());
  EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(AppCoreFrameTest, NoStackOrAnEmptyOneShutsDownOnceAndQuits) {
  for (bool withStack : {false, true}) {
    SCOPED_TRACE(withStack);
    engine::Application::ClearQuitForTests();
    auto core = Host(0);
    core->withStack = withStack;
    Frames(1);
    EXPECT_TRUE(core->get_IsShutDown());
    EXPECT_TRUE(engine::Application::QuitRequested());
    // Still 0 after a whole frame: the missing or empty stack is noticed before the frame is
    // counted.
    EXPECT_EQ(0, core->get_FrameCount());
    core->ShutdownOnce();  // a second call does nothing
    EXPECT_TRUE(core->get_IsShutDown());
    engine::FrameDriver::Shutdown();
  }
}

TEST_F(AppCoreFrameTest, QuitWaitsThreeUpdatesWhenTheScreenPostedThisFrame) {
  auto core = Host();
  Frames(2);
  core->stack->FinishAll();
  core->stack->ProcessLifecycle();
  ASSERT_EQ(0, core->stack->get_Count());
  // Marks the screen as having posted an event in the core's current frame, the condition that
  // delays the quit.
  DeviceScreen::EventFrame = core->get_FrameCount();
  const size_t before = core->log.size();
  // This Update shuts the core down and sets the countdown to 3. The next two leave the quit
  // unrequested and the third requests it. LateUpdate and PumpEvents in between do not count as
  // steps.
  core->Update();
  EXPECT_TRUE(core->get_IsShutDown());
  EXPECT_EQ(3, core->get_QuitCountdown());
  EXPECT_FALSE(engine::Application::QuitRequested());
  core->Update();
  core->LateUpdate();
  core->PumpEvents();
  core->Update();
  EXPECT_FALSE(engine::Application::QuitRequested());
  core->Update();
  EXPECT_TRUE(engine::Application::QuitRequested());
  EXPECT_EQ(before, core->log.size());  // no frame or draw work in between
}

TEST_F(AppCoreFrameTest, FrameOrDrawHookFailureShowsOneErrorDialogAndShutsDown) {
  for (bool inDraw : {false, true}) {
    SCOPED_TRACE(inDraw);
    dialogs.clear();
    engine::Application::ClearQuitForTests();
    auto core = Host();
    bool thrown = false;
    // Throws on the first call only, so a second dialog could not be blamed on the hook failing
    // again.
    auto fail = [&] {
      if (thrown) return;
      thrown = true;
      throw rt::InvalidOperationException("hook broke");
    };
    (inDraw ? core->onDraw : core->onFrame) = fail;
    Frames(1);
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ(AppCore::kErrorTitleKey, dialogs[0].title);
    EXPECT_NE(std::string::npos, dialogs[0].text.find("hook broke"));
    EXPECT_TRUE(core->get_IsShutDown());
    core->stack->ProcessLifecycle();  // the scene loop removes the finished scenes
    Frames(1);
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_EQ(1u, dialogs.size());
    engine::FrameDriver::Shutdown();
  }
}

TEST_F(AppCoreFrameTest, AnyCppFailureReachesTheDialogAsARuntimeFailureWithItsMessage) {
  // Each row pairs a thrown value with a piece of the text the dialog must contain. Runtime
  // exceptions keep their own type name, standard ones are mapped to a runtime type, and a value
  // that is no exception, such as the int 42, gets a fixed sentence.
  struct Case {
    const char* what;
    std::function<void()> raise;
    const char* shown;
  } cases[] = {
      {"allocation", [] { throw std::bad_alloc(); }, "System.OutOfMemoryException: "},
      {"standard", [] { throw std::length_error("table too long"); }, "System.SystemException: table too long"},
      {"runtime", [] { throw rt::FormatException("bad row"); }, "System.FormatException: bad row"},
      {"other", [] { throw 42; }, "A failure of an unknown kind."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.clear();
    engine::Application::ClearQuitForTests();
    auto core = Host();
    bool thrown = false;
    core->onFrame = [&] {
      if (thrown) return;
      thrown = true;
      c.raise();
    };
    Frames(1);
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_NE(std::string::npos, dialogs[0].text.find(c.shown)) << dialogs[0].text;
    EXPECT_TRUE(core->get_IsShutDown());
    // The hook captures locals of this pass by reference, so it is removed before they go out of
    // scope.
    core->onFrame = nullptr;
    engine::FrameDriver::Shutdown();
  }
}

TEST_F(AppCoreFrameTest, AwakeTurnsACppFailureIntoARuntimeFailure) {
  class Failing : public TestCore {
   public:
    void OnAwake() override { throw std::bad_alloc(); }
  };
  // Built without a host and woken by a direct call, so that the exception comes out of Awake into
  // this try block. A failure of another type is not caught here and fails the case.
  auto core = rt::New<Failing>();
  try {
    core->Awake();
    ADD_FAILURE() << "no failure";
  } catch (const rt::OutOfMemoryException& e) {
    EXPECT_NE(e.Message().ToUtf8().find("Insufficient memory"), std::string::npos);
  }
}

TEST_F(AppCoreFrameTest, ErrorDialogShowsTheWholeFailureTextAndOpensNothing) {
  std::vector<std::string> opened;
  // Records each address instead of opening it; the list must still be empty after both kinds of
  // dialog.
  engine::UrlOpener::SetHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  for (bool inGame : {false, true}) {
    SCOPED_TRACE(inGame);
    dialogs.clear();
    engine::Application::ClearQuitForTests();
    Config::InGameDialogs = inGame;
    auto core = Host();
    // The message holds a bar followed by an address. Both dialogs must show it unsplit, and the
    // in-game one must not take the part after the bar as its Url.
    core->onFrame = [] { throw rt::InvalidOperationException("record 4|https://example.invalid/next"); };
    Frames(1);
    if (inGame) {
      ASSERT_FALSE(MessageDialog::get_Current().IsNull());
      EXPECT_NE(std::string::npos,
                MessageDialog::get_Current()->get_Message().ToUtf8().find("record 4|https://example.invalid/next"));
      EXPECT_TRUE(MessageDialog::get_Current()->get_Url().IsNull());
      // The current dialog is static, so it is dropped here rather than left for later cases.
      MessageDialog::ResetForTests();
    } else {
      ASSERT_EQ(1u, dialogs.size());
      EXPECT_NE(std::string::npos, dialogs[0].text.find("record 4|https://example.invalid/next"));
    }
    core->onFrame = nullptr;
    engine::FrameDriver::Shutdown();
  }
  // The handler refers to the local list and must not outlive it.
  engine::UrlOpener::SetHandler(nullptr);
  EXPECT_TRUE(opened.empty());
}

TEST_F(AppCoreFrameTest, PauseAndResumeReachEverySceneFromTheTop) {
  auto core = Host(0);
  core->stack->Push(rt::New<RecordingScene>(0, &sceneLog));
  // The middle scene throws from both OnPause and OnResume. Scene 0 below it must still be told,
  // so one scene's failure may not end the walk.
  core->stack->Push(rt::New<RecordingScene>(1, &sceneLog, true));
  core->stack->Push(rt::New<RecordingScene>(2, &sceneLog));
  Frames(1);
  // Drops whatever the first frame logged, leaving just the two messages sent below.
  sceneLog.clear();
  engine::FrameDriver::SendPause(true);
  engine::FrameDriver::SendPause(false);
  EXPECT_EQ((Log{"pause 2", "pause 1", "pause 0", "resume 2", "resume 1", "resume 0"}), sceneLog);
  EXPECT_NE(core->log.end(), std::find(core->log.begin(), core->log.end(), "core pause"));
  EXPECT_NE(core->log.end(), std::find(core->log.begin(), core->log.end(), "core resume"));
}

TEST_F(AppCoreFrameTest, InFrameTaskThatThrowsSkipsThatFramesHook) {
  auto core = Host();
  Frames(1);
  std::vector<int> ran;
  // Outside the hook RunInFrame queues its task, so both wait for the Update below. The first
  // one's failure ends that drain, which is why the second has not run either.
  core->RunInFrame([] { throw rt::InvalidOperationException("task"); });
  core->RunInFrame([&] { ran.push_back(2); });
  Config::InGameDialogs = false;
  core->log.clear();
  core->Update();
  EXPECT_EQ(Log{}, core->log);  // the hook did not run
  EXPECT_TRUE(ran.empty());
}

TEST_F(AppCoreFrameTest, RunInFrameInsideTheHookRunsAtOnce) {
  auto core = Host();
  bool inside = false;
  int ranFromGui = 0;
  // Inside the frame hook the task runs on the spot and RunInFrame returns true.
  core->onFrame = [&] { inside = core->RunInFrame([] {}); };
  core->onDraw = [&] {
    // While drawing, RunInFrame returns false and queues the task. The first frame adds 10; in the
    // second the queued task adds 1 and the new draw another 10, giving 21.
    if (!core->RunInFrame([&] { ++ranFromGui; })) ranFromGui += 10;
  };
  Frames(1);
  EXPECT_TRUE(inside);
  EXPECT_EQ(10, ranFromGui);  // queued from the repaint
  Frames(1);
  EXPECT_EQ(21, ranFromGui);  // ran at the next update, queued again by that repaint
}

TEST_F(AppCoreFrameTest, HeightChangeIsRecordedOnlyInTheFirstFrames) {
  for (int frame : {15, 25}) {
    SCOPED_TRACE(frame);
    // Set before the core is built, so each pass starts at height 560 and the later 600 is a real
    // change.
    engine::Screen::HostSetSize(480, 560);
    auto core = Host();
    // Stops one frame short, so the new height is first seen in frame 15 or frame 25; the first is
    // recorded, the second comes too late.
    Frames(frame - 1);
    engine::Screen::HostSetSize(480, 600);
    Frames(1);
    EXPECT_EQ(frame == 15, core->get_LayoutChanged());
    engine::FrameDriver::Shutdown();
  }
}

TEST_F(AppCoreFrameTest, HandlerAddedTwiceRunsOncePerUpdate) {
  auto core = Host();
  int calls = 0;
  rt::Object* sender = nullptr;
  FrameEventHandler h = [&](const rt::Ref<rt::Object>& s, const rt::Ref<rt::Object>&) {
    ++calls;
    sender = s.Get();
  };
  core->add_EventHandler(h);
  core->add_EventHandler(h);
  // Two frames give two calls, not four, although the handler was added twice.
  Frames(2);
  EXPECT_EQ(2, calls);
  EXPECT_EQ(core.Get(), sender);
  core->remove_EventHandler(h);
  core->remove_EventHandler(h);
  Frames(1);
  EXPECT_EQ(2, calls);
}

TEST_F(AppCoreFrameTest, PacingRunsQueuedTasksUntilThePeriodOrAnIdleHalf) {
  Config::IdleTaskDrain = true;
  for (bool steadyTasks : {false, true}) {
    SCOPED_TRACE(steadyTasks);
    auto core = Host();
    core->stack->SetDefaultFrameRate(20);  // 50 ms period
    // The clock stands still during this call, so the frame starts exactly at the value read next.
    core->Update();
    // The repaint begins 10 ms after the update; every clock reading is one millisecond later.
    const int64_t frameStart = clock.now;
    clock.now = frameStart + 10;
    std::atomic<bool> posting{steadyTasks};
    rt::Clock::SetSource([&] {
      const int64_t v = clock.now.fetch_add(1);
      // Posted from another thread because a task from the main thread would run at once instead
      // of being queued. The join makes sure it is queued before the reading returns. Posts come
      // 20 ms apart, less than the 25 ms idle half of the period, so the wait lasts the full 50
      // ms; without them it ends near 10 + 25 = 35 ms.
      if (posting && v % 20 == 0) std::thread([&] { core->RunOnMainThread([] {}, false); }).join();
      return v;
    });
    core->PumpEvents();
    const int64_t waited = clock.now - frameStart;
    if (steadyTasks)
      EXPECT_NEAR(50, waited, 3);
    else
      EXPECT_NEAR(35, waited, 3);
    // Replaces the source above before the locals it refers to go out of scope.
    clock.Install();
    engine::FrameDriver::Shutdown();
  }
}

TEST_F(AppCoreFrameTest, ResolutionChangeSkipsTenGuiPasses) {
  engine::Screen::HostSetSize(2048, 1536);
  auto core = Host();
  Frames(1);
  core->ApplyScaleCap(50.0f);
  core->log.clear();
  core->PumpEvents();  // the engine has not applied the size: the pass returns at once
  EXPECT_TRUE(core->log.empty());
  // Plays the engine's part: takes the size the core asked for and applies it. The ten skipped
  // passes are counted from here, so the early pass above is not one of them and the eleventh
  // draws.
  auto r = engine::Screen::HostTakeRequest();
  engine::Screen::HostSetSize(r.width, r.height);
  for (int i = 0; i < 10; ++i) core->PumpEvents();
  EXPECT_TRUE(core->log.empty());
  core->PumpEvents();
  EXPECT_EQ(Log{"draw"}, core->log);
}

TEST_F(AppCoreFrameTest, RecordingIsSavedAtQuitAndItsFolderOpenedOnYes) {
  testing::TempFolder tmp;
  // Sends the recording to the temporary folder; the base fixture restores the application facts.
  engine::Application::Facts().persistentDataPath = tmp.Text();
  std::vector<std::string> opened;
  engine::UrlOpener::SetHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto core = Host();
  InputRecorder::ActiveMode = 1;
  // The native result that the core takes as consent to open the folder.
  answers = {4};
  engine::FrameDriver::SendQuit();
  // Static state is put back before the checks, since a failed ASSERT leaves the function at once.
  InputRecorder::ActiveMode = 0;
  engine::UrlOpener::SetHandler(nullptr);
  const auto folder = tmp.path() / AppCore::kRecordingFolder;
  EXPECT_TRUE(std::filesystem::exists(folder / AppCore::kRecordingFile));
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ(AppCore::kRecordingTitle, dialogs[0].title);
  EXPECT_EQ((std::vector<std::string>{folder.string()}), opened);  // the path as one argument
}

TEST_F(AppCoreFrameTest, PacingWithoutAFrameRateDoesNotWait) {
  Config::IdleTaskDrain = true;
  auto core = Host();
  core->stack->SetDefaultFrameRate(0);  // 1000 / 0 has no end to wait for
  core->Update();
  const int64_t start = clock.now;
  // From here each reading through the clock source costs 1 ms, so a waiting loop would show up as
  // elapsed time; reading clock.now directly costs nothing.
  clock.stepPerRead = 1;
  core->PumpEvents();
  EXPECT_LT(clock.now - start, 10);
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

// The drawing context subscribes the text-image purge to the core's frame event on first use.
TEST_F(AppCoreFrameTest, TextImagesAgeOutOnTheFrameEvent) {
  auto core = Host();
  Frames(1);
  auto g = rt::New<DrawContext>(8, 8);
  // The image list is static, so entries from other cases are removed before it is filled, and
  // again at the end.
  DrawContext::ClearTextImages();
  const int32_t now = core->get_FrameCount();
  for (int32_t age : {0, 40}) {
    DrawContext::TextImageCacheEntry e;
    e.text = rt::String(std::to_string(age).c_str());
    // With now at 1 the entries get 1 and -39. The next frame is number 2, which makes them 1 and
    // 41 frames old.
    e.lastUse = now - age;
    DrawContext::TextImages.push_back(e);
  }
  Frames(1);  // the 40-frame-old entry is now 41 frames old
  ASSERT_EQ(DrawContext::TextImages.size(), 1u);
  EXPECT_EQ(DrawContext::TextImages[0].text.ToUtf8(), "0");
  DrawContext::ClearTextImages();
}

}  // namespace
}  // namespace vmf
