#include "framework/containers/fixed100.h"

#include <cmath>

#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace {
// abs(i) * 100 + abs(f) % 100 in int32, widened, negated when asked.
int64_t Compose(int32_t i, int32_t f, bool negative) {
  int64_t m = rt::AddWrap(rt::MulWrap(rt::AbsWrap(i), 100), rt::AbsWrap(f) % 100);
  return negative ? -m : m;
}
}  // namespace

Fixed100::Fixed100(float x) : Raw(TruncToRaw(x * 100.0f)) {}

Fixed100::Fixed100(int32_t i, int32_t f) : Raw(Compose(i, f, i < 0 || f < 0)) {}

Fixed100 Fixed100::FromInt(int32_t n) {
  int64_t m = rt::MulWrap(rt::AbsWrap(n), 100);
  return FromRaw(n < 0 ? -m : m);
}

Fixed100 Fixed100::FromFloat(float x) {
  int32_t s = x < 0 ? -1 : 1;
  float a = std::fabs(x);
  int32_t i = s * rt::SatCast<int32_t>(a);
  int32_t h = rt::SatCast<int32_t>(a * 100.0f + 0.1f);
  int32_t fr = s * (h % 100);
  return FromRaw(Compose(i, fr, i < 0 || fr < 0));
}

void Fixed100::SetIntPart(int32_t n) {
  int64_t m = rt::AddWrap(rt::AbsWrap(Raw) % 100, int64_t{rt::MulWrap(rt::AbsWrap(n), 100)});
  Raw = n < 0 ? rt::NegWrap(m) : m;
}

void Fixed100::SetFracPart(int32_t f) {
  int64_t m = rt::AddWrap(rt::AbsWrap(Raw) / 100 * 100, int64_t{rt::AbsWrap(f)});
  Raw = f < 0 ? rt::NegWrap(m) : m;
}

Fixed100 Fixed100::Parse(const rt::String& text) {
  auto pieces = text.Split(u'.');
  int32_t i = rt::ParseInt32(pieces[0]);
  bool minus = pieces[0].Trim().StartsWith("-");
  if (pieces.Length() == 1) {
    int64_t m = rt::MulWrap(rt::AbsWrap(i), 100);
    return FromRaw(i < 0 || minus ? -m : m);
  }
  int32_t f = rt::ParseInt32(pieces[1]);
  return FromRaw(Compose(i, f, i < 0 || minus || f < 0));
}

bool Fixed100::TryParse(const rt::String& text, Fixed100& value) {
  value = Fixed100();
  try {
    value = Parse(text);
    return true;
  } catch (const rt::Exception&) {
    value = Fixed100();
    return false;
  }
}

rt::String Fixed100::ToString() const {
  int32_t frac = rt::AbsWrap(FracPart());
  rt::String sign = Raw < 0 ? "-" : "";
  // Fractions below ten take the second separator, which carries the leading zero.
  rt::String sep = frac >= 10 ? "." : ".0";
  return sign + rt::ToText(rt::AbsWrap(IntPart())) + sep + rt::ToText(frac);
}

rt::String BoxText(const Fixed100& v) { return v.ToString(); }

bool Fixed100::Equals(const rt::Ref<rt::Object>& other) const {
  if (!other) return false;
  if (rt::IsBoxed<int32_t>(other)) return Raw == Scaled(rt::Unbox<int32_t>(other));
  if (rt::IsBoxed<int64_t>(other)) return Raw == Scaled(rt::Unbox<int64_t>(other));
  if (rt::IsBoxed<float>(other)) return Raw == TruncToRaw(rt::Unbox<float>(other) * 100.0f);
  if (rt::IsBoxed<Fixed100>(other)) return Raw == rt::Unbox<Fixed100>(other).Raw;
  return false;
}

int32_t Fixed100::CompareTo(const rt::Ref<rt::Object>& other) const {
  auto cmp = [this](int64_t r) { return Raw > r ? 1 : Raw < r ? -1 : 0; };
  if (!other) return 0;
  if (rt::IsBoxed<int32_t>(other)) return cmp(Scaled(rt::Unbox<int32_t>(other)));
  if (rt::IsBoxed<int64_t>(other)) return cmp(Scaled(rt::Unbox<int64_t>(other)));
  if (rt::IsBoxed<float>(other)) {
    float x = rt::Unbox<float>(other) * 100.0f;
    float r = static_cast<float>(Raw);
    return x < r ? 1 : x > r ? -1 : 0;
  }
  if (rt::IsBoxed<Fixed100>(other)) return CompareTo(rt::Unbox<Fixed100>(other));
  return 0;
}

}  // namespace vmf
