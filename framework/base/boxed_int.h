// Boxed integers: immutable objects holding one value, a new object per boxing. Equal only to a
// box of the same type and value; parsing by radix (16 is hexadecimal, every other radix decimal).
#pragma once

#include <cstdint>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class BoxedByte : public rt::Object {
  RT_CLASS("vmf.BoxedByte")
 public:
  explicit BoxedByte(int32_t v) : value_(static_cast<int8_t>(v)) {}
  static rt::Ref<BoxedByte> ValueOf(int32_t v) { return rt::New<BoxedByte>(v); }
  int8_t Value() const { return value_; }
  static int8_t ValueStrict(const rt::Ref<BoxedByte>& boxed) { return boxed->Value(); }
  static int8_t Parse(const rt::String& text);
  static int8_t ParseRadix(const rt::String& text, int32_t radix);
  rt::String ToString() const override;
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override { return value_; }

 private:
  int8_t value_;
};

class BoxedShort : public rt::Object {
  RT_CLASS("vmf.BoxedShort")
 public:
  explicit BoxedShort(int32_t v) : value_(static_cast<int16_t>(v)) {}
  static rt::Ref<BoxedShort> ValueOf(int32_t v) { return rt::New<BoxedShort>(v); }
  int16_t Value() const { return value_; }
  static int16_t ValueStrict(const rt::Ref<BoxedShort>& boxed) { return boxed->Value(); }
  static int16_t Parse(const rt::String& text);
  static int16_t ParseRadix(const rt::String& text, int32_t radix);
  rt::String ToString() const override;
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override { return value_; }

 private:
  int16_t value_;
};

class BoxedInt : public rt::Object {
  RT_CLASS("vmf.BoxedInt")
 public:
  explicit BoxedInt(int32_t v) : value_(v) {}
  static rt::Ref<BoxedInt> ValueOf(int32_t v) { return rt::New<BoxedInt>(v); }
  int32_t Value() const { return value_; }
  static int32_t ValueStrict(const rt::Ref<BoxedInt>& boxed) { return boxed->Value(); }

  // Decimal: white space around, an optional sign, digits. Missing text: argument failure; other
  // forms: format failure; out of range: overflow failure.
  static int32_t Parse(const rt::String& text);
  // Radix 16: hexadecimal digits only, read as the 32-bit pattern; any other radix: decimal.
  static int32_t ParseRadix(const rt::String& text, int32_t radix);
  static rt::Ref<BoxedInt> FromText(const rt::String& text) { return ValueOf(Parse(text)); }
  static rt::Ref<BoxedInt> FromTextRadix(const rt::String& text, int32_t radix) {
    return ValueOf(ParseRadix(text, radix));
  }

  static rt::String ToText(int32_t v);
  // The two's-complement pattern without leading zeros; hexadecimal digits in lower case.
  static rt::String ToHexText(int32_t v);
  static rt::String ToBinaryText(int32_t v);
  static rt::String ToOctalText(int32_t v);
  // Digits grouped by three with commas, e.g. "-1,234,567".
  static rt::String ToFormattedText(int32_t v);

  rt::String ToString() const override { return ToText(value_); }
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override { return value_; }

 private:
  int32_t value_;
};

class BoxedLong : public rt::Object {
  RT_CLASS("vmf.BoxedLong")
 public:
  explicit BoxedLong(int64_t v) : value_(v) {}
  static rt::Ref<BoxedLong> ValueOf(int64_t v) { return rt::New<BoxedLong>(v); }
  int64_t Value() const { return value_; }
  static int64_t ValueStrict(const rt::Ref<BoxedLong>& boxed) { return boxed->Value(); }
  static int64_t Parse(const rt::String& text);
  static int64_t ParseRadix(const rt::String& text, int32_t radix);
  static rt::String ToText(int64_t v);
  static rt::String ToFormattedText(int64_t v);
  rt::String ToString() const override { return ToText(value_); }
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override {
    return static_cast<int32_t>(static_cast<uint64_t>(value_) ^ (static_cast<uint64_t>(value_) >> 32));
  }

 private:
  int64_t value_;
};

}  // namespace vmf
