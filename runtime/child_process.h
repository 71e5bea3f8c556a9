// A child program started without a shell: each argument is its own argv entry, standard output
// optionally captured through a pipe. Desktop tools only; nothing on the device starts programs.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/object.h"

namespace rt {

class ChildProcess : public Object {
  RT_CLASS("rt.ChildProcess")

 public:
  ChildProcess(std::string program, std::vector<std::string> arguments, bool captureOutput);
  ~ChildProcess() override;

  // Called once on a waiter thread when the program has ended (set before Start).
  std::function<void()> OnExited;

  // False when the program could not be started.
  bool Start();
  // Reads standard output until the child closes it.
  std::vector<uint8_t> ReadAllOutput();
  // Waits for the child; its exit status, or -1 when it did not end normally.
  int32_t WaitForExit();
  void Close();

  // The folder of the running executable, with a trailing '/'; empty when unknown.
  static std::string ExecutableFolder();

 private:
  std::string program_;
  std::vector<std::string> arguments_;
  bool capture_;
  pid_t pid_ = -1;
  int outFd_ = -1;
  std::mutex mu_;
  bool reaped_ = false;
  int32_t status_ = -1;
  std::thread waiter_;
};

}  // namespace rt
