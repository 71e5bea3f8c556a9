/*
 * Pushes scenes on the fixture's stack, advances them frame by frame with Tick, and reads back
 * their step, state and topmost dialog. Platform answers come from a scripted plugin that each
 * test adjusts while it runs, and calls to the social services are logged as strings. Some steps
 * hand work to other threads, so tests count frames where the result is fixed per update and poll
 * with TickUntil where a worker decides the moment. The plugin, the recorder and the two lists are
 * static, so TearDown clears them.
 */
#include "framework/app/sequence_scene.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/app/dialog_scene.h"
#include "framework/platform/native_plugin.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/social_services.h"
#include "tests/framework/app/framework_scene_fixture.h"

namespace vmf {
namespace {

class ScriptedNative : public NativePlugin {
 public:
  bool IsSocialAuthenticated() override { return signedIn; }
  int32_t GetSocialStateStub() override {
    // Each call uses up one entry, but the last one stays: {-1, -1, -2} answers -1, -1 and then -2
    // for good. An empty list answers -2 at once.
    int32_t s = states.empty() ? -2 : states.front();
    if (states.size() > 1) states.erase(states.begin());
    return s;
  }
  // Keeps the caller inside the query while holdFlag is set. The flag is read after the release,
  // so the answer is the value it has then.
  bool QueryFlag(const rt::String&) override {
    while (holdFlag) std::this_thread::yield();
    return flag;
  }
  bool IsSplashClosed() override { return splashClosed; }
  bool signedIn = false, flag = false, splashClosed = false;
  // Atomic because the test clears it while a worker may be spinning on it.
  std::atomic<bool> holdFlag{false};
  std::vector<int32_t> states;
};

class SceneFlowTest : public FrameworkSceneTest {
 protected:
  void SetUp() override {
    FrameworkSceneTest::SetUp();
    native = std::make_shared<ScriptedNative>();
    NativePlugin::Install(native);
    SocialServices::Recorder = [this](const std::string& c) { social.push_back(c); };
  }
  void TearDown() override {
    // Released first: a test that stopped early with the hold set would leave a worker spinning
    // during the base teardown.
    native->holdFlag = false;
    FrameworkSceneTest::TearDown();
    NativePlugin::Install(nullptr);
    SocialServices::Recorder = nullptr;
    SocialServices::Leaderboards = nullptr;
    SocialServices::Achievements = nullptr;
  }
  // Ticks until the condition holds (workers run on their own threads).
  template <class Pred>
  void TickUntil(Pred done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a safety net only
    while (!done() && std::chrono::steady_clock::now() < until) {
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion ends just this helper, so the calling test carries on after a timeout. The
    // condition is evaluated again here and must bear repeated calls.
    ASSERT_TRUE(done());
  }
  // Null while the top scene is of another kind, which lets tests poll for a dialog to appear.
  rt::Ref<DialogScene> TopDialog() { return stack->GetTop().As<DialogScene>(); }

  std::shared_ptr<ScriptedNative> native;
  std::vector<std::string> social;
};

TEST_F(SceneFlowTest, SocialMenuWithoutListsOrSignIn) {
  auto t = rt::New<TextListScene>();
  stack->PushOnMainThread(nullptr, t);
  Tick();
  Tick(DeviceScreen::kKeyLeft);
  Tick(DeviceScreen::kKeyRight);
  EXPECT_EQ(t->boardIndex, 0);
  EXPECT_EQ(t->achievementIndex, 0);
  // One expectation for three rows: a single enabled row makes the whole expression true and fails
  // it.
  EXPECT_FALSE(t->IsRowEnabled(1) || t->IsRowEnabled(2) || t->IsRowEnabled(5));
  EXPECT_TRUE(t->RowDetail(1).IsNull());
  EXPECT_FALSE(Drew(" ["));        // no row shows a detail
  Tick(DeviceScreen::kKeySelect);  // not signed in: the notice dialog, nothing else
  ASSERT_NE(TopDialog(), nullptr);
  EXPECT_TRUE(social.empty());
  Tick(DeviceScreen::kKeySelect);
  Tick();
  Tick();
  EXPECT_EQ(stack->GetTop(), t);
  Tick(DeviceScreen::kKeyRightSoft);
  EXPECT_EQ(t->get_State(), Scene::kFinishing);
}

TEST_F(SceneFlowTest, ScoreFetchPollsThenShowsItsResult) {
  native->signedIn = true;
  // Two answers of -1 keep the fetch polling; the -2 ends it and turns up in the dialog's message.
  native->states = {-1, -1, -2};
  SocialServices::Leaderboards = {"board-a", "board-b"};
  auto t = rt::New<TextListScene>();
  stack->PushOnMainThread(nullptr, t);
  Tick();
  Tick(DeviceScreen::kKeyDown);
  Tick(DeviceScreen::kKeyRight);
  EXPECT_EQ(t->boardIndex, 1);
  EXPECT_EQ(t->RowDetail(1).ToUtf8(), "board-b");
  Tick(DeviceScreen::kKeySelect);
  EXPECT_EQ(social, std::vector<std::string>{"request scores"});
  EXPECT_EQ(t->mode, 3);
  TickUntil([&] { return TopDialog() != nullptr; });
  EXPECT_NE(TopDialog()->message.ToUtf8().find("(state -2)"), std::string::npos);
  EXPECT_GE(now.load() - 1000000, 100);  // two polls of 50 ms
  Tick(DeviceScreen::kKeySelect);
  // Waits for the worker reference to be dropped as well as for the mode, so the test does not end
  // in the middle of a fetch.
  TickUntil([&] { return t->mode == 0 && !t->worker.Get(); });
}

TEST_F(SceneFlowTest, SequenceWaitsLeaveOnTheirCountedUpdate) {
  // The count includes the update that leaves. For step 0 the scene still shows step 0 after 60
  // updates and has moved on after the 61st.
  struct Case {
    int32_t step, updatesToLeave;
  } cases[] = {{0, 61}, {8, 121}, {1, 9}};
  for (const auto& c : cases) {
    auto s = rt::New<SequenceScene>();
    s->SetStep(c.step);
    stack->PushOnMainThread(nullptr, s);
    while (s->updateCount < c.updatesToLeave - 1) Tick();
    EXPECT_EQ(s->get_Step(), c.step) << c.step;
    Tick();
    EXPECT_EQ(s->updateCount, c.updatesToLeave);
    EXPECT_NE(s->get_Step(), c.step) << c.step;
    // Empties the stack so that the next case starts with its own scene on top.
    stack->FinishAll();
    Tick();
  }
}

TEST_F(SceneFlowTest, SequenceStartStepsAndTheTarget) {
  auto s = rt::New<SequenceScene>();
  stack->PushOnMainThread(nullptr, s);
  Tick();
  EXPECT_EQ(s->get_Step(), 9);
  Tick();
  EXPECT_EQ(s->get_State(), Scene::kFinishing);  // no target: it only finishes
  Tick();

  auto target = rt::New<Scene>(3);
  auto t = rt::New<SequenceScene>();
  t->SetTarget(target);
  stack->PushOnMainThread(nullptr, t);
  Tick();
  Tick();
  Tick();
  EXPECT_EQ(stack->GetTop(), target);

  // With these two settings the first update leads to step 11 instead of 9, and the scene goes
  // through 12 and 13 before it reaches 9.
  Config::NotifyFileWrites = true;
  Config::PlatformVariant = 5;
  auto u = rt::New<SequenceScene>();
  stack->PushOnMainThread(nullptr, u);
  Tick();
  EXPECT_EQ(u->get_Step(), 11);
  Tick();
  EXPECT_EQ(u->get_Step(), 11);
  // Step 11 repeats on each update until the plugin reports the splash as closed.
  native->splashClosed = true;
  Tick();
  EXPECT_EQ(u->get_Step(), 12);
  Tick();
  EXPECT_EQ(u->get_Step(), 13);
  Tick();
  EXPECT_EQ(u->get_Step(), 13);  // waiting for the receivers
  // A report with null data and length 0 counts as an arrival. Step 13 is left once every name has
  // reported.
  for (const char* name : SequenceScene::kReceiverNames)
    PlatformBridge::OnNativeData(rt::String(PlatformBridge::kReceiverPrefix) + name, nullptr, 0);
  Tick();
  EXPECT_EQ(u->get_Step(), 9);
  EXPECT_EQ(PlatformBridge::CountPendingReceivers(), 0);
}

TEST_F(SceneFlowTest, QuestionDialogsLoopUntilYes) {
  auto s = rt::New<SequenceScene>();
  s->SetStep(6);
  stack->PushOnMainThread(nullptr, s);
  Tick();
  Tick();
  ASSERT_NE(TopDialog(), nullptr);
  // "Yes" is preselected, so "No" needs a move first, while the last answer below is a plain
  // select.
  Tick(DeviceScreen::kKeyRight);  // "No"
  Tick(DeviceScreen::kKeySelect);
  TickUntil([&] { return s->get_Step() == 10; });
  TickUntil([&] { return TopDialog() != nullptr; });  // the second message
  Tick(DeviceScreen::kKeySelect);
  // Both parts are needed: the step can be back at 6 before its new dialog is on the stack.
  TickUntil([&] { return s->get_Step() == 6 && TopDialog() != nullptr; });
  Tick(DeviceScreen::kKeySelect);  // "Yes"
  TickUntil([&] { return s->get_Step() == 9; });
}

TEST_F(SceneFlowTest, ResumeSequenceNativeQuery) {
  // A clear answer finishes the scene once the worker has ended.
  auto a = rt::New<SequenceScene>();
  a->SetStep(14);
  stack->PushOnMainThread(nullptr, a);
  // The scene may already have left the stack when the condition is checked, so an empty stack
  // counts too.
  TickUntil([&] { return a->get_State() == Scene::kFinishing || stack->get_Count() == 0; });

  // The stop key while the query still runs: finished, the later answer ignored.
  native->holdFlag = true;
  // A set answer would normally open the question. The stack running empty below shows that the
  // late answer had no effect.
  native->flag = true;
  auto b = rt::New<SequenceScene>();
  b->SetStep(14);
  stack->PushOnMainThread(nullptr, b);
  Tick();
  EXPECT_EQ(screen->get_RightSoftKey().ToUtf8(), SequenceScene::kStopLabel);
  Tick(DeviceScreen::kKeyRightSoft);
  EXPECT_EQ(b->get_State(), Scene::kFinishing);
  native->holdFlag = false;
  TickUntil([&] { return stack->get_Count() == 0; });

  // A set answer asks; yes finishes every scene.
  auto below = rt::New<Scene>(1);
  stack->PushOnMainThread(nullptr, below);
  // The flag is still true from the run before, so this query gets a set answer.
  auto c = rt::New<SequenceScene>();
  c->SetStep(14);
  stack->PushOnMainThread(nullptr, c);
  TickUntil([&] { return TopDialog() != nullptr; });
  EXPECT_TRUE(TopDialog()->vertical);
  EXPECT_FALSE(TopDialog()->dim);
  Tick(DeviceScreen::kKeySelect);
  // A count of zero means that the scene underneath was finished too, not just the sequence and
  // its dialog.
  TickUntil([&] { return stack->get_Count() == 0; });
}

}  // namespace
}  // namespace vmf
