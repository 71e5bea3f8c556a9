// Base64 with a decoder that answers null instead of failing.
#pragma once

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class Base64 {
 public:
  // A null array raises the argument-null failure.
  static rt::String Encode(const rt::ByteArray& bytes);
  // Encode of the text's UTF-8 bytes; a null text raises the argument-null failure.
  static rt::String EncodeText(const rt::String& text);
  // The decoded bytes, or null when the text is null or not Base64.
  static rt::ByteArray TryDecode(const rt::String& text);
  // The bytes read as UTF-8 text, then TryDecode; null bytes raise the argument-null failure.
  static rt::ByteArray DecodeText(const rt::ByteArray& utf8);
};

}  // namespace vmf
