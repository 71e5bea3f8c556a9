/*
 * Splits a number into a truncated whole part and the rest, for fixed-width text or as a bare
 * fraction, and sizes slot arrays from the runtime's enumeration registry.
 */
#include "framework/storage/number_text.h"

#include <cmath>

#include "framework/base/string_util.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/number.h"
#include "runtime/registry.h"

namespace vmf {

rt::String NumberText::FormatDecimal(int32_t width, int32_t decimals, double value) {
  if (decimals > 9) rt::ThrowArgumentOutOfRange("decimals");
  const int64_t whole = rt::SatToInt64(value);
  // The sign is written once, in front of the whole part, also when that part is 0.
  const bool negative = value < 0 && (whole != 0 || value - static_cast<double>(whole) != 0);
  rt::String wholeText = rt::ToText(whole);
  // A whole part of 0 has no sign of its own, so it is put back here: -0.5 with width 4 and
  // decimals 2 gives "  -0.50".
  if (negative && whole == 0) wholeText = "-0";
  wholeText = StringUtil::PadLeftSpaces(wholeText, width);
  if (decimals <= 0) return wholeText;
  int32_t scale = 1;
  // Nine decimals give 1000000000, the largest power of ten an int32 holds; hence the limit above.
  for (int32_t i = 0; i < decimals; ++i) scale *= 10;
  int32_t fraction = rt::SatToInt32((value - static_cast<double>(whole)) * scale);
  if (fraction < 0) fraction = -fraction;
  return wholeText + "." + StringUtil::PadLeft(rt::ToText(fraction), decimals, u'0');
}

double NumberText::Fraction(double value) { return value - static_cast<double>(rt::SatToInt64(value)); }

float NumberText::Fraction(float value) { return value - static_cast<float>(rt::SatCast<int64_t>(value)); }

int32_t NumberText::CountEnumValues(const rt::String& enumFullName) {
  const rt::reflect::EnumInfo* info = rt::reflect::Registry::Instance().FindEnum(enumFullName);
  if (!info) throw rt::ArgumentException("Not a registered enumeration: " + enumFullName);
  int32_t count = 0;
  for (const auto& [name, value] : info->values) {
    const int32_t v = static_cast<int32_t>(value);
    // Gaps count as slots: the values 0, 1 and 5 give 6, so each value can index an array of that
    // length.
    if (v >= count) count = rt::AddWrap(v, 1);
  }
  return count;
}

}  // namespace vmf
