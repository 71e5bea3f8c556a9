/*
 * Checks index ranges and nulls before handing the work to rt::String and rt::Encoding;
 * LastIndexOf and StartsWithAt scan the units themselves.
 */
#include "framework/base/string_ops.h"

#include "runtime/encoding.h"
#include "runtime/exceptions.h"

namespace vmf {

rt::String StringOps::Slice(const rt::String& s, int32_t begin, int32_t end) {
  int32_t n = s.Length();
  if (begin < 0) rt::ThrowArgumentOutOfRange("begin");
  // A begin beyond the length also ends up here, reported as "end". For "abcdef", 2 and 5 pass and
  // give the 3 units "cde".
  if (end < begin || end > n) rt::ThrowArgumentOutOfRange("end");
  return s.Substring(begin, end - begin);
}

rt::String StringOps::Tail(const rt::String& s, int32_t begin) {
  // begin may equal the length, which leaves an empty tail.
  if (begin < 0 || begin > s.Length()) rt::ThrowArgumentOutOfRange("begin");
  return s.Substring(begin);
}

int32_t StringOps::IndexOf(const rt::String& s, char16_t c, int32_t start) {
  if (start < 0 || start > s.Length()) rt::ThrowArgumentOutOfRange("start");
  return s.IndexOf(c, start);
}

int32_t StringOps::LastIndexOf(const rt::String& s, char16_t c) { return LastIndexOf(s, c, s.Length() - 1); }

int32_t StringOps::LastIndexOf(const rt::String& s, char16_t c, int32_t start) {
  int32_t n = s.Length();
  // Must precede the range check: for an empty text the two-argument form passes a start of -1.
  if (n == 0) return -1;
  if (start < 0 || start >= n) rt::ThrowArgumentOutOfRange("start");
  for (int32_t i = start; i >= 0; i--)
    if (s[i] == c) return i;
  return -1;
}

bool StringOps::StartsWithAt(const rt::String& s, const rt::String& prefix, int32_t offset) {
  int32_t plen = prefix.Length();
  for (int32_t i = 0;; i++) {
    // Testing the prefix first makes an empty prefix match at any offset, even past the end.
    if (i >= plen) return true;
    // The sum is taken in 64 bits so that a large offset cannot overflow.
    if (static_cast<int64_t>(offset) + i >= s.Length()) return false;
    if (s[offset + i] != prefix[i]) return false;
  }
}

bool StringOps::EqualsIgnoreCase(const rt::String& a, const rt::String& b) {
  // Two null texts count as equal, and null never equals an empty text.
  if (a.IsNull() && b.IsNull()) return true;
  if (a.IsNull() || b.IsNull() || a.Length() != b.Length()) return false;
  return rt::String::EqualsIgnoreCase(a, b);
}

rt::ByteArray StringOps::ToUtf8(const rt::String& s) {
  if (s.IsNull()) rt::ThrowNullReference();
  return rt::Encoding::Utf8().GetBytes(s);
}

rt::ByteArray StringOps::ToBytes(const rt::String& s, const rt::String& charset) {
  if (s.IsNull()) rt::ThrowNullReference();
  return rt::Encoding::Get(charset).GetBytes(s);
}

}  // namespace vmf
