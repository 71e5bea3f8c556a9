// Boxed truth values and UTF-16 units.
#pragma once

#include <cstdint>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

// Wraps a truth value or a UTF-16 unit as an object, so that it can be held, compared, hashed and
// printed through rt::Object. The value is set in the constructor and has no setter, so a box's
// hash stays the same for its lifetime. A truth value prints as "True" or "False" and hashes to 1
// or 0.
class BoxedBool : public rt::Object {
  RT_CLASS("vmf.BoxedBool")
 public:
  explicit BoxedBool(bool v) : value_(v) {}
  bool Value() const { return value_; }
  rt::String ToString() const override { return value_ ? "True" : "False"; }
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override { return value_ ? 1 : 0; }

 private:
  bool value_;
};

// The hash is the unit's own code, so 'A' gives 65. A box holds one 16-bit unit, so a character
// outside the basic plane needs two.
class BoxedChar : public rt::Object {
  RT_CLASS("vmf.BoxedChar")
 public:
  explicit BoxedChar(char16_t v) : value_(v) {}
  static rt::Ref<BoxedChar> ValueOf(char16_t v) { return rt::New<BoxedChar>(v); }
  char16_t Value() const { return value_; }
  static char16_t ValueStrict(const rt::Ref<BoxedChar>& boxed) { return boxed->Value(); }
  static bool IsDigit(char16_t c);
  static bool IsLowerCase(char16_t c);
  static bool IsUpperCase(char16_t c);
  static char16_t ToLowerCase(char16_t c);
  static char16_t ToUpperCase(char16_t c);
  rt::String ToString() const override { return rt::String::FromChar(value_); }
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override { return value_; }

 private:
  char16_t value_;
};

}  // namespace vmf
