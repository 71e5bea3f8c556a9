#include "framework/base/bridge_text.h"

#include <vector>

#include "runtime/string_builder.h"
#include "runtime/throw.h"

namespace vmf {

bool BridgeText::IsEscaped(char16_t c) {
  for (const char16_t* p = kEscapeSet; *p; ++p)
    if (*p == c) return true;
  return false;
}

rt::String BridgeText::Quote(const rt::String& text) {
  if (text.IsNull()) return rt::String::Empty();
  rt::StringBuilder b;
  b.Append(kQuote);
  for (int32_t i = 0; i < text.Length(); ++i) {
    char16_t c = text[i];
    if (IsEscaped(c)) b.Append(kEscape);
    b.Append(c);
  }
  b.Append(kQuote);
  return b.ToString();
}

rt::String BridgeText::Unquote(const rt::String& text) {
  if (text.IsNull()) rt::ThrowNullReference();
  if (text.Length() == 0) return nullptr;
  rt::StringBuilder b;
  const int32_t end = text.Length() - 1;
  for (int32_t i = 1; i < end; ++i) {
    char16_t c = text[i];
    if (IsEscaped(c)) {
      if (i + 1 < end) b.Append(text[++i]);
      continue;
    }
    b.Append(c);
  }
  return b.ToString();
}

rt::Array<rt::String> BridgeText::SplitEscaped(const rt::String& text, char16_t separator) {
  if (text.IsNull()) rt::ThrowNullReference();
  std::vector<rt::String> parts;
  rt::StringBuilder part;
  for (int32_t i = 0; i < text.Length(); ++i) {
    char16_t c = text[i];
    if (c == kEscape && i + 1 < text.Length()) {
      part.Append(c);
      part.Append(text[++i]);
    } else if (c == separator) {
      parts.push_back(part.ToString());
      part.Clear();
    } else {
      part.Append(c);
    }
  }
  parts.push_back(part.ToString());
  return rt::Array<rt::String>::FromVector(parts);
}

namespace {

template <class T, class F>
rt::String Join(const rt::Array<T>& list, const char* separator, F inner) {
  if (list.IsNull()) return nullptr;
  rt::StringBuilder b;
  for (int32_t i = 0; i < list.Length(); ++i) {
    if (i > 0) b.Append(separator);
    rt::String s = inner(list[i]);
    if (!s.IsNull()) b.Append(s);
  }
  return b.ToString();
}

template <class T, class F>
rt::Array<T> Parse(const rt::String& text, char16_t separator, F inner) {
  if (text.IsNull()) return nullptr;
  auto parts = BridgeText::SplitEscaped(text, separator);
  rt::Array<T> out(parts.Length());
  for (int32_t i = 0; i < parts.Length(); ++i) out[i] = inner(parts[i]);
  return out;
}

}  // namespace

rt::String BridgeText::JoinList(const rt::Array<rt::String>& list) { return Join(list, ",", Quote); }

rt::String BridgeText::JoinList2(const rt::Array<rt::Array<rt::String>>& lists) { return Join(lists, "&", JoinList); }

rt::String BridgeText::JoinList3(const rt::Array<rt::Array<rt::Array<rt::String>>>& lists) {
  return Join(lists, "@", JoinList2);
}

rt::Array<rt::String> BridgeText::ParseList(const rt::String& text) { return Parse<rt::String>(text, u',', Unquote); }

rt::Array<rt::Array<rt::String>> BridgeText::ParseList2(const rt::String& text) {
  return Parse<rt::Array<rt::String>>(text, u'&', ParseList);
}

rt::Array<rt::Array<rt::Array<rt::String>>> BridgeText::ParseList3(const rt::String& text) {
  return Parse<rt::Array<rt::Array<rt::String>>>(text, u'@', ParseList2);
}

}  // namespace vmf
