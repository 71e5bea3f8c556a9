// Registers the platform's device value with the server on a worker thread, then keeps it in the
// preferences. Its request goes without the request trailer; the process-wide switch is not
// touched, so other threads' requests keep theirs.
#pragma once

#include "framework/base/worker_thread.h"
#include "runtime/string.h"

namespace vmf {

class DeviceValueRegistrar {
 public:
  // Preference key of the registered value, the request's path and its parameter names in order.
  static constexpr const char* kValueKey = "vmf.account.device";
  static constexpr const char* kPath = "device/register";
  static constexpr const char* kParameters[6] = {"device=", "&native=", "&country=", "&bundle=", "&version=", "&lang="};

  static DeviceValueRegistrar& Get();
  // Runs Run on a new worker thread.
  void Start();
  // The registration itself; errors are logged and swallowed.
  void Run();
  // The worker of the last Start (tests join it).
  rt::Ref<WorkerThread> Worker() const { return worker_; }

  // The query text: each parameter name followed by its percent-encoded value.
  static rt::String BuildQuery(const rt::String (&values)[6]);

 private:
  rt::Ref<WorkerThread> worker_;
};

}  // namespace vmf
