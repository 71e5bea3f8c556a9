// Mutable text under construction.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/string.h"

namespace rt {

// Collects UTF-16 units in one string that edits change in place. Append, Insert and Remove return
// the builder itself for chaining, and a null text appends nothing.
class StringBuilder {
 public:
  StringBuilder() = default;
  explicit StringBuilder(const String& s) { Append(s); }
  StringBuilder& Append(const String& s) {
    u_ += s.View();
    return *this;
  }
  StringBuilder& Append(const char* utf8) { return Append(String(utf8)); }
  StringBuilder& Append(char16_t c) {
    u_ += c;
    return *this;
  }
  StringBuilder& Append(int32_t v);
  StringBuilder& Append(int64_t v);
  StringBuilder& Append(const char16_t* units, int32_t count) {
    u_.append(units, static_cast<size_t>(count));
    return *this;
  }
  StringBuilder& Insert(int32_t index, const String& s);
  StringBuilder& Remove(int32_t start, int32_t count);
  int32_t Length() const { return static_cast<int32_t>(u_.size()); }
  // Growing pads with zero units; shrinking drops the tail.
  void SetLength(int32_t n) { u_.resize(static_cast<size_t>(n)); }
  char16_t operator[](int32_t i) const;
  void Set(int32_t i, char16_t c);
  void Clear() { u_.clear(); }
  // Copies the units, so later edits do not reach texts already handed out.
  String ToString() const { return String(u_); }
  // Edits through this reference bypass the index checks.
  std::u16string& Units() { return u_; }

 private:
  std::u16string u_;
};

}  // namespace rt
