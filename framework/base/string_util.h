// Text utilities: splitting with trim, skip and backslash escapes; replace-all; templates with
// indexed placeholders; padding by UTF-8 width; full-width forms; joining; charset detection.
#pragma once

#include <cstdint>

#include "framework/base/input_stream_base.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class ResourceArchive;

class StringUtil {
 public:
  // Template placeholders are kPlaceholderOpen + index + kPlaceholderClose, e.g. "{0}"; the
  // arguments of Format are one text separated by kArgumentSeparator.
  static constexpr const char* kPlaceholderOpen = "{";
  static constexpr const char* kPlaceholderClose = "}";
  static constexpr const char* kArgumentSeparator = "|";
  static constexpr const char* kLineSeparator = "\n";

  static rt::Array<rt::String> SplitEx(const rt::String& text, const rt::String& separator, bool trim, bool skipEmpty,
                                       bool escapes);
  static rt::Array<rt::String> Split(const rt::String& text, const rt::String& separator) {
    return SplitEx(text, separator, true, false, false);
  }
  static rt::Array<rt::String> SplitSkip(const rt::String& text, const rt::String& separator, bool skipEmpty) {
    return SplitEx(text, separator, true, skipEmpty, false);
  }
  static rt::Array<int32_t> ParseIntList(const rt::String& text, const rt::String& separator);
  static rt::String ReplaceAll(const rt::String& text, const rt::String& search, const rt::String& replacement);
  static rt::String Format(const rt::String& templ, const rt::String& arguments);
  static rt::String Unescape(const rt::String& text);

  // Widths count UTF-8 bytes; the result may pass width by less than one pad unit.
  static rt::String Pad(const rt::String& text, int32_t width, char16_t unit, bool padAfter);
  static rt::String PadLeft(const rt::String& text, int32_t width, char16_t unit) {
    return Pad(text, width, unit, false);
  }
  static rt::String PadLeftSpaces(const rt::String& text, int32_t width) { return Pad(text, width, u' ', false); }
  static rt::String PadRight(const rt::String& text, int32_t width, char16_t unit) {
    return Pad(text, width, unit, true);
  }
  static rt::String PadNumber(int64_t value, int32_t width, char16_t unit = u' ', bool padAfter = false);

  static rt::String ToFullWidth(const rt::String& text);
  // Nested arrays of objects are joined in place; a missing item adds only a separator.
  static rt::String Join(const rt::String& separator, const rt::Array<rt::Ref<rt::Object>>& items);
  // All lines of the stream's UTF-8 text; the stream is closed afterwards, also on failure.
  static rt::Array<rt::String> ReadLinesFromStream(const rt::Ref<InputStreamBase>& stream, bool skipEmpty = false);
  // The lines of an archive entry's text, empty ones kept; null when the archive has no such entry.
  static rt::Array<rt::String> ReadLines(const rt::Ref<ResourceArchive>& archive, const rt::String& name);

  // The charset of bytes whose charset is not known in advance, or null when none fits.
  static rt::String DetectCharset(const rt::ByteArray& bytes);
  static rt::String DecodeAuto(const rt::ByteArray& bytes);
};

}  // namespace vmf
