// Result of the intersection functions: a point and its parameter. A T of NaN is a miss; only the
// zero value lacks IsSet.
#pragma once

#include <cmath>
#include <limits>

#include "framework/containers/vector_records.h"

namespace vmf {

struct GeometryHit {
  FloatVec3 Point;
  float T = 0;
  bool IsSet = false;

  constexpr GeometryHit() = default;
  explicit GeometryHit(bool hit) : Point(kNaN, kNaN, kNaN), T(hit ? 1.0f : kNaN), IsSet(true) {}
  GeometryHit(const FloatVec3& point, float t) : Point(point), T(t), IsSet(true) {}
  GeometryHit(float x, float y, float z, float t) : Point(x, y, z), T(t), IsSet(true) {}

  bool IsHit() const { return IsSet && !std::isnan(T); }
  explicit operator bool() const { return IsHit(); }
  bool operator!() const { return !IsHit(); }

 private:
  static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace vmf
