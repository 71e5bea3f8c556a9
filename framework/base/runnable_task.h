// Work that a WorkerThread runs: scenes and transfer screens that do their work on a thread.
#pragma once

namespace vmf {

class RunnableTask {
 public:
  virtual ~RunnableTask() = default;
  virtual void Run() = 0;
};

}  // namespace vmf
