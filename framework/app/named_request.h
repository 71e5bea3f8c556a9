// A request for the user's consent through the platform, waiting for its answer.
#pragma once

#include "runtime/delegate.h"
#include "runtime/string.h"

namespace vmf {

struct NamedRequest {
  // (granted) -> whether to show the notice; a combined callback yields its last result.
  using Callback = rt::Delegate<bool(bool)>;
  rt::String name;
  bool required = false;
  Callback callback;
  bool exitAfter = false;  // finish every scene after any answer
};

}  // namespace vmf
