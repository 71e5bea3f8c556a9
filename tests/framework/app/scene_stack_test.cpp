#include "framework/app/scene_stack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/base/worker_thread.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/net/online_service_base.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

class CountingScene : public Scene {
 public:
  explicit CountingScene(int32_t id = 1) : Scene(id) {}
  bool Start() override {
    ++starts;
    return startAnswer;
  }
  bool Update() override {
    ++updates;
    if (throwInUpdate) throw rt::InvalidOperationException("update failed");
    return true;
  }
  void Draw(const rt::Ref<DrawContext>&) override {
    ++draws;
    if (throwInDraw) throw rt::InvalidOperationException("draw failed");
  }
  bool OnFinish() override {
    ++finishes;
    return true;
  }
  bool HandleAppEvent(const rt::Ref<AppEvent>& e) override {
    events.push_back(e->Kind);
    return false;
  }
  std::atomic<int> starts{0}, updates{0}, draws{0}, finishes{0};
  bool startAnswer = true;
  bool throwInUpdate = false, throwInDraw = false;
  std::vector<int32_t> events;
};

// A core whose main thread is the test thread; the stack is the process's current one.
class StackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core = rt::New<AppCore>();
    AppCore::SetInstance(core);
    core->Awake();
    core->OnApplicationFocus(true);
    DeviceScreen::ResetInstance();
    stack = std::make_unique<SceneStack>();
  }
  void TearDown() override {
    stack.reset();
    AppCore::SetInstance(nullptr);
    DeviceScreen::ResetInstance();
    Config::InGameDialogs = false;
  }
  // Ticks and paints on this (main) thread until the condition holds.
  template <class Pred>
  void TickUntil(Pred done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "timed out";
      core->DrainTasks();
      stack->Tick();
      stack->Draw();
    }
  }
  rt::Ref<AppCore> core;
  std::unique_ptr<SceneStack> stack;
};

TEST_F(StackTest, EmptyStackQueries) {
  EXPECT_EQ(nullptr, stack->GetTop());
  EXPECT_EQ(nullptr, stack->GetBottom());
  EXPECT_EQ(nullptr, stack->GetActiveScene());
  EXPECT_TRUE(stack->FinishTop());
  EXPECT_EQ(0, stack->get_Count());
  EXPECT_THROW(stack->GetScene(0), rt::ArgumentOutOfRangeException);
  EXPECT_EQ(stack.get(), SceneStack::get_Current());
}

TEST_F(StackTest, PushStartsAtTheNextPassAndFinishRemoves) {
  auto a = rt::New<CountingScene>();
  auto b = rt::New<CountingScene>();
  stack->Push(a);
  EXPECT_EQ(Scene::kNew, a->get_State());
  EXPECT_EQ(stack.get(), a->get_Stack());
  stack->Tick();
  EXPECT_EQ(1, a->starts);
  EXPECT_EQ(1, a->updates);
  EXPECT_EQ(Scene::kUpdated, a->get_State());
  stack->Draw();
  EXPECT_EQ(Scene::kDrawn, a->get_State());
  a->StartScene(b);
  stack->Tick();
  EXPECT_EQ(b, stack->GetTop());
  b->Finish();
  EXPECT_EQ(Scene::kFinishing, b->get_State());
  stack->Tick();
  EXPECT_EQ(1, b->finishes);
  EXPECT_EQ(1, stack->get_Count());
  EXPECT_EQ(nullptr, b->get_Stack());
}

TEST_F(StackTest, PostedPushAndFinishFromAWorkerWaitForTheMainThread) {
  auto a = rt::New<CountingScene>();
  auto b = rt::New<CountingScene>();
  stack->Push(a);
  std::atomic<bool> pushed{false}, finished{false};
  bool listedWhenReturned = false;
  std::thread worker([&] {
    stack->Push(b);
    listedWhenReturned = stack->IndexOf(b) == 1;
    pushed = true;
    stack->FinishOnMainThread(b);
    finished = true;
  });
  TickUntil([&] { return finished.load(); });
  worker.join();
  EXPECT_TRUE(pushed);
  EXPECT_TRUE(listedWhenReturned);  // the caller waited for the push steps
  EXPECT_EQ(Scene::kFinishing, b->get_State());
}

TEST_F(StackTest, FailureOfPostedStepsIsRethrownInTheWorker) {
  std::atomic<bool> done{false};
  bool threw = false;
  std::thread worker([&] {
    try {
      stack->Push(nullptr);
    } catch (const rt::ArgumentNullException&) {
      threw = true;
    }
    done = true;
  });
  while (!done) core->DrainTasks();
  worker.join();
  EXPECT_TRUE(threw);
}

TEST_F(StackTest, SwitchFromAWorkerHoldsTheLoopAndReleasesIt) {
  auto a = rt::New<CountingScene>();
  auto b = rt::New<CountingScene>();
  stack->SwitchTo(a, false);
  stack->Tick();  // the loop thread is now known
  std::atomic<bool> done{false};
  std::thread worker([&] {
    stack->SwitchTo(b, false);
    done = true;
  });
  TickUntil([&] { return done.load(); });
  worker.join();
  TickUntil([&] { return b->starts > 0; });
  EXPECT_EQ(1, a->finishes);
  EXPECT_EQ(b, stack->GetTop());
  EXPECT_EQ(1, stack->get_Count());
  // The handshake was released: a later worker switch completes as well.
  auto c = rt::New<CountingScene>();
  done = false;
  std::thread second([&] {
    stack->SwitchTo(c, false);
    done = true;
  });
  TickUntil([&] { return done.load(); });
  second.join();
}

TEST_F(StackTest, AsynchronousSwitchRunsOnTheWorkerAndRethrowsItsFailure) {
  auto a = rt::New<CountingScene>();
  stack->SwitchTo(a, false);
  stack->Tick();
  struct FailingStart : CountingScene {
    bool Start() override { throw rt::InvalidOperationException("no start"); }
  };
  auto c = rt::New<FailingStart>();
  stack->SwitchTo(c, true);
  EXPECT_TRUE(stack->IsWorkerActive());
  EXPECT_EQ(120, stack->GetFrameRate());
  bool rethrown = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!rethrown && std::chrono::steady_clock::now() < until) {
    core->DrainTasks();
    try {
      stack->Tick();
    } catch (const rt::InvalidOperationException&) {
      rethrown = true;
    }
  }
  EXPECT_TRUE(rethrown);
  EXPECT_FALSE(stack->IsWorkerActive());
}

TEST_F(StackTest, NestedPauseEndsAtTheOuterLevel) {
  stack->BeginPause();
  stack->BeginPause();
  EXPECT_TRUE(stack->get_Paused());
  EXPECT_EQ(0, stack->EndPause());
  EXPECT_TRUE(stack->get_Paused());
  EXPECT_EQ(0, stack->EndPause());  // the loop never waited
  EXPECT_FALSE(stack->get_Paused());
  EXPECT_EQ(0, stack->EndPause());  // unbalanced end stays at depth 0
  stack->BeginPause();
  EXPECT_TRUE(stack->get_Paused());
  stack->EndPause();
}

TEST_F(StackTest, PauseFromAWorkerHoldsTheLoopAndReportsTheWait) {
  auto a = rt::New<CountingScene>();
  stack->Push(a);
  stack->Tick();
  stack->Draw();
  std::atomic<bool> paused{false}, release{false};
  std::atomic<int64_t> waited{-1};
  std::thread worker([&] {
    stack->BeginPause();
    paused = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    waited = stack->EndPause();
  });
  while (!paused) std::this_thread::yield();
  const int before = a->updates;
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release = true;
  });
  stack->Tick();  // sleeps until the worker ends the pause
  releaser.join();
  worker.join();
  EXPECT_EQ(before + 1, a->updates);
  EXPECT_GE(waited.load(), 0);
}

TEST_F(StackTest, WaitForNextPassGivesUpInAModalWait) {
  EXPECT_TRUE(stack->WaitForNextPass());  // main thread: at once
  std::atomic<int> answer{-1};
  std::thread worker([&] { answer = stack->WaitForNextPass() ? 1 : 0; });
  // The main thread waits modally: no pass can complete meanwhile.
  core->WaitUntil([&] { return answer.load() != -1; }, 1, 0);
  worker.join();
  EXPECT_FALSE(core->get_InModalWait());
  EXPECT_EQ(0, answer);
  auto a = rt::New<CountingScene>();
  stack->Push(a);
  answer = -1;
  std::thread second([&] { answer = stack->WaitForNextPass() ? 1 : 0; });
  TickUntil([&] { return answer.load() != -1; });
  second.join();
  EXPECT_EQ(1, answer);
}

TEST_F(StackTest, ProfilerSectionEndsWhenTheUpdateThrows) {
  FrameProfiler::set_Enabled(true);
  FrameProfiler::set_Active(true);
  auto a = rt::New<CountingScene>();
  a->throwInUpdate = true;
  stack->Push(a);
  EXPECT_THROW(stack->Tick(), rt::InvalidOperationException);
  EXPECT_EQ(0, FrameProfiler::OpenCount());
  EXPECT_FALSE(stack->get_IsRepeatUpdate());
  FrameProfiler::set_Active(false);
  FrameProfiler::set_Enabled(false);
}

TEST_F(StackTest, SceneDrawFailureIsCaughtAndTheFlagsRestored) {
  auto a = rt::New<CountingScene>();
  a->throwInDraw = true;
  stack->Push(a);
  stack->Tick();
  auto g = rt::New<DrawContext>(100, 100);
  EXPECT_NO_THROW(stack->DrawScenes(g));
  EXPECT_EQ(1, a->draws);
  EXPECT_FALSE(stack->get_RedrawAll());
}

TEST_F(StackTest, QuitEventReachesRunningScenesOnce) {
  auto a = rt::New<CountingScene>();
  auto b = rt::New<CountingScene>();
  stack->Push(a);
  stack->Push(b);
  stack->Tick();
  SceneStack::PostAppEvent(AppEvent::kQuit, nullptr);
  SceneStack::PostAppEvent(AppEvent::kQuit, nullptr);
  SceneStack::PostAppEvent(AppEvent::kPaused, nullptr);
  EXPECT_EQ((std::vector<int32_t>{3, 0}), b->events);
  EXPECT_EQ((std::vector<int32_t>{3, 0}), a->events);
}

class FlagService : public OnlineServiceBase {};

TEST_F(StackTest, OnlineFlagIsTheOneOfTheFirstSwitch) {
  auto service = rt::New<FlagService>();
  OnlineServiceBase::Register(service);
  auto a = rt::New<CountingScene>();
  auto b = rt::New<CountingScene>();
  service->ready = true;
  stack->SwitchTo(a, false);
  service->ready = false;
  stack->SwitchTo(b, false);
  service->notifyEnabled = false;
  stack->SwitchTo(a, false);
  EXPECT_TRUE(service->get_NotifyEnabled());
  stack->SwitchTo(b, false);
  EXPECT_FALSE(service->get_NotifyEnabled());
  OnlineServiceBase::Register(nullptr);
}

TEST_F(StackTest, OnlineFlagEndsWithItsScene) {
  auto service = rt::New<FlagService>();
  OnlineServiceBase::Register(service);
  service->ready = true;
  {
    auto gone = rt::New<CountingScene>();
    stack->SwitchTo(gone, false);
    stack->SwitchTo(rt::New<CountingScene>(), false);
    stack->FinishAll();
    stack->ProcessLifecycle();
  }
  service->ready = false;
  service->notifyEnabled = false;
  // Likely at the freed scene's address: it must not take that scene's flag.
  auto fresh = rt::New<CountingScene>();
  stack->SwitchTo(fresh, false);
  EXPECT_FALSE(service->get_NotifyEnabled());
  EXPECT_EQ(1u, stack->OnlineFlagCount());  // the ended scenes' entries are gone
  OnlineServiceBase::Register(nullptr);
}

class SavingService : public OnlineServiceBase {
 public:
  void SaveSettings() override { calls.push_back(1); }
  void SaveGame() override { calls.push_back(2); }
  std::vector<int32_t> calls;
};

// At the end of a pass the loop takes the pending save: 2 saves the game, 1 the settings; while
// the service has its automatic saves off the request waits.
TEST_F(StackTest, TheLoopTakesThePendingSave) {
  auto service = rt::New<SavingService>();
  OnlineServiceBase::Register(service);
  stack->SwitchTo(rt::New<CountingScene>(), false);
  service->RequestSave(false)->RequestSave(true);
  stack->Tick();
  EXPECT_EQ(std::vector<int32_t>{2}, service->calls);
  EXPECT_EQ(0, service->pendingSave.load());
  service->SetAutoSave(0)->RequestSave(false);
  stack->Tick();
  EXPECT_EQ(std::vector<int32_t>{2}, service->calls);
  EXPECT_EQ(1, service->pendingSave.load());
  service->SetAutoSave(1);
  stack->Tick();
  EXPECT_EQ((std::vector<int32_t>{2, 1}), service->calls);
  OnlineServiceBase::Register(nullptr);
}

// Switching asynchronously from a worker while the main thread ticks and paints; run under the
// sanitizers this shows the list and the states are not raced on.
TEST_F(StackTest, AsynchronousSwitchStress) {
  DeviceScreen::set_SharedContext(rt::New<DrawContext>(64, 64));
  std::vector<rt::Ref<CountingScene>> scenes;
  for (int i = 0; i < 4; ++i) scenes.push_back(rt::New<CountingScene>(i));
  stack->SwitchTo(scenes[0], false);
  stack->Tick();
  std::atomic<bool> done{false}, stop{false};
  std::thread worker([&] {
    for (int round = 0; round < 40 && !stop.load(); ++round) {
      stack->SwitchTo(scenes[static_cast<size_t>(round % 4)], round % 2 == 0);
      if (round % 3 == 0) stack->Push(rt::New<CountingScene>(9));
    }
    done = true;
  });
  // A deadlock in the handshake holds the test thread inside Tick, where no check of its own
  // runs: end the process with a message rather than stall the whole run.
  std::mutex finishedMu;
  std::condition_variable finishedCv;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> l(finishedMu);
    if (!finishedCv.wait_for(l, std::chrono::seconds(60), [&] { return finished; })) {
      std::fprintf(stderr, "AsynchronousSwitchStress: the loop and the switching thread wait on each other\n");
      std::abort();
    }
  });
  TickUntil([&] { return done.load(); });
  // On a failed wait keep the loop turning so the worker can leave its current switch.
  stop = true;
  if (!done.load()) TickUntil([&] { return done.load(); });
  worker.join();
  TickUntil([&] { return !stack->IsWorkerActive() && !stack->HasPendingLifecycle(); });
  {
    std::lock_guard<std::mutex> l(finishedMu);
    finished = true;
  }
  finishedCv.notify_one();
  watchdog.join();
  EXPECT_GE(stack->get_Count(), 1);
  for (auto& s : stack->Snapshot()) EXPECT_TRUE(s->IsRunning());
}

}  // namespace
}  // namespace vmf
