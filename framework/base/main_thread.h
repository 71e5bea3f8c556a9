// Runs a function on the main thread with the storage redirected to the root data folder, waits,
// and returns its result; a failure of the function is passed on to the caller.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/base/app_link.h"
#include "framework/base/result_conversion.h"
#include "framework/containers/storage_root_call.h"

namespace vmf {

class MainThread {
 public:
  template <class T>
  static T Call(StorageRootCall::Func func) {
    auto call = std::make_shared<StorageRootCall>(std::move(func));
    rt::Ref<rt::Object> result =
        app_link::InvokeOnMainThread(app_link::MainThreadBody([call] { return call->Run(); }));
    return ResultAs<T>::From(result);
  }
  // The family's further generic members: one answers 0 whatever it is given, the other hands its
  // function to Call of the result type named.
  template <class T>
  static int32_t Zero(const T& /*argument*/) {
    return 0;
  }
  template <class T>
  static T Forward(StorageRootCall::Func func) {
    return Call<T>(std::move(func));
  }
};

}  // namespace vmf
