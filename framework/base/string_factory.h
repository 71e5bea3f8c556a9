// Texts from bytes, numbers, characters and objects. UTF-8 skips a leading byte-order mark;
// Shift_JIS is decoded here over the code page 932 tables; other charsets come from the runtime.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class StringFactory {
 public:
  static constexpr const char* kUtf8Name = "UTF-8";
  static constexpr const char* kShiftJisName = "Shift_JIS";
  static constexpr const char* kUtf16Name = "UTF-16";
  static constexpr const char* kAsciiName = "US-ASCII";
  static constexpr const char* kJisName = "ISO-2022-JP";
  // The text of a missing object.
  static constexpr const char* kNullText = "null";

  static rt::String FromUtf8(const rt::ByteArray& bytes);
  static rt::String FromUtf8Range(const rt::ByteArray& bytes, int32_t offset, int32_t count);
  static rt::String FromBytes(const rt::ByteArray& bytes, const rt::String& charset);
  static rt::String FromBytesRange(const rt::ByteArray& bytes, int32_t offset, int32_t count,
                                   const rt::String& charset);
  // Raises the index failure when the data ends with a lead byte.
  static rt::String DecodeShiftJis(const rt::ByteArray& bytes);
  // The unit of a single-byte or lead*256+trail code; 0 when unmapped.
  static char16_t ShiftJisLookup(int32_t code);

  static rt::String FromChar(char16_t c) { return rt::String::FromChar(c); }
  static rt::String FromCharArray(const rt::Array<char16_t>& units);
  static rt::String FromCharRange(const rt::Array<char16_t>& units, int32_t start, int32_t count);
  static rt::String Copy(const rt::String& s);
  static rt::String FromBool(bool v) { return v ? "True" : "False"; }
  static rt::String FromInt(int32_t v);
  static rt::String FromLong(int64_t v);
  static rt::String FromFloat(float v);
  static rt::String FromDouble(double v);
  static rt::String FromObject(const rt::Ref<rt::Object>& o);
  static rt::String Empty() { return rt::String::Empty(); }

 private:
  static rt::String DecodeShiftJis(const uint8_t* bytes, int32_t count);
};

}  // namespace vmf
