// Compiles a pattern with PCRE2 and uses it to match, replace and split text. The constructor
// builds up to two compiled forms, and Match picks one per call from the input and start position.
// Matches repeats Match from where the last hit ended; Replace and Split walk that list and copy
// the text between hits. Offsets count UTF-16 units in both forms, so they index the input
// directly. The width macro must precede pcre2.h, which chooses its 16-bit functions by it.
#define PCRE2_CODE_UNIT_WIDTH 16
#include "runtime/regex.h"

#include <pcre2.h>

#include <vector>

#include "runtime/exceptions.h"
#include "runtime/throw.h"
#include "runtime/string_builder.h"

namespace rt {

// Two compiled forms: over characters (UTF-16 decoded, for valid text) and over code units (for
// text with a lone surrogate, which the character form must never see: matching invalid UTF
// without its check is undefined, and a lone high surrogate could pair with the unit after it).
struct Regex::Impl {
  pcre2_code* code = nullptr;   // characters; null when the pattern itself is not valid UTF-16
  pcre2_code* units = nullptr;  // code units
  ~Impl() {
    if (code) pcre2_code_free(code);
    if (units) pcre2_code_free(units);
  }
};

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// True when the text is valid UTF-16 and `start` does not fall inside a pair.
bool WholeCharacters(std::u16string_view v, size_t start) {
  // A start between the halves of a pair is refused, since PCRE2's character form needs an offset
  // at a character's first unit. With a single pair as the text, starts 0 and 2 pass and 1 fails.
  if (start > 0 && start < v.size() && IsLow(v[start]) && IsHigh(v[start - 1])) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (IsHigh(v[i])) {
      if (i + 1 >= v.size() || !IsLow(v[i + 1])) return false;
      ++i;
    } else if (IsLow(v[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

Regex::Regex(const String& pattern, int options) : impl_(std::make_unique<Impl>()) {
  if (pattern.IsNull()) ThrowArgumentNull("pattern");
  // UCP: \w, \d and \s are Unicode classes, as in the managed runtime.
  uint32_t flags = PCRE2_UCP;
  if (options & IgnoreCase) flags |= PCRE2_CASELESS;
  if (options & Multiline) flags |= PCRE2_MULTILINE;
  if (options & Singleline) flags |= PCRE2_DOTALL;
  int err = 0;
  PCRE2_SIZE off = 0;
  const auto p = reinterpret_cast<PCRE2_SPTR>(pattern.View().data());
  // The unit form first: it accepts every pattern the character form does, and patterns with
  // lone surrogates too, so its error is the one to report.
  impl_->units = pcre2_compile(p, pattern.View().size(), flags, &err, &off, nullptr);
  if (impl_->units) {
    int utfErr = 0;
    // A failure here is not an error: code stays null and Match uses the unit form alone.
    impl_->code = pcre2_compile(p, pattern.View().size(), flags | PCRE2_UTF, &utfErr, &off, nullptr);
  }
  if (!impl_->units) {
    PCRE2_UCHAR16 msg[256];
    pcre2_get_error_message(err, msg, 256);
    throw ArgumentException(String("Invalid pattern '") + pattern + "': " + String(reinterpret_cast<const char16_t*>(msg)));
  }
}

Regex::~Regex() = default;

RegexMatch Regex::Match(const String& input, int32_t start) const {
  if (input.IsNull()) ThrowArgumentNull("input");
  if (start < 0 || start > input.Length()) ThrowArgumentOutOfRange("startat");
  RegexMatch m;
  std::u16string_view v = input.View();
  // The whole text is checked, even before start, because a lookbehind can read there. In the unit
  // form "." takes one half of a pair.
  pcre2_code* code = impl_->code && WholeCharacters(v, static_cast<size_t>(start)) ? impl_->code : impl_->units;
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(v.data()), v.size(), static_cast<PCRE2_SIZE>(start), 0, md,
                       nullptr);
  if (rc > 0) {
    uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    m.success = true;
    m.index = static_cast<int32_t>(ov[0]);
    m.length = static_cast<int32_t>(ov[1] - ov[0]);
    m.value = String(v.substr(ov[0], ov[1] - ov[0]));
    m.groups = Array<String>(static_cast<int32_t>(groups + 1));
    // rc is one more than the highest group that took part. For (a)|(b) on "a" it is 2, so the
    // first test leaves group 2 null; on "b" it is 3, and PCRE2_UNSET leaves group 1 null.
    for (uint32_t g = 0; g <= groups; ++g) {
      if (static_cast<int>(g) < rc && ov[2 * g] != PCRE2_UNSET)
        m.groups[static_cast<int32_t>(g)] = String(v.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
    }
  } else {
    // Without a match there is not even a group 0, so callers must test success before asking for
    // a group.
    m.groups = Array<String>(0);
    m.value = String::Empty();
  }
  pcre2_match_data_free(md);
  return m;
}

bool Regex::IsMatch(const String& input) const { return Match(input).success; }

Array<RegexMatch> Regex::Matches(const String& input) const {
  std::vector<RegexMatch> all;
  int32_t pos = 0;
  const int32_t n = input.Length();
  while (pos <= n) {
    RegexMatch m = Match(input, pos);
    if (!m.success) break;
    all.push_back(m);
    // An empty hit moves on by one unit, or the loop would find it again for ever. a* on "baa"
    // hits empty at 0, "aa" at 1 and empty at 3; pos 4 then ends the loop.
    pos = m.length == 0 ? m.index + 1 : m.index + m.length;
  }
  return Array<RegexMatch>::FromVector(all);
}

static void AppendReplacement(StringBuilder& out, const String& rep, const RegexMatch& m) {
  std::u16string_view r = rep.View();
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i] == '$' && i + 1 < r.size()) {
      if (r[i + 1] == '$') {
        out.Append(u'$');
        ++i;
        continue;
      }
      size_t j = i + 1;
      bool braced = r[j] == '{';
      if (braced) ++j;
      size_t k = j;
      int num = 0;
      while (k < r.size() && r[k] >= '0' && r[k] <= '9') num = num * 10 + (r[k++] - '0');
      // A reference needs digits, a closing brace if it opened with one, and an existing group.
      // With two groups Length() is 3, so "$7" fails the test and is copied as it stands.
      if (k > j && (!braced || (k < r.size() && r[k] == '}')) && num < m.groups.Length()) {
        out.Append(m.groups[num].IsNull() ? String::Empty() : m.groups[num]);
        // The loop's ++i follows, so i stops on the last unit used: 3 for "${1}", 1 for "$1".
        i = braced ? k : k - 1;
        continue;
      }
    }
    out.Append(r[i]);
  }
}

String Regex::Replace(const String& input, const String& replacement) const {
  if (replacement.IsNull()) ThrowArgumentNull("replacement");
  Array<RegexMatch> ms = Matches(input);
  if (ms.Length() == 0) return input;
  StringBuilder out;
  int32_t last = 0;
  for (const RegexMatch& m : ms) {
    out.Append(input.Substring(last, m.index - last));
    AppendReplacement(out, replacement, m);
    last = m.index + m.length;
  }
  out.Append(input.Substring(last));
  return out.ToString();
}

// Captured groups go between the pieces: "(,)" on "a,b" gives "a", ",", "b". Without a hit the
// whole input is the one element.
Array<String> Regex::Split(const String& input) const {
  Array<RegexMatch> ms = Matches(input);
  std::vector<String> parts;
  int32_t last = 0;
  for (const RegexMatch& m : ms) {
    parts.push_back(input.Substring(last, m.index - last));
    for (int32_t g = 1; g < m.groups.Length(); ++g)
      if (!m.groups[g].IsNull()) parts.push_back(m.groups[g]);
    last = m.index + m.length;
  }
  parts.push_back(input.Substring(last));
  return Array<String>::FromVector(parts);
}

bool Regex::IsMatch(const String& input, const String& pattern, int options) {
  return Regex(pattern, options).IsMatch(input);
}

String Regex::Replace(const String& input, const String& pattern, const String& replacement, int options) {
  return Regex(pattern, options).Replace(input, replacement);
}

String Regex::Escape(const String& text) {
  StringBuilder out;
  for (char16_t c : text.Units()) {
    switch (c) {
      case '\\': case '*': case '+': case '?': case '|': case '{': case '[': case '(': case ')':
      case '^': case '$': case '.': case '#': case ' ':
        // PCRE2 reads a backslash before punctuation or a space as that character itself, so "a.b"
        // becomes "a\.b".
        out.Append(u'\\').Append(c);
        break;
      case '\t': out.Append(u"\\t"); break;
      case '\n': out.Append(u"\\n"); break;
      case '\r': out.Append(u"\\r"); break;
      case '\f': out.Append(u"\\f"); break;
      default: out.Append(c);
    }
  }
  return out.ToString();
}

}  // namespace rt
