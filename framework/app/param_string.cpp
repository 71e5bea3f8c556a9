/*
 * Turns a parameter text into a map once, in the constructor, and answers typed lookups from that
 * map afterwards. The constructor calls NextToken twice a round, for a key and its value, and
 * hands the pair to Set. The number getters all fetch through GetString and parse at each call, so
 * a badly formed number shows up only when it is asked for.
 */
#include "framework/app/param_string.h"

#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/string_builder.h"

namespace vmf {

namespace {

bool IsSeparator(char16_t c) { return c == u' ' || c == u',' || c == u'=' || c == u'\u3000'; }

// Applied to every token, in this order; the first undoes the escaped quote.
rt::String Unescape(const rt::String& token) { return token.Replace("\\\"", "\"").Replace("\\\\", "\\"); }

[[noreturn]] void Fail() { throw rt::Exception(); }

}  // namespace

// For a=1, b="x y" the steps give a, 1, b and x y: the separator that ends a token is consumed
// with it, the blank after the comma is skipped as leading, and the closing quote uses up the
// text, so the last step returns -1.
int32_t ParamString::NextToken(const rt::String& text, int32_t pos, rt::String& token) {
  rt::StringBuilder sb;
  bool quoted = false;
  const int32_t length = text.Length();
  while (pos >= 0 && pos < length) {
    const char16_t c = text[pos];
    if (sb.Length() == 0 && IsSeparator(c)) {
      ++pos;  // leading separators are skipped, also right after an opening quote
    } else if (sb.Length() == 0 && c == u'"') {
      quoted = true;
      ++pos;
    } else if (quoted && c == u'"' && text[pos - 1] != u'\\') {
      ++pos;
      break;
    } else if (!quoted && IsSeparator(c)) {
      ++pos;
      break;
    } else {
      // An escaped quote is collected together with its backslash; Unescape drops the backslash
      // afterwards.
      sb.Append(c);
      ++pos;
    }
  }
  token = Unescape(sb.ToString());
  return pos >= 0 && pos < length ? pos : -1;
}

ParamString::ParamString(const rt::String& text) {
  int32_t pos = 0;
  for (;;) {
    rt::String key, value;
    pos = NextToken(text, pos, key);
    // A key at the very end gets an empty value, because a step from -1 reads nothing and returns
    // -1 again.
    pos = NextToken(text, pos, value);
    Set(key, value);
    if (pos < 0) break;
  }
}

void ParamString::Set(const rt::String& key, const rt::String& value) {
  // A repeated key takes the last value but keeps its first place in order_: a=1,b=2,a=3 lists a,
  // b and reads a as 3.
  auto [it, inserted] = entries_.insert_or_assign(key, value);
  if (inserted) order_.push_back(key);
}

rt::Array<rt::String> ParamString::Keys() const { return rt::Array<rt::String>::FromVector(order_); }

rt::String ParamString::GetString(const rt::String& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) Fail();
  return it->second;
}

rt::String ParamString::GetStringOr(const rt::String& key, const rt::String& fallback) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? fallback : it->second;
}

int32_t ParamString::GetInt(const rt::String& key) const {
  int32_t v;
  if (!rt::TryParseInt32(GetString(key), v)) Fail();
  return v;
}

int32_t ParamString::GetIntOr(const rt::String& key, int32_t fallback) const {
  int32_t v;
  return rt::TryParseInt32(GetString(key), v) ? v : fallback;
}

int64_t ParamString::GetLong(const rt::String& key) const {
  int64_t v;
  if (!rt::TryParseInt64(GetString(key), v)) Fail();
  return v;
}

int64_t ParamString::GetLongOrZero(const rt::String& key) const {
  int64_t v;
  return rt::TryParseInt64(GetString(key), v) ? v : 0;
}

float ParamString::GetFloat(const rt::String& key) const {
  float v;
  if (!rt::TryParseFloat(GetString(key), v)) Fail();
  return v;
}

float ParamString::GetFloatOr(const rt::String& key, float fallback) const {
  float v;
  return rt::TryParseFloat(GetString(key), v) ? v : fallback;
}

}  // namespace vmf
