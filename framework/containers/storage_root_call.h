// Runs a function with the storage redirected to the root data folder: the data folder name is
// emptied and the scramble key saved for the call, and both are restored afterwards, also when the
// function fails. Main thread only: it changes process-wide storage settings.
#pragma once

#include <functional>

#include "runtime/object.h"

namespace vmf {

class StorageRootCall {
 public:
  using Func = std::function<rt::Ref<rt::Object>(const rt::Ref<rt::Object>& service)>;

  explicit StorageRootCall(Func f) : func(std::move(f)) {}
  // Calls func with the class registry's service object; a missing func raises the argument-null
  // failure (after the settings were saved, and they are restored).
  rt::Ref<rt::Object> Run() const;

  Func func;
};

}  // namespace vmf
