// One running program per data folder: an exclusive lock on a file in that folder, held until the
// lock object goes away (or the process ends, however it ends).
#pragma once

#include <string>

namespace engine {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock on `path` (created when missing). False with `error` set when another process
  // (or another lock object) holds it, or the file cannot be opened.
  bool Acquire(const std::string& path, std::string& error);
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace engine
