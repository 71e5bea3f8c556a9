/*
 * Classifies single UTF-16 units and maps their case. White space and surrogates are decided by
 * fixed ranges, while digits, letters and case mapping settle ASCII by comparison and ask the C
 * library about the rest, through one shared locale.
 */
#include "runtime/char.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace rt {

namespace {
// Character classes come from the C library's Unicode tables, independent of the user's locale.
locale_t UnicodeLocale() {
  // Built once on first use and never freed; the plain C locale stands in when C.UTF-8 cannot be
  // loaded.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}
}  // namespace

bool IsWhiteSpace(char16_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool IsDigit(char16_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  // The C library may accept only 0 to 9 here, so several other scripts' digits are listed by
  // range.
  return iswdigit_l(c, UnicodeLocale()) || (c >= 0xFF10 && c <= 0xFF19) || (c >= 0x0660 && c <= 0x0669) ||
         (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0966 && c <= 0x096F);
}
bool IsLetter(char16_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (IsHighSurrogate(c) || IsLowSurrogate(c)) return false;
  // The library can count digits of other scripts as alphabetic; excluding them keeps letters and
  // digits disjoint.
  return iswalpha_l(c, UnicodeLocale()) && !IsDigit(c);
}
bool IsLetterOrDigit(char16_t c) { return IsLetter(c) || IsDigit(c); }
bool IsUpper(char16_t c) { return iswupper_l(c, UnicodeLocale()); }
bool IsLower(char16_t c) { return iswlower_l(c, UnicodeLocale()); }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char16_t ToUpperInvariant(char16_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
  if (IsHighSurrogate(c) || IsLowSurrogate(c)) return c;
  wint_t u = towupper_l(c, UnicodeLocale());
  // A mapping that does not fit one UTF-16 unit leaves the character as it was.
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}
char16_t ToLowerInvariant(char16_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
  if (IsHighSurrogate(c) || IsLowSurrogate(c)) return c;
  wint_t u = towlower_l(c, UnicodeLocale());
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

}  // namespace rt
