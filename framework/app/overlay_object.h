// Stand-in until the overlay objects land: the registry the back key walks first.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class OverlayObject : public rt::Object {
  RT_CLASS("vmf.OverlayObject")

 public:
  static constexpr int32_t kTakesBack = 2;

  virtual void OnBack() {
    if (!Closing) Closing = true;
  }
  bool HasOption(int32_t option) const { return (Options & (1 << option)) != 0; }

  bool Active = true;
  int32_t Options = 0;  // bit n = option n
  bool Closing = false;

  // Registered objects as (key, object) pairs in registration order.
  static inline std::vector<std::pair<rt::String, rt::Ref<OverlayObject>>> Registry;
};

}  // namespace vmf
