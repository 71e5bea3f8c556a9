// A one-line parameter text of key/value pairs: tokens separated by blanks, commas, equals signs
// or the ideographic space, keys and values alternating. A token in double quotes may hold
// separators; inside quotes a double quote is escaped with a backslash.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class ParamString {
 public:
  ParamString() = default;
  explicit ParamString(const rt::String& text);

  // One tokenizer step from `position`; returns the next position, or -1 once the text is used up.
  static int32_t NextToken(const rt::String& text, int32_t position, rt::String& token);

  // Keys in the order they first appeared.
  rt::Array<rt::String> Keys() const;
  bool ContainsKey(const rt::String& key) const { return entries_.count(key) != 0; }
  bool IsEmpty() const { return entries_.empty(); }

  // A missing key raises a plain failure without a message; so does an unparsable value in the
  // strict getters. Only GetStringOr tolerates a missing key.
  rt::String GetString(const rt::String& key) const;
  rt::String GetStringOr(const rt::String& key, const rt::String& fallback) const;
  int32_t GetInt(const rt::String& key) const;
  int32_t GetIntOr(const rt::String& key, int32_t fallback) const;
  int64_t GetLong(const rt::String& key) const;
  int64_t GetLongOrZero(const rt::String& key) const;
  float GetFloat(const rt::String& key) const;
  float GetFloatOr(const rt::String& key, float fallback) const;

 private:
  void Set(const rt::String& key, const rt::String& value);

  std::unordered_map<rt::String, rt::String> entries_;
  std::vector<rt::String> order_;
};

}  // namespace vmf
