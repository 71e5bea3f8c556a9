/*
 * Drives an application through start-up, the frame and drawing passes, pause and focus changes,
 * and an orderly end. Awake settles the settings, paths and services, Start opens the app for
 * work, and Update, LateUpdate and PumpEvents then run queued tasks, the frame handlers and the
 * drawing. These passes share the task queue and the quit countdown, and CheckQuit ends the app
 * once no scene is left on the stack. Exceptions from frame and drawing code end in
 * ShowErrorAndExit. A global instance pointer, guarded by a lock and mirrored in an atomic flag,
 * lets code without a reference find the core.
 */
#include "framework/app/app_core.h"

#include "runtime/runtime_failure.h"

#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/player_prefs.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/url_opener.h"
#include "framework/app/app_core_links.h"
#include "framework/app/config.h"
#include "framework/app/event_id.h"
#include "framework/app/log.h"
#include "framework/app/main_thread_wait.h"
#include "framework/base/quick_mutex.h"
#include "framework/base/random_source.h"
#include "framework/base/server_clock.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/media/system_images.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/registry.h"

namespace fs = std::filesystem;

namespace vmf {

namespace {

// Taken only for the instance pointer, never waited on with a condition.
QuickMutex g_instanceMu;
// Does not own the core: the destructor clears it, and LockedInstance hands out an owning
// reference only while another owner still exists.
AppCore* g_instance = nullptr;
// Whether g_instance is set, read without the lock: tools and tests run without a core and ask
// for it many times a frame.
std::atomic<bool> g_instanceSet{false};

int64_t Now() { return SystemCalls::NowMillis(); }

// Runs `f` when the scope ends, also on an exception.
template <class F>
struct ScopeExit {
  F f;
  ~ScopeExit() { f(); }
};
template <class F>
ScopeExit(F) -> ScopeExit<F>;

}  // namespace

// The handler list starts empty but not null, because adding, removing and raising dereference it
// without a check. scaleCap_ starts as NaN, meaning no cap, and Start tests for that before
// applying one.
AppCore::AppCore()
    : taskTimer_(rt::New<TaskTimer>()),
      frameEvent_(std::make_shared<const FrameHandlers>()),
      baseScale_(std::numeric_limits<float>::quiet_NaN()),
      scaleCap_(std::numeric_limits<float>::quiet_NaN()) {
  // The sink slot is the process's: a plain sink unless one was installed before the core.
  if (!EventSink::get_CoreSink()) EventSink::set_CoreSink(rt::New<EventSink>());
  // The dialog's style step goes through the core, so a subclass's EnsureGuiStyles takes part.
  guiDialog_.StyleHook = [this](float scale) { EnsureGuiStyles(scale); };
  guiDialog_.KeyPressed = [](int32_t mask) { return core_links::DeviceScreenKeyPressed(mask); };
}

// The global pointer is cleared only while it still names this core, so destroying an old core
// after a newer one was set leaves the newer one reachable.
AppCore::~AppCore() {
  {
    // Under the queue's lock the count handed on matches what is really queued.
    std::lock_guard<std::mutex> lock(queueLock_);
    ForgetMainThreadTasks(static_cast<int64_t>(taskQueue_.size()));
  }
  std::lock_guard<QuickMutex> lock(g_instanceMu);
  if (g_instance == this) {
    g_instance = nullptr;
    g_instanceSet.store(false, std::memory_order_release);
  }
}

namespace {

// Out of line, so the answer without a core stays a test and a return (no saved registers).
__attribute__((noinline)) rt::Ref<AppCore> LockedInstance() {
  // The destructor takes this same lock, so the object's memory cannot go away between the pointer
  // test and the upgrade. If the last owner is already gone, lock() yields null although the
  // pointer is still set.
  std::lock_guard<QuickMutex> lock(g_instanceMu);
  if (!g_instance) return nullptr;
  auto owned = g_instance->weak_from_this().lock();
  if (!owned) return nullptr;
  return rt::Ref<rt::Object>(owned).As<AppCore>();
}

}  // namespace

rt::Ref<AppCore> AppCore::get_Instance() {
  if (!g_instanceSet.load(std::memory_order_acquire)) return nullptr;
  return LockedInstance();
}

// The flag alone is not enough: it stays set for a moment after the last owner has let go, until
// the destructor clears it.
bool AppCore::HasInstance() { return g_instanceSet.load(std::memory_order_acquire) && LockedInstance() != nullptr; }

// Pointer and flag change under one lock; passing null clears both.
void AppCore::SetInstance(AppCore* core) {
  std::lock_guard<QuickMutex> lock(g_instanceMu);
  g_instance = core;
  g_instanceSet.store(core != nullptr, std::memory_order_release);
}

// Without a core this raises the runtime's null-reference failure rather than returning 0.
int32_t AppCore::GetFrameCount() {
  auto core = get_Instance();
  if (!core) rt::ThrowNullReference();
  return core->get_FrameCount();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void AppCore::Awake() {
  // Whatever the start-up raises leaves as a failure of the runtime, with its message.
  try {
    AwakeSteps();
  } catch (...) {
    std::rethrow_exception(rt::ToRuntimeFailure(std::current_exception()));
  }
}

// The order carries dependencies: ApplyAppSettings searches the class assembly found just before
// it, and later steps read the Config it fills. OnAwake runs once the storage path is marked
// ready, OnInitialized once density, device model and recorder are set up.
void AppCore::AwakeSteps() {
  mainThread_ = WorkerThread::Current();
  // Release order publishes mainThread_: a thread that reads the flag as set with acquire order
  // also sees the reference written before it.
  hasMainThread_.store(true, std::memory_order_release);

  // The class assembly: the namespace of the core's class, or the game's when the core lives in
  // the host's own assembly.
  const rt::String className = GetClassName();
  // A class named Game.Main gives Game, and a name without a dot is used whole.
  const int32_t dot = className.IndexOf(u'.');
  classAssembly_ = dot < 0 ? className : className.Substring(0, dot);
  if (classAssembly_.StartsWith(kFrameworkAssemblyPrefix)) classAssembly_ = kAppAssemblyName;

  ApplyAppSettings();
  ResolveStoragePath();
  pathsReady_.store(true, std::memory_order_release);

  // The seed is fixed before OnAwake, so the app's own start-up code already runs with it.
  if (Config::OffDevice &&
      (core_links::RecorderHasPlaybackPackage() || core_links::RecorderSwitchOn()))
    RandomSource::FixedSeed = true;

  OnAwake();
  RunChildHooks();
  core_links::InstallCloseQuestion();

  core_links::BridgeInitialize(core_links::LanguageIndex(), Config::LogEnabled, Config::PlatformInitText);
  core_links::BridgeShowPanel(1, false);
  core_links::BridgePostSlot41(0, 0);
  core_links::UsageLogEnsureInit();

  // NoBatteryMonitor is the battery switch read and written exactly as the start-up describes:
  // set and landscape keeps it set; clear turns the platform's monitoring off.
  const auto orientation = engine::Screen::Orientation();
  if (Config::NoBatteryMonitor && (orientation == engine::ScreenOrientation::LandscapeLeft ||
                                   orientation == engine::ScreenOrientation::LandscapeRight))
    Config::NoBatteryMonitor = true;
  if (!Config::NoBatteryMonitor) core_links::BridgeSetBatteryMonitoring(false);

  core_links::PlaceCamera(engine::Screen::Width(), engine::Screen::Height());

  density_ = rt::New<ScreenDensity>();
  core_links::DeviceScreenAttach(this);
  deviceModel_ = engine::Application::Facts().deviceModel;
  startOrientation_ = static_cast<int32_t>(engine::Screen::Orientation());
  core_links::RecorderInit();

  if (Config::SharedPrefs) core_links::SnapshotOrRestoreStatics();

  OnInitialized();
  core_links::LanguageLoadPacks();
  core_links::LoadSpritePackHolders(classAssembly_);
  core_links::LoadSystemImages();

  // The second call wins: without MultiLanguage the text mode ends up off, whatever
  // FollowDeviceLanguage says.
  core_links::LanguageSetTextMode(Config::FollowDeviceLanguage);
  if (!Config::MultiLanguage) core_links::LanguageSetTextMode(false);
}

// Takes the first match in registry order and passes null on when there is none. The dot in the
// prefix keeps assembly Game from matching a class of GameTools, and Config itself is skipped.
void AppCore::ApplyAppSettings() {
  // The application's settings class: the first registered class of its assembly deriving from
  // Config.
  const rt::String prefix = classAssembly_ + ".";
  const rt::reflect::TypeInfo* found = nullptr;
  auto& registry = rt::reflect::Registry::Instance();
  for (const auto* t : registry.Types()) {
    if (t->fullName == Config::StaticClassName()) continue;
    if (!t->fullName.StartsWith(prefix)) continue;
    if (registry.IsSubclassOf(t->fullName, Config::StaticClassName())) {
      found = t;
      break;
    }
  }
  Config::ApplySettings(found);
}

// Calls the hook on the direct children of the root object, at most once per child, for its first
// live component of the hook class. The method is looked up once beforehand, and a failed lookup
// raises only when a component needs it.
void AppCore::RunChildHooks() {
  auto root = engine::GameObject::Find(kFrameworkAssemblyPrefix);
  if (!engine::Object::Alive(root)) return;
  const auto* method = rt::reflect::Registry::Instance().FindMethod(kChildHookClass, kChildHookMethod);
  auto tr = root->transform();
  for (int32_t i = 0; i < tr->ChildCount(); ++i) {
    auto child = tr->GetChild(i)->gameObject();
    if (!child) continue;
    for (const auto& c : child->Components()) {
      if (!engine::Object::Alive(c) || c->GetClassName() != kChildHookClass) continue;
      if (!method) rt::ThrowNullReference();
      method->invoke(c, rt::Array<rt::Ref<rt::Object>>(0));
      break;
    }
  }
}

// Before the start the action is queued; afterwards it runs at once on the calling thread. The
// lock is released before the call, so an action may itself use RunWhenStarted without
// deadlocking. An empty action is ignored.
void AppCore::RunWhenStarted(std::function<void()> action) {
  if (!action) return;
  {
    std::lock_guard<std::mutex> l(startLock_);
    if (!startRan_) {
      whenStarted_.push_back(std::move(action));
      return;
    }
  }
  action();
}

// Setting the flag and taking the list under one lock leaves no gap in which an action could be
// queued and never run. The actions run unlocked, and one added meanwhile runs immediately, ahead
// of those still waiting in the local list.
void AppCore::RunStartActions() {
  std::vector<std::function<void()>> actions;
  {
    std::lock_guard<std::mutex> l(startLock_);
    startRan_ = true;
    actions.swap(whenStarted_);
  }
  for (auto& a : actions) a();
}

void AppCore::Start() {
  try {
    if (!Config::NoBatteryMonitor) core_links::BridgeSetBatteryMonitoring(false);
    engine::Time::SetFixedDeltaTime(1.0f);
    // For other generations scaleCap_ stays NaN and no cap is applied here.
    const int32_t generation = engine::Application::Facts().deviceGeneration;
    if (generation == 12)
      scaleCap_ = 50.0f;
    else if (generation == 8)
      scaleCap_ = 75.0f;
    if (!std::isnan(scaleCap_)) ApplyScaleCap(scaleCap_);
    core_links::PlaceCamera(engine::Screen::Width(), engine::Screen::Height());
    OnStart();
    engine::Screen::SetSleepTimeout(-1);
    OnApplicationFocus(true);
    if (Config::PostStartNotice) {
      pollNative_ = true;
      core_links::BridgePostSlot52();
    }
    active_.store(true, std::memory_order_release);
    RunStartActions();
  } catch (...) {
    ShowErrorAndExit(std::current_exception());
  }
}

// ---------------------------------------------------------------------------------------------
// The frame

void AppCore::Update() {
  core_links::ProfilerFrameStart();
  bool section = core_links::ProfilerBegin(kUpdateSection);
  // Closes the profiler section on the early returns below as well as at the end.
  ScopeExit endSection{[&section] { core_links::ProfilerEnd(section); }};

  frameStart_ = Now();

  const int32_t height = engine::Screen::Height();
  if (lastScreenHeight_ == 0) lastScreenHeight_ = height;
  // The first call only records the height. A change counts as a new layout only within the first
  // kLayoutWatchFrames frames.
  if (lastScreenHeight_ != height && get_FrameCount() <= kLayoutWatchFrames) {
    layoutChanged_ = true;
    lastScreenHeight_ = height;
  }

  // The unsigned cast lets only 0 and 1 through: -1 becomes 4294967295 and polling goes on in the
  // next frame. Once an answer is accepted, the text is fetched and polling stops.
  if (pollNative_ && static_cast<uint32_t>(core_links::BridgeQueryIntSlot53()) < 2u) {
    nativeText_ = core_links::BridgeQueryTextSlot54();
    pollNative_ = false;
  }

  // From a countdown of 3, two updates bring it to 1 and the third quits. Nothing further down
  // runs in the meantime, so no new frame begins while the app is ending.
  if (quitCountdown_ == 1) {
    engine::Application::Quit();
    return;
  }
  if (quitCountdown_ > 1) {
    --quitCountdown_;
    return;
  }
  if (CheckQuit()) return;

  if (Config::DebugMode && engine::Input::GetKeyDown(kTextModeKey))
    core_links::LanguageSetTextMode(!core_links::LanguageGetTextMode());

  // The quit checks above still work while paused; the frame counter stands still and no frame
  // handler runs.
  if (Config::OffDevice && paused_) return;

  core_links::ClearImageFrameStatic();
  AnimateSprites.store(true);
  CheckResize();
  frameCount_.fetch_add(1, std::memory_order_acq_rel);  // wraps at 32 bits

  inFrame_ = true;
  const int64_t t = Now();
  // While the entry form shows, the refresh is put off without moving its timer, so an overdue one
  // happens in the first frame after the form closes.
  if (t - lastDensityRefresh_ > kDensityRefreshMillis && !core_links::EntryFormShowing()) {
    ScreenDensity::Refresh();
    lastDensityRefresh_ = t;
  }
  // Queued tasks come before OnFrame and the handlers, which therefore see their results in the
  // same frame. An exception skips the remaining steps of this block.
  try {
    core_links::SoundUpdateInterlude();
    DrainTasks();
    DrainFrameTasks();
    OnFrame();
    RaiseFrameEvent();
  } catch (...) {
    ShowErrorAndExit(std::current_exception());
  }
  inFrame_ = false;
  frameDuration_ = Now() - t;
}

void AppCore::LateUpdate() {
  // The tasks drained here may empty the scene stack, hence the second CheckQuit after them.
  if (!CheckQuit()) {
    CheckResize();
    DrainTasks();
    CheckQuit();
  }
  if (Config::OffDevice) {
    SceneStack* stack = core_links::CurrentStack();
    if (stack && core_links::StackTaskState(stack) && engine::Input::GetKeyDown(kCancelTaskKey))
      core_links::StackCancelTaskWait(stack);
  }
  MarkGuiStart();
}

// PumpEvents subtracts this mark, so guiDuration_ spans the time from the end of LateUpdate to the
// end of the drawing pass.
void AppCore::MarkGuiStart() { guiMarkTime_ = Now(); }

bool AppCore::CanRenderOffscreen() const { return inGui_ || core_links::OffscreenRendering(); }

// Handles one interface event: quit and resize checks first, then queued tasks, then either the
// open dialog or the device screen's touches, and at most one drawing pass. Skipped frames and a
// pending resize end it before any task runs.
void AppCore::PumpEvents() {
  if (CheckQuit()) return;
  CheckResize();
  if (guiSkipFrames_ > 0) {
    --guiSkipFrames_;
    return;
  }
  if (resizePending_) return;

  inGui_ = true;
  DrainTasks();

  bool draw = false;
  // HandleGuiKeys is asked only while a dialog is open; when it returns true, the event takes the
  // ordinary device screen path instead.
  if (guiDialog_.get_Mode() != 0 && !HandleGuiKeys()) {
    draw = true;  // an open dialog keeps the input from the device screen and is drawn every pass
  } else {
    engine::Event* e = engine::Event::Current();
    // A call without a current event counts as a repaint, so it can still draw.
    const int32_t type = e ? e->TypeCode() : static_cast<int32_t>(engine::EventType::Repaint);
    core_links::DeviceScreenClearTouchHeldWhenNoTouch();
    if (type == 0 || type == 3 || type == 1) core_links::DeviceScreenTrackTouches();
    draw = type == static_cast<int32_t>(engine::EventType::Repaint) && !get_IsShutDown();
  }
  if (draw) {
    bool section = core_links::ProfilerBegin(kDrawSection);
    core_links::SpriteFrameSteps();
    core_links::DrawFrameBegin();
    // The exception is held until the profiler section and the draw frame are closed, so both stay
    // paired. It is reported only if the app has not shut down, but the scenes are finished in
    // either case.
    std::exception_ptr error;
    try {
      OnDraw();
    } catch (...) {
      error = std::current_exception();
    }
    core_links::ProfilerEnd(section);
    core_links::DrawFrameEnd();
    if (error) {
      if (!get_IsShutDown()) ShowErrorAndExit(error);
      core_links::StackFinishAll(GetSceneStack());
    }
  }
  inGui_ = false;

  // Passes that did not draw leave the duration, the summaries and the pacing alone.
  if (!draw) return;
  if (Config::InAppTextEntry) DrawGuiDialog();
  guiDuration_ = Now() - guiMarkTime_;
  core_links::LogSummaries();
  if (Config::IdleTaskDrain) PaceFrame();
}

// Spends the rest of the frame on queued tasks. It stops when the period since frameStart_ is
// over, or when half a period passes without a task: at rate 50 the period is 20 ms and the idle
// limit 10 ms.
void AppCore::PaceFrame() {
  const int32_t rate = core_links::StackFrameRate(GetSceneStack());
  // Without a positive rate there is no period to wait for (1000 / 0 would never end).
  if (rate <= 0) return;
  const int64_t period = rt::SatToInt64(1000.0 / static_cast<double>(rate));
  if (Now() - frameStart_ >= period) return;
  int64_t t = Now();
  for (;;) {
    // Restarting t after a drain keeps the time spent in tasks from counting as idle.
    if (DrainTasks() > 0) t = Now();
    const int64_t now = Now();
    if (now - frameStart_ >= period || now - t >= period / 2) return;
  }
}

// Copies the list, extends the copy and swaps it in only if no other thread replaced the list
// meanwhile; a failed exchange reloads current and the loop tries again. A raise already under way
// keeps its own list, so a handler added during it waits for the next one.
void AppCore::add_EventHandler(const FrameEventHandler& handler) {
  auto current = frameEvent_.load();
  for (;;) {
    auto next = std::make_shared<FrameHandlers>(*current);
    next->list.push_back(handler);
    std::shared_ptr<const FrameHandlers> desired = std::move(next);
    if (frameEvent_.compare_exchange_weak(current, desired)) return;
  }
}

// Uses the same copy and swap as add_EventHandler. The search runs from the back and removes one
// entry: taking A out of [A, B, A] leaves [A, B]. An unknown handler changes nothing.
void AppCore::remove_EventHandler(const FrameEventHandler& handler) {
  auto current = frameEvent_.load();
  for (;;) {
    auto next = std::make_shared<FrameHandlers>(*current);
    for (size_t i = next->list.size(); i-- > 0;) {
      if (next->list[i] == handler) {
        next->list.erase(next->list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    std::shared_ptr<const FrameHandlers> desired = std::move(next);
    if (frameEvent_.compare_exchange_weak(current, desired)) return;
  }
}

void AppCore::RaiseFrameEvent() {
  // The shared pointer keeps this list alive to the end of the method, so the raw pointers in
  // distinct stay valid even when a handler removes itself.
  auto handlers = frameEvent_.load();
  // A handler added twice counts once: the later duplicate is dropped.
  std::vector<const FrameEventHandler*> distinct;
  for (const auto& h : handlers->list) {
    bool seen = false;
    for (const auto* d : distinct) seen = seen || *d == h;
    if (!seen) distinct.push_back(&h);
  }
  auto self = Self();
  // An exception from one handler ends the raise, and the later handlers are not called in this
  // frame.
  for (const auto* h : distinct) (*h)(self, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Pause, focus and quit

void AppCore::BroadcastLifecycle(int32_t phase) {
  SceneStack* stack = GetSceneStack();
  // Counting down means that a scene dropping out at its own index does not shift those still to
  // be told.
  for (int32_t i = core_links::StackCount(stack) - 1; i >= 0; --i) {
    try {
      core_links::StackLifecycle(stack, i, phase);
    } catch (...) {
      // Every scene is told, whatever one of them does.
    }
  }
}

// Scenes hear of the change before the app's own hook, OnPause or OnResume. Resuming also restarts
// online start-up if it is needed and makes sure the server clock's thread exists.
void AppCore::OnApplicationPause(bool paused) {
  paused_ = paused;
  if (paused) {
    core_links::AccountReadyCheck();
    core_links::BridgePostSlot41(1, 0);
    core_links::PostAppEvent(0);
    BroadcastLifecycle(4);
    core_links::StackForgetTop(GetSceneStack());
    OnPause();
    resumeNotice_ = true;
    return;
  }
  core_links::AccountPanelCall();
  core_links::BridgePostSlot41(0, 0);
  core_links::PostAppEvent(4);
  core_links::UsageLogFlush();
  BroadcastLifecycle(3);
  core_links::OnlineResumeIfWanted();
  OnResume();
  StartOnlineInit();
  ServerClock::EnsureThread();
  // resumeNotice_ is set by a pause and stays set while no notice is pending, so a later resume
  // can still show it.
  if (resumeNotice_ && core_links::BridgePendingNoticeCount() > 0) {
    ShowUpdateNotice();
    resumeNotice_ = false;
  }
  if (Config::NotifyFileWrites) core_links::PushResumeSequence(GetSceneStack());
}

// Off the device, focus also stands in for pause: once editorPause_ is set, a change of focus
// calls OnApplicationPause with the opposite value. Until then a loss of focus is ignored
// entirely.
void AppCore::OnApplicationFocus(bool focused) {
  if (Config::OffDevice) {
    if (!editorPause_ && !focused) return;
    if (editorPause_) OnApplicationPause(!focused);
    if (focused) editorPause_ = true;
  }
  focused_.store(focused, std::memory_order_release);
  if (focused) {
    OnFocusGained();
    active_.store(true, std::memory_order_release);
  } else {
    // Cleared before the loss hook runs, whereas on a gain it is set after OnFocusGained has
    // returned.
    active_.store(false, std::memory_order_release);
    core_links::StackForgetTop(GetSceneStack());
    OnFocusLost();
    core_links::SoundRequestReinit();
  }
}

void AppCore::OnApplicationQuit() {
  core_links::AccountReadyCheck();
  core_links::BridgePostSlot41(1, 0);
  core_links::PostAppEvent(3);
  RestoreOrientation();
  core_links::BridgePostSlot1();
  if (core_links::RecorderIsRecording()) {
    const fs::path folder = fs::path(engine::Application::PersistentDataPath().ToUtf8()) / kRecordingFolder;
    fs::create_directories(folder);
    const auto bytes = core_links::RecorderSavePackage();
    // Written beside the old recording first, so a failed write leaves that one whole.
    const fs::path file = folder / kRecordingFile;
    const fs::path temp = folder / (std::string(kRecordingFile) + ".tmp");
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (bytes.Length() > 0) out.write(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
      if (!out) throw rt::IOException(rt::String::FromUtf8("cannot write " + temp.string()));
    }
    // The block above has closed the stream by now; the rename replaces an earlier recording under
    // the same name.
    fs::rename(temp, file);
    const int32_t answer = core_links::ShowDialog(3, kRecordingTitle, core_links::Translate(kRecordingText), nullptr);
    if (answer == 4) engine::UrlOpener::Open(rt::String::FromUtf8(folder.string()));
  }
  engine::PlayerPrefs::DeleteKey(kReplaySelectionKey);
  core_links::RecorderFinish();
}

// ---------------------------------------------------------------------------------------------
// Ending

bool AppCore::CheckQuit() {
  // A missing stack counts as empty. An open scene, a countdown already running or a waiting
  // native alert each hold the end off, and the caller carries on as normal.
  SceneStack* stack = GetSceneStack();
  if ((stack && core_links::StackCount(stack) >= 1) || quitCountdown_ > 0 || core_links::NativeAlertWaiting())
    return false;
  ShutdownOnce();
  // When the device screen had an event in this very frame, quitting is left to Update's
  // countdown; otherwise it is requested at once.
  if (core_links::DeviceScreenEventFrame() == get_FrameCount())
    quitCountdown_ = kQuitCountdownFrames;
  else
    engine::Application::Quit();
  return true;
}

// The exchange lets only the first caller through, on whatever thread, so a nested call made while
// scenes are finishing returns at once. Scenes are finished before the online service and the
// clock sync stop.
void AppCore::ShutdownOnce() {
  if (shutDown_.exchange(true, std::memory_order_acq_rel)) return;
  SceneStack* stack = core_links::CurrentStack();
  if (stack && core_links::StackCount(stack) > 0) core_links::StackFinishAll(stack);
  core_links::PostAppEvent(3);
  if (core_links::OnlineServiceExists()) core_links::OnlineStop();
  ServerClock::StopSync();
}

// With in-game dialogs the shutdown waits for the dialog's callback, and the captured self keeps
// the core alive until then. Otherwise it follows as soon as ShowTextDialog returns.
void AppCore::ShowErrorAndExit(std::exception_ptr error) {
  const rt::String text = rt::DescribeException(rt::ToRuntimeFailure(error));
  if (Config::DebugMode) Log::Print(text);
  if (Config::InGameDialogs) {
    auto self = Self().As<AppCore>();
    // The failure's text is shown whole: a "|" in it must not cut it or turn the rest into a link.
    core_links::ShowTextDialog(2, kErrorTitleKey, text, [self](int32_t) { self->ShutdownOnce(); });
  } else {
    core_links::ShowTextDialog(2, kErrorTitleKey, text, nullptr);
    ShutdownOnce();
  }
}

void AppCore::FinishAllAndMaybeExit() {
  SceneStack* stack = GetSceneStack();
  core_links::StackFinishAll(stack);
  // Shutdown follows only if no scene remained on the stack after the finish.
  if (core_links::StackCount(stack) == 0) ShutdownOnce();
}

// Does nothing while an earlier worker is marked as running. The worker clears that mark whether
// or not its body failed, then queues the completion step for the main thread in both cases; the
// captured self keeps the core alive for it.
void AppCore::StartOnlineInit() {
  if (!core_links::OnlineServiceExists() || onlineInitRunning_.load() || !core_links::OnlineNeedsInit()) return;
  onlineInitRunning_.store(true);
  auto self = Self().As<AppCore>();
  auto worker = rt::New<WorkerThread>([self] {
    try {
      core_links::OnlineInitBody();
    } catch (...) {
      // The worker's own failures end only the worker.
    }
    self->onlineInitRunning_.store(false);
    try {
      self->RunOnMainThread([] { core_links::OnlineInitComplete(); }, true);
    } catch (...) {
    }
  });
  worker->Start();
}

void AppCore::ShowUpdateNotice() {
  if (!Config::UpdateNotice || Config::PlatformCode != 2 || Config::PlatformVariant == 2 ||
      Config::PlatformVariant == 3 || core_links::BridgeGetZero() == 0)
    return;
  core_links::ShowDialog(0, kRequestTitleKey, core_links::Translate(kRequestGrantedKey), nullptr);
}

// Polls touches in steps of about 50 ms: a poll that takes 12 ms is followed by a sleep of 38. The
// total is tested only between steps, so the call can outlast ms by part of a step. Queued tasks
// are not run here, unlike in WaitUntil.
void AppCore::ModalPump(int32_t ms) {
  const int64_t start = Now();
  while (Now() - start < ms) {
    const int64_t stepStart = Now();
    try {
      core_links::TouchManagerPoll();
    } catch (...) {
    }
    const int64_t rest = 50 - (Now() - stepStart);
    try {
      if (rest >= 0) WorkerThread::Sleep(static_cast<int32_t>(rest));
    } catch (const rt::ThreadInterruptedException&) {
    }
    WorkerThread::Sleep(0);
  }
}

// The condition is tested before the time limit, so a condition that holds wins even when the time
// is up; a timeoutMs of 0 or less waits without limit. On the main thread the loop runs queued
// tasks and polls touches, since a condition depending on them could otherwise never come true.
bool AppCore::WaitUntil(const rt::Delegate<bool()>& condition, int32_t sleepMs, int32_t timeoutMs) {
  // Clears the mark on each way out, including an exception from the condition or a task.
  ScopeExit clear{[this] { inModalWait_.store(false, std::memory_order_release); }};
  const int64_t t0 = Now();
  for (;;) {
    if (condition()) return true;
    if (timeoutMs > 0 && Now() - t0 > timeoutMs) return false;
    if (IsMainThread()) {
      inModalWait_.store(true, std::memory_order_release);
      DrainTasks();
      core_links::TouchManagerPoll();
    }
    if (sleepMs > 0) WorkerThread::Sleep(sleepMs);
  }
}

// Copies recursively and does nothing if the source is not a directory. An existing target
// directory is accepted; the first failing file ends the copy with an exception and leaves the
// files already copied in place.
void AppCore::CopyDirectory(const rt::String& from, const rt::String& to) {
  const fs::path src(from.ToUtf8());
  if (!fs::is_directory(src)) return;
  const fs::path dst(to.ToUtf8());
  fs::create_directories(dst);
  for (const auto& entry : fs::directory_iterator(src)) {
    const auto name = entry.path().filename();
    if (entry.is_directory())
      CopyDirectory(rt::String::FromUtf8(entry.path().string()), rt::String::FromUtf8((dst / name).string()));
    else
      fs::copy_file(entry.path(), dst / name);  // an existing file is a failure, never overwritten
  }
}

// ---------------------------------------------------------------------------------------------
// Queries

SceneStack* AppCore::GetSceneStack() { return core_links::CurrentStack(); }

rt::Ref<SpritePack> AppCore::GetSystemImages() { return SystemImages::get_Pack(); }

SceneStack* AppCore::TakeSceneStack() {
  SceneStack* stack = GetSceneStack();
  if (stack) core_links::StackForgetTop(stack);
  return stack;
}

// Whatever keeps the file from opening is reported as not found; an empty file gives an empty
// array.
rt::Array<uint8_t> AppCore::ReadFileBytes(const rt::String& path) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  if (!in) throw rt::FileNotFoundException(rt::String("Could not find file '") + path + "'.");
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rt::Array<uint8_t> out(static_cast<int32_t>(data.size()));
  for (size_t i = 0; i < data.size(); ++i) out[static_cast<int32_t>(i)] = static_cast<uint8_t>(data[i]);
  return out;
}

namespace {
// Each layout is its own letter in the one preference, so any of them can be on with the others.
// Which of the layouts a, b and c the stored preference has on.
bool KeyLayoutOn(size_t layout) {
  // Asked every frame: the stored layout is read again, and its letters looked up, only once the
  // store has changed.
  thread_local uint64_t seenAt = UINT64_MAX;
  // Kept per thread, so the cached answers need no lock.
  thread_local std::array<bool, 3> on{};
  // Read before the string, so a change made between the two reads is noticed at the next call.
  const uint64_t revision = engine::PlayerPrefs::Revision();
  if (revision != seenAt) {
    static const rt::String key(AppCore::kKeyLayoutKey);
    const rt::String stored = engine::PlayerPrefs::GetString(key);
    const rt::String lower = stored.IsNull() ? rt::String() : stored.ToLowerInvariant();
    // They are searched for in lower-cased text, so they must be lower case themselves, while the
    // case of the stored value does not matter.
    const char* const letters[] = {AppCore::kKeyLayoutA, AppCore::kKeyLayoutB, AppCore::kKeyLayoutC};
    for (size_t i = 0; i < on.size(); ++i) on[i] = !lower.IsNull() && lower.IndexOf(rt::String(letters[i])) >= 0;
    seenAt = revision;
  }
  return on[layout];
}
}  // namespace

// On the device, layout B is on and A and C are off whatever is stored; off the device the
// preference decides all three.
bool AppCore::IsKeyLayoutA() { return Config::OffDevice && KeyLayoutOn(0); }
bool AppCore::IsKeyLayoutB() { return !Config::OffDevice || KeyLayoutOn(1); }
bool AppCore::IsKeyLayoutC() { return Config::OffDevice && KeyLayoutOn(2); }

// The alias is first mapped to the model key, which is answered from the value stored at start-up;
// other keys go to the system.
rt::String AppCore::GetSystemProperty(const rt::String& key) {
  if (key.IsNull()) rt::ThrowNullReference();
  rt::String k = key == kPropertyKeyAlias ? rt::String(kPropertyKeyModel) : key;
  if (k == kPropertyKeyModel) return deviceModel_;
  return SystemCalls::GetProperty(k);
}

rt::String AppCore::GetBundleId() { return core_links::BridgeGetBundleIdentifier(); }

rt::String AppCore::GetClassAssembly() { return classAssembly_; }

int32_t AppCore::GetBatteryLevel() { return core_links::BridgeGetBatteryInfo()[1]; }
bool AppCore::IsCharging() { return core_links::BridgeGetBatteryInfo()[0] == 2; }

// -1 marks a flag not fetched yet, so the native side is normally asked once; if it answers -1
// itself, the next call asks again.
bool AppCore::GetQueryFlag() {
  if (cachedQueryFlag_.load() == -1) cachedQueryFlag_.store(core_links::BridgeQueryFlagSlot7());
  return cachedQueryFlag_.load() == 1;
}

int32_t AppCore::GetNativeIntA() {
  if (cachedNativeInt_.load() == -1) cachedNativeInt_.store(core_links::BridgeQueryNativeIntA());
  return cachedNativeInt_.load();
}

void AppCore::DrawGuiDialog() { guiDialog_.DrawGuiDialog(GetScreenWidth(), GetScreenHeight()); }

// Fetches created here receive the core's own webFetchResult_, the object whose Text
// GetWebFetchResult returns.
rt::Ref<WebFetch> AppCore::CreateWebFetch(const rt::String& url, const rt::Array<rt::String>& values) {
  return rt::New<WebFetch>(url, values, webFetchResult_);
}

rt::String AppCore::GetWebFetchResult() {
  auto core = get_Instance();
  if (!core) rt::ThrowNullReference();
  return core->webFetchResult_->Text;
}

// Fetched and split at first use, then kept, so later changes on the native side are not seen.
rt::Array<rt::String> AppCore::GetNativeArgs() {
  if (nativeArgs_.IsNull()) nativeArgs_ = NativeArgs::Split(core_links::BridgeQueryTextSlot56());
  return nativeArgs_;
}

// The sink lives in the process-wide slot, not in the core, so replacing it through one core
// replaces it for the whole process.
rt::Ref<EventSink> AppCore::get_EventSink() const { return EventSink::get_CoreSink(); }
void AppCore::set_EventSink(const rt::Ref<EventSink>& sink) { EventSink::set_CoreSink(sink); }

}  // namespace vmf
