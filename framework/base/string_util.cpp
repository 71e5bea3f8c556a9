/*
 * Works on UTF-16 text and finds the charset of raw bytes. SplitEx is the shared core:
 * ParseIntList, Format and ReadLinesFromStream call it with different flags, and Format then fills
 * its placeholders through ReplaceAll. DetectCharset tries real decodes first and turns to byte
 * patterns only when those fail; DecodeAuto acts on its answer and falls back to UTF-8.
 */
#include "framework/base/string_util.h"

#include <string>
#include <vector>

#include "framework/base/app_link.h"
#include "framework/base/boxed_int.h"
#include "framework/base/string_factory.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/serializer.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/string_builder.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// Cuts code units up to 32 from both ends, so tabs and line breaks go too, while the ideographic
// space U+3000 stays. A blank text ends with e equal to b and gives length 0.
rt::String TrimControl(const rt::String& s) {
  int32_t b = 0, e = s.Length();
  while (b < e && s[b] <= 32) b++;
  while (e > b && s[e - 1] <= 32) e--;
  return s.Substring(b, e - b);
}

int32_t Utf8Length(std::u16string_view units) { return static_cast<int32_t>(rt::Utf16ToUtf8(units).size()); }

// The separator depends on the builder already holding text, not on the item's position: "a",
// null, "b" with a comma gives "a,,b", but null, "a" gives just "a".
void JoinInto(rt::StringBuilder& sb, const rt::String& separator, const rt::Array<rt::Ref<rt::Object>>& items) {
  for (const rt::Ref<rt::Object>& item : items) {
    if (rt::IsBoxed<rt::Array<rt::Ref<rt::Object>>>(item)) {
      JoinInto(sb, separator, rt::Unbox<rt::Array<rt::Ref<rt::Object>>>(item));
      continue;
    }
    if (sb.Length() > 0) sb.Append(separator);
    if (item) sb.Append(item->ToString());
  }
}

bool ContainsReplacement(const rt::String& s) { return s.IndexOf(u'\uFFFD') >= 0; }

// Decodes for detection; a Shift_JIS trial that runs off the end counts as a failed candidate.
bool TryDecode(const rt::ByteArray& bytes, const rt::String& charset, rt::String& out) {
  try {
    out = StringFactory::FromBytes(bytes, charset);
    return true;
  } catch (const rt::IndexOutOfRangeException&) {
    // out keeps its earlier value here, so the result must be tested before out is read.
    return false;
  }
}

}  // namespace

rt::Array<rt::String> StringUtil::SplitEx(const rt::String& text, const rt::String& separator, bool trim,
                                          bool skipEmpty, bool escapes) {
  if (rt::String::IsNullOrEmpty(text)) return rt::Array<rt::String>(0);
  int32_t sepLen = separator.Length();
  std::vector<rt::String> pieces;
  int32_t start = 0;
  rt::String carry = rt::String::Empty();
  for (;;) {
    int32_t p = sepLen == 0 ? -1 : text.IndexOf(separator, start);
    rt::String piece;
    bool last = p < 0;
    if (last) {
      piece = carry + text.Substring(start);
    } else {
      // An odd run of backslashes escapes the separator; an even run is just escaped backslashes.
      // With a comma, a\,b,c first carries "a," and then yields "a,b" and "c". The escaping
      // backslash is cut here because Unescape would drop it together with the comma.
      if (escapes) {
        int32_t k = 0;
        while (p - 1 - k >= start && text[p - 1 - k] == u'\\') k++;
        if (k % 2 == 1) {
          carry = carry + text.Substring(start, p - 1 - start) + separator;
          start = p + sepLen;
          continue;
        }
      }
      piece = carry + text.Substring(start, p - start);
      start = p + sepLen;
    }
    // Unescaping comes before the trim, so a tab or line break written as an escape at a piece's
    // edge is trimmed too.
    if (escapes) piece = Unescape(piece);
    if (trim) piece = TrimControl(piece);
    if (!(skipEmpty && piece.IsEmpty())) pieces.push_back(piece);
    carry = rt::String::Empty();
    if (last) break;
  }
  return rt::Array<rt::String>::FromVector(pieces);
}

rt::Array<int32_t> StringUtil::ParseIntList(const rt::String& text, const rt::String& separator) {
  rt::Array<rt::String> pieces = SplitEx(text, separator, true, true, false);
  rt::Array<int32_t> out(pieces.Length());
  for (int32_t i = 0; i < pieces.Length(); i++) out[i] = BoxedInt::Parse(pieces[i]);
  return out;
}

// One pass from left to right that never searches inserted text: "aaa" with "aa" replaced by "b"
// gives "ba". An empty search text would match everywhere, so it returns early.
rt::String StringUtil::ReplaceAll(const rt::String& text, const rt::String& search, const rt::String& replacement) {
  if (text.IsNull() || search.IsNull() || replacement.IsNull() || search.IsEmpty()) return text;
  std::u16string out;
  std::u16string_view t = text.View(), s = search.View();
  size_t pos = 0;
  for (;;) {
    size_t p = t.find(s, pos);
    if (p == std::u16string_view::npos) break;
    out.append(t.substr(pos, p - pos));
    out.append(replacement.View());
    pos = p + s.size();
  }
  if (pos == 0) return text;
  out.append(t.substr(pos));
  return rt::String(std::move(out));
}

// Pieces are neither trimmed nor skipped, so in "a||b" the empty second argument still belongs to
// {1} and b to {2}. Empty arguments leave the placeholders standing.
rt::String StringUtil::Format(const rt::String& templ, const rt::String& arguments) {
  if (templ.IsNull() || rt::String::IsNullOrEmpty(arguments)) return templ;
  rt::Array<rt::String> parts = SplitEx(arguments, kArgumentSeparator, false, false, false);
  rt::String result = templ;
  for (int32_t i = 0; i < parts.Length(); i++) {
    rt::String placeholder = rt::String(kPlaceholderOpen) + rt::ToText(i) + kPlaceholderClose;
    result = ReplaceAll(result, placeholder, Language::Translate(parts[i], 1));
  }
  return result;
}

rt::String StringUtil::Unescape(const rt::String& text) {
  int32_t n = text.Length();
  std::u16string out;
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; i++) {
    char16_t c = text[i];
    if (c != u'\\') {
      out += c;
      continue;
    }
    if (++i >= n) break;
    switch (text[i]) {
      case u't':
        out += u'\t';
        break;
      case u'n':
        out += u'\n';
        break;
      case u'\\':
        out += u'\\';
        break;
      default:
        break;
    }
  }
  return rt::String(std::move(out));
}

// Adds whole units until the byte width is reached: a one-byte text, width 5 and a three-byte unit
// leave 4 bytes to fill, so two units go in and the result has 7 bytes.
rt::String StringUtil::Pad(const rt::String& text, int32_t width, char16_t unit, bool padAfter) {
  int32_t textBytes = Utf8Length(text.Units());
  int32_t unitBytes = Utf8Length(std::u16string_view(&unit, 1));
  std::u16string padding;
  for (int32_t bytes = 0; bytes < width - textBytes; bytes += unitBytes) padding += unit;
  return padAfter ? text + rt::String(padding) : rt::String(padding) + text;
}

rt::String StringUtil::PadNumber(int64_t value, int32_t width, char16_t unit, bool padAfter) {
  return Pad(rt::ToText(value), width, unit, padAfter);
}

// Full-width forms lie 0xFEE0 above ASCII, so A (0x41) becomes U+FF21. The space is outside the
// range and stays.
rt::String StringUtil::ToFullWidth(const rt::String& text) {
  std::u16string out = text.Units();
  for (char16_t& c : out)
    if (c >= 0x21 && c <= 0x7E) c = static_cast<char16_t>(c + 0xFEE0);
  return rt::String(std::move(out));
}

rt::String StringUtil::Join(const rt::String& separator, const rt::Array<rt::Ref<rt::Object>>& items) {
  rt::StringBuilder sb;
  JoinInto(sb, separator, items);
  return sb.ToString();
}

// Only the line feed separates and nothing is trimmed, so a carriage return stays at the end of
// its line.
rt::Array<rt::String> StringUtil::ReadLinesFromStream(const rt::Ref<InputStreamBase>& stream, bool skipEmpty) {
  rt::ByteArray bytes;
  try {
    bytes = Serializer::ReadToEnd(stream);
  } catch (...) {
    stream->Close();
    throw;
  }
  stream->Close();
  return SplitEx(StringFactory::FromUtf8(bytes), kLineSeparator, false, skipEmpty, false);
}

rt::Array<rt::String> StringUtil::ReadLines(const rt::Ref<ResourceArchive>& archive, const rt::String& name) {
  if (!archive) rt::ThrowNullReference();
  rt::Ref<InputStreamBase> stream = archive->OpenEntry(name);
  if (!stream) return nullptr;
  return ReadLinesFromStream(stream);
}

rt::String StringUtil::DetectCharset(const rt::ByteArray& bytes) {
  const rt::String utf8 = StringFactory::kUtf8Name, sjis = StringFactory::kShiftJisName;
  int32_t n = bytes.Length();
  if (n == 0) return utf8;
  rt::String text;
  for (const rt::String& candidate : {utf8, sjis})
    if (TryDecode(bytes, candidate, text) && !text.IsEmpty() && !ContainsReplacement(text)) return candidate;

  bool binary = false, high = false, escape = false;
  for (int32_t i = 0; i < n; i++) {
    uint8_t b = bytes[i];
    if (b == 0) {
      // A zero byte followed by one below 0x80, as in 00 41, settles on UTF-16 at once, whatever
      // came before; other zeros mark the data as binary.
      if (i < n - 1 && bytes[i + 1] < 0x80) return StringFactory::kUtf16Name;
      binary = true;
    } else if ((b >= 0x01 && b <= 0x06) || b == 0x7F || b == 0xFF) {
      binary = true;
    }
    high |= b >= 0x80;
    escape |= b == 0x1B;
  }
  if (binary) return nullptr;
  if (!escape && !high) return StringFactory::kAsciiName;

  auto at = [&](int32_t i) { return bytes[i]; };
  // Looks for ISO-2022-JP style escape sequences such as ESC $ B or ESC ( J. The loop bound covers
  // the three-byte forms; the longer ones need their own checks on i before reading further.
  for (int32_t i = 0; i <= n - 3; i++) {
    if (at(i) != 0x1B) continue;
    uint8_t a = at(i + 1), b = at(i + 2);
    if ((a == 0x24 && (b == 0x40 || b == 0x42)) || (a == 0x28 && (b == 0x4A || b == 0x49 || b == 0x42)))
      return StringFactory::kJisName;
    if (i < n - 3 && a == 0x24 && b == 0x28 && at(i + 3) == 0x44) return StringFactory::kJisName;
    if (i < n - 5 && a == 0x26 && b == 0x40 && at(i + 3) == 0x1B && at(i + 4) == 0x24 && at(i + 5) == 0x42)
      return StringFactory::kJisName;
  }

  // Each score counts the bytes lying in well-formed multi-byte sequences. E3 81 82 scores 2 as
  // Shift_JIS, where the last byte has no partner, and 3 as UTF-8.
  int32_t sjisScore = 0, utf8Score = 0;
  for (int32_t i = 0; i <= n - 2;) {
    uint8_t b = at(i), t = at(i + 1);
    if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) &&
        ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC))) {
      sjisScore += 2;
      i += 2;
    } else {
      i++;
    }
  }
  for (int32_t i = 0; i <= n - 2;) {
    uint8_t b = at(i), t = at(i + 1);
    if (b >= 0xC0 && b <= 0xDF && t >= 0x80 && t <= 0xBF) {
      utf8Score += 2;
      i += 2;
    } else if (i + 2 < n && b >= 0xE0 && b <= 0xEF && t >= 0x80 && t <= 0xBF && at(i + 2) >= 0x80 &&
               at(i + 2) <= 0xBF) {
      utf8Score += 3;
      i += 3;
    } else {
      i++;
    }
  }
  const int32_t platform = app_link::PlatformCode();
  bool utf8Favoured = platform == 2 || platform == 3;
  // The factor 10 lets the platform's bonus of 1 decide ties only: scores of 4 and 4 weigh 41 to
  // 40 for UTF-8 on platform 2, and 40 to 41 on platform 1. The two weights are never equal.
  int32_t utf8Weight = utf8Score * 10 + (utf8Favoured ? 1 : 0);
  int32_t sjisWeight = sjisScore * 10 + (utf8Favoured ? 0 : 1);
  const rt::String ordered[2] = {utf8Weight > sjisWeight ? utf8 : sjis, utf8Weight > sjisWeight ? sjis : utf8};
  // Unlike in the first trial, a decode that gives an empty text is accepted here.
  for (const rt::String& candidate : ordered)
    if (TryDecode(bytes, candidate, text) && (text.IsEmpty() || !ContainsReplacement(text))) return candidate;
  return nullptr;
}

rt::String StringUtil::DecodeAuto(const rt::ByteArray& bytes) {
  rt::String name = DetectCharset(bytes);
  if (!name.IsNull()) {
    try {
      return StringFactory::FromBytes(bytes, name);
    } catch (const rt::Exception&) {
      // Any failure of the detected charset falls back to UTF-8.
    }
  }
  return StringFactory::FromUtf8(bytes);
}

}  // namespace vmf
