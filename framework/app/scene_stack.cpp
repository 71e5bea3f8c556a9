// Scene list, switching and the lifecycle pass.
#include "framework/app/scene_stack.h"

#include <algorithm>

#include "framework/app/app_core.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/main_thread_wait.h"
#include "framework/base/seen_answer.h"
#include "framework/base/worker_thread.h"
#include "framework/draw/text_style.h"
#include "framework/input/device_screen.h"
#include "framework/input/input_recorder.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/clock.h"
#include "runtime/regex.h"

namespace vmf {

namespace {

// The stack made last. A stack that ends clears this only while it still names that stack.
std::atomic<SceneStack*> g_current{nullptr};

// Waits for the steps to finish, which the callers rely on: their lambdas capture locals by
// reference. Without a core the steps run on the calling thread.
void OnMainThreadWaiting(const std::function<void()>& steps) {
  if (auto core = AppCore::get_Instance())
    core->RunOnMainThread(steps, true);
  else
    steps();
}

// The callers sleep inside loops that test a flag again, so a sleep cut short by an exception
// costs nothing and must not break the handshake.
void SleepQuietly(int32_t ms) {
  try {
    WorkerThread::Sleep(ms);
  } catch (...) {
  }
}

// Runs the release on every exit.
class LoopHold {
 public:
  // With held false both ends do nothing. The choice is stored, so the destructor releases exactly
  // what the constructor took, even if the loop thread has changed in between.
  LoopHold(SceneStack* stack, bool held) : stack_(stack), held_(held) {
    if (held_) stack_->WaitForLoopIdle();
  }
  ~LoopHold() {
    if (held_) stack_->ReleaseLoop();
  }
  LoopHold(const LoopHold&) = delete;
  LoopHold& operator=(const LoopHold&) = delete;

 private:
  SceneStack* stack_;
  bool held_;
};

void ShowSoftKeysOf(const rt::Ref<Scene>& s) {
  DeviceScreen::get_Instance()->SetSoftKeys(s->leftSoftKeyLabel, s->rightSoftKeyLabel, s->leftSoftKeyObject,
                                            s->rightSoftKeyObject);
}

}  // namespace

namespace {
// Moves on (under a stack's listLock_) at every change of any stack's list, and when a stack is
// made or ends: a thread's remembered top is good only while it stands.
std::atomic<uint64_t> g_listVersion{1};
thread_local SeenAnswer<Scene> t_top;  // keyed by the stack
}  // namespace

// Call with listLock_ held, right after changing scenes. The stored count lets get_Count do
// without the lock, and the new version makes GetTop's remembered answers miss: a top noted at
// version 7 is no longer used once a push has made it 8.
void SceneStack::ListChanged() {
  countSeen_.store(static_cast<int32_t>(scenes.size()), std::memory_order_release);
  g_listVersion.fetch_add(1, std::memory_order_release);
}

SceneStack::SceneStack() : textStyle(rt::New<TextStyle>()) {
  // A new stack can get the address of one that has ended, and remembered tops are keyed by that
  // address.
  g_listVersion.fetch_add(1, std::memory_order_release);
  g_current.store(this);
}

SceneStack::~SceneStack() {
  rt::Ref<WorkerThread> worker;
  {
    // The lock covers only the copy. A failing worker takes workerLock_ to store its error, so
    // joining with the lock held would block both.
    std::lock_guard<std::mutex> l(workerLock_);
    worker = lifecycleWorker;
  }
  // A worker may be waiting for the main thread (a switch resets the touches there): ended on the
  // main thread, the stack runs that work while it waits, or the join would wait for ever.
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  const bool onMain = core && core->IsMainThread();
  for (const auto& w : {worker, taskWorker_}) {
    // A thread cannot join itself.
    if (w && !w->IsCurrent()) {
      while (onMain && !w->HasEnded()) {
        core->DrainTasks();
        // A posted task ends this wait early and is run by the next DrainTasks; the 10 ms limit
        // makes the loop look again even if nothing announces the worker's end.
        WaitForMainThreadWork([&] { return w->HasEnded(); }, std::chrono::milliseconds(10));
      }
      try {
        w->Join();
      } catch (...) {
      }
    }
  }
  // Scenes can outlive the stack through other references, and their back-link does not own it.
  for (auto& s : scenes)
    if (s->get_Stack() == this) s->stack.store(nullptr);
  // A failed exchange writes the value it found into its first argument, so it needs a local copy
  // of this.
  SceneStack* self = this;
  g_current.compare_exchange_strong(self, nullptr);
  g_listVersion.fetch_add(1, std::memory_order_release);
}

SceneStack* SceneStack::get_Current() { return g_current.load(); }

// ---- queries ----

int32_t SceneStack::get_Count() const { return countSeen_.load(std::memory_order_acquire); }

rt::Ref<Scene> SceneStack::GetScene(int32_t index) const {
  std::lock_guard<QuickMutex> l(listLock_);
  // The cast turns a negative index into a huge one, so a single comparison covers both ends: -1
  // becomes 4294967295.
  if (static_cast<uint32_t>(index) >= scenes.size()) rt::ThrowArgumentOutOfRange("index");
  return scenes[static_cast<size_t>(index)];
}

rt::Ref<Scene> SceneStack::GetTop() const {
  // Asked many times a pass: this thread's last answer stands while no list has changed since.
  if (rt::Ref<Scene> seen; t_top.Recall(this, g_listVersion.load(std::memory_order_acquire), seen)) return seen;
  std::lock_guard<QuickMutex> l(listLock_);
  rt::Ref<Scene> top = scenes.empty() ? nullptr : scenes.back();
  // The version is read while listLock_ is still held. This stack's list cannot change between
  // taking the top and noting the version, so an old top is never stored under a newer version of
  // this list.
  t_top.Remember(this, g_listVersion.load(std::memory_order_relaxed), top, true);
  return top;
}

uint64_t SceneStack::ListVersion() { return g_listVersion.load(std::memory_order_acquire); }

// Equal versions settle it without the lock; otherwise the scenes are compared, since the change
// may have been below the top or in another stack. The caller must read seenAt before it takes
// top: read afterwards, it could already count a change that replaced top.
bool SceneStack::TopStands(const rt::Ref<Scene>& top, uint64_t seenAt) const {
  return ListVersion() == seenAt || GetTop().Get() == top.Get();
}

rt::Ref<Scene> SceneStack::GetBottom() const {
  std::lock_guard<QuickMutex> l(listLock_);
  return scenes.empty() ? nullptr : scenes.front();
}

int32_t SceneStack::IndexOf(const rt::Ref<Scene>& scene) const {
  std::lock_guard<QuickMutex> l(listLock_);
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].Get() == scene.Get()) return static_cast<int32_t>(i);
  return -1;
}

rt::Ref<Scene> SceneStack::GetActiveScene() const {
  std::lock_guard<QuickMutex> l(listLock_);
  if (activeScene) return activeScene;
  return scenes.empty() ? nullptr : scenes.back();
}

bool SceneStack::ActiveIsTop() const {
  std::lock_guard<QuickMutex> l(listLock_);
  // No active scene counts as the top, matching GetActiveScene, which then falls back to the last
  // scene.
  return !activeScene || (!scenes.empty() && activeScene.Get() == scenes.back().Get());
}

std::vector<rt::Ref<Scene>> SceneStack::Snapshot() const {
  // Callers walk the copy and call into scenes without listLock_, which those scenes may need
  // themselves. The copy can still hold scenes that have since left the list.
  std::lock_guard<QuickMutex> l(listLock_);
  return scenes;
}

void SceneStack::SetActiveScene(const rt::Ref<Scene>& scene) {
  std::lock_guard<QuickMutex> l(listLock_);
  activeScene = scene;
}

bool SceneStack::LoopThreadIsOther() const {
  std::lock_guard<QuickMutex> l(listLock_);
  // The loop thread must not ask for the hold: it would wait for an acknowledge that only it can
  // give.
  return loopThread && !loopThread->IsCurrent();
}

void SceneStack::ClearList() {
  std::vector<rt::Ref<Scene>> removed;
  {
    std::lock_guard<QuickMutex> l(listLock_);
    // Swapped out under the lock and released after it, so scene destructors do not run with
    // listLock_ held. OnFinish is not called for these scenes.
    removed.swap(scenes);
    ListChanged();
  }
  for (auto& s : removed)
    if (s->get_Stack() == this) s->stack.store(nullptr);
}

// ---- handshake ----

void SceneStack::WaitForLoopIdle() {
  for (;;) {
    while (switchRequest.load() || loopAck.load()) SleepQuietly(1);
    bool expected = false;
    // Of several threads that saw both flags down, the exchange lets one through; the others go
    // round and wait until that holder is done.
    if (switchRequest.compare_exchange_strong(expected, true)) break;
  }
  // The acknowledge is only ever cleared by the loop. Clearing it here raced with the loop's
  // answer to this very request and left both sides waiting for each other. An acknowledge still
  // set from the previous holder is safe to take: the loop clears it only inside its hold, and
  // leaves the hold only after it sees no request.
  while (!loopAck.load()) SleepQuietly(1);
}

void SceneStack::ReleaseLoop() { switchRequest.store(false); }

// ---- changes ----

bool SceneStack::PushOnMainThread(const rt::Ref<Scene>& predecessor, const rt::Ref<Scene>& scene) {
  if (stopped) return true;
  // Checked before posting, so the exception is raised in the caller's own thread.
  if (!scene) rt::ThrowArgumentNull("scene");
  OnMainThreadWaiting([&] { PushSteps(predecessor, scene, true); });
  return true;
}

void SceneStack::PushSteps(const rt::Ref<Scene>& predecessor, const rt::Ref<Scene>& scene, bool holdLoop) {
  // SwitchTo passes holdLoop as false when it already has the hold; a second one would wait for
  // its own request to go away.
  LoopHold hold(this, holdLoop && LoopThreadIsOther());
  rt::Ref<Scene> top, bottom;
  size_t count;
  {
    std::lock_guard<QuickMutex> l(listLock_);
    auto it =
        std::find_if(scenes.begin(), scenes.end(), [&](const rt::Ref<Scene>& s) { return s.Get() == scene.Get(); });
    // A scene already in the list is only moved and keeps its state, so it is not started again;
    // one from outside becomes new and gets its Start in the next lifecycle pass.
    if (it != scenes.end())
      scenes.erase(it);
    else
      scene->set_State(Scene::kNew);
    // Taken after the erase, which invalidates earlier iterators.
    auto at = scenes.end();
    if (predecessor) {
      auto p = std::find_if(scenes.begin(), scenes.end(),
                            [&](const rt::Ref<Scene>& s) { return s.Get() == predecessor.Get(); });
      const int32_t ps = predecessor->get_State();
      // Pushing X after B into A, B, C gives A, B, X, C. If B is unlisted, still new or finishing,
      // X goes to the top instead: A, B, C, X.
      if (p != scenes.end() && ps != Scene::kNew && ps != Scene::kFinishing) at = p + 1;
    }
    scenes.insert(at, scene);
    ListChanged();
    top = scenes.back();
    bottom = scenes.front();
    count = scenes.size();
  }
  redrawAll = true;
  if (count == 1 || bottom->get_State() == Scene::kFinishing)
    DeviceScreen::get_Instance()->SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
  ShowSoftKeysOf(top);
  // Until this is set, a scene new to the list is not live, and its SetSoftKeys, StartScene and
  // Finish have no effect.
  scene->stack.store(this);
}

bool SceneStack::FinishOnMainThread(const rt::Ref<Scene>& scene) {
  if (get_Count() == 0) return true;
  OnMainThreadWaiting([&] { FinishSteps(scene); });
  return true;
}

// Only marks the scene; ProcessLifecycle later calls OnFinish and removes it. A null scene means
// the top, looked up inside the hold so that the loop cannot change it in between.
void SceneStack::FinishSteps(const rt::Ref<Scene>& sceneOrNull) {
  LoopHold hold(this, LoopThreadIsOther());
  rt::Ref<Scene> scene = sceneOrNull ? sceneOrNull : GetTop();
  if (!scene) return;
  scene->set_State(Scene::kFinishing);
  redrawAll = true;
  auto list = Snapshot();
  if (list.size() < 2) return;
  // Finds the highest scene that stays. With A updated and B just marked above it, B is skipped,
  // A's soft keys are shown and A goes back from kUpdated to kDrawn.
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i]->get_State() == Scene::kFinishing) continue;
    ShowSoftKeysOf(list[i]);
    if (list[i]->get_State() == Scene::kUpdated) list[i]->set_State(Scene::kDrawn);
    break;
  }
}

bool SceneStack::SwitchTo(const rt::Ref<Scene>& scene, bool asynchronous) {
  if (stopped) return true;
  if (!scene) rt::ThrowArgumentNull("scene");
  // Asked once and used twice, for the hold and for the way the scene is pushed; the two must
  // agree.
  const bool mustWait = LoopThreadIsOther();
  static const rt::Regex unrecorded(kUnrecordedClassPattern);
  if (!unrecorded.IsMatch(scene->GetClassName())) InputRecorder::RecordScene(scene);
  LoopHold hold(this, mustWait);
  // Makes the next ProcessPending run the finishing and starting on a worker thread.
  asyncLifecycle.store(asynchronous);
  bool wasListed = false;
  rt::Ref<Scene> current;
  std::vector<rt::Ref<Scene>> rest;
  {
    std::lock_guard<QuickMutex> l(listLock_);
    auto it =
        std::find_if(scenes.begin(), scenes.end(), [&](const rt::Ref<Scene>& s) { return s.Get() == scene.Get(); });
    if (it != scenes.end()) {
      wasListed = true;
      // Taken out first, so that rest holds only the other scenes and the target is not marked
      // finishing with them.
      scenes.erase(it);
      ListChanged();
    }
    // With the target already removed, this can equal it only through activeScene, that is, while
    // the target's own Start or OnFinish is running.
    current = activeScene ? activeScene : (scenes.empty() ? nullptr : scenes.back());
    rest = scenes;
  }
  for (auto& s : rest) s->set_State(Scene::kFinishing);
  // An unlisted target, or one switching to itself from its own Start or OnFinish, goes through
  // PushSteps, becomes new and is started. A listed one is put back as it was: switching from A, B
  // to A leaves B finishing below A, and A does not start again.
  if (!wasListed || scene.Get() == current.Get()) {
    // While this thread holds the loop the list is ours: posting the push to the held main
    // thread would wait for it forever.
    if (mustWait)
      PushSteps(nullptr, scene, false);
    else
      PushOnMainThread(nullptr, scene);
  } else {
    {
      std::lock_guard<QuickMutex> l(listLock_);
      scenes.push_back(scene);
      ListChanged();
    }
    ShowSoftKeysOf(scene);
  }
  rt::Ref<OnlineServiceBase> online = OnlineServiceBase::Instance();
  // The map is keyed by raw address. Dropping entries of dead scenes first keeps a new scene at a
  // reused address from inheriting the old flag.
  std::erase_if(onlineFlagByScene, [](const auto& entry) { return entry.second.scene.expired(); });
  auto found = onlineFlagByScene.find(scene.Get());
  if (found != onlineFlagByScene.end()) {
    // A scene seen before gets its recorded flag back; a first visit records whether the service
    // is ready now.
    if (online) online->SetNotifyEnabled(found->second.value);
  } else {
    onlineFlagByScene[scene.Get()] = {scene.Shared(), online ? online->IsReady() : false};
  }
  return true;
}

bool SceneStack::FinishAll() {
  // Scenes that are still new are marked as well, so OnFinish can come without a Start before it.
  for (auto& s : Snapshot()) s->set_State(Scene::kFinishing);
  return true;
}

bool SceneStack::UnwindToStop() {
  auto list = Snapshot();
  // Stops at index 1, so the bottom scene is never finished. In A, B, C, D with B an unwind stop,
  // D and C are finished and B ends the walk.
  for (size_t i = list.size(); i-- > 1;) {
    if (list[i]->IsUnwindStop()) break;
    if (SceneStack* own = list[i]->get_Stack()) own->FinishOnMainThread(list[i]);
  }
  return true;
}

bool SceneStack::BringToTop(const rt::Ref<Scene>& scene) {
  {
    std::lock_guard<QuickMutex> l(listLock_);
    std::erase_if(scenes, [&](const rt::Ref<Scene>& s) { return s.Get() == scene.Get(); });
    scenes.push_back(scene);
    ListChanged();
  }
  ShowSoftKeysOf(scene);
  redrawAll = true;
  commitSoftKeys = false;
  return true;
}

bool SceneStack::SendToBack(const rt::Ref<Scene>& scene) {
  rt::Ref<Scene> top;
  {
    std::lock_guard<QuickMutex> l(listLock_);
    std::erase_if(scenes, [&](const rt::Ref<Scene>& s) { return s.Get() == scene.Get(); });
    scenes.insert(scenes.begin(), scene);
    ListChanged();
    // Read after the insert, so the list has at least one scene; a lone scene is its own top.
    top = scenes.back();
  }
  ShowSoftKeysOf(top);
  redrawAll = true;
  commitSoftKeys = false;
  return true;
}

// ---- lifecycle ----

bool SceneStack::WorkerRunning() const { return workerRunning_.load(std::memory_order_acquire); }

void SceneStack::ProcessPending() {
  // While the worker runs, the lifecycle belongs to it alone.
  if (WorkerRunning()) return;
  std::exception_ptr error;
  if (workerFailed_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> l(workerLock_);
    error = workerError;
    // Taken out together with the flag, so one worker failure is thrown once, here in the thread
    // that calls ProcessPending and after the lock is released.
    workerError = nullptr;
    workerFailed_.store(false, std::memory_order_relaxed);
  }
  if (error) std::rethrow_exception(error);
  if (!asyncLifecycle.load()) {
    ProcessLifecycle();
    return;
  }
  // Cleared before the worker starts, so a SwitchTo made during its pass can ask for another one.
  asyncLifecycle.store(false);
  busyStart.store(0);
  rt::Ref<WorkerThread> previous;
  {
    std::lock_guard<std::mutex> l(workerLock_);
    previous = lifecycleWorker;
  }
  if (previous && !previous->IsCurrent()) previous->Join();  // its body has ended; let the thread go
  std::lock_guard<std::mutex> l(workerLock_);
  lifecycleWorker = rt::New<WorkerThread>([this] { RunLifecycleWorker(); });
  // Set before Start: a quick worker could otherwise clear the flag first, and it would then stay
  // true with nothing running.
  workerRunning_.store(true, std::memory_order_release);
  lifecycleWorker->Start();
}

void SceneStack::RunLifecycleWorker() {
  try {
    ProcessLifecycle();
  } catch (...) {
    std::lock_guard<std::mutex> l(workerLock_);
    workerError = std::current_exception();
    workerFailed_.store(true, std::memory_order_release);
  }
  // Cleared last. Whoever reads false here also sees workerFailed_ and the changes the pass made.
  workerRunning_.store(false, std::memory_order_release);
}

bool SceneStack::IsWorkerActive() const { return WorkerRunning() || asyncLifecycle.load(); }

void SceneStack::JoinWorker() {
  rt::Ref<WorkerThread> worker;
  {
    std::lock_guard<std::mutex> l(workerLock_);
    worker = lifecycleWorker;
  }
  if (!worker) return;
  try {
    // Joined without workerLock_, which the worker needs to store a failure. An exception from the
    // join is kept for the next ProcessPending.
    worker->Join();
  } catch (...) {
    std::lock_guard<std::mutex> l(workerLock_);
    workerError = std::current_exception();
    workerFailed_.store(true, std::memory_order_release);
  }
  std::lock_guard<std::mutex> l(workerLock_);
  // Another worker may have been put in place during the join; that one must stay.
  if (lifecycleWorker.Get() == worker.Get()) lifecycleWorker = nullptr;
}

// A scene that answers false keeps its state and is asked again in the next pass; the flag keeps
// that from writing a line each time.
void SceneStack::LogFailureOnce(const rt::Ref<Scene>& scene, const char* text) {
  bool expected = false;
  if (!failureLogged.compare_exchange_strong(expected, true)) return;
  PlatformBridge::Log(scene->ToString() + text);
}

void SceneStack::ClearSceneTouches() {
  rt::Ref<DeviceScreen> screen = DeviceScreen::get_Instance();
  rt::Ref<TouchManager> touch = screen->get_TouchManager();
  if (!touch) return;
  for (auto& layer : touch->get_Layers())
    if (layer->ClearsOnSceneChange()) layer->ClearTouches();
  // On the lifecycle worker this can wait for the main thread, which is why the destructor drains
  // tasks before it joins.
  screen->PostResetSync();
}

namespace {
// During a scene's Start or OnFinish, GetActiveScene names that scene rather than the top. The
// destructor resets it when the call throws, too.
class ActiveSceneScope {
 public:
  ActiveSceneScope(std::function<void(const rt::Ref<Scene>&)> set, const rt::Ref<Scene>& s) : set_(std::move(set)) {
    set_(s);
  }
  ~ActiveSceneScope() { set_(nullptr); }
  ActiveSceneScope(const ActiveSceneScope&) = delete;
  ActiveSceneScope& operator=(const ActiveSceneScope&) = delete;

 private:
  std::function<void(const rt::Ref<Scene>&)> set_;
};
}  // namespace

void SceneStack::ProcessLifecycle() {
  // Nearly every pass finds no scene finishing or new: one look under the lock, no visits.
  {
    std::lock_guard<QuickMutex> l(listLock_);
    if (std::none_of(scenes.begin(), scenes.end(), [](const rt::Ref<Scene>& s) {
          const int32_t state = s->get_State();
          return state == Scene::kFinishing || state == Scene::kNew;
        }))
      return;
  }
  auto setActive = [this](const rt::Ref<Scene>& s) { SetActiveScene(s); };
  // Finishing runs from the top down and is complete before the first Start. With A and B
  // finishing and X new above them, the calls are B.OnFinish, A.OnFinish, X.Start. They are made
  // without listLock_, because a scene may change the list in them.
  for (int32_t i = get_Count() - 1; i >= 0; --i) {
    rt::Ref<Scene> scene;
    {
      std::lock_guard<QuickMutex> l(listLock_);
      // The list may have shrunk since the count was read; a lower index can still be valid.
      if (static_cast<size_t>(i) >= scenes.size()) continue;
      scene = scenes[static_cast<size_t>(i)];
    }
    if (scene->get_State() != Scene::kFinishing) continue;
    bool ok;
    {
      ActiveSceneScope active(setActive, scene);
      ok = InvokeLifecycle(scene, kPhaseFinish);
    }
    if (!ok) LogFailureOnce(scene, kFinishFailedText);
    // A scene that refuses, or whose state was changed during OnFinish, stays in the list.
    if (ok && scene->get_State() == Scene::kFinishing) {
      bool removed = false;
      {
        std::lock_guard<QuickMutex> l(listLock_);
        // Searched again, since OnFinish may have moved the scene to another index.
        auto it =
            std::find_if(scenes.begin(), scenes.end(), [&](const rt::Ref<Scene>& s) { return s.Get() == scene.Get(); });
        if (it != scenes.end()) {
          scenes.erase(it);
          ListChanged();
          removed = true;
        }
      }
      if (removed && scene->get_Stack() == this) scene->stack.store(nullptr);
    }
    ClearSceneTouches();
  }
  // The count is read anew each round, so a scene pushed by a Start is started in this same pass.
  // If X pushes Y from its Start, Y goes to the top, as X is still new and does not count as
  // predecessor.
  for (int32_t i = 0; i < get_Count(); ++i) {
    rt::Ref<Scene> scene;
    {
      std::lock_guard<QuickMutex> l(listLock_);
      if (static_cast<size_t>(i) >= scenes.size()) break;
      scene = scenes[static_cast<size_t>(i)];
    }
    if (scene->get_State() != Scene::kNew) continue;
    bool ok;
    {
      ActiveSceneScope active(setActive, scene);
      ok = InvokeLifecycle(scene, kPhaseStart);
    }
    if (!ok) LogFailureOnce(scene, kStartFailedText);
    if (ok) {
      int32_t expected = Scene::kNew;
      // Moves on only from kNew: a scene that called Finish in its own Start must stay finishing.
      scene->state.compare_exchange_strong(expected, Scene::kDrawn);
    }
    ClearSceneTouches();
  }
}

bool SceneStack::HasPendingLifecycle() const {
  // States only, read under the lock: no copy of the list.
  std::lock_guard<QuickMutex> l(listLock_);
  for (size_t i = scenes.size(); i-- > 0;)
    if (scenes[i]->get_State() == Scene::kFinishing) return true;
  for (auto& s : scenes)
    if (s->get_State() == Scene::kNew) return true;
  return false;
}

namespace {
class LifecycleSection {
 public:
  LifecycleSection(const rt::Ref<Scene>& scene, const char* suffix) {
    if (FrameProfiler::get_Enabled()) FrameProfiler::Begin(scene->GetClassName() + suffix);
  }
  ~LifecycleSection() { FrameProfiler::End(); }
  LifecycleSection(const LifecycleSection&) = delete;
  LifecycleSection& operator=(const LifecycleSection&) = delete;
};
}  // namespace

// Phases without an answer of their own, and unknown ones, return true; callers treat false as a
// failure. Only kPhaseDraw uses g.
bool SceneStack::InvokeLifecycle(const rt::Ref<Scene>& scene, int32_t phase, const rt::Ref<DrawContext>& g) {
  switch (phase) {
    case kPhaseStart:
      return scene->Start();
    case kPhaseUpdate: {
      if (!scene->updated) scene->updated = true;
      LifecycleSection section(scene, kUpdateSectionSuffix);
      return scene->Update();
    }
    case kPhaseDraw: {
      LifecycleSection section(scene, kDrawSectionSuffix);
      scene->Draw(g);
      return true;
    }
    case kPhaseDrawUnseen: {
      // Shares the suffix of the normal draw, so both kinds of frame are measured under one
      // section name.
      LifecycleSection section(scene, kDrawSectionSuffix);
      scene->DrawUnseen();
      return true;
    }
    case kPhaseResume:
      return scene->OnResume();
    case kPhasePause:
      scene->OnPause();
      return true;
    case kPhaseFinish:
      return scene->OnFinish();
    default:
      return true;
  }
}

// ---- application events ----

void SceneStack::PostAppEvent(int32_t kind, const rt::Array<rt::Ref<rt::Object>>& args) {
  rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core) return;
  SceneStack* stack = core->GetSceneStack();
  if (!stack) return;
  stack->DispatchAppEvent(rt::New<AppEvent>(kind, args));
}

void SceneStack::DispatchAppEvent(const rt::Ref<AppEvent>& e) {
  if (e->Kind == AppEvent::kQuit) {
    // Quit is passed on once, however often it is posted; other events go out each time.
    if (quitDispatched) return;
    quitDispatched = true;
  }
  // The stack's own handler runs first. Then the scenes are asked from the top down until one
  // returns true; those new or finishing are passed over.
  OnAppEvent(e);
  auto list = Snapshot();
  for (size_t i = list.size(); i-- > 0;) {
    if (!list[i]->IsRunning()) continue;
    if (list[i]->HandleAppEvent(e)) return;
  }
}

}  // namespace vmf
