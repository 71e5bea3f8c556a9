// The frame loop: passes, update counts and catch-up, pacing, back key, exit, pause and hold.
#include <algorithm>

#include "runtime/scope_exit.h"

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/message_dialog.h"
#include "framework/app/scene_stack.h"
#include "framework/app/web_view_panel.h"
#include "framework/base/entry_form.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/input/device_screen.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/sound_manager.h"
#include "framework/storage/account_settings.h"
#include "framework/storage/background_runner.h"
#include "runtime/intmath.h"

namespace vmf {

namespace {

int64_t Now() { return SystemCalls::NowMillis(); }

void SleepQuietly(int32_t ms) {
  try {
    WorkerThread::Sleep(ms);
  } catch (...) {
  }
}

using rt::OnExit;

}  // namespace

bool SceneStack::Tick() {
  while (!Run()) {
  }
  lastTickEnd = Now();
  rt::Ref<Scene> top = GetTop();
  if (top && (top->get_State() == Scene::kNew || top->get_State() == Scene::kFinishing)) top = nullptr;
  rememberedTop = top;
  if (Config::SlowMotionKey && DeviceScreen::get_Instance()->IsKeyHeld(DeviceScreen::kKeyStar)) rememberedTop = nullptr;
  return true;
}

bool SceneStack::Run() {
  bool result;
  auto refresh = [] {
    rt::Ref<OnlineServiceBase> online = OnlineServiceBase::Instance();
    if (!online || !online->autoSaveEnabled.load() || online->pendingSave.load() == 0) return;
    const int32_t code = online->pendingSave.exchange(0);
    if (code == 2)
      online->SaveGame();
    else if (code == 1)
      online->SaveSettings();
  };
  try {
    result = RunPass();
  } catch (...) {
    refresh();
    throw;
  }
  refresh();
  return result;
}

bool SceneStack::RunPass() {
  rt::Ref<OnlineServiceBase> online = OnlineServiceBase::Instance();
  // Only a pass writes loopThread, and the loop runs on one thread at a time: that thread reads
  // it without the lock, and a pass on the thread already recorded leaves it as it is.
  if (!loopThread || !loopThread->IsCurrent()) {
    rt::Ref<WorkerThread> current = WorkerThread::Current();
    std::lock_guard<QuickMutex> l(listLock_);
    loopThread = current;
  }
  rt::Ref<DeviceScreen> screen = DeviceScreen::get_Instance();
  rt::Ref<AppCore> app = AppCore::get_Instance();
  if (get_Count() == 0) return true;
  if (app && app->get_IsShutDown()) {
    JoinWorker();
    ClearList();
    return true;
  }
  rt::Ref<BackgroundRunnerBase> runner = BackgroundRunner::get_Instance();
  appActive = app ? app->IsActive() : true;
  // The core's frame update makes the sound manager; the loop only asks for its re-check after
  // an inactive spell.
  const rt::Ref<SoundManager> sound = SoundManager::Exists() ? SoundManager::Instance() : nullptr;
  if (!appActive) {
    rememberedTop = nullptr;
    if (sound) sound->RequestReinit();
    AppCore::ModalPump(100);
    return true;
  }
  if (sound) sound->ReinitIfRequested();
  rt::Ref<TouchManager> touch = screen->get_TouchManager();
  if (touch && !touchStarted) {
    touch->Refresh();
    touchStarted = true;
  }
  if (rt::Ref<AccountSettings> account = AccountSettings::Instance) account->Refresh();
  while (paused.load(std::memory_order_acquire)) {
    {
      std::lock_guard<std::mutex> l(lock);
      if (pauseStart == 0) pauseStart = Now();
    }
    SleepQuietly(1);
  }
  const int64_t now = Now();
  passStamp = passStamp >= now ? passStamp + 1 : now;
  if (runner) runner->Lock();

  if (resumePending && get_Count() > 0) {
    rt::Ref<Scene> top = GetTop();
    bool ok = false;
    {
      SetActiveScene(top);
      OnExit clear([&] { SetActiveScene(nullptr); });
      const int32_t s = top->get_State();
      ok = s != Scene::kNew && s != Scene::kFinishing && InvokeLifecycle(top, kPhaseResume);
    }
    if (ok)
      resumePending = false;
    else
      LogFailureOnce(top, kResumeFailedText);
  }
  ProcessPending();
  if (app && app->get_IsShutDown()) {
    JoinWorker();
    ClearList();
    return true;
  }
  if (exitRequested) {
    exitRequested = false;
    if (!Config::InGameDialogs) {
      if (ConfirmExit()) {
        PostAppEvent(AppEvent::kQuit, rt::Array<rt::Ref<rt::Object>>(0));
        stopped = true;
        FinishAll();
        return true;
      }
    } else {
      auto dialog = rt::New<MessageDialog>(3, kExitTitle);
      dialog->SetText(kExitText);
      dialog->ShowAsync([this](int32_t result) { OnExitDialogResult(result); });
      return true;
    }
  }
  ProcessPending();

  bool toTail = false;
  if (throttled) {
    ++throttleCounter;
    if (throttleCounter % 20 != 0) {
      screen->PostFrameSync();
      if (touch) {
        touch->DispatchFrame();
        if (HasPendingLifecycle()) ProcessPending();
      }
      toTail = true;
    }
  }
  if (!toTail && (taskState.load() || WorkerRunning())) {
    RequestFrameSync();
    if (touch) {
      touch->DispatchFrame();
      if (HasPendingLifecycle()) ProcessPending();
    }
    toTail = true;
  }
  if (!toTail) {
    if (!onlineHookDone) {
      onlineHookDone = true;
      const uint64_t listAt = ListVersion();
      rt::Ref<Scene> before = GetTop();
      if (online) online->OnFrame();
      if (!TopStands(before, listAt)) return false;
    }
    {
      std::lock_guard<QuickMutex> l(listLock_);
      for (size_t i = 0; i + 1 < scenes.size(); ++i) scenes[i]->topTicks = 0;
    }
    bool blocked = false;
    if (rt::Ref<EntryForm> form = EntryForm::get_Current()) {
      if (form->Poll()) ProcessPending();
      if (Config::InAppTextEntry) {
        RequestFrameSync();
        blocked = true;
      }
    }
    if (rt::Ref<MessageDialog> d = MessageDialog::get_Current(); d && (Config::InGameDialogs || d->IsNative()))
      d->Poll();
    // The platform's dialog open over the game holds the scenes until it is answered.
    if (!blocked && PlatformBridge::IsNativeAlertOpen()) {
      RequestFrameSync();
      blocked = true;
    }
    if (!blocked && get_Count() > 0 && holdCount >= 1) {
      Release();
      blocked = holdCount > 0;
    }
    if (!blocked && get_Count() > 0) {
      bool endsPass = false, passResult = false;
      UpdateTop(endsPass, passResult);
      if (endsPass) return passResult;
    }
    if (restoreTaskState) {
      SetTaskState(true);
      restoreTaskState = false;
    }
  }
  // Tail of a complete pass.
  if (runner) runner->Unlock(true);
  waitingForPass.store(false);
  PaceFrame();
  onlineHookDone = false;
  while (switchRequest.load()) {
    loopAck.store(true);
    while (switchRequest.load()) SleepQuietly(1);
    loopAck.store(false);
    SleepQuietly(0);
    SleepQuietly(10);
  }
  if (app && app->get_IsShutDown()) {
    JoinWorker();
    ClearList();
  }
  return true;
}

// Step 18 of a pass: the top scene's update run. Sets endsPass when the pass ends here.
void SceneStack::UpdateTop(bool& endsPass, bool& passResult) {
  rt::Ref<TouchManager> touch = DeviceScreen::get_Instance()->get_TouchManager();
  for (;;) {
    const uint64_t listAt = ListVersion();  // read before the top: a later change moves it on
    rt::Ref<Scene> top = GetTop();
    if (!top) return;
    if (top->get_State() == Scene::kDrawn) {
      if (touch) touch->DispatchFrame();
      if (HasPendingLifecycle()) ProcessPending();
      if (!TopStands(top, listAt)) continue;
      RequestFrameSync();
      top->set_State(Scene::kUpdating);
    }
    if (top->get_State() != Scene::kUpdating) return;
    if (rememberedTop.Get() != top.Get()) carryMs = 0;
    int32_t n;
    const int32_t U = top->updateRate;
    const int32_t F = GetFrameRate();
    if (U == -1) {
      n = 1;
    } else {
      int32_t base = rt::DivOrZero(U, F);
      if (base < 2) base = 1;
      const int32_t msU = rt::DivOrZero(1000, U);
      const int32_t msF = rt::DivOrZero(1000, F);
      const int32_t acc = rt::AddWrap(rt::SubWrap(msF, msU), carryMs);
      const int32_t extra = rt::DivOrZero(acc, msU);
      n = rt::AddWrap(base, extra);
      carryMs = rt::SubWrap(acc, rt::MulWrap(extra, msU));
    }
    if (rememberedTop.Get() == top.Get() && top->catchUp) {
      const int64_t elapsed = Now() - lastTickEnd;
      if (elapsed <= 999) {
        const int32_t cap = rt::DivOrZero(2000, F);
        const int64_t e = std::min<int64_t>(elapsed, cap);
        const int32_t r = U == -1 ? F : U;
        const float step = 1000.0f / static_cast<float>(r);
        const float ratio = static_cast<float>(e) / step;
        const float k = ratio + 0.1f;
        n = std::max(n, static_cast<int32_t>(k));
      }
    }
    bool sawFinishing = false;
    {
      SetActiveScene(top);
      OnExit clear([&] {
        repeatUpdate = false;
        SetActiveScene(nullptr);
      });
      for (int32_t i = 0; i < n; ++i) {
        if (i > 0) repeatUpdate = true;
        if (EntryForm::get_Current() || InvokeLifecycle(top, kPhaseUpdate)) {
          int32_t expected = Scene::kUpdating;
          top->state.compare_exchange_strong(expected, Scene::kUpdated);
        }
        if (!TopStands(top, listAt)) break;
        sawFinishing = top->get_State() == Scene::kFinishing;
        if (i + 1 < n) {
          int32_t expected = Scene::kUpdated;
          top->state.compare_exchange_strong(expected, Scene::kUpdating);
        }
      }
    }
    if (sawFinishing) {
      ProcessPending();
      continue;
    }
    top->topTicks += 1;
    endsPass = true;
    passResult = false;
    return;
  }
}

int32_t SceneStack::GetFrameRate() const {
  if (IsWorkerActive()) return 120;
  rt::Ref<Scene> top = GetTop();
  if (top && top->frameRate != -1) return top->frameRate;
  return defaultFrameRate;
}

void SceneStack::PaceFrame() {
  rt::Ref<DeviceScreen> screen = DeviceScreen::get_Instance();
  if (commitSoftKeys) screen->CommitSoftKeys();
  commitSoftKeys = true;
  int64_t now = Now();
  if (now - profilerSummaryTime >= 1000) {
    FrameProfiler::Summarize();
    profilerSummaryTime = now;
  }
  if (defaultFrameRate > 0) {
    const uint32_t frameMs = 1000u / static_cast<uint32_t>(defaultFrameRate);
    if (PlatformBridge::GetEngineVersionNumber() < 540 || forcePacing) {
      try {
        rt::Ref<TouchManager> touch = screen->get_TouchManager();
        while (Now() - paceReference < static_cast<int64_t>(frameMs)) {
          WorkerThread::Sleep(0);
          if (touch) touch->Idle();
        }
      } catch (...) {
      }
    }
    now = Now();
    const int64_t previous = paceReference;
    paceReference = now;
    if (now - fpsWindowStart < 1000) {
      ++framesInWindow;
    } else {
      framesPerSecond = std::max(framesInWindow, 1);
      framesInWindow = 0;
      fpsWindowStart = now;
    }
    if (countdownMode == 1) {
      DeviceScreen::RequestPulse(50);
      countdownMode = 2;
    } else if (countdownMode == 2) {
      int64_t frameTime = now - previous;
      if (frameTime < 0) frameTime = frameMs;
      countdownMs = static_cast<int32_t>(countdownMs - frameTime);
      if (countdownMs <= 0) {
        countdownMs = 0;
        countdownMode = 0;
      }
    }
  }
  AfterPacing();
}

void SceneStack::RequestFrameSync() { DeviceScreen::get_Instance()->PostFrameSync(); }

void SceneStack::OnPause() {
  resumePending = true;
  rt::Ref<DeviceScreen> screen = DeviceScreen::get_Instance();
  if (rt::Ref<TouchManager> touch = screen->get_TouchManager()) touch->ClearAll();
  screen->PostResetSync();
}

bool SceneStack::ConfirmExit() {
  auto dialog = rt::New<MessageDialog>(3, kExitTitle);
  dialog->SetText(kExitText);
  // A question left open over the game answers through the poll.
  return dialog->Show([this](int32_t result) { OnExitDialogResult(result); }) == 4;
}

bool SceneStack::OfferBackKey(bool exitIfUnhandled) {
  if (WebViewPanel::OfferBackKey()) return true;
  auto list = Snapshot();
  for (size_t i = list.size(); i-- > 0;)
    if (list[i]->IsRunning() && list[i]->HandleBack()) return true;
  if (exitIfUnhandled) RequestExit();
  return false;
}

void SceneStack::RequestExit() {
  exitRequested = true;
  rememberedTop = nullptr;
}

void SceneStack::OnExitDialogResult(int32_t result) {
  if (result != 4) return;
  PostAppEvent(AppEvent::kQuit, rt::Array<rt::Ref<rt::Object>>(0));
  stopped = true;
  FinishAll();
}

void SceneStack::BeginPause() {
  std::lock_guard<std::mutex> l(lock);
  if (!paused.load()) pauseStart = 0;
  paused.store(true);
  ++pauseDepth;
}

int64_t SceneStack::EndPause() {
  std::lock_guard<std::mutex> l(lock);
  --pauseDepth;
  if (pauseDepth > 0) return 0;
  pauseDepth = 0;
  paused.store(false);
  return pauseStart != 0 ? Now() - pauseStart : 0;
}

bool SceneStack::WaitForNextPass() {
  rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return true;
  waitingForPass.store(true);
  while (waitingForPass.load()) {
    if (core->get_InModalWait()) {
      waitingForPass.store(false);
      return false;
    }
    SleepQuietly(1);
  }
  return true;
}

void SceneStack::Hold(int32_t passes) {
  holdCount = passes;
  heldScene = GetActiveScene();
}

void SceneStack::Release() {
  if (holdCount <= 0) return;
  if (--holdCount == 0) {
    OnHoldEnd();
    ProcessPending();
  }
}

void SceneStack::IdleStep() {
  rt::Ref<TouchManager> touch = DeviceScreen::get_Instance()->get_TouchManager();
  if (!touch) return;
  rt::Ref<Scene> top = GetTop();
  if (!top || top->get_State() == Scene::kDrawn) touch->DispatchFrame();
  if (HasPendingLifecycle()) ProcessPending();
}

int32_t SceneStack::get_DrawCount() { return Config::DrawFrame; }

}  // namespace vmf
