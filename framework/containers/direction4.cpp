#include "framework/containers/direction4.h"

#include "runtime/intmath.h"

namespace vmf {

namespace {
rt::Array<rt::Array<int32_t>> Table(int32_t a0, int32_t b0, int32_t a1, int32_t b1, int32_t a2, int32_t b2, int32_t a3,
                                    int32_t b3) {
  return rt::Array<rt::Array<int32_t>>{{a0, b0}, {a1, b1}, {a2, b2}, {a3, b3}};
}
}  // namespace

const rt::Array<rt::Array<int32_t>>& Direction4::Offsets() {
  static const auto t = Table(0, -1, 1, 0, 0, 1, -1, 0);
  return t;
}
const rt::Array<rt::Array<int32_t>>& Direction4::Deltas() {
  static const auto t = Table(0, -1, 1, 0, 0, 1, -1, 0);
  return t;
}
const rt::Array<rt::Array<int32_t>>& Direction4::WideOffsets() {
  static const auto t = Table(2, -1, 2, 1, -2, 1, -2, -1);
  return t;
}

int32_t Direction4::FromTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool raw) {
  if (!raw) {
    if (x2 > rt::AddWrap(x1, 1)) x2 = rt::AddWrap(x1, 1);
    if (x2 < rt::SubWrap(x1, 1)) x2 = rt::SubWrap(x1, 1);
    if (y2 > rt::AddWrap(y1, 1)) y2 = rt::AddWrap(y1, 1);
    if (y2 < rt::SubWrap(y1, 1)) y2 = rt::SubWrap(y1, 1);
  }
  const auto& d = Deltas();
  for (int32_t i = 0; i < Count; ++i)
    if (rt::AddWrap(x1, d[i][0]) == x2 && rt::AddWrap(y1, d[i][1]) == y2) return i;
  return -1;
}

}  // namespace vmf
