#include "framework/containers/easing.h"

#include <cmath>

#include "framework/containers/float_math.h"
#include "runtime/intmath.h"

namespace vmf {

namespace {

// r and the bulge in float, in the order the curve is defined.
float Ramp(float r, float amp) {
  float s = FloatMath::SinDeg(r * 3.1415927f * 180.0f / 3.1415927f);
  return r + amp / 314.15927f * s;
}

template <class T>
T Clamp(T v, T from, T to) {
  if (from < to) return v < from ? from : v > to ? to : v;
  return v < to ? to : v > from ? from : v;
}

template <class I>
I OvershootInt(I from, I to, I total, I step, int32_t amp) {
  if (step < 0) return from;
  if (step >= total) return to;
  float r = static_cast<float>(step) / static_cast<float>(total);
  float v = Ramp(r, static_cast<float>(amp)) * static_cast<float>(rt::SubWrap(to, from)) + static_cast<float>(from);
  return Clamp(rt::SatCast<I>(v), from, to);
}

}  // namespace

int32_t Easing::Overshoot(int32_t from, int32_t to, int32_t total, int32_t step, int32_t amp) {
  return OvershootInt(from, to, total, step, amp);
}

int64_t Easing::Overshoot(int64_t from, int64_t to, int64_t total, int64_t step, int32_t amp) {
  return OvershootInt(from, to, total, step, amp);
}

float Easing::Overshoot(float from, float to, float total, float step, float amp) {
  if (step < 0) return from;
  if (step >= total) return to;
  float v = Ramp(step / total, amp) * (to - from) + from;
  if (std::isnan(v)) return v;
  return Clamp(v, from, to);
}

int32_t Easing::Decelerate(int32_t a, int32_t b, int32_t total, int32_t step) {
  const int64_t scale = 100000000;
  int32_t d = step < total ? step : total - 1;
  int64_t acc = rt::MulWrap(int64_t{a}, scale);
  if (d >= 1) {
    int32_t t = rt::DivOrZero(rt::MulWrap(total, rt::AddWrap(total, 1)), 2);
    int64_t per = rt::DivOrZero(rt::SubWrap(rt::MulWrap(int64_t{b}, scale), acc), int64_t{t});
    int64_t dd = d, tt = total;
    int64_t w = dd * tt - dd * (dd - 1) / 2;
    acc = rt::AddWrap(acc, rt::MulWrap(per, w));
  }
  return static_cast<int32_t>(acc / scale);
}

rt::Array<int32_t> Easing::QuadraticBezier(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                           int32_t t, const rt::Array<int32_t>& out) {
  rt::Array<int32_t> o = out.IsNull() ? rt::Array<int32_t>(2) : out;
  int64_t tt = t, u = 4096 - tt;
  auto at = [&](int64_t p0, int64_t p1, int64_t p2) {
    return static_cast<int32_t>(((u * p0 + 2 * p1 * tt) * u + tt * tt * p2) / 16777216);
  };
  o[0] = at(x0, x1, x2);
  o[1] = at(y0, y1, y2);
  return o;
}

rt::Array<float> Easing::QuadraticBezier(float x0, float y0, float x1, float y1, float x2, float y2, int32_t t,
                                         const rt::Array<float>& out) {
  rt::Array<float> o = out.IsNull() ? rt::Array<float>(2) : out;
  float tf = static_cast<float>(t), u = static_cast<float>(4096 - t);
  auto at = [&](float p0, float p1, float p2) {
    return ((2 * p1 * tf * u + p0 * u * u) + p2 * tf * tf) * 5.9604645e-8f;
  };
  o[0] = at(x0, x1, x2);
  o[1] = at(y0, y1, y2);
  return o;
}

}  // namespace vmf
