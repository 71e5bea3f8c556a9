// Percent encoding of request parameters in a named charset. Every UTF-16 unit outside the
// table is escaped on its own, letters and digits included.
#pragma once

#include "runtime/string.h"

namespace vmf {

class PercentEncoding {
 public:
  static constexpr const char* kDefaultCharset = "UTF-8";
  static constexpr const char* kSpaceText = "+";
  static constexpr const char* kStarText = "*";
  static constexpr const char* kUnderscoreText = "_";

  static rt::String Encode(const rt::String& text) { return EncodeWithCharset(text, kDefaultCharset); }
  // An unknown charset raises the argument failure; a missing text the null-object failure.
  static rt::String EncodeWithCharset(const rt::String& text, const rt::String& charset);
  static rt::String Decode(const rt::String& text) { return DecodeWithCharset(text, kDefaultCharset); }
  // A "%" without two following characters raises argument-out-of-range; two characters that
  // are not hexadecimal raise the format failure.
  static rt::String DecodeWithCharset(const rt::String& text, const rt::String& charset);
};

}  // namespace vmf
