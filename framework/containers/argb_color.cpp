#include "framework/containers/argb_color.h"

#include <algorithm>

#include "framework/draw/draw_context.h"
#include "runtime/number.h"

namespace vmf {

void ArgbColor::Set(int32_t r, int32_t g, int32_t b, int32_t a) {
  auto c = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  Value = c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

ArgbColor::ArgbColor(float r, float g, float b, float a)
    : Value(static_cast<uint32_t>(DrawContext::ColorToArgb(engine::Color(r, g, b, a)))) {}

engine::Color ArgbColor::ToColor() const { return DrawContext::ArgbToColor(static_cast<int32_t>(Value)); }

rt::String ArgbColor::ToString() const {
  return "ARGB(" + rt::ToText(int32_t{A()}) + ", " + rt::ToText(int32_t{R()}) + ", " + rt::ToText(int32_t{G()}) + ", " +
         rt::ToText(int32_t{B()}) + ")";
}

}  // namespace vmf
