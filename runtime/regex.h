// Regular expressions over UTF-16 text (PCRE2's 16-bit library), in the managed runtime's
// syntax as far as the project uses it.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/array.h"
#include "runtime/string.h"

namespace rt {

struct RegexMatch {
  bool success = false;
  int32_t index = -1;
  int32_t length = 0;
  String value;
  Array<String> groups;  // group 0 is the whole match; a group that took no part is null
  String Group(int32_t i) const { return groups[i]; }
};

class Regex {
 public:
  enum Options { None = 0, IgnoreCase = 1, Multiline = 2, Singleline = 16 };
  // A malformed pattern raises the argument failure.
  explicit Regex(const String& pattern, int options = None);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  bool IsMatch(const String& input) const;
  RegexMatch Match(const String& input, int32_t start = 0) const;
  Array<RegexMatch> Matches(const String& input) const;
  // Replacement text may name groups as $1..$9 and ${n}; "$$" is a dollar sign.
  String Replace(const String& input, const String& replacement) const;
  Array<String> Split(const String& input) const;

  static bool IsMatch(const String& input, const String& pattern, int options = None);
  static String Replace(const String& input, const String& pattern, const String& replacement, int options = None);
  // Escapes the metacharacters so the text matches itself.
  static String Escape(const String& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
