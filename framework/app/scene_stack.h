// The ordered list of live scenes (bottom first; the last is the top scene) and the machine that
// moves them through their lifecycle: list changes, the lifecycle pass, the per-frame loop and
// its pacing, the paint of scenes and overlays, the transition worker and the screenshot task.
//
// Threads: list changes (push, finish) run on the main thread; other threads post them and wait.
// SwitchTo edits the list on its caller's thread after holding the loop (switchRequest/loopAck).
// The transition worker runs a lifecycle pass off the main thread. The scene list and activeScene
// are guarded by listLock_ (a QuickMutex: taken ~16 times a pass) in short sections that never
// span a scene's own operation.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/app/app_event.h"
#include "framework/app/scene.h"
#include "framework/base/quick_mutex.h"
#include "runtime/array.h"
#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;
class TextStyle;
class TouchLayer;
class WorkerThread;

class SceneStack : public rt::Object {
  RT_CLASS("vmf.SceneStack")

 public:
  // Lifecycle phases of InvokeLifecycle.
  static constexpr int32_t kPhaseStart = 0;
  static constexpr int32_t kPhaseUpdate = 1;
  static constexpr int32_t kPhaseDraw = 2;
  static constexpr int32_t kPhaseResume = 3;
  static constexpr int32_t kPhasePause = 4;
  static constexpr int32_t kPhaseFinish = 5;
  static constexpr int32_t kPhaseDrawUnseen = 6;

  // Fixed texts of the stack.
  static constexpr const char* kUnrecordedClassPattern = "^vmf\\.(Busy|Dialog|Notice)Scene$";
  static constexpr const char* kStartFailedText = ": start did not complete; retrying every pass";
  static constexpr const char* kFinishFailedText = ": finish did not complete; retrying every pass";
  static constexpr const char* kResumeFailedText = ": resume did not complete; retrying every pass";
  static constexpr const char* kUpdateSectionSuffix = ".update";
  static constexpr const char* kDrawSectionSuffix = ".draw";
  static constexpr const char* kExitTitle = "Quit";
  static constexpr const char* kExitText = "Do you want to quit the game?";
  static constexpr const char* kFontWarmupText = "Warm-up 0123456789 ABCxyz あいう漢字";
  // A key of the built-in translation pairs (primary language), translated where it is drawn.
  static constexpr const char* kBusyText = "読み込み中...";

  using BusyDrawer = rt::Delegate<void(const rt::Ref<DrawContext>&, int64_t)>;
  using TaskDone = rt::Delegate<void(const rt::Array<rt::String>&)>;

  // Scenes with a remembered online notice flag (tests).
  size_t OnlineFlagCount() const { return onlineFlagByScene.size(); }

  SceneStack();
  ~SceneStack() override;

  // The most recently constructed stack (null when none is alive).
  static SceneStack* get_Current();

  // ---- list queries ----
  int32_t get_Count() const;
  int32_t CountScenes() const { return get_Count(); }
  rt::Ref<Scene> GetScene(int32_t index) const;
  rt::Ref<Scene> GetSceneAt(int32_t index) const { return GetScene(index); }
  rt::Ref<Scene> GetTop() const;
  rt::Ref<Scene> PeekTop() const { return GetTop(); }
  rt::Ref<Scene> GetTopScene() const { return GetTop(); }
  rt::Ref<Scene> GetBottom() const;
  int32_t IndexOf(const rt::Ref<Scene>& scene) const;
  rt::Ref<Scene> GetActiveScene() const;
  // GetActiveScene() is GetTop(), asked without copying either.
  bool ActiveIsTop() const;
  rt::Ref<Scene> GetCurrentScene() const { return GetActiveScene(); }
  static bool IsNotFinishing(const rt::Ref<Scene>& scene) { return scene->get_State() != Scene::kFinishing; }
  // A copy of the list, bottom first.
  std::vector<rt::Ref<Scene>> Snapshot() const;

  // ---- list changes (each answers true) ----
  bool Push(const rt::Ref<Scene>& scene) { return PushOnMainThread(nullptr, scene); }
  bool PushAbove(const rt::Ref<Scene>& predecessor, const rt::Ref<Scene>& scene) {
    return PushOnMainThread(predecessor, scene);
  }
  bool PushOnMainThread(const rt::Ref<Scene>& predecessor, const rt::Ref<Scene>& scene);
  bool FinishTop() { return FinishOnMainThread(nullptr); }
  bool FinishOnMainThread(const rt::Ref<Scene>& scene);
  bool SwitchTo(const rt::Ref<Scene>& scene, bool asynchronous);
  bool FinishAll();
  bool UnwindToStop();
  bool BringToTop(const rt::Ref<Scene>& scene);
  bool SendToBack(const rt::Ref<Scene>& scene);
  void ProcessPending();
  void ProcessLifecycle();
  bool HasPendingLifecycle() const;
  virtual bool InvokeLifecycle(const rt::Ref<Scene>& scene, int32_t phase, const rt::Ref<DrawContext>& g = nullptr);
  // Delivers an event to the application core's stack; nothing without a core or a stack.
  static void PostAppEvent(int32_t kind, const rt::Array<rt::Ref<rt::Object>>& args);
  void DispatchAppEvent(const rt::Ref<AppEvent>& e);
  void WaitForLoopIdle();
  void ReleaseLoop();

  // ---- frame loop ----
  bool Tick();
  bool Run();
  int32_t GetFrameRate() const;
  void SetDefaultFrameRate(int32_t rate) { defaultFrameRate = rate; }
  int32_t get_FramesPerSecond() const { return framesPerSecond; }
  void PaceFrame();
  bool HandleBackKey() { return OfferBackKey(true); }
  bool OfferBackKey(bool exitIfUnhandled);
  void RequestExit();
  bool get_ExitRequested() const { return exitRequested; }
  bool get_Stopped() const { return stopped; }
  void OnExitDialogResult(int32_t result);
  void BeginPause();
  int64_t EndPause();
  bool get_Paused() const { return paused.load(std::memory_order_acquire); }
  bool WaitForNextPass();
  int64_t get_PassStamp() const { return passStamp; }
  void Hold(int32_t passes);
  bool get_IsHeld() const { return holdCount > 0; }
  rt::Ref<Scene> get_HeldScene() const { return holdCount > 0 ? heldScene : nullptr; }
  void Release();
  void SetThrottled(bool on) {
    throttled = on;
    throttleCounter = 0;
  }
  bool get_Throttled() const { return throttled; }
  void ForgetTop() { rememberedTop = nullptr; }
  bool get_IsRepeatUpdate() const { return repeatUpdate; }
  void StartCountdown(int32_t ms) {
    countdownMs = ms;
    countdownMode = 1;
  }
  void StopCountdown() { countdownMode = 0; }
  int32_t get_CountdownMs() const { return countdownMs; }
  void IdleStep();
  void set_ForcePacing(bool on) { forcePacing = on; }
  // Frame number of the paint (Config::DrawFrame).
  static int32_t get_DrawCount();

  // ---- drawing ----
  virtual void Draw();
  // The frame of a run that shows no pictures and takes no touches: Draw without its paint (the
  // counters, the touch regions cleared and refreshed, the redraw flags, the top scene drawn),
  // each scene Draw would paint (as the game's layers paint them) running its DrawUnseen instead.
  // When one of them has no such form, a scene carries UI nodes or an overlay scene is set, the
  // frame is drawn (Draw), its pixels the caller's to discard, and false is answered.
  bool DrawUnseen();
  void DrawScenes(const rt::Ref<DrawContext>& g);
  void DrawOverlay(const rt::Ref<DrawContext>& g);
  void SetOverlayScene(const rt::Ref<Scene>& scene);
  const rt::Ref<Scene>& get_OverlayScene() const { return overlayScene; }
  void DrawBusyIndicator(const rt::Ref<DrawContext>& g, int32_t alpha, int32_t colour, const rt::String& text);
  void set_BusyDrawer(const BusyDrawer& drawer) { busyDrawer = drawer; }
  void RequestRedraw() { redrawAll = true; }
  void RequestRepaint() { redrawAll = true; }
  void RequestFullRedraw() { fullRedrawRequest = true; }
  void SkipNextDraw() { skipNextDraw = true; }
  bool get_SkipNextDraw() const { return skipNextDraw; }
  bool get_RedrawAll() const { return redrawAll; }

  // ---- background task and transition worker ----
  void SetTaskState(bool on);
  bool get_TaskState() const { return taskState.load(std::memory_order_acquire); }
  // Marks the running background task cancelled and clears the task state; the task ends at its
  // next step without its completion. Nothing without a task.
  void CancelTaskWait();
  bool get_TaskCancelled() const { return taskCancelled.load(std::memory_order_acquire); }
  void SuspendTaskState();
  bool get_IsBusy() const { return busy.load(std::memory_order_acquire); }
  bool IsWorkerActive() const;
  void JoinWorker();
  void RunLifecycleWorker();
  void RunTask(const rt::Ref<TouchLayer>& cropLayer, const rt::Array<rt::String>& lines, const TaskDone& onDone,
               int32_t mode, bool fullScreen);
  static void PostNamedRequest(SceneStack* stack, const rt::Ref<TouchLayer>& cropLayer,
                               const rt::Array<rt::String>& lines, const TaskDone& onDone, int32_t mode,
                               int32_t fullScreen);
  int32_t NextCaptureNumber() { return captureCounter.fetch_add(1); }

  // ---- virtual hooks ----
  virtual bool ConfirmExit();
  virtual void OnPause();
  virtual void RequestFrameSync();
  virtual void AfterPacing() {}
  virtual void BeginDraw() {}
  virtual void EndDraw() {}
  virtual void OnAppEvent(const rt::Ref<AppEvent>& /*e*/) {}
  virtual void OnHoldEnd() {}

 protected:
  // Fields, in declared order. Those that the transition worker or other threads touch are
  // atomic or guarded by listLock_.
  std::vector<rt::Ref<Scene>> scenes;  // guarded by listLock_
  bool resumePending = false;
  std::atomic<bool> redrawAll{true};
  bool skipNextDraw = false;
  bool commitSoftKeys = true;
  rt::Ref<Scene> overlayScene;
  rt::Ref<Scene> activeScene;  // guarded by listLock_
  bool exitRequested = false;
  bool stopped = false;
  std::atomic<bool> taskState{false};
  std::atomic<bool> taskCancelled{false};
  bool restoreTaskState = false;
  bool fullRedrawRequest = false;
  bool touchStarted = false;
  std::atomic<bool> switchRequest{false};
  std::atomic<bool> loopAck{false};
  rt::Ref<WorkerThread> loopThread;  // guarded by listLock_
  bool onlineHookDone = false;
  bool appActive = true;
  bool quitDispatched = false;
  std::atomic<bool> busy{false};
  std::atomic<int32_t> captureCounter{0};
  std::atomic<bool> failureLogged{false};
  std::atomic<bool> waitingForPass{false};
  std::atomic<bool> paused{false};
  int64_t pauseStart = 0;  // guarded by lock
  int32_t pauseDepth = 0;  // guarded by lock
  std::mutex lock;
  int64_t passStamp = 0;
  int64_t lastTickEnd = 0;
  rt::Ref<Scene> rememberedTop;
  int32_t carryMs = 0;
  int64_t paceReference = 0;
  int64_t fpsWindowStart = 0;
  int32_t defaultFrameRate = 0;
  int32_t framesPerSecond = 0;
  int32_t framesInWindow = 0;
  int64_t profilerSummaryTime = 0;
  int32_t countdownMs = 0;
  int32_t countdownMode = 0;
  bool repeatUpdate = false;
  std::atomic<bool> asyncLifecycle{false};
  rt::Ref<WorkerThread> lifecycleWorker;  // guarded by workerLock_
  std::exception_ptr workerError;         // guarded by workerLock_
  std::atomic<bool> workerFailed_{false};  // set with workerError: a pass looks without the lock
  std::atomic<int64_t> busyStart{0};
  BusyDrawer busyDrawer;
  int32_t holdCount = 0;
  rt::Ref<Scene> heldScene;
  bool throttled = false;
  int32_t throttleCounter = 0;
  bool forcePacing = false;
  // The online notice flag of each scene shown so far, held by a weak reference: an entry ends with
  // its scene, so a new scene at a freed scene's address starts without one.
  struct OnlineFlag {
    std::weak_ptr<Scene> scene;
    bool value = false;
  };
  std::map<const Scene*, OnlineFlag> onlineFlagByScene;
  rt::Ref<TextStyle> textStyle;

  static inline bool fontWarmed = false;

 private:
  friend class ScreenshotTask;

  // holdLoop: hold the loop when it runs on another thread (false when the caller holds it).
  void PushSteps(const rt::Ref<Scene>& predecessor, const rt::Ref<Scene>& scene, bool holdLoop);
  void FinishSteps(const rt::Ref<Scene>& scene);
  bool LoopThreadIsOther() const;
  void SetActiveScene(const rt::Ref<Scene>& scene);
  void LogFailureOnce(const rt::Ref<Scene>& scene, const char* text);
  void ClearSceneTouches();
  void ClearList();
  bool WorkerRunning() const;
  // Draw's steps; the paint's own only when `paint`, else the scenes' unseen draws.
  void DrawFrame(bool paint);
  // The part of `list` a paint draws: the scenes from `start` to `end` for which PaintsScene holds
  // (new and finishing ones are skipped besides). `option` is Config::SceneDrawOption, `redraw`
  // the redraw flag as the paint reads it.
  struct PaintRange {
    int32_t start = 0, end = -1;
  };
  PaintRange RangeOfPaint(const std::vector<rt::Ref<Scene>>& list, bool option) const;
  bool PaintsScene(const std::vector<rt::Ref<Scene>>& list, int32_t i, const PaintRange& range, bool option,
                   bool redraw) const;
  bool UnseenStandsForPaint();
  void DrawScenesUnseen();
  // One pass without the refresh step that every exit runs.
  bool RunPass();
  void UpdateTop(bool& endsPass, bool& passResult);
  // The version of every stack's list (moved at each change), and whether `top`, asked when the
  // version read `seenAt`, is still this stack's top: no change since answers without asking.
  static uint64_t ListVersion();
  bool TopStands(const rt::Ref<Scene>& top, uint64_t seenAt) const;

  // Under listLock_ after every change of `scenes`: publishes the size that get_Count reads
  // without the lock and moves the list version on, which ends every thread's remembered top.
  void ListChanged();
  mutable QuickMutex listLock_;
  std::atomic<int32_t> countSeen_{0};
  std::vector<rt::Ref<Scene>> drawList_;  // DrawScenes' walk buffer (framework/base/list_walk.h)
  bool drawListBusy_ = false;
  mutable std::mutex workerLock_;
  rt::Ref<WorkerThread> taskWorker_;  // the screenshot task's thread, joined at destruction
  std::atomic<bool> workerRunning_{false};
};

}  // namespace vmf
