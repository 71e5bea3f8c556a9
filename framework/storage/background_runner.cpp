#include "framework/storage/background_runner.h"

#include <algorithm>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/base/quick_mutex.h"
#include "framework/base/system_calls.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

QuickMutex g_instanceMu;  // asked every pass
BackgroundRunnerBase* g_instance = nullptr;  // not owned: the runner's owner keeps it alive

void LogFailure(std::exception_ptr e) { Log::PrintObject(rt::BoxValue(rt::DescribeException(e))); }

rt::String Decimal(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }

bool SameBlock(const rt::ByteArray& a, const rt::ByteArray& b) {
  return !a.IsNull() && !b.IsNull() && a.Length() == b.Length() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

rt::Ref<BackgroundRunnerBase> BackgroundRunnerBase::get_Instance() {
  std::lock_guard<QuickMutex> guard(g_instanceMu);
  if (!g_instance) return nullptr;
  return g_instance->Self().As<BackgroundRunnerBase>();
}

BackgroundRunnerBase::BackgroundRunnerBase() {
  std::lock_guard<QuickMutex> guard(g_instanceMu);
  g_instance = this;
}

BackgroundRunnerBase::~BackgroundRunnerBase() {
  std::lock_guard<QuickMutex> guard(g_instanceMu);
  if (g_instance == this) g_instance = nullptr;
}

BackgroundRunner::BackgroundRunner(bool flag) : flag_(flag) {}

BackgroundRunner::~BackgroundRunner() {
  // A job still running would call into this object.
  abort_ = true;
  rt::Ref<WorkerThread> worker;
  {
    std::lock_guard<std::mutex> guard(workerMu_);
    worker = worker_;
  }
  if (worker && !worker->IsCurrent()) worker->Join();
}

namespace {

// The application's scene stack, looked up afresh at every call.
class AppSceneLoop : public RunnerSceneLoop {
 public:
  bool WaitForNextPass() override { return Stack()->WaitForNextPass(); }
  void BeginPause() override { Stack()->BeginPause(); }
  int64_t EndPause() override { return Stack()->EndPause(); }
  int64_t get_PassStamp() override { return Stack()->get_PassStamp(); }
  rt::Ref<rt::Object> GetTop() override { return Stack()->GetTop(); }
  rt::Ref<rt::Object> GetScene(int32_t index) override { return Stack()->GetScene(index); }
  int32_t get_Count() override { return Stack()->get_Count(); }
  int32_t SceneState(const rt::Ref<rt::Object>& scene) override {
    if (!scene) rt::ThrowNullReference();
    return scene.As<Scene>()->get_State();
  }

 private:
  static SceneStack* Stack() {
    auto core = AppCore::get_Instance();
    SceneStack* stack = core ? core->GetSceneStack() : nullptr;
    if (!stack) rt::ThrowNullReference();
    return stack;
  }
};

}  // namespace

RunnerSceneLoop* BackgroundRunner::Loop() const {
  if (LoopSource) return LoopSource();
  static AppSceneLoop appLoop;
  return &appLoop;
}

void BackgroundRunner::Lock() {
  const rt::Ref<WorkerThread> caller = WorkerThread::Current();
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(lockMu_);
      if (lockCount_ < 1 || (owner_ && owner_->Equals(caller))) {
        owner_ = caller;
        ++lockCount_;
        return;
      }
    }
    try {
      rt::SleepMillis(10);
    } catch (const rt::ThreadInterruptedException&) {
      // the wait goes on
    }
  }
}

void BackgroundRunner::Unlock(bool releaseAll) {
  {
    std::lock_guard<std::mutex> guard(lockMu_);
    --lockCount_;
    if (lockCount_ < 1 || releaseAll) {
      lockCount_ = 0;
      owner_ = nullptr;
    }
  }
  if (!releaseAll) return;
  for (int i = 0; i < 2; ++i) {
    bool due;
    {
      std::lock_guard<std::recursive_mutex> guard(sync_);
      due = pending_[i];
      pending_[i] = false;
    }
    if (!due) continue;
    try {
      PostStep(i == 1, true);
    } catch (...) {
      if (Config::LogEnabled) LogFailure(std::current_exception());
    }
  }
}

void BackgroundRunner::PostStep(bool second, bool now) {
  auto core = AppCore::get_Instance();
  if (core) {
    core->RunOnMainThread([this, second, now] { StepRequest(second, now); }, true);
  } else {
    StepRequest(second, now);
  }
}

void BackgroundRunner::StepRequest(bool second, bool now) {
  {
    std::lock_guard<std::recursive_mutex> guard(sync_);
    if (!now) {
      pending_[second ? 1 : 0] = true;
      return;
    }
    Lock();
    auto service = OnlineServiceBase::Instance();
    try {
      if (!second) Cancel();
      if (service) service->OnBackgroundBegin();
      OnBeginWork();
      Step(second);
      OnEndWork();
      if (service) service->OnBackgroundEnd();
    } catch (...) {
      Unlock(false);
      throw;
    }
    Unlock(false);
  }
  if (auto core = AppCore::get_Instance()) core->StartOnlineInit();
}

void BackgroundRunner::RunLocked() {
  std::lock_guard<std::recursive_mutex> guard(sync_);
  LockedWork();
}

void BackgroundRunner::Start(bool background, const rt::Ref<RecordTable>& record, RunnerElementFunc element,
                             RunnerStartCallback jobStart, RunnerResultCallback result,
                             RunnerAttemptCallback attemptStart, RunnerRowCallback row, bool timingLog) {
  auto core = AppCore::get_Instance();
  if ((core && core->get_IsShutDown()) || !background) {
    Cancel();
    if (!record || record->Blobs.IsNull()) rt::ThrowNullReference();
    const rt::Array<rt::ByteArray> saved = record->Blobs.Clone();
    if (jobStart) jobStart();
    if (attemptStart) attemptStart();
    for (int32_t i = 0; i < record->Blobs.Length(); ++i) record->Blobs[i] = element(i);
    if (row) row(record->Blobs);
    if (result) result(rt::BoxValue(record->ToBytes()));
    for (int32_t i = 0; i < saved.Length(); ++i) record->Blobs[i] = saved[i];
    return;
  }
  std::vector<rt::Ref<rt::Object>> captured;
  if (RunnerSceneLoop* loop = Loop()) {
    for (int32_t i = 0; i < loop->get_Count(); ++i) {
      auto scene = loop->GetScene(i);
      const int32_t state = loop->SceneState(scene);
      if (state != 0 && state != 4) captured.push_back(scene);
    }
  }
  std::lock_guard<std::mutex> guard(workerMu_);
  captured_ = std::move(captured);
  if (worker_) {
    restart_ = true;
    return;
  }
  record_ = record;
  element_ = std::move(element);
  jobStart_ = std::move(jobStart);
  result_ = std::move(result);
  attemptStart_ = std::move(attemptStart);
  row_ = std::move(row);
  timing_ = timingLog;
  restart_ = false;
  worker_ = rt::New<WorkerThread>([this] { WorkerMain(); });
  worker_->Start();
}

void BackgroundRunner::Cancel() {
  abort_ = true;
  auto core = AppCore::get_Instance();
  if (core) {
    core->WaitUntil([this] { return IsIdle(); }, 1, 0);
  } else {
    while (!IsIdle()) rt::SleepMillis(1);
  }
  abort_ = false;
}

bool BackgroundRunner::IsIdle() const {
  std::lock_guard<std::mutex> guard(workerMu_);
  return !worker_;
}

bool BackgroundRunner::IsOnCapturedScreen() {
  try {
    RunnerSceneLoop* loop = Loop();
    if (!loop) return false;
    const rt::Ref<rt::Object> top = loop->GetTop();
    std::lock_guard<std::mutex> guard(workerMu_);
    for (const auto& scene : captured_)
      if (scene.Get() == top.Get()) return true;
    return false;
  } catch (...) {
    return false;
  }
}

bool BackgroundRunner::IsBusyOnScreen() { return !IsIdle() && computing_.load() && IsOnCapturedScreen(); }

BackgroundRunner::Statistics BackgroundRunner::LastStatistics() const {
  std::lock_guard<std::mutex> guard(workerMu_);
  return last_;
}

rt::String BackgroundRunner::LastTimingLine() const {
  std::lock_guard<std::mutex> guard(workerMu_);
  return lastTiming_;
}

void BackgroundRunner::WorkerMain() {
  Statistics stats;
  try {
    for (;;) {
      restart_ = false;
      computing_ = true;
      const int64_t t0 = SystemCalls::NowMillis();
      OnBeginWork();
      if (jobStart_) jobStart_();
      restart_ = false;
      if (abort_) break;
      const int64_t t1 = SystemCalls::NowMillis();
      rt::Ref<RecordTable> snapshot = RunJob(record_, stats);
      const int64_t t2 = SystemCalls::NowMillis();
      {
        std::lock_guard<std::mutex> guard(workerMu_);
        last_ = stats;
      }
      if (IsOnCapturedScreen()) {
        if (abort_) break;
        if (restart_) continue;
        computing_ = false;
        if (snapshot && result_) result_(rt::BoxValue(snapshot->ToBytes()));
        OnEndWork();
        if (abort_) break;
        if (restart_) continue;
        if (timing_) WriteTimingLine(stats, t0, t1, t2);
        break;
      }
      if (restart_) continue;
      break;
    }
  } catch (...) {
    const std::exception_ptr e = std::current_exception();
    if (Config::LogEnabled) LogFailure(e);
    if (timing_) PlatformBridge::Log(rt::DescribeException(e));
    std::lock_guard<std::mutex> guard(workerMu_);
    last_ = stats;
  }
  std::lock_guard<std::mutex> guard(workerMu_);
  worker_ = nullptr;
}

void BackgroundRunner::WriteTimingLine(const Statistics& stats, int64_t t0, int64_t t1, int64_t t2) {
  rt::String unstable = rt::String::Empty();
  for (size_t j = 0; j < stats.order.size(); ++j) {
    if (stats.counts[j] == 0) continue;
    if (!unstable.IsEmpty()) unstable += kTimingSeparator;
    unstable += Decimal(stats.order[j]);
  }
  rt::String line = kTimingTexts[0] + Decimal(stats.passes) + kTimingTexts[1] + Decimal(t2 - t1) + kTimingTexts[2] +
                    Decimal(SystemCalls::NowMillis() - t0) + kTimingTexts[3];
  if (!unstable.IsEmpty()) line = line + kTimingTexts[4] + unstable;
  if (stats.totalHeld > 0)
    line =
        line + kTimingTexts[5] + Decimal(stats.lastHeld) + kTimingTexts[6] + Decimal(stats.totalHeld) + kTimingTexts[3];
  {
    std::lock_guard<std::mutex> guard(workerMu_);
    lastTiming_ = line;
  }
  PlatformBridge::Log(line);
}

rt::Ref<RecordTable> BackgroundRunner::RunJob(const rt::Ref<RecordTable>& record, Statistics& stats) {
  RunnerSceneLoop* loop = Loop();
  if (!loop) rt::ThrowNullReference();
  const auto cancelled = [this] { return abort_.load() || restart_.load(); };
  rt::Ref<RecordTable> copy = RecordTable::Copy(record);
  stats = Statistics();
  const int32_t n = record->Blobs.IsNull() ? 0 : record->Blobs.Length();
  rt::Array<rt::ByteArray> rows[2] = {rt::Array<rt::ByteArray>(n), rt::Array<rt::ByteArray>(n)};
  for (auto& row : rows)
    for (int32_t i = 0; i < n; ++i) row[i] = rt::ByteArray(0);
  stats.order.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) stats.order[static_cast<size_t>(i)] = i;
  stats.counts.assign(static_cast<size_t>(n), 0);
  auto& order = stats.order;
  auto& counts = stats.counts;
  bool firstPhase = true;

  for (;;) {
    if (cancelled()) return nullptr;
    ++stats.passes;
    if (stats.passes >= 5)
      for (auto& c : counts) ++c;

    if (firstPhase) {
      for (int k = 0; k < 2; ++k) {
        if (!loop->WaitForNextPass()) return nullptr;
        WaitForCapturedScreen(loop);
        const int64_t s0 = loop->get_PassStamp();
        if (cancelled()) return nullptr;
        if (attemptStart_) attemptStart_();
        if (cancelled()) return nullptr;
        CopySections(copy, record);
        bool failed = false;
        for (int32_t j = 0; j < n; ++j) {
          if (abort_ || restart_) return nullptr;
          const int32_t idx = order[static_cast<size_t>(j)];
          try {
            rows[k][idx] = element_(idx);
          } catch (const rt::Exception&) {
            rows[k][idx] = nullptr;
            failed = true;
          }
          if (abort_ || restart_) return nullptr;
        }
        if (restart_) return nullptr;
        if (row_) row_(rows[k]);
        if (abort_ || restart_) return nullptr;
        if (!failed && loop->get_PassStamp() == s0) return SetBlocks(copy, rows[k]);
      }
      firstPhase = false;
    } else {
      int32_t u = 0;
      for (int32_t c : counts)
        if (c > 0) ++u;
      if (!loop->WaitForNextPass()) return nullptr;
      WaitForCapturedScreen(loop);
      loop->BeginPause();
      bool none = false;
      std::exception_ptr inside;
      try {
        if (cancelled()) {
          none = true;
        } else {
          if (attemptStart_) attemptStart_();
          if (cancelled()) none = true;
          if (!none) CopySections(copy, record);
          for (int32_t j = 0; !none && j < u; ++j) {
            if (cancelled()) {
              none = true;
              break;
            }
            const int32_t idx = order[static_cast<size_t>(j)];
            const rt::ByteArray v = element_(idx);
            rows[1][idx] = v;
            rows[0][idx] = v;
            if (cancelled()) none = true;
          }
        }
      } catch (...) {
        inside = std::current_exception();
      }
      const int64_t held = loop->EndPause();
      stats.totalHeld += held;
      stats.lastHeld = held;
      if (inside) std::rethrow_exception(inside);
      if (none) return nullptr;
      for (int32_t j = u; j < n; ++j) {
        if (abort_ || restart_) return nullptr;
        const int32_t idx = order[static_cast<size_t>(j)];
        rows[0][idx] = rows[1][idx];
        rows[1][idx] = element_(idx);
        if (abort_ || restart_) return nullptr;
      }
      if (restart_) return nullptr;
      if (row_) row_(rows[1]);
      if (abort_ || restart_) return nullptr;
    }

    // Compare the two rows.
    if (cancelled()) return nullptr;
    bool differ = false;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t idx = order[static_cast<size_t>(j)];
      if (!SameBlock(rows[0][idx], rows[1][idx])) {
        ++counts[static_cast<size_t>(j)];
        differ = true;
      }
    }
    if (cancelled()) return nullptr;
    if (!differ) return SetBlocks(copy, rows[1]);

    // Most unstable first, ties in their order.
    for (int32_t i = 0; i + 1 < n; ++i)
      for (int32_t p = n - 1; p > i; --p)
        if (counts[static_cast<size_t>(p - 1)] < counts[static_cast<size_t>(p)]) {
          std::swap(order[static_cast<size_t>(p - 1)], order[static_cast<size_t>(p)]);
          std::swap(counts[static_cast<size_t>(p - 1)], counts[static_cast<size_t>(p)]);
        }
    if (stats.passes >= 5) throw rt::Exception(kUnstableText);
  }
}

void BackgroundRunner::WaitForCapturedScreen(RunnerSceneLoop* loop) {
  while (!abort_) {
    if (IsOnCapturedScreen()) return;
    if (loop->get_Count() <= 1) throw rt::Exception(kNoCapturedSceneText);
    rt::SleepMillis(100);
  }
}

void BackgroundRunner::CopySections(const rt::Ref<RecordTable>& destination, const rt::Ref<RecordTable>& source) {
  if (!source) return;
  auto copyArray = [](auto& dst, const auto& src) {
    if (src.IsNull()) {
      dst = nullptr;
      return;
    }
    using A = std::decay_t<decltype(src)>;
    if (dst.IsNull() || dst.Length() != src.Length()) dst = A(src.Length());
    std::copy(src.begin(), src.end(), dst.begin());
  };
  copyArray(destination->Ints, source->Ints);
  copyArray(destination->Longs, source->Longs);
  copyArray(destination->Strings, source->Strings);
  if (source->Records.IsNull()) return;
  for (int32_t i = 0; i < source->Records.Length(); ++i) {
    if (!source->Records[i]) {
      destination->Records[i] = nullptr;
      continue;
    }
    if (!destination->Records[i]) destination->Records[i] = rt::New<RecordTable>();
    CopySections(destination->Records[i], source->Records[i]);
  }
}

rt::Ref<RecordTable> BackgroundRunner::SetBlocks(const rt::Ref<RecordTable>& copy,
                                                 const rt::Array<rt::ByteArray>& row) {
  for (int32_t i = 0; i < row.Length(); ++i) copy->Blobs[i] = row[i];
  return copy;
}

}  // namespace vmf
