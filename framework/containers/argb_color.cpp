#include "framework/containers/argb_color.h"

#include <algorithm>

#include "runtime/number.h"

namespace vmf {

void ArgbColor::Set(int32_t r, int32_t g, int32_t b, int32_t a) {
  auto c = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  Value = c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

rt::String ArgbColor::ToString() const {
  return "ARGB(" + rt::ToText(int32_t{A()}) + ", " + rt::ToText(int32_t{R()}) + ", " + rt::ToText(int32_t{G()}) + ", " +
         rt::ToText(int32_t{B()}) + ")";
}

}  // namespace vmf
