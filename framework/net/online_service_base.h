// Stand-in until the online services land: the hooks the scene loop calls.
#pragma once

#include <cstdint>

#include "runtime/object.h"

namespace vmf {

class OnlineServiceBase : public rt::Object {
  RT_CLASS("vmf.OnlineServiceBase")

 public:
  // The registered service; null until one is set.
  static rt::Ref<OnlineServiceBase> get_Instance() { return instance_; }
  static void SetInstance(const rt::Ref<OnlineServiceBase>& s) { instance_ = s; }

  // Asked once at the end of every scene-loop pass.
  virtual bool get_LoopHooksEnabled() const { return loopHooksEnabled; }
  bool IsReady() const { return ready; }
  void SetNotifyEnabled(bool on) { notifyEnabled = on; }
  bool get_NotifyEnabled() const { return notifyEnabled; }
  void RequestRefresh(bool full) {
    const int32_t code = full ? 2 : 1;
    if (code > pendingRefresh) pendingRefresh = code;
  }
  // Takes the pending refresh code (0 none, 1 refresh, 2 full refresh).
  int32_t TakePendingRefresh() {
    const int32_t c = pendingRefresh;
    pendingRefresh = 0;
    return c;
  }

  virtual void OnFrame() {}
  virtual void OnRefresh() {}
  virtual void OnFullRefresh() {}

  bool loopHooksEnabled = true;
  bool ready = false;
  bool notifyEnabled = false;
  int32_t pendingRefresh = 0;

 private:
  static inline rt::Ref<OnlineServiceBase> instance_;
};

}  // namespace vmf
