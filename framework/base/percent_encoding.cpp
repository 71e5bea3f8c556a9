#include "framework/base/percent_encoding.h"

#include <map>
#include <vector>

#include "framework/base/string_util.h"
#include "runtime/char.h"
#include "runtime/encoding.h"
#include "runtime/exceptions.h"
#include "runtime/string_builder.h"

namespace vmf {

namespace {

const std::map<char16_t, rt::String>& Table() {
  static const std::map<char16_t, rt::String> table = {
      {u' ', PercentEncoding::kSpaceText},      {u'*', PercentEncoding::kStarText}, {u'-', "-"}, {u'.', "."},
      {u'_', PercentEncoding::kUnderscoreText},
  };
  return table;
}

void AppendEscapes(rt::StringBuilder& sb, const std::vector<uint8_t>& bytes) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  for (uint8_t b : bytes) {
    sb.Append(u'%');
    sb.Append(kHex[b >> 4]);
    sb.Append(kHex[b & 15]);
  }
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Two characters as a hexadecimal byte; one of them may be white space around the digits.
uint8_t ParseHexByte(char16_t a, char16_t b) {
  int hi = HexDigit(a), lo = HexDigit(b);
  if (hi >= 0 && lo >= 0) return static_cast<uint8_t>(hi * 16 + lo);
  if (rt::IsWhiteSpace(a) && lo >= 0) return static_cast<uint8_t>(lo);
  if (hi >= 0 && rt::IsWhiteSpace(b)) return static_cast<uint8_t>(hi);
  rt::ThrowFormat("Could not find any recognizable digits.");
}

}  // namespace

rt::String PercentEncoding::EncodeWithCharset(const rt::String& text, const rt::String& charset) {
  const rt::Encoding& encoding = rt::Encoding::Get(charset);
  if (text.IsNull()) rt::ThrowNullReference();
  const auto& table = Table();
  rt::StringBuilder sb;
  const std::u16string_view units = text.View();
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    auto it = table.find(c);
    if (it != table.end()) {
      sb.Append(it->second);
      continue;
    }
    // A surrogate pair is one character: encoding its halves apart would turn it into two
    // replacement characters and lose it.
    const size_t n = rt::IsHighSurrogate(c) && i + 1 < units.size() && rt::IsLowSurrogate(units[i + 1]) ? 2 : 1;
    AppendEscapes(sb, encoding.Encode(units.substr(i, n)));
    i += n - 1;
  }
  return sb.ToString();
}

rt::String PercentEncoding::DecodeWithCharset(const rt::String& text, const rt::String& charset) {
  const rt::Encoding& encoding = rt::Encoding::Get(charset);
  if (text.IsNull()) rt::ThrowNullReference();
  rt::StringBuilder space;
  AppendEscapes(space, encoding.Encode(u" "));
  rt::String s = StringUtil::ReplaceAll(text, kSpaceText, space.ToString());
  std::vector<uint8_t> bytes;
  int32_t n = s.Length();
  for (int32_t i = 0; i < n;) {
    char16_t c = s[i];
    if (c == u'%') {
      if (i + 2 >= n) rt::ThrowArgumentOutOfRange("startIndex");
      bytes.push_back(ParseHexByte(s[i + 1], s[i + 2]));
      i += 3;
    } else {
      std::vector<uint8_t> one = encoding.Encode(std::u16string_view(&c, 1));
      bytes.insert(bytes.end(), one.begin(), one.end());
      i += 1;
    }
  }
  return encoding.Decode(bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace vmf
