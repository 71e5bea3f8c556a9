// One call posted to the main thread. The poster creates it, the main thread fills it; a record is
// never reused.
#pragma once

#include <atomic>
#include <exception>
#include <functional>

#include "runtime/busy_thread.h"
#include "runtime/delegate.h"
#include "runtime/object.h"

namespace vmf {

// A function posted to the main thread; a combined one yields its last member's result.
using MainThreadFunc = rt::Delegate<rt::Ref<rt::Object>()>;

// Exactly one of func and action is set.
struct MainThreadTask {
  MainThreadFunc func;
  std::function<void()> action;
  std::exception_ptr exception;
  rt::Ref<rt::Object> result;
  // Written after exception and result; a waiting poster reads those only once it sees done.
  std::atomic<bool> done{false};
  // The waiting poster's rest, ended by the main thread before it sets done.
  mutable std::atomic<rt::RestingThread*> posterRest{nullptr};
};

}  // namespace vmf
