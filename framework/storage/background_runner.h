// Builds a consistent snapshot of a record table on a worker thread while the scene loop runs:
// the byte blocks are recomputed element by element, the other sections copied from the live
// record. Consistency comes from the loop's pass protocol (wait for a pass end, compare pass
// stamps, pause the loop while unstable elements are recomputed), from the runner's re-entrant
// lock the loop takes around every pass, and from the scenes live when the job was asked for.
// Besides jobs, the runner carries main-thread steps of two kinds, run at once or deferred to the
// end of the current pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "framework/base/worker_thread.h"
#include "framework/storage/record_table.h"
#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

// What the runner uses of the scene loop, with the scene stack's names; scenes are plain objects.
class RunnerSceneLoop {
 public:
  virtual ~RunnerSceneLoop() = default;
  // False when the main thread is itself in a modal wait.
  virtual bool WaitForNextPass() = 0;
  virtual void BeginPause() = 0;
  // The held time in ms.
  virtual int64_t EndPause() = 0;
  virtual int64_t get_PassStamp() = 0;
  virtual rt::Ref<rt::Object> GetTop() = 0;
  virtual rt::Ref<rt::Object> GetScene(int32_t index) = 0;
  virtual int32_t get_Count() = 0;
  // 0 new, 4 finishing.
  virtual int32_t SceneState(const rt::Ref<rt::Object>& scene) = 0;
};

class BackgroundRunnerBase : public rt::Object {
  RT_CLASS("vmf.BackgroundRunnerBase")

 public:
  // The last constructed runner.
  static rt::Ref<BackgroundRunnerBase> get_Instance();
  virtual void Lock() = 0;
  virtual void Unlock(bool releaseAll) = 0;

 protected:
  BackgroundRunnerBase();
  ~BackgroundRunnerBase() override;
};

using RunnerElementFunc = std::function<rt::ByteArray(int32_t index)>;
using RunnerStartCallback = std::function<void()>;
using RunnerResultCallback = std::function<void(const rt::Ref<rt::Object>& snapshotBytes)>;
using RunnerAttemptCallback = std::function<void()>;
using RunnerRowCallback = std::function<void(const rt::Array<rt::ByteArray>& row)>;

class BackgroundRunner : public BackgroundRunnerBase {
  RT_CLASS("vmf.BackgroundRunner")

 public:
  static constexpr const char* kUnstableText = "The snapshot stayed unstable after five passes.";
  static constexpr const char* kNoCapturedSceneText = "None of the job's scenes is left on the stack.";
  // Timing line: L1 passes L2 job ms L3 total ms L4 [L5 unstable] [L6 last held L7 total held L4].
  static constexpr const char* kTimingTexts[7] = {"snapshot: passes ", ", job ",  " ms, total ", " ms",
                                                  ", unstable ",       ", held ", " ms of "};
  static constexpr const char* kTimingSeparator = ",";

  // Where the runner finds the scene loop; unset: the application's scene stack.
  static inline std::function<RunnerSceneLoop*()> LoopSource;

  struct Statistics {
    int64_t totalHeld = 0;
    int64_t lastHeld = 0;
    int32_t passes = 0;
    std::vector<int32_t> order;
    std::vector<int32_t> counts;
  };

  explicit BackgroundRunner(bool flag);
  ~BackgroundRunner() override;

  void Lock() override;
  void Unlock(bool releaseAll) override;
  void Unlock() { Unlock(false); }
  void PostStep(bool second, bool now);
  void RunLocked();
  void Start(bool background, const rt::Ref<RecordTable>& record, RunnerElementFunc element,
             RunnerStartCallback jobStart, RunnerResultCallback result, RunnerAttemptCallback attemptStart,
             RunnerRowCallback row, bool timingLog);
  void Cancel();
  bool IsIdle() const;
  bool IsCancelled() const { return abort_.load() || restart_.load(); }
  bool IsOnCapturedScreen();
  bool IsBusyOnScreen();

  // The last job's statistics and timing line (tests, diagnostics).
  Statistics LastStatistics() const;
  rt::String LastTimingLine() const;

 protected:
  virtual void Step(bool second) = 0;
  virtual void LockedWork() = 0;
  virtual void OnBeginWork() {}
  virtual void OnEndWork() {}

 private:
  void StepRequest(bool second, bool now);
  void WorkerMain();
  rt::Ref<RecordTable> RunJob(const rt::Ref<RecordTable>& record, Statistics& stats);
  void WaitForCapturedScreen(RunnerSceneLoop* loop);
  static void CopySections(const rt::Ref<RecordTable>& destination, const rt::Ref<RecordTable>& source);
  static rt::Ref<RecordTable> SetBlocks(const rt::Ref<RecordTable>& copy, const rt::Array<rt::ByteArray>& row);
  void WriteTimingLine(const Statistics& stats, int64_t t0, int64_t t1, int64_t t2);
  RunnerSceneLoop* Loop() const;

  bool flag_;
  int64_t pair_[2] = {0, 0};
  bool pending_[2] = {false, false};
  std::mutex lockMu_;
  rt::Ref<WorkerThread> owner_;
  int32_t lockCount_ = 0;
  rt::Ref<RecordTable> record_;
  RunnerElementFunc element_;
  RunnerStartCallback jobStart_;
  RunnerResultCallback result_;
  RunnerAttemptCallback attemptStart_;
  RunnerRowCallback row_;
  std::atomic<bool> restart_{false};
  std::atomic<bool> abort_{false};
  bool timing_ = false;
  mutable std::mutex workerMu_;
  rt::Ref<WorkerThread> worker_;
  std::vector<rt::Ref<rt::Object>> captured_;  // under workerMu_
  std::atomic<bool> computing_{false};
  std::recursive_mutex sync_;
  Statistics last_;  // under workerMu_
  rt::String lastTiming_;
};

}  // namespace vmf
