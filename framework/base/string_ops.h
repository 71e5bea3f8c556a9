// String operations with begin/end index semantics. A missing text raises the null-object failure.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class StringOps {
 public:
  static int32_t Length(const rt::String& s) { return s.Length(); }
  static char16_t CharAt(const rt::String& s, int32_t i) { return s[i]; }
  // Units [begin, end); begin < 0, end < begin or end > length raise the argument failure.
  static rt::String Slice(const rt::String& s, int32_t begin, int32_t end);
  static rt::String Tail(const rt::String& s, int32_t begin);
  static int32_t IndexOf(const rt::String& s, char16_t c, int32_t start = 0);
  static int32_t LastIndexOf(const rt::String& s, char16_t c);
  static int32_t LastIndexOf(const rt::String& s, char16_t c, int32_t start);
  static bool StartsWithAt(const rt::String& s, const rt::String& prefix, int32_t offset);
  static bool EqualsIgnoreCase(const rt::String& a, const rt::String& b);
  static rt::String ToLower(const rt::String& s) { return s.ToLowerInvariant(); }
  static rt::String ToUpper(const rt::String& s) { return s.ToUpperInvariant(); }
  static rt::ByteArray ToUtf8(const rt::String& s);
  static rt::ByteArray ToBytes(const rt::String& s, const rt::String& charset);
};

}  // namespace vmf
