/*
 * Parses and prints the boxed integer types. Decimal text goes through the runtime's parsers, with
 * a range test added for the narrow types, while radix 16 goes through ParseHex and is read as a
 * bit pattern of the type's width. Printing in other bases works on the unsigned pattern, so
 * negative values show their two's-complement digits, whereas the grouped decimal form keeps a
 * sign.
 */
#include "framework/base/boxed_int.h"

#include <string>

#include "framework/base/boxed_equality.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace {

// Hexadecimal digits only, as an unsigned pattern of `bits` bits.
uint64_t ParseHex(const rt::String& text, int bits) {
  if (text.IsNull()) rt::ThrowArgumentNull("value");
  int32_t n = text.Length();
  if (n == 0) rt::ThrowFormat("Could not find any recognizable digits.");
  uint64_t v = 0;
  for (int32_t i = 0; i < n; i++) {
    char16_t c = text[i];
    int d = c >= u'0' && c <= u'9'   ? c - u'0'
            : c >= u'a' && c <= u'f' ? c - u'a' + 10
            : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                     : -1;
    // There is no sign or prefix handling, so "-1" and "0x1F" both fail here.
    if (d < 0) rt::ThrowFormat("Could not find any recognizable digits.");
    // Tests whether the top four bits are already in use before the shift would push them out. For
    // 8 bits, "100" has reached 0x10 at its third digit and overflows, while "0FF" passes because
    // leading zeros leave v at 0.
    if (bits < 64 ? (v >> (bits - 4)) != 0 : (v >> 60) != 0)
      rt::ThrowOverflow("Value was either too large or too small.");
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  return v;
}

// Decimal parse of a value that must lie in [lo, hi].
int64_t ParseDecimal(const rt::String& text, int64_t lo, int64_t hi) {
  if (text.IsNull()) rt::ThrowArgumentNull("s");
  int64_t v = rt::ParseInt64(text);
  // The text is parsed at 64 bits first, so "128" for a byte parses and is then refused here
  // instead of wrapping to -128.
  if (v < lo || v > hi) rt::ThrowOverflow("Value was either too large or too small.");
  return v;
}

rt::String Grouped(bool negative, uint64_t magnitude) {
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); i++) {
    // A comma goes in when the digits still to come are a multiple of three. For 1234567 that
    // happens with 6 and 3 left, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return rt::String::FromUtf8((negative ? "-" : "") + out);
}

// Each digit covers shift bits: 4 for hexadecimal, 1 for binary. Zero is answered first because
// the loop would produce no digits for it.
rt::String InBase(uint32_t v, int shift) {
  if (v == 0) return "0";
  std::string out;
  const uint32_t mask = (1u << shift) - 1;
  for (; v != 0; v >>= shift) out.insert(out.begin(), "0123456789abcdef"[v & mask]);
  return rt::String::FromUtf8(out);
}

}  // namespace

int8_t BoxedByte::Parse(const rt::String& text) { return static_cast<int8_t>(ParseDecimal(text, INT8_MIN, INT8_MAX)); }

int8_t BoxedByte::ParseRadix(const rt::String& text, int32_t radix) {
  // Hexadecimal text gives the raw bits, so "FF" becomes -1, though decimal "255" is out of range.
  // Any radix other than 16 takes the decimal path.
  return radix == 16 ? static_cast<int8_t>(ParseHex(text, 8)) : Parse(text);
}

rt::String BoxedByte::ToString() const { return rt::ToText(static_cast<int32_t>(value_)); }

bool BoxedByte::Equals(const rt::Ref<rt::Object>& other) const { return BoxedSameValue(this, other, value_); }

int16_t BoxedShort::Parse(const rt::String& text) {
  return static_cast<int16_t>(ParseDecimal(text, INT16_MIN, INT16_MAX));
}

int16_t BoxedShort::ParseRadix(const rt::String& text, int32_t radix) {
  return radix == 16 ? static_cast<int16_t>(ParseHex(text, 16)) : Parse(text);
}

rt::String BoxedShort::ToString() const { return rt::ToText(static_cast<int32_t>(value_)); }

bool BoxedShort::Equals(const rt::Ref<rt::Object>& other) const { return BoxedSameValue(this, other, value_); }

int32_t BoxedInt::Parse(const rt::String& text) {
  if (text.IsNull()) rt::ThrowArgumentNull("s");
  return rt::ParseInt32(text);
}

int32_t BoxedInt::ParseRadix(const rt::String& text, int32_t radix) {
  return radix == 16 ? static_cast<int32_t>(ParseHex(text, 32)) : Parse(text);
}

rt::String BoxedInt::ToText(int32_t v) { return rt::ToText(v); }

rt::String BoxedInt::ToHexText(int32_t v) { return InBase(static_cast<uint32_t>(v), 4); }

rt::String BoxedInt::ToBinaryText(int32_t v) { return InBase(static_cast<uint32_t>(v), 1); }

rt::String BoxedInt::ToOctalText(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  if (u == 0) return "0";
  std::string out;
  // Digits come out lowest first, so each is put at the front. The shift is unsigned and brings in
  // zeros, so the loop ends for negative input too: -1 gives "37777777777".
  for (; u != 0; u >>= 3) out.insert(out.begin(), static_cast<char>('0' + (u & 7)));
  return rt::String::FromUtf8(out);
}

rt::String BoxedInt::ToFormattedText(int32_t v) {
  // Negating as unsigned avoids signed overflow for the lowest value: -2147483648 has the
  // magnitude 2147483648 and prints as "-2,147,483,648".
  return v >= 0 ? Grouped(false, static_cast<uint32_t>(v)) : Grouped(true, 0u - static_cast<uint32_t>(v));
}

bool BoxedInt::Equals(const rt::Ref<rt::Object>& other) const { return BoxedSameValue(this, other, value_); }

int64_t BoxedLong::Parse(const rt::String& text) {
  if (text.IsNull()) rt::ThrowArgumentNull("s");
  return rt::ParseInt64(text);
}

int64_t BoxedLong::ParseRadix(const rt::String& text, int32_t radix) {
  return radix == 16 ? static_cast<int64_t>(ParseHex(text, 64)) : Parse(text);
}

rt::String BoxedLong::ToText(int64_t v) { return rt::ToText(v); }

rt::String BoxedLong::ToFormattedText(int64_t v) {
  return v >= 0 ? Grouped(false, static_cast<uint64_t>(v)) : Grouped(true, 0ull - static_cast<uint64_t>(v));
}

bool BoxedLong::Equals(const rt::Ref<rt::Object>& other) const { return BoxedSameValue(this, other, value_); }

}  // namespace vmf
