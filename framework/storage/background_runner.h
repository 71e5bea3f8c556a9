// Stand-in until the background runner lands: the singleton and the two calls the scene loop
// makes around every pass that gets past its early exits.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/object.h"

namespace vmf {

class BackgroundRunner : public rt::Object {
  RT_CLASS("vmf.BackgroundRunner")

 public:
  static rt::Ref<BackgroundRunner> get_Instance() { return instance_; }
  static void SetInstance(const rt::Ref<BackgroundRunner>& r) { instance_ = r; }

  virtual void Lock() { ++LockCount; }
  virtual void Unlock(bool /*passEnd*/) { ++UnlockCount; }

  int32_t LockCount = 0;
  int32_t UnlockCount = 0;

 private:
  static inline rt::Ref<BackgroundRunner> instance_;
};

}  // namespace vmf
