// Internal to framework/net: running a step on the main thread and waiting for it.
#pragma once

#include <functional>

#include "framework/app/app_core.h"

namespace vmf::net_internal {

// Inline where there is no core (tools) or on the main thread.
inline void OnMain(const std::function<void()>& action) {
  auto core = AppCore::get_Instance();
  if (!core) {
    action();
    return;
  }
  core->RunOnMainThread(action, true);
}

}  // namespace vmf::net_internal
