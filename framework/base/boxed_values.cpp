#include <cmath>
#include <limits>

#include "framework/base/boxed_char.h"
#include "framework/base/boxed_equality.h"
#include "framework/base/boxed_float.h"
#include "framework/base/string_factory.h"
#include "runtime/char.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace {

// Drops the group separators of the integer digits ("1,000.5" -> "1000.5"); a separator must
// follow a digit.
rt::String WithoutGroups(const rt::String& text) {
  std::u16string u = text.Units();
  std::u16string out;
  bool inInteger = true, digitSeen = false;
  for (char16_t c : u) {
    if (c == u'.' || c == u'e' || c == u'E') inInteger = false;
    if (c == u',' && inInteger && digitSeen) continue;
    if (c >= u'0' && c <= u'9') digitSeen = true;
    out += c;
  }
  return rt::String(std::move(out));
}

}  // namespace

bool BoxedBool::Equals(const rt::Ref<rt::Object>& other) const { return BoxedSameValue(this, other, value_); }

bool BoxedChar::IsDigit(char16_t c) { return rt::IsDigit(c); }
bool BoxedChar::IsLowerCase(char16_t c) { return rt::IsLower(c); }
bool BoxedChar::IsUpperCase(char16_t c) { return rt::IsUpper(c); }
char16_t BoxedChar::ToLowerCase(char16_t c) { return rt::ToLowerInvariant(c); }
char16_t BoxedChar::ToUpperCase(char16_t c) { return rt::ToUpperInvariant(c); }
bool BoxedChar::Equals(const rt::Ref<rt::Object>& other) const { return BoxedSameValue(this, other, value_); }

double BoxedDouble::Parse(const rt::String& text) {
  if (text.IsNull()) rt::ThrowArgumentNull("s");
  return rt::ParseDouble(WithoutGroups(text));
}

rt::String BoxedDouble::ToText(double v) { return StringFactory::FromDouble(v); }

bool BoxedDouble::Equals(const rt::Ref<rt::Object>& other) const { return BoxedSameValue(this, other, value_); }

float BoxedFloat::Parse(const rt::String& text) {
  double d = BoxedDouble::Parse(text);
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
    rt::ThrowOverflow("Value was either too large or too small for a Single.");
  return static_cast<float>(d);
}

rt::String BoxedFloat::ToText(float v) { return StringFactory::FromFloat(v); }

bool BoxedFloat::Equals(const rt::Ref<rt::Object>& other) const { return BoxedSameValue(this, other, value_); }

}  // namespace vmf
