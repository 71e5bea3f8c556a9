#include "framework/containers/timed_status.h"

#include "framework/base/worker_thread.h"

namespace vmf {

void TimedStatus::Run() {
  pair_.store(Pair(0, 2));
  limit_.store(2147483647);
  WorkerThread::Sleep(kWaitMillis);
  pair_.store(Pair(1, 1));
}

}  // namespace vmf
