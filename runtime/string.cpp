/*
 * Implements text over a shared pointer to a constant UTF-16 buffer, where a null pointer is the
 * null text and differs from the empty one. Operations that change text build a new buffer, though
 * several return the same text when nothing would change. Search and slicing members call Length
 * first, sometimes just for its null check, and then use p_ directly. The static functions and the
 * comparison operators accept null texts and give them a defined result. UTF-8 enters and leaves
 * through the two converters at the top.
 */
#include "runtime/string.h"

#include <algorithm>
#include <ostream>

#include "runtime/array.h"
#include "runtime/char.h"
#include "runtime/throw.h"

namespace rt {

std::u16string Utf8ToUtf16(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  const auto* s = reinterpret_cast<const uint8_t*>(in.data());
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    uint8_t b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int need;
    uint32_t cp;
    uint8_t lo = 0x80, hi = 0xBF;  // range of the first continuation byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      // Rejects overlong forms: E0 80 80 would spell U+0000 in three bytes.
      if (b == 0xE0) lo = 0xA0;
      // Keeps out U+D800 to U+DFFF, which are surrogates and not characters.
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      // With a lower second byte the value would fit in three bytes.
      if (b == 0xF0) lo = 0x90;
      // With a higher second byte the value would pass U+10FFFF.
      if (b == 0xF4) hi = 0x8F;
    } else {
      // C0, C1, F5 to FF and stray continuation bytes cannot start a character, so each gives its
      // own replacement.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      uint8_t lo_k = k == 0 ? lo : 0x80, hi_k = k == 0 ? hi : 0xBF;
      if (j >= n || s[j] < lo_k || s[j] > hi_k) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (s[j] & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);  // one replacement for the maximal invalid subpart
      // j stands on the byte that failed, which is decoded afresh: E2 82 41 gives U+FFFD and then
      // A.
      i = j;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves F600, whose upper ten bits give D83D and lower ten DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i = j;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    uint32_t c = in[i];
    // A high surrogate is paired just when a low one follows directly; D83D DE00 gives U+1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Stops at the first zero byte, while FromUtf8 takes a length and keeps embedded zeros.
String::String(const char* utf8) {
  if (utf8) p_ = std::make_shared<const std::u16string>(Utf8ToUtf16(utf8));
}
String::String(const char16_t* units) {
  if (units) p_ = std::make_shared<const std::u16string>(units);
}
String::String(std::u16string units) : p_(std::make_shared<const std::u16string>(std::move(units))) {}
String::String(std::u16string_view units) : p_(std::make_shared<const std::u16string>(units)) {}
String::String(const char16_t* units, int32_t count)
    : p_(std::make_shared<const std::u16string>(units, static_cast<size_t>(count))) {}

String String::FromUtf8(std::string_view utf8) { return String(Utf8ToUtf16(utf8)); }

const String& String::Empty() {
  static const String e(std::u16string{});
  return e;
}

String String::Repeat(char16_t c, int32_t count) {
  if (count < 0) ThrowArgumentOutOfRange("count");
  return String(std::u16string(static_cast<size_t>(count), c));
}

int32_t String::Length() const {
  if (!p_) ThrowNullReference();
  return static_cast<int32_t>(p_->size());
}

char16_t String::operator[](int32_t index) const {
  if (!p_) ThrowNullReference();
  // The unsigned cast turns -1 into 4294967295, so one comparison rejects both ends.
  if (static_cast<uint32_t>(index) >= p_->size()) ThrowIndexOutOfRange();
  return (*p_)[static_cast<size_t>(index)];
}

const std::u16string& String::Units() const {
  if (!p_) ThrowNullReference();
  return *p_;
}

std::string String::ToUtf8() const { return p_ ? Utf16ToUtf8(*p_) : std::string(); }

String String::Substring(int32_t start) const {
  const int32_t n = Length();
  // start == n is valid and gives the empty text.
  if (start < 0 || start > n) ThrowArgumentOutOfRange("startIndex");
  if (start == 0) return *this;
  return String(std::u16string_view(*p_).substr(static_cast<size_t>(start)));
}

String String::Substring(int32_t start, int32_t length) const {
  const int32_t n = Length();
  if (start < 0 || start > n) ThrowArgumentOutOfRange("startIndex");
  // Written as a subtraction because start + length could overflow. With n 5, start 3 and length
  // 3, 3 > 2 fails.
  if (length < 0 || start > n - length) ThrowArgumentOutOfRange("length");
  if (start == 0 && length == n) return *this;
  return String(std::u16string_view(*p_).substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

int32_t String::IndexOf(char16_t c, int32_t start) const {
  const int32_t n = Length();
  if (start < 0 || start > n) ThrowArgumentOutOfRange("startIndex");
  auto pos = p_->find(c, static_cast<size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int32_t>(pos);
}

int32_t String::IndexOf(const String& s, int32_t start) const {
  const int32_t n = Length();
  if (s.IsNull()) ThrowArgumentNull("value");
  if (start < 0 || start > n) ThrowArgumentOutOfRange("startIndex");
  // An empty s is found at start itself, even when start is n.
  auto pos = p_->find(*s.p_, static_cast<size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int32_t>(pos);
}

int32_t String::LastIndexOf(char16_t c) const {
  Length();
  auto pos = p_->rfind(c);
  return pos == std::u16string::npos ? -1 : static_cast<int32_t>(pos);
}

int32_t String::LastIndexOf(const String& s) const {
  Length();
  if (s.IsNull()) ThrowArgumentNull("value");
  // An empty s is found at the end, so the result is Length().
  auto pos = p_->rfind(*s.p_);
  return pos == std::u16string::npos ? -1 : static_cast<int32_t>(pos);
}

bool String::StartsWith(const String& s) const {
  Length();
  if (s.IsNull()) ThrowArgumentNull("value");
  return p_->size() >= s.p_->size() && std::equal(s.p_->begin(), s.p_->end(), p_->begin());
}

bool String::EndsWith(const String& s) const {
  Length();
  if (s.IsNull()) ThrowArgumentNull("value");
  return p_->size() >= s.p_->size() && std::equal(s.p_->rbegin(), s.p_->rend(), p_->rbegin());
}

String String::Replace(const String& from, const String& to) const {
  Length();
  if (from.IsNull()) ThrowArgumentNull("oldValue");
  if (from.p_->empty()) ThrowArgument("String cannot be of zero length.");
  const std::u16string& f = *from.p_;
  // View turns a null replacement into no units, so matches are deleted.
  std::u16string_view t = to.View();
  std::u16string out;
  size_t i = 0;
  bool changed = false;
  while (true) {
    size_t pos = p_->find(f, i);
    if (pos == std::u16string::npos) break;
    out.append(*p_, i, pos - i);
    out.append(t);
    // Resumes behind the match, so inserted text is not searched and matches do not overlap:
    // replacing aa by b in aaa gives ba.
    i = pos + f.size();
    changed = true;
  }
  if (!changed) return *this;
  out.append(*p_, i, std::u16string::npos);
  return String(std::move(out));
}

String String::Replace(char16_t from, char16_t to) const {
  std::u16string out = Units();
  std::replace(out.begin(), out.end(), from, to);
  return String(std::move(out));
}

String String::Trim() const {
  const std::u16string& u = Units();
  size_t b = 0, e = u.size();
  while (b < e && IsWhiteSpace(u[b])) ++b;
  while (e > b && IsWhiteSpace(u[e - 1])) --e;
  // Text of nothing but white space ends with b == e and gives the empty text, not null.
  if (b == 0 && e == u.size()) return *this;
  return String(std::u16string_view(u).substr(b, e - b));
}

String String::ToUpperInvariant() const {
  std::u16string out = Units();
  // The rt:: prefix is needed, as the bare name finds this member. Mapping goes unit by unit, so
  // the length stays the same.
  for (auto& c : out) c = rt::ToUpperInvariant(c);
  return String(std::move(out));
}

String String::ToLowerInvariant() const {
  std::u16string out = Units();
  for (auto& c : out) c = rt::ToLowerInvariant(c);
  return String(std::move(out));
}

String String::Insert(int32_t index, const String& s) const {
  const int32_t n = Length();
  if (s.IsNull()) ThrowArgumentNull("value");
  if (index < 0 || index > n) ThrowArgumentOutOfRange("startIndex");
  std::u16string out = *p_;
  out.insert(static_cast<size_t>(index), *s.p_);
  return String(std::move(out));
}

String String::Remove(int32_t start, int32_t count) const {
  const int32_t n = Length();
  if (start < 0 || count < 0 || start > n - count) ThrowArgumentOutOfRange("count");
  std::u16string out = *p_;
  out.erase(static_cast<size_t>(start), static_cast<size_t>(count));
  return String(std::move(out));
}

Array<String> String::Split(char16_t separator) const {
  const std::u16string& u = Units();
  std::vector<String> parts;
  size_t b = 0;
  // Runs one step past the last unit to emit the final part: "a,,b," gives a, empty, b, empty, and
  // the empty text gives one empty part.
  for (size_t i = 0; i <= u.size(); ++i) {
    if (i == u.size() || u[i] == separator) {
      parts.emplace_back(std::u16string_view(u).substr(b, i - b));
      b = i + 1;
    }
  }
  return Array<String>::FromVector(parts);
}

int32_t String::CompareOrdinal(const String& a, const String& b) {
  // Shared units are equal without a scan. This also settles null against null, so below at most
  // one side is null.
  if (a.p_ == b.p_) return 0;
  if (!a.p_) return -1;
  if (!b.p_) return 1;
  // Compares code unit values, so a surrogate pair sorts before U+E000 to U+FFFF, unlike code
  // point order.
  int r = a.p_->compare(*b.p_);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool String::EqualsIgnoreCase(const String& a, const String& b) {
  if (a.p_ == b.p_) return true;
  // Unequal lengths can be ruled out because case is mapped one unit to one unit.
  if (!a.p_ || !b.p_ || a.p_->size() != b.p_->size()) return false;
  for (size_t i = 0; i < a.p_->size(); ++i)
    if (rt::ToUpperInvariant((*a.p_)[i]) != rt::ToUpperInvariant((*b.p_)[i])) return false;
  return true;
}

String String::Concat(const String& a, const String& b) {
  // The result is never null: two nulls give Empty(). When one side has no units, the other is
  // returned without copying.
  if (!a.p_ || a.p_->empty()) return b.p_ ? b : Empty();
  if (!b.p_ || b.p_->empty()) return a;
  std::u16string out;
  out.reserve(a.p_->size() + b.p_->size());
  out.append(*a.p_).append(*b.p_);
  return String(std::move(out));
}

String String::Join(const String& separator, const Array<String>& parts) {
  if (parts.IsNull()) ThrowArgumentNull("value");
  std::u16string out;
  for (int32_t i = 0; i < parts.Length(); ++i) {
    // Null parts add nothing but keep their separators: a, null and b joined by a comma give
    // "a,,b".
    if (i > 0) out.append(separator.View());
    out.append(parts[i].View());
  }
  return String(std::move(out));
}

bool operator==(const String& a, const String& b) {
  if (a.p_ == b.p_) return true;
  // Null differs from the empty text here, though Concat treats them alike.
  if (!a.p_ || !b.p_) return false;
  return *a.p_ == *b.p_;
}

size_t String::Hash() const {
  if (!p_) return 0;
  uint64_t h = 1469598103934665603ull;
  for (char16_t c : *p_) {
    // Mixes in a whole unit per step, where TextHash32 feeds two bytes, so the two hashes are not
    // interchangeable.
    h ^= c;
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

std::ostream& operator<<(std::ostream& os, const String& s) { return os << s.Debug(); }

}  // namespace rt
