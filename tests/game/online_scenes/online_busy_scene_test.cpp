// The busy scene over a host scene: one work callback on its worker, the done callback or the
// failure window on the next update, and the spinner's dots, turn and caption place.
#include "game/online_scenes/online_busy_scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/base/worker_thread.h"
#include "framework/draw/draw_context.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

// A bare scene with id 1 that gives the busy scene something to be started from and to return to.
class Host : public GameScreenBase {
 public:
  Host() : GameScreenBase(1) {}
};

// Keeps a fresh stack with the host as its single scene, so whatever is on top after a run was
// either opened by the busy scene or is the host itself.
class Busy : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    ScreenManager::ResetInstance();
    host = rt::New<Host>();
    ScreenManager::Instance()->Push(host);
    ScreenManager::Instance()->ProcessPending();
  }
  void TearDown() override {
    ScreenManager::ResetInstance();
    FreshRecord::TearDown();
  }
  // Pushes the scene above the host, lets its work end and runs the update that handles the end.
  void RunToEnd(const rt::Ref<OnlineBusyScene>& busy) {
    host->StartScene(busy);
    ScreenManager::Instance()->ProcessPending();
    // The scene must be attached to the stack before its end is handled, because that end changes
    // the stack.
    ASSERT_EQ(busy->get_Stack(), ScreenManager::Instance());
    // Joining first makes the run predictable: the work is over, so the single update below is
    // sure to find the end and not a job still running.
    busy->JoinWorker();
    EXPECT_NE(busy->State(), OnlineBusyScene::StateRunning);
    EXPECT_TRUE(busy->Update());
    EXPECT_EQ(busy->State(), OnlineBusyScene::StateIdle);
    // Carries out the stack changes the update asked for: the busy scene leaves, and a failure
    // window, if any, comes up.
    ScreenManager::Instance()->ProcessPending();
  }
  rt::Ref<Host> host;
};

TEST_F(Busy, WorkRunsOnItsWorkerAndDoneOnTheMainThreadWithTheContext) {
  // Taken on the test's own thread before the work starts, as the value the worker's identity is
  // compared with.
  const rt::Ref<vmf::WorkerThread> mainThread = vmf::WorkerThread::Current();
  // Written on the worker and read on the main thread, hence atomic. The done callback runs within
  // Update on the test's thread, so its own flags can be plain.
  std::atomic<bool> workOnWorker{false};
  int32_t doneCalls = 0;
  bool doneOnMain = false;
  auto busy = rt::New<OnlineBusyScene>(
      [&](const rt::Ref<OnlineBusyScene>&, const rt::Ref<BusyContext>& c) {
        workOnWorker = !mainThread->Equals(vmf::WorkerThread::Current());
        c->SetText("name", "pack");
        c->SetText("name", "pack2");  // replaces
        // A null value still makes an entry: Contains finds the key although Get returns null.
        // This is how it differs from "other", which was not set.
        c->Set("none", nullptr);
      },
      [&](const rt::Ref<OnlineBusyScene>& s, const rt::Ref<BusyContext>& c) {
        ++doneCalls;
        doneOnMain = s->Worker() == nullptr;
        EXPECT_TRUE(c->Succeeded);
        EXPECT_FALSE(c->Error);
        EXPECT_EQ(c->GetText("name"), rt::String("pack2"));
        EXPECT_TRUE(c->Contains("none"));
        EXPECT_FALSE(c->Get("none"));
        EXPECT_FALSE(c->Contains("other"));
        // Three calls leave two entries, since the second "name" replaced the first one's value
        // and kept its place at the front.
        ASSERT_EQ(c->Entries().size(), 2u);
        EXPECT_EQ(c->Entries()[0].first, rt::String("name"));
      });
  EXPECT_EQ(busy->get_Id(), 909);
  EXPECT_EQ(busy->State(), OnlineBusyScene::StateIdle);
  EXPECT_TRUE(busy->ShowErrorMessage());
  RunToEnd(busy);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_TRUE(workOnWorker);
  EXPECT_TRUE(doneOnMain);
  EXPECT_FALSE(busy->IsLive());
  EXPECT_TRUE(ScreenManager::Instance()->GetTop() == host);
  // A null value is allowed but a null key is not, and the refusal is an exception rather than a
  // silent skip.
  EXPECT_THROW(busy->Context()->Set(rt::String(), nullptr), rt::ArgumentNullException);
}

// Either callback may be empty. Without work the scene still goes through its end and reports
// success, and without a done callback it simply closes.
TEST_F(Busy, NullCallbacksEndAsASuccess) {
  struct Case {
    bool work, done;
  } cases[] = {{false, true}, {true, false}, {false, false}};
  for (const Case& k : cases) {
    int32_t doneCalls = 0;
    BusyWork work, done;
    if (k.work) work = [](const rt::Ref<OnlineBusyScene>&, const rt::Ref<BusyContext>&) {};
    if (k.done) done = [&](const rt::Ref<OnlineBusyScene>&, const rt::Ref<BusyContext>& c) {
      ++doneCalls;
      EXPECT_TRUE(c->Succeeded);
    };
    auto busy = rt::New<OnlineBusyScene>(work, done);
    RunToEnd(busy);
    EXPECT_TRUE(busy->Context()->Succeeded) << k.work << k.done;
    EXPECT_EQ(doneCalls, k.done ? 1 : 0);
    EXPECT_FALSE(busy->IsLive());
    EXPECT_TRUE(ScreenManager::Instance()->GetTop() == host);
    // Its thread no longer holds it: the scene goes with the last outside reference.
    const rt::WeakRef<OnlineBusyScene> weak(busy);
    // The weak reference can expire only if neither the stack, the ended thread nor the callbacks
    // still hold the scene, so a cycle among them would show here.
    busy = nullptr;
    EXPECT_FALSE(weak.Lock()) << k.work << k.done;
  }
}

TEST_F(Busy, AFailingWorkShowsItsWindowOrHandsTheFailureToDone) {
  // The two ways exclude each other: with the window on, the popup opens and done is not called;
  // with it off, done gets the failure once and no popup opens.
  for (const bool window : {true, false}) {
    int32_t doneCalls = 0;
    auto busy = rt::New<OnlineBusyScene>(
        [](const rt::Ref<OnlineBusyScene>&, const rt::Ref<BusyContext>&) {
          // Thrown on the worker and kept in the context's Error, so the text can still be found
          // there after the thread has ended.
          throw rt::InvalidOperationException("no server");
        },
        [&](const rt::Ref<OnlineBusyScene>&, const rt::Ref<BusyContext>& c) {
          ++doneCalls;
          EXPECT_FALSE(c->Succeeded);
          EXPECT_TRUE(c->Error);
          EXPECT_FALSE(c->ErrorText.IsNullOrEmpty(c->ErrorText));
        });
    busy->SetShowErrorMessage(window);
    RunToEnd(busy);
    const rt::Ref<BusyContext> c = busy->Context();
    EXPECT_FALSE(c->Succeeded);
    ASSERT_TRUE(c->Error);
    EXPECT_NE(rt::DescribeException(c->Error).ToUtf8().find("no server"), std::string::npos);
    EXPECT_FALSE(busy->IsLive());
    const rt::Ref<PopupWindow> popup = ScreenManager::Instance()->GetTop().As<PopupWindow>();
    EXPECT_EQ(doneCalls, window ? 0 : 1) << window;
    EXPECT_EQ(static_cast<bool>(popup), window);
    if (popup) {
      // The window is closed before the next pass, which otherwise would find it still on the
      // stack.
      popup->Finish();
      ScreenManager::Instance()->ProcessPending();
    }
  }
}

TEST_F(Busy, DotsAndTurnFollowTheEngineFrameAndTheCaptionSitsLeftOfCentre) {
  const char* dots[] = {"", ".", "..", "..."};
  for (int64_t f = 0; f <= 16; ++f) {
    // The dots change every 4 frames and start over after 16: frame 9 gives 9 / 4 = 2 dots and
    // frame 16 gives none. The hand turns 30 degrees every 2 frames, so frame 3 stands at 30 and
    // frame 4 at 60.
    EXPECT_EQ(OnlineBusyScene::CaptionWithDots("W", f), rt::String("W") + dots[(f / 4) % 4]) << f;
    EXPECT_EQ(OnlineBusyScene::HandDegrees(f), static_cast<float>((f / 2) * 30 % 360)) << f;
  }
  EXPECT_EQ(OnlineBusyScene::CaptionWithDots("W", 16), rt::String("W"));
  EXPECT_EQ(OnlineBusyScene::HandDegrees(3), 30.0f);
  EXPECT_EQ(OnlineBusyScene::HandDegrees(4), 60.0f);
  // Half of 240 less half of 60 is 90, and 7 more to the left gives 83. A width of 61 also halves
  // to 30.
  EXPECT_EQ(OnlineBusyScene::CaptionX(240, 60), 83);
  EXPECT_EQ(OnlineBusyScene::CaptionY(280), 98);
  EXPECT_EQ(OnlineBusyScene::CaptionX(240, 61), 83);  // the half truncates
}

TEST_F(Busy, ThePaintDrawsTheCaptionWithTheFramesDotsOnTheLayer) {
  // The layer is 480 x 560 pixels at scale 200: the spinner centres on its 240 x 280 layout.
  const rt::Ref<TouchButtonLayer> layer = TouchButtonLayer::Instance();
  layer->SetSize(480, 560);
  layer->set_Scale(200);
  // The layer is shared with other tests, so the scale goes back to 100 however this test is left.
  rt::OnExit unscale([&] { layer->set_Scale(100); });
  auto g = rt::New<vmf::DrawContext>(240, 280);
  std::vector<std::string> calls;
  g->Recorder = [&](const std::string& line) { calls.push_back(line); };
  const rt::Ref<vmf::AppCore> core = rt::New<vmf::AppCore>();
  core->Awake();
  vmf::AppCore::SetInstance(core);
  core->SetFrameCountForTests(9);
  // A translation of the caller's is in force on purpose: the spinner sets its own origin of 0, 0
  // on top of it and so still lands on the layer's centre.
  g->PushTranslate(false, 30, 40);
  OnlineBusyScene::DrawSpinner(g);
  // Removed before the measuring below, whose font call would otherwise be added to the recorded
  // lines.
  g->Recorder = nullptr;
  vmf::AppCore::SetInstance(nullptr);
  g->SetFontSize(10);
  // The width is measured without the dots, so the caption's left edge stays where it is while the
  // dots come and go.
  const int32_t x = 120 - g->StringWidth("処理中") / 2 - 7;
  // Frame 9: two dots, the hand four 30-degree steps on; both sprites at the layer's centre.
  const std::vector<std::string> want = {"PushTranslate 30 40",
                                         "PushTranslate 0 0",
                                         "PushMatrix scale 0.5,0.5",
                                         "sprite 1 frame 0 at 120,140",
                                         "PushMatrix rotate 120",
                                         "sprite 2 frame 0 at 120,140",
                                         "PopMatrix",
                                         "PopMatrix",
                                         "SetFontSize 10",
                                         "SetColorRgb FFFFFFFF",
                                         "DrawStringAnchored 処理中.. 17 " + std::to_string(x) + " 98 FFFFFFFF",
                                         "PopStyle",
                                         "PopTranslate"};
  EXPECT_EQ(calls, want);
}

}  // namespace
}  // namespace game
