// Lists of texts that cross the native boundary as one text: elements quoted and escaped, joined
// with "," and nested lists with "&" and "@". Each parse inverts its join; a null element and an
// empty one both survive (the null as the empty text between no quotes).
#pragma once

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class BridgeText {
 public:
  static constexpr char16_t kQuote = u'"';
  static constexpr char16_t kEscape = u'\\';
  // The characters preceded by the escape: the escape, the quote and the three separators.
  static constexpr const char16_t* kEscapeSet = u"\\\",&@";

  // Null gives the empty text.
  static rt::String Quote(const rt::String& text);
  // The empty text gives null; null raises the null-object failure.
  static rt::String Unquote(const rt::String& text);
  // Parts at every unescaped separator; escapes stay in the parts. Null raises the null-object failure.
  static rt::Array<rt::String> SplitEscaped(const rt::String& text, char16_t separator);

  static rt::String JoinList(const rt::Array<rt::String>& list);
  static rt::String JoinList2(const rt::Array<rt::Array<rt::String>>& lists);
  static rt::String JoinList3(const rt::Array<rt::Array<rt::Array<rt::String>>>& lists);
  static rt::Array<rt::String> ParseList(const rt::String& text);
  static rt::Array<rt::Array<rt::String>> ParseList2(const rt::String& text);
  static rt::Array<rt::Array<rt::Array<rt::String>>> ParseList3(const rt::String& text);

 private:
  static bool IsEscaped(char16_t c);
};

}  // namespace vmf
