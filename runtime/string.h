// Text as the managed runtime has it: an immutable sequence of UTF-16 code units that may be
// null. Lengths and indexes count code units. Copies share the units.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

template <class T>
class Array;

class String {
 public:
  String() = default;  // null
  String(std::nullptr_t) {}
  String(const char* utf8);  // NOLINT: literals are UTF-8; a null pointer gives the null text
  String(const char16_t* units);
  String(std::u16string units);
  String(std::u16string_view units);
  String(const char16_t* units, int32_t count);

  static String FromUtf8(std::string_view utf8);
  static const String& Empty();
  static String FromChar(char16_t c) { return String(std::u16string(1, c)); }
  static String Repeat(char16_t c, int32_t count);

  bool IsNull() const { return !p_; }
  bool IsEmpty() const { return p_ && p_->empty(); }
  static bool IsNullOrEmpty(const String& s) { return !s.p_ || s.p_->empty(); }

  // These raise the null-access failure on the null text.
  int32_t Length() const;
  char16_t operator[](int32_t index) const;  // index failure outside 0..Length-1
  const std::u16string& Units() const;
  const char16_t* Data() const { return Units().data(); }

  // View of the units; empty for the null text.
  std::u16string_view View() const { return p_ ? std::u16string_view(*p_) : std::u16string_view(); }
  // UTF-8 form; the null text gives "". Unpaired surrogates become U+FFFD.
  std::string ToUtf8() const;
  std::string Debug() const { return p_ ? ToUtf8() : std::string("<null>"); }

  String Substring(int32_t start) const;
  String Substring(int32_t start, int32_t length) const;
  int32_t IndexOf(char16_t c, int32_t start = 0) const;
  int32_t IndexOf(const String& s, int32_t start = 0) const;
  int32_t LastIndexOf(char16_t c) const;
  int32_t LastIndexOf(const String& s) const;
  bool StartsWith(const String& s) const;
  bool EndsWith(const String& s) const;
  bool Contains(const String& s) const { return IndexOf(s) >= 0; }
  String Replace(const String& from, const String& to) const;
  String Replace(char16_t from, char16_t to) const;
  String Trim() const;  // managed white space at both ends
  String ToUpperInvariant() const;
  String ToLowerInvariant() const;
  String Insert(int32_t index, const String& s) const;
  String Remove(int32_t start, int32_t count) const;
  Array<String> Split(char16_t separator) const;

  static int32_t CompareOrdinal(const String& a, const String& b);  // null sorts first
  static bool EqualsIgnoreCase(const String& a, const String& b);    // ordinal, invariant case
  static String Concat(const String& a, const String& b);            // null counts as empty
  static String Join(const String& separator, const Array<String>& parts);

  friend bool operator==(const String& a, const String& b);
  friend bool operator!=(const String& a, const String& b) { return !(a == b); }
  friend bool operator<(const String& a, const String& b) { return CompareOrdinal(a, b) < 0; }
  friend String operator+(const String& a, const String& b) { return Concat(a, b); }
  String& operator+=(const String& b) { return *this = Concat(*this, b); }

  size_t Hash() const;
  bool SameUnits(const String& o) const { return p_ == o.p_; }

 private:
  std::shared_ptr<const std::u16string> p_;
};

// UTF-8 <-> UTF-16 at the layer's edges. Invalid UTF-8 gives one U+FFFD per maximal invalid subpart.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view units);

std::ostream& operator<<(std::ostream& os, const String& s);

}  // namespace rt

template <>
struct std::hash<rt::String> {
  size_t operator()(const rt::String& s) const { return s.Hash(); }
};
