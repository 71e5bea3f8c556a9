#include "framework/draw/matrix3.h"

#include <cmath>
#include <cstdio>

#include "runtime/throw.h"

namespace vmf {

namespace {
void CheckNumber(float v) {
  if (std::isnan(v)) rt::ThrowArgument("matrix argument is not a number");
}
}  // namespace

const Matrix3& Matrix3::SharedScale(float sx, float sy, float px, float py) {
  static Matrix3 m;
  CheckNumber(sx), CheckNumber(sy), CheckNumber(px), CheckNumber(py);
  m.M = {sx, 0, px - sx * px, 0, sy, py - sy * py, 0, 0, 1};
  m.kind = Kind::Scale;
  m.a = sx;
  m.b = sy;
  return m;
}

const Matrix3& Matrix3::SharedRotation(float degrees, float px, float py) {
  static Matrix3 m;
  CheckNumber(degrees), CheckNumber(px), CheckNumber(py);
  const double r = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(r));
  const float s = static_cast<float>(std::sin(r));
  m.M = {c, -s, px - c * px + s * py, s, c, py - s * px - c * py, 0, 0, 1};
  m.kind = Kind::Rotation;
  m.a = degrees;
  m.b = 0;
  return m;
}

const Matrix3& Matrix3::SharedTranslation(float tx, float ty) {
  static Matrix3 m;
  CheckNumber(tx), CheckNumber(ty);
  m.M = {1, 0, tx, 0, 1, ty, 0, 0, 1};
  m.kind = Kind::Translation;
  m.a = tx;
  m.b = ty;
  return m;
}

std::string Matrix3::Describe() const {
  char buf[64];
  switch (kind) {
    case Kind::Scale:
      std::snprintf(buf, sizeof buf, "scale %g,%g", static_cast<double>(a), static_cast<double>(b));
      break;
    case Kind::Rotation:
      std::snprintf(buf, sizeof buf, "rotate %g", static_cast<double>(a));
      break;
    case Kind::Translation:
      std::snprintf(buf, sizeof buf, "translate %g,%g", static_cast<double>(a), static_cast<double>(b));
      break;
    default:
      std::snprintf(buf, sizeof buf, "identity");
  }
  return buf;
}

}  // namespace vmf
