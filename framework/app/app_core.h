// The application core: the engine behaviour every frame, repaint, pause and cross-thread call of
// the application passes through, the process singleton, and the base of the game's main
// behaviour, which overrides the hooks below.
//
// Threads: every engine message runs on the main thread. Other threads use only the queues
// (RunOnMainThread, InvokeOnMainThread), the frame-event accessors, the named requests and the
// read-only queries.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/behaviour.h"
#include "framework/app/main_thread_task.h"
#include "framework/app/named_request.h"
#include "framework/app/screen_density.h"
#include "framework/app/task_timer.h"
#include "framework/app/text_entry_dialog.h"
#include "framework/app/web_fetch.h"
#include "runtime/array.h"
#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class EventSink;
class SceneStack;
class SpritePack;
class WorkerThread;

// The per-frame event: (sender, arguments); the core raises it with itself and no arguments.
using FrameEventHandler = rt::Delegate<void(const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>&)>;

class AppCore : public engine::Behaviour {
  RT_CLASS("vmf.AppCore")

 public:
  AppCore();
  ~AppCore() override;

  // The singleton; a subclass's constructor registers itself. A later call replaces it. The
  // core is not owned here: get_Instance answers null once it is gone.
  static rt::Ref<AppCore> get_Instance();
  // Whether get_Instance would answer a core, without taking a reference (asked per frame).
  static bool HasInstance();
  static void SetInstance(AppCore* core);
  static void SetInstance(const rt::Ref<AppCore>& core) { SetInstance(core.Get()); }
  static int32_t GetFrameCount();

  // ---- engine messages ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  // Each GUI pass of the frame runs PumpEvents; the end of the late update marks the GUI start.
  void OnGUI() override { PumpEvents(); }
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  void MarkGuiStart();
  void PumpEvents();

  // ---- hooks for the subclass ----
  virtual void OnAwake() {}
  virtual void OnInitialized() {}
  virtual void OnStart() {}
  virtual void OnFocusGained() {}
  virtual void OnFocusLost() {}
  virtual void OnResume() {}
  virtual void OnPause() {}
  virtual void OnFrame() {}
  virtual void OnDraw() {}
  virtual void OnReserved() {}
  virtual void RestoreOrientation();
  // The stack the core drives (null: none, and the application ends at the next quit check).
  virtual SceneStack* GetSceneStack();
  // Creates and scales the GUI dialog's text styles before it is laid out.
  virtual void EnsureGuiStyles(float scale) { guiDialog_.EnsureGuiStyles(scale); }

  // ---- queries ----
  bool get_IsShutDown() const { return shutDown_.load(std::memory_order_acquire); }
  bool get_Started() const { return active_.load(std::memory_order_acquire); }
  bool get_Focused() const { return focused_.load(std::memory_order_acquire); }
  bool IsActive() const { return get_Started() && get_Focused(); }
  bool get_LayoutChanged() const { return layoutChanged_; }
  void set_LayoutChanged(bool on) { layoutChanged_ = on; }
  bool get_InModalWait() const { return inModalWait_.load(std::memory_order_acquire); }
  rt::String get_StoragePath() const { return storagePath_; }
  const rt::Ref<TaskTimer>& get_TaskTimer() const { return taskTimer_; }
  rt::String get_NativeText() const { return nativeText_; }
  int64_t get_GuiDuration() const { return guiDuration_; }
  int64_t get_FrameDuration() const { return frameDuration_; }
  int32_t get_FrameCount() const { return frameCount_.load(std::memory_order_acquire); }
  void SetFrameCountForTests(int32_t n) { frameCount_.store(n, std::memory_order_release); }
  int32_t get_QuitCountdown() const { return quitCountdown_; }
  bool get_Paused() const { return paused_; }

  static rt::Array<uint8_t> ReadFileBytes(const rt::String& path);
  // Desktop key layouts: off the device, whether a preference text selects them.
  static bool IsKeyLayoutA();
  static bool IsKeyLayoutB();
  static bool IsKeyLayoutC();

  // Lock-free: any thread may add or remove; the event is raised on the main thread.
  void add_EventHandler(const FrameEventHandler& handler);
  void remove_EventHandler(const FrameEventHandler& handler);

  SceneStack* TakeSceneStack();
  rt::String GetSystemProperty(const rt::String& key);
  rt::String GetBundleId();
  rt::Ref<SpritePack> GetSystemImages();
  static rt::String GetClassAssembly();
  // Runs the action now when the core has started, else when it starts (main thread).
  void RunWhenStarted(std::function<void()> action);
  // The banner switch: adverts may be shown while on.
  static bool IsBannerEnabled() { return bannerEnabled_.load(std::memory_order_relaxed); }
  static void SetBannerEnabled(bool on) { bannerEnabled_.store(on, std::memory_order_relaxed); }
  // Set off device when a page was opened outside the application.
  static inline std::atomic<bool> UrlOpened{false};
  static void SetDeviceScreenSwitch(bool on) { deviceScreenSwitch_ = on; }
  static bool GetDeviceScreenSwitch() { return deviceScreenSwitch_; }
  int32_t GetBatteryLevel();
  bool IsCharging();
  bool GetQueryFlag();
  int32_t GetNativeIntA();

  // ---- ending ----
  void ShutdownOnce();
  bool CheckQuit();
  void ShowErrorAndExit(std::exception_ptr error);
  void FinishAllAndMaybeExit();
  void StartOnlineInit();
  static void ShowUpdateNotice();

  // Blocks for ms while keeping the touch manager polled (scene loop, text input).
  static void ModalPump(int32_t ms);
  // Polls the condition; on the main thread it keeps the queue and input moving meanwhile.
  bool WaitUntil(const rt::Delegate<bool()>& condition, int32_t sleepMs, int32_t timeoutMs);
  static void CopyDirectory(const rt::String& from, const rt::String& to);

  // True inside the GUI pass; otherwise while an off-screen layer renders.
  bool CanRenderOffscreen() const;

  // ---- main-thread queues ----
  bool IsMainThread() const;
  void RunOnMainThread(std::function<void()> action, bool wait);
  rt::Ref<rt::Object> InvokeOnMainThread(const MainThreadFunc& func, bool wait);
  // Main thread only: true when it ran now (inside the frame's hook section), false when queued.
  bool RunInFrame(std::function<void()> action);
  int32_t DrainTasks();
  int32_t DrainFrameTasks();

  // ---- screen metrics, orientation and scale ----
  void SetLogicalSize(int32_t width, int32_t height);
  rt::Array<int32_t> GetLogicalSize();
  void set_BaseScale(float percent) { baseScale_ = percent; }
  float get_UserScalePercent() const { return userScale_; }
  float GetScalePercent(bool useDefault);
  static int32_t GetScreenWidth();
  static int32_t GetScreenHeight();
  int32_t GetNativeWidth();
  int32_t GetNativeHeight();
  float GetFitScale();
  static bool IsLandscape();
  static int32_t GetOrientation();
  static void SetOrientation(int32_t code);
  static bool IsAutoRotatePortrait();
  void ApplyScaleCap(float percent);
  void CheckResize();
  void ApplyResolution();
  float get_ScaleCap() const { return scaleCap_; }
  int32_t get_GuiSkipFrames() const { return guiSkipFrames_; }
  bool get_ResizePending() const { return resizePending_; }

  // ---- GUI dialogs, web fetch and native arguments ----
  void OpenTextEntry(const rt::String& title, const rt::String& text, const rt::String& unused,
                     const rt::String& okLabel, const rt::String& cancelLabel) {
    guiDialog_.OpenTextEntry(title, text, unused, okLabel, cancelLabel);
  }
  void OpenChoice(int32_t type, const rt::String& title, const rt::String& message, const rt::String& items) {
    guiDialog_.OpenChoice(type, title, message, items);
  }
  bool CloseTextEntryIfOpen() { return guiDialog_.CloseTextEntryIfOpen(); }
  rt::String get_TextEntryTarget() const { return guiDialog_.get_TextEntryTarget(); }
  int32_t get_TextEntryState() const { return guiDialog_.get_TextEntryState(); }
  void CloseGuiDialog(int32_t result) { guiDialog_.CloseGuiDialog(result); }
  void CloseGuiDialogOk() { guiDialog_.CloseGuiDialogOk(); }
  void CloseGuiDialogCancel() { guiDialog_.CloseGuiDialogCancel(); }
  bool HandleGuiKeys() { return guiDialog_.HandleGuiKeys(); }
  bool IsTextEntryOpen() const { return guiDialog_.get_Mode() == 1; }
  // At the end of the repaint pass, for the display's size.
  void DrawGuiDialog();
  GuiDialog& get_GuiDialog() { return guiDialog_; }
  // A coroutine for the caller to start on the core; its reply lands in the core's result.
  rt::Ref<WebFetch> CreateWebFetch(const rt::String& url, const rt::Array<rt::String>& values);
  static rt::String GetWebFetchResult();
  // The platform's argument text in words, split on the first call.
  rt::Array<rt::String> GetNativeArgs();

  // The receiver of posted events (a plain sink from the constructor on).
  rt::Ref<EventSink> get_EventSink() const;
  void set_EventSink(const rt::Ref<EventSink>& sink);

  // ---- named platform requests ----
  using RequestCallback = NamedRequest::Callback;
  void RequestNamed(bool useEmptyName, const rt::String& message, bool required, const RequestCallback& callback);
  static rt::String GetRequestName(bool useEmptyName);
  void RunAfterGate(const rt::String& name, const rt::String& message, bool required, const RequestCallback& callback);
  void OnRequestGranted(const rt::String& name);
  void OnRequestDenied(const rt::String& name);
  static int32_t ShowRequestNotice(const rt::String& message);
  rt::String get_LastGrantedName() const;
  rt::String get_LastDeniedName() const;
  int32_t PendingRequestCount() const;

  // Sprite-set animation runs while on; every update sets it on again.
  static inline std::atomic<bool> AnimateSprites{true};

  // ---- fixed texts ----
  static constexpr const char* kFrameworkAssemblyPrefix = "VmfHost";  // also the child-hook object
  static constexpr const char* kAppAssemblyName = "game";
  static constexpr const char* kChildHookClass = "vmf.ChildHook";
  static constexpr const char* kChildHookMethod = "Prepare";
  static constexpr const char* kMarkerFileName = "vmf_data_folder.txt";
  static constexpr const char* kCacheReplaceFrom = "/Caches";
  static constexpr const char* kCacheReplaceTo = "/Application Support";
  static constexpr const char* kStaleFolderSuffix = ".old";
  static constexpr const char* kVersionFolderText = "/data_v";
  static constexpr const char* kReplaySeedKey = "vmf.replay.seed";
  static constexpr const char* kReplaySeedValue = "fixed";
  // Off device, the desktop key layouts switched on: the letters a, b and c in any order
  // ("ab" is layouts A and B together).
  static constexpr const char* kKeyLayoutKey = "vmf.keys.layout";
  static constexpr const char* kKeyLayoutA = "a";
  static constexpr const char* kKeyLayoutB = "b";
  static constexpr const char* kKeyLayoutC = "c";
  static constexpr const char* kReplaySelectionKey = "vmf.replay.selection";
  static constexpr const char* kRecordingFolder = "recordings";
  static constexpr const char* kRecordingFile = "input_recording.bin";
  static constexpr const char* kRecordingTitle = "core.recording.title";
  static constexpr const char* kRecordingText = "core.recording.text";
  // A text of the tables (English "Error"), so the failure box has a title in either language.
  static constexpr const char* kErrorTitleKey = "エラー";
  // GetSystemProperty answers the second key itself and reads the first as the second.
  static constexpr const char* kPropertyKeyAlias = "vmf.core.model.alias";
  static constexpr const char* kPropertyKeyModel = "vmf.core.model";
  static constexpr const char* kUpdateSection = "core.update";
  static constexpr const char* kDrawSection = "core.draw";
  static constexpr const char* kRequestName = "vmf.request.storage";
  static constexpr const char* kRequestPrefPrefix = "vmf.request.count.";
  static constexpr const char* kRequestTitleKey = "core.request.title";
  static constexpr const char* kRequestGrantedKey = "core.request.granted";
  static constexpr const char* kRequestDeniedKey = "core.request.denied";
  static constexpr int32_t kQuitCountdownFrames = 3;
  static constexpr int32_t kLayoutWatchFrames = 19;
  static constexpr int64_t kDensityRefreshMillis = 1000;
  static constexpr int32_t kGuiSkipAfterResize = 10;
  static constexpr int32_t kCancelTaskKey = 270;  // keypad plus
  static constexpr int32_t kTextModeKey = 113;    // Q

  // Awake step 4 on the phone: the storage folder for these paths and switches. Exposed so each
  // branch can be checked on a temporary folder.
  struct StorageInputs {
    rt::String persistentPath;
    rt::String cachePath;
    rt::String productName;
    rt::String durablePath;  // the cache folder's durable twin on the desktop; empty: the text rewrite
  };
  static rt::String ResolveDeviceStoragePath(const StorageInputs& in);

 protected:
  // Test and subclass access to the raw state.
  int32_t frameTaskCount() const { return static_cast<int32_t>(frameTaskQueue_.size()); }

 private:
  void AwakeSteps();
  struct FrameHandlers {
    std::vector<FrameEventHandler> list;
  };

  void RaiseFrameEvent();
  void Enqueue(const std::shared_ptr<MainThreadTask>& task);
  static void AwaitDone(const MainThreadTask& task);
  void BroadcastLifecycle(int32_t phase);
  void PaceFrame();
  void ResolveStoragePath();
  void ApplyAppSettings();
  void RunChildHooks();
  bool TakeRequest(const rt::String& name, NamedRequest& out);

  // Instance fields, in the order the core's description gives them.
  std::atomic<bool> shutDown_{false};
  std::atomic<bool> active_{false};
  rt::Ref<ScreenDensity> density_;
  int32_t startOrientation_ = 0;
  std::atomic<bool> focused_{false};
  bool paused_ = false;
  rt::Ref<TaskTimer> taskTimer_;
  std::vector<std::shared_ptr<MainThreadTask>> taskQueue_;       // guarded by queueLock_
  std::vector<std::shared_ptr<MainThreadTask>> frameTaskQueue_;  // main thread only
  rt::Ref<WorkerThread> mainThread_;
  std::atomic<bool> hasMainThread_{false};
  std::atomic<int32_t> frameCount_{0};
  int32_t logicalWidth_ = 240;
  int32_t logicalHeight_ = 240;
  mutable std::mutex queueLock_;
  rt::String lastGrantedName_ = rt::String::Empty();  // guarded by requestLock_
  rt::String lastDeniedName_ = rt::String::Empty();   // guarded by requestLock_
  std::vector<NamedRequest> pendingRequests_;         // guarded by requestLock_
  mutable std::mutex requestLock_;
  rt::String nativeText_ = rt::String::Empty();
  bool pollNative_ = false;
  std::atomic<std::shared_ptr<const FrameHandlers>> frameEvent_;
  rt::String storagePath_;
  bool inGui_ = false;
  bool inFrame_ = false;
  float baseScale_;
  int64_t guiMarkTime_ = 0;
  int64_t guiDuration_ = 0;
  int64_t frameDuration_ = 0;
  int64_t lastDensityRefresh_ = 0;
  std::atomic<bool> pathsReady_{false};
  float userScale_ = 100.0f;
  bool resizePending_ = false;
  int32_t targetWidth_ = 0;
  int32_t targetHeight_ = 0;
  float pendingScale_ = 0.0f;
  int32_t guiSkipFrames_ = 0;
  float scaleCap_;
  int32_t quitCountdown_ = 0;
  std::atomic<bool> inModalWait_{false};
  int64_t frameStart_ = 0;
  bool layoutChanged_ = false;
  int32_t lastScreenHeight_ = 0;
  bool editorPause_ = false;
  bool resumeNotice_ = false;
  std::atomic<bool> onlineInitRunning_{false};
  rt::Array<rt::String> nativeArgs_;
  rt::Ref<WebFetchResult> webFetchResult_ = rt::New<WebFetchResult>();
  GuiDialog guiDialog_;

  static inline rt::String deviceModel_;
  static inline rt::String classAssembly_;
  static inline std::atomic<int32_t> cachedQueryFlag_{-1};
  static inline std::atomic<int32_t> cachedNativeInt_{-1};
  static inline rt::Array<int32_t> logicalSize_;
  static inline bool deviceScreenSwitch_ = true;
  static inline std::atomic<bool> bannerEnabled_{true};
  std::mutex startLock_;
  std::vector<std::function<void()>> whenStarted_;
  bool startRan_ = false;
  void RunStartActions();
};

}  // namespace vmf
