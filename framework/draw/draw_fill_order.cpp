// The order in which the pie fill walks its points: by angle about the centre, NaN angles last.
#include <cmath>

#include "framework/containers/array_helpers.h"
#include "framework/draw/draw_context.h"
#include "runtime/throw.h"

namespace vmf {

int32_t DrawContext::AngleComparer(const rt::Array<float>& p, const rt::Array<float>& q) {
  const float a = p[2], b = q[2];
  if (std::isnan(a)) return std::isnan(b) ? 0 : 1;
  if (std::isnan(b)) return -1;
  return a < b ? -1 : a > b ? 1 : 0;
}

const rt::Delegate<int64_t(rt::Array<float>, rt::Array<float>)>& DrawContext::GetAngleComparer() {
  static const rt::Delegate<int64_t(rt::Array<float>, rt::Array<float>)> comparer =
      [](rt::Array<float> p, rt::Array<float> q) { return static_cast<int64_t>(AngleComparer(p, q)); };
  return comparer;
}

void DrawContext::SortFanPoints(const rt::Array<rt::Array<float>>& points, int32_t count) {
  rt::Array<rt::Array<float>> list = points;
  ArrayHelpers::SortRange(list, 0, count, GetAngleComparer());
}

}  // namespace vmf
