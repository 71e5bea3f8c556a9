/*
 * Turns numbers into invariant text and back, independent of the process locale. Floating-point
 * formatting starts from the exact decimal digits of the double and rounds them once, half away
 * from zero, so no earlier rounding can shift the result. Parsing trims white space and checks the
 * whole text against a strict grammar; the Try forms report failure as false, the Parse forms
 * raise it. The round-trip forms join both halves by parsing their own output.
 */
#include "runtime/number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace rt {

namespace {

// Created once and kept, so that strtod_l reads '.' as the decimal point whatever setlocale has
// chosen.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

String Ascii(const char* s) { return String(s); }

// White space that the invariant number styles allow around a number.
bool NumberSpace(char16_t c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }

// Returns the ASCII body of s with surrounding number white space removed, or false when a unit
// outside ASCII remains.
bool AsciiBody(const String& s, std::string& out) {
  std::u16string_view v = s.View();
  size_t b = 0, e = v.size();
  while (b < e && NumberSpace(v[b])) ++b;
  while (e > b && NumberSpace(v[e - 1])) --e;
  out.clear();
  for (size_t i = b; i < e; ++i) {
    if (v[i] >= 0x80) return false;
    out.push_back(static_cast<char>(v[i]));
  }
  return true;
}

enum class IntResult { Ok, Format, Overflow };

template <class T>
IntResult ParseInteger(const String& s, T& out) {
  std::string body;
  if (!AsciiBody(s, body) || body.empty()) return IntResult::Format;
  size_t i = 0;
  bool neg = false;
  if (body[0] == '+' || body[0] == '-') {
    neg = body[0] == '-';
    i = 1;
  }
  if (i == body.size()) return IntResult::Format;
  using U = std::make_unsigned_t<T>;
  // The negative range reaches one further: for int32_t the limit is 2147483647, or 2147483648
  // after a minus sign. Accumulating the magnitude unsigned lets it hold both.
  const U limit = neg ? static_cast<U>(static_cast<U>(std::numeric_limits<T>::max()) + 1) : static_cast<U>(std::numeric_limits<T>::max());
  U acc = 0;
  bool overflow = false;
  for (; i < body.size(); ++i) {
    char c = body[i];
    if (c < '0' || c > '9') return IntResult::Format;
    U d = static_cast<U>(c - '0');
    // Tests before multiplying, so acc cannot wrap: with limit 2147483647 and acc 214748364, digit
    // 7 passes (2147483640 / 10 = 214748364) and digit 8 fails (2147483639 / 10 = 214748363). The
    // scan goes on after an overflow, so a later bad character still gives Format.
    if (acc > (limit - d) / 10) overflow = true;
    if (!overflow) acc = static_cast<U>(acc * 10 + d);
  }
  if (overflow) return IntResult::Overflow;
  // Negates while unsigned, since 2147483648 has no positive int32_t form; the cast then gives the
  // minimum value.
  out = neg ? static_cast<T>(0 - acc) : static_cast<T>(acc);
  return IntResult::Ok;
}

bool ParseFloating(const String& s, double& out) {
  std::string body;
  if (!AsciiBody(s, body) || body.empty()) return false;
  if (body == "NaN") {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (body == "Infinity" || body == "+Infinity") {
    out = std::numeric_limits<double>::infinity();
    return true;
  }
  if (body == "-Infinity") {
    out = -std::numeric_limits<double>::infinity();
    return true;
  }
  // [sign] (digits [. digits] | . digits) [(e|E) [sign] digits]
  size_t i = 0;
  if (body[i] == '+' || body[i] == '-') ++i;
  size_t intDigits = 0, fracDigits = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++intDigits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++fracDigits;
  }
  // Accepts "5." and ".5" but not a lone point or sign.
  if (intDigits + fracDigits == 0) return false;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != body.size()) return false;
  // The grammar is checked first because strtod alone would also take forms such as hexadecimal
  // and "inf". A value too large becomes an infinity and still counts as success.
  out = strtod_l(body.c_str(), nullptr, CLocale());
  return true;
}

// The exact decimal value of |v| (finite): std::to_chars never follows the C locale, and a double
// has at most 767 significant and 1074 fractional digits, so these precisions lose nothing.
// Scientific: digits "d.ddd…" and the exponent; fixed: "ddd.ddd…".
std::string ExactScientific(double v, int& exponent) {
  char buf[900];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 780);
  std::string s(buf, r.ptr);
  const size_t e = s.find('e');
  exponent = std::atoi(s.c_str() + e + 1);
  s.erase(e);
  s.erase(1, 1);  // the point
  return s;
}

// Rounds the digit string to `keep` digits, ties and above away from zero (the digits are exact,
// so a following 5 means at least half). True when the carry ran off the front ("999" -> "1000").
bool RoundAway(std::string& digits, size_t keep) {
  if (keep >= digits.size()) return false;
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (!up) return false;
  for (size_t i = keep; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// Splits v (finite, non-zero) into significant digits without trailing zeros and a decimal exponent.
void Digits(double v, int precision, std::string& digits, int& exponent, bool& negative) {
  negative = std::signbit(v);
  digits = ExactScientific(v, exponent);
  if (RoundAway(digits, static_cast<size_t>(precision))) {
    ++exponent;
    // Drops the extra zero from the carry: 9.5 at precision 1 goes from "9" with exponent 0 to
    // "10", then to "1" with exponent 1.
    digits.pop_back();
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

String ToText(int32_t v) { return ToText(static_cast<int64_t>(v)); }
String ToText(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  return Ascii(buf);
}
String ToText(uint32_t v) { return ToText(static_cast<uint64_t>(v)); }
String ToText(uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v));
  return Ascii(buf);
}

String FormatGeneral(double v, int precision) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Handles both zeros, so -0.0 prints without a sign; Digits needs a non-zero value.
  if (v == 0) return "0";
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  std::string digits;
  int exp;
  bool neg;
  Digits(v, precision, digits, exp, neg);
  std::string out = neg ? "-" : "";
  // Plain notation covers exponents from -4 up to precision - 1. At precision 15, 0.00012 has
  // exponent -4 and gets three zeros after the point, 1200 has digits "12" and is filled up to
  // four places, 0.00001 becomes "1E-05" and 1e15 becomes "1E+15".
  if (exp > -5 && exp < precision) {
    if (exp < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-exp - 1), '0');
      out += digits;
    } else {
      const size_t intLen = static_cast<size_t>(exp) + 1;
      if (digits.size() <= intLen) {
        out += digits;
        out.append(intLen - digits.size(), '0');
      } else {
        out += digits.substr(0, intLen);
        out += '.';
        out += digits.substr(intLen);
      }
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    out += e;
  }
  return Ascii(out.c_str());
}

String ToText(float v) { return FormatGeneral(v, 7); }
String ToText(double v) { return FormatGeneral(v, 15); }

String FormatRoundTrip(double v) {
  String s = FormatGeneral(v, 15);
  double back;
  // Fifteen digits are tried first for a short text: 0.1 stays "0.1", while 0.1 + 0.2 reads back
  // as 0.3, a different double, and so becomes "0.30000000000000004".
  if (std::isfinite(v) && TryParseDouble(s, back) && back != v) s = FormatGeneral(v, 17);
  return s;
}

String FormatRoundTrip(float v) {
  // Takes the first precision that reads back as the same float, nine digits being enough for any;
  // NaN and the infinities return at once, as NaN would never compare equal.
  for (int p = 7; p <= 9; ++p) {
    String s = FormatGeneral(v, p);
    double back;
    if (!std::isfinite(v) || (TryParseDouble(s, back) && static_cast<float>(back) == v)) return s;
  }
  return FormatGeneral(v, 9);
}

String FormatFixed(double v, int decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  if (decimals > 340) decimals = 340;
  char buf[1500];
  // 1074 fractional digits show any double in full; with up to 309 integer digits and the point
  // this fits buf. The point is always written, so the find below succeeds.
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 1074);
  std::string exact(buf, r.ptr);
  const size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1);
  size_t intLen = point;
  // Rounding 0.125 to two places keeps "012", sees the 5 and gives "0.13"; rounding 9.5 to none
  // gives "10", where the carry adds an integer digit.
  if (RoundAway(digits, intLen + static_cast<size_t>(decimals))) ++intLen;
  std::string s = digits.substr(0, intLen);
  if (decimals > 0) s += "." + digits.substr(intLen);
  // "-0.00" prints without the sign, as the managed runtime does.
  if (std::signbit(v) && s.find_first_not_of("0.") != std::string::npos) s.insert(0, "-");
  return Ascii(s.c_str());
}

String ToHex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", v);
  return Ascii(buf);
}
String ToHex(uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
  return Ascii(buf);
}

// On failure out keeps its old value; a null string is a plain false here but an argument-null
// failure in the Parse forms.
bool TryParseInt32(const String& s, int32_t& out) { return !s.IsNull() && ParseInteger(s, out) == IntResult::Ok; }
bool TryParseInt64(const String& s, int64_t& out) { return !s.IsNull() && ParseInteger(s, out) == IntResult::Ok; }
bool TryParseDouble(const String& s, double& out) { return !s.IsNull() && ParseFloating(s, out); }
bool TryParseFloat(const String& s, float& out) {
  double d;
  if (!TryParseDouble(s, d)) return false;
  out = static_cast<float>(d);
  return true;
}

template <class T>
static T ParseOrThrow(const String& s) {
  if (s.IsNull()) ThrowArgumentNull("s");
  T v{};
  switch (ParseInteger(s, v)) {
    case IntResult::Ok:
      return v;
    case IntResult::Format:
      throw FormatException();
    case IntResult::Overflow:
      // T is int32_t or int64_t here, so its size picks the type named in the message.
      throw OverflowException(String(sizeof(T) == 4 ? "Value was either too large or too small for an Int32."
                                                    : "Value was either too large or too small for an Int64."));
  }
  return v;
}

int32_t ParseInt32(const String& s) { return ParseOrThrow<int32_t>(s); }
int64_t ParseInt64(const String& s) { return ParseOrThrow<int64_t>(s); }
double ParseDouble(const String& s) {
  if (s.IsNull()) ThrowArgumentNull("s");
  double d;
  if (!ParseFloating(s, d)) throw FormatException();
  return d;
}
float ParseFloat(const String& s) { return static_cast<float>(ParseDouble(s)); }

}  // namespace rt
