/*
 * Holds preferences as typed values in one map in memory, read from a JSON file on first use and
 * written back only by Save. Code that touches the values takes the store's mutex, calls
 * EnsureLoaded, then uses the map. Changes raise a revision number that can be read without the
 * mutex. SetFilePath drops what is in memory so that the next access loads the new file, and
 * ImportLegacyFile merges in entries from an older binary form.
 */
#include "engine/core/player_prefs.h"

#include "engine/core/corrupt_copy.h"
#include "engine/core/files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <variant>

#include "runtime/error_log.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

using Value = std::variant<int32_t, float, rt::String>;

// loaded means that a load was tried for path, not that it succeeded. Apart from revision, the
// fields are used only with mu held.
struct Store {
  std::mutex mu;
  std::string path;
  bool loaded = false;
  std::map<rt::String, Value> values;
  std::atomic<uint64_t> revision{0};
  // After any change of the values (a load too), under the lock.
  void Changed() { revision.fetch_add(1, std::memory_order_release); }
};

Store& S() {
  static Store s;
  return s;
}

// The landed binary form, read once to carry old preferences over.
constexpr char kMagic[8] = {'V', 'M', 'F', 'P', 'R', 'E', 'F', '1'};

// Most significant byte first: 00 00 01 02 gives 258. On a short input pos stays where it was.
bool GetU32(const std::string& in, size_t& pos, uint32_t& v) {
  if (pos + 4 > in.size()) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(in[pos + i]);
  pos += 4;
  return true;
}
// A text is its length in bytes as four bytes, then that many bytes of UTF-8.
bool GetText(const std::string& in, size_t& pos, rt::String& s) {
  uint32_t n;
  if (!GetU32(in, pos, n) || pos + n > in.size()) return false;
  s = rt::String::FromUtf8(std::string_view(in).substr(pos, n));
  pos += n;
  return true;
}

// After the magic come a count and the entries, each a type letter, a key and a value. A failure
// can leave some entries in out, so the caller passes a map it can throw away.
bool ParseBinary(const std::string& in, std::map<rt::String, Value>& out) {
  if (in.size() < sizeof kMagic || in.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) return false;
  size_t pos = sizeof kMagic;
  uint32_t count;
  if (!GetU32(in, pos, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (pos >= in.size()) return false;
    char type = in[pos++];
    rt::String key;
    if (!GetText(in, pos, key)) return false;
    uint32_t bits;
    rt::String text;
    switch (type) {
      case 'i':
        if (!GetU32(in, pos, bits)) return false;
        out[key] = static_cast<int32_t>(bits);
        break;
      case 'f': {
        if (!GetU32(in, pos, bits)) return false;
        float f;
        // The four bytes are the float's bit pattern, so they are copied and not converted as a
        // number.
        std::memcpy(&f, &bits, 4);
        out[key] = f;
        break;
      }
      case 's':
        if (!GetText(in, pos, text)) return false;
        out[key] = text;
        break;
      default:
        return false;
    }
  }
  // Bytes left after the last entry make the whole input invalid.
  return pos == in.size();
}

// The file: a JSON object with one member per value type, each an object of key -> value.
//   {"int": {"n": -5}, "float": {"f": 1.25}, "string": {"s": "text"}}
// Floats that JSON numbers cannot hold are the texts "NaN", "Infinity" and "-Infinity".
constexpr const char* kSections[] = {"int", "float", "string"};

void PutJsonText(std::string& out, const rt::String& s) {
  out.push_back('"');
  for (int32_t i = 0; i < s.Length(); ++i) {
    const char16_t c = s[i];
    // A high surrogate followed by a low one is a single character: both units are converted
    // together and the loop skips the second.
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < s.Length() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
    char esc[8];
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF && !pair)) {
      std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned>(c));
      out += esc;  // control characters and lone surrogates, which UTF-8 cannot carry
    } else {
      out += s.Substring(i, pair ? 2 : 1).ToUtf8();
      if (pair) ++i;
    }
  }
  out.push_back('"');
}

std::string FloatText(float f) {
  if (std::isnan(f)) return "\"NaN\"";
  if (std::isinf(f)) return f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  char buf[32];
  // 0.1f, for example, is written as 0.100000001.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));  // enough digits to read back exactly
  return buf;
}

std::string ToJson(const std::map<rt::String, Value>& values) {
  std::string out = "{\n";
  for (size_t section = 0; section < 3; ++section) {
    out += std::string("  \"") + kSections[section] + "\": {";
    bool first = true;
    for (const auto& [key, v] : values) {
      // The section number is the position of the type in Value: int32_t 0, float 1, text 2. Value
      // and kSections must keep the same order.
      if (v.index() != section) continue;
      out += first ? "\n    " : ",\n    ";
      first = false;
      PutJsonText(out, key);
      out += ": ";
      if (auto* i = std::get_if<int32_t>(&v)) out += std::to_string(*i);
      if (auto* f = std::get_if<float>(&v)) out += FloatText(*f);
      if (auto* t = std::get_if<rt::String>(&v)) PutJsonText(out, *t);
    }
    // A section without entries closes on its own line as {}.
    out += first ? "}" : "\n  }";
    out += section < 2 ? ",\n" : "\n";
  }
  return out + "}\n";
}

// A reader for exactly the shape above; anything else fails.
class JsonReader {
 public:
  // Keeps a reference, so the string must outlive the reader.
  explicit JsonReader(const std::string& in) : in_(in) {}

  // Sections may come in any order, be absent or repeat. They share one map, so for a key met
  // twice the later value wins, even across types. A trailing comma fails, since a quote must
  // follow it. After a failure out may hold part of the entries.
  bool Read(std::map<rt::String, Value>& out) {
    if (!Take('{')) return false;
    if (Peek('}')) return Take('}') && End();
    do {
      rt::String name;
      if (!Text(name) || !Take(':') || !Take('{')) return false;
      int section = -1;
      for (int k = 0; k < 3; ++k)
        if (name == kSections[k]) section = k;
      if (section < 0) return false;
      if (!Peek('}')) {
        do {
          rt::String key;
          if (!Text(key) || !Take(':') || !ValueOf(section, key, out)) return false;
        } while (Take(','));
      }
      if (!Take('}')) return false;
    } while (Take(','));
    return Take('}') && End();
  }

 private:
  void Space() {
    while (pos_ < in_.size() && (in_[pos_] == ' ' || in_[pos_] == '\n' || in_[pos_] == '\r' || in_[pos_] == '\t'))
      ++pos_;
  }
  bool Peek(char c) {
    Space();
    return pos_ < in_.size() && in_[pos_] == c;
  }
  // Skips blanks, then moves past c only if it is there, so a failed Take also serves as a test
  // for what comes next.
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++pos_;
    return true;
  }
  bool End() {
    Space();
    return pos_ == in_.size();
  }
  // Takes exactly four digits in either case: 00e9 gives 233.
  bool Hex4(uint32_t& v) {
    if (pos_ + 4 > in_.size()) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = in_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<uint32_t>(c - 'A' + 10);
      else
        return false;
    }
    return true;
  }
  bool Text(rt::String& out) {
    if (!Take('"')) return false;
    std::u16string units;
    std::string run;  // UTF-8 bytes not yet converted
    auto flush = [&] {
      if (run.empty()) return;
      rt::String part = rt::String::FromUtf8(run);
      for (int32_t i = 0; i < part.Length(); ++i) units.push_back(part[i]);
      run.clear();
    };
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      if (c == '"') {
        flush();
        out = rt::String(units);
        return true;
      }
      // The cast matters where char is signed: UTF-8 bytes from 0x80 up would count as negative
      // and be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        run.push_back(c);
        continue;
      }
      if (pos_ >= in_.size()) return false;
      const char e = in_[pos_++];
      const char* simple = "\"\\/bfnrt";
      const char* mapped = "\"\\/\b\f\n\r\t";
      // The two strings pair up by position: n is at index 5 in both. strchr also finds the
      // terminating zero, so e is tested to refuse a zero byte after the backslash.
      if (const char* at = std::strchr(simple, e); at && e) {
        run.push_back(mapped[at - simple]);
      } else if (e == 'u') {
        uint32_t v;
        if (!Hex4(v)) return false;
        // The bytes gathered so far stand before this unit, so they are converted first to keep
        // the order.
        flush();
        units.push_back(static_cast<char16_t>(v));
      } else {
        return false;
      }
    }
    return false;
  }
  bool ValueOf(int section, const rt::String& key, std::map<rt::String, Value>& out) {
    Space();
    if (section == 2) {
      rt::String t;
      if (!Text(t)) return false;
      out[key] = t;
      return true;
    }
    // Accepts just the three texts that FloatText writes; any other quoted float fails the file.
    if (section == 1 && Peek('"')) {
      rt::String t;
      if (!Text(t)) return false;
      if (t == "NaN")
        out[key] = std::numeric_limits<float>::quiet_NaN();
      else if (t == "Infinity")
        out[key] = std::numeric_limits<float>::infinity();
      else if (t == "-Infinity")
        out[key] = -std::numeric_limits<float>::infinity();
      else
        return false;
      return true;
    }
    // Collects a run of number characters and leaves the judgement to strtoll or strtof, which
    // must consume all of it: 1.5 in the int section stops at the dot and fails. The extra test
    // for zero is needed because strchr matches a zero byte too.
    const size_t from = pos_;
    while (pos_ < in_.size() && std::strchr("+-.0123456789eE", in_[pos_]) && in_[pos_]) ++pos_;
    const std::string number = in_.substr(from, pos_ - from);
    if (number.empty()) return false;
    char* end = nullptr;
    errno = 0;
    if (section == 0) {
      const long long v = std::strtoll(number.c_str(), &end, 10);
      // ERANGE catches what long long cannot hold and the bounds catch the rest: 2147483648 fails.
      if (*end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
      out[key] = static_cast<int32_t>(v);
    } else {
      const float v = std::strtof(number.c_str(), &end);
      // Infinity here means the number was too large for a float, such as 1e39; a stored infinity
      // is a text.
      if (*end || std::isinf(v)) return false;
      out[key] = v;
    }
    return true;
  }

  const std::string& in_;
  size_t pos_ = 0;
};

// A preferences file holds a few hundred keys; 16 MiB is far beyond any the game writes.
constexpr int64_t kMaxPrefsBytes = int64_t{16} << 20;

// Decides what EnsureLoaded does with the file: Missing starts empty without a message, Refused
// leaves the file in place, and TooLarge is handled like a corrupt one and moved aside.
enum class Read { Missing, Ok, Refused, TooLarge };

// Through the engine's one whole-file reader: a FIFO or a device named prefs.json is refused at
// once instead of hanging the start or filling memory.
Read ReadFile(const std::string& path, std::string& out, std::string& why) {
  try {
    const auto bytes = Files::ReadWhole(path, kMaxPrefsBytes);
    if (!bytes) return Read::Missing;
    out.assign(bytes->begin(), bytes->end());
    return Read::Ok;
  } catch (const rt::Exception& e) {
    why = e.Message().ToUtf8();
    // The size is asked for separately to tell a file over the limit from other failures.
    int64_t size = Files::Size(path);
    return size > kMaxPrefsBytes ? Read::TooLarge : Read::Refused;
  }
}

// Loads the file once per path. A corrupt file is moved aside (kept, never overwritten).
void EnsureLoaded(Store& s) {
  if (s.loaded) return;
  // Set before reading, so a missing or unreadable file is tried once and not at every access. The
  // caller holds the mutex.
  s.loaded = true;
  s.Changed();
  if (s.path.empty()) return;
  std::string text, why;
  const Read read = ReadFile(s.path, text, why);
  if (read == Read::Missing) return;
  if (read == Read::Refused) {
    // Not ours to move or replace: the store starts empty and a save refuses the target.
    rt::ErrorLog(rt::String::FromUtf8("preferences: " + why + "; starting empty"));
    return;
  }
  // Parsed into a map of its own, so a file that fails half way leaves nothing in the store.
  std::map<rt::String, Value> values;
  if (read == Read::Ok && JsonReader(text).Read(values)) {
    s.values = std::move(values);
    return;
  }
  const std::string aside = KeepCorruptCopy(s.path);
  rt::ErrorLog(rt::String::FromUtf8("preferences: " + s.path + " is corrupt; " +
                                    (aside.empty() ? "cannot move it aside" : "kept as " + aside) + ", starting empty"));
}

template <class T>
T Get(const rt::String& key, T dflt) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return dflt;
  // No conversion between types: a key stored with SetInt and read with GetFloat gives the
  // default.
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return dflt;  // stored under another type
}

void Set(const rt::String& key, Value v) {
  if (key.IsNull()) return;
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  // Replaces a value of another type as well, so SetFloat on an int key moves it to the float
  // section at the next save.
  s.values[key] = std::move(v);
  s.Changed();
}

}  // namespace

int32_t PlayerPrefs::GetInt(const rt::String& key, int32_t d) { return Get<int32_t>(key, d); }
float PlayerPrefs::GetFloat(const rt::String& key, float d) { return Get<float>(key, d); }
rt::String PlayerPrefs::GetString(const rt::String& key, const rt::String& d) { return Get<rt::String>(key, d); }
void PlayerPrefs::SetInt(const rt::String& key, int32_t v) { Set(key, v); }
void PlayerPrefs::SetFloat(const rt::String& key, float v) { Set(key, v); }
void PlayerPrefs::SetString(const rt::String& key, const rt::String& v) {
  // A null text is stored as an empty one, so the key exists afterwards.
  Set(key, v.IsNull() ? rt::String::Empty() : v);
}

bool PlayerPrefs::HasKey(const rt::String& key) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  // True for a value of any type, even where a typed getter would return its default.
  return s.values.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const rt::String& key) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  s.values.erase(key);
  s.Changed();
}

void PlayerPrefs::DeleteAll() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  s.values.clear();
  s.Changed();
}

bool PlayerPrefs::Save() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  // Needed even when nothing was read before: saving an unloaded store would replace the file's
  // entries with an empty set.
  EnsureLoaded(s);
  if (s.path.empty()) return true;  // memory only
  const std::string out = ToJson(s.values);
  std::error_code ec;
  std::filesystem::path target(s.path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  try {
    // Owner-only: the file holds the install's account token.
    Files::WriteAllBytes(s.path, rt::ByteArray::FromRange(out.begin(), out.end()), 0600);
  } catch (const rt::Exception&) {
    return false;  // the previous file stays whole
  }
  return true;
}

bool PlayerPrefs::ImportLegacyFile(const std::string& path) {
  std::string bytes, why;
  std::map<rt::String, Value> values;
  // Read and parsed before the mutex is taken; on any failure here the store is left untouched.
  if (ReadFile(path, bytes, why) != Read::Ok || !ParseBinary(bytes, values)) return false;
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  // emplace leaves an existing key alone, so current preferences win over imported ones. The file
  // changes only at the next Save.
  for (auto& [key, v] : values) s.values.emplace(key, std::move(v));
  s.Changed();
  return true;
}

void PlayerPrefs::SetFilePath(const std::string& path) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.path = path;
  // Changes not yet saved are lost here. Nothing is read until the next access, and with an empty
  // path the store lives in memory only.
  s.values.clear();
  s.loaded = false;
  s.Changed();
}

std::string PlayerPrefs::FilePath() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.path;
}

void PlayerPrefs::ResetForTests() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.values.clear();
  // Marked as loaded so that the file is not read and the store stays empty. The path is kept, so
  // a later Save still writes there.
  s.loaded = true;
  s.Changed();
}

// Lets a caller see whether values it read earlier may be out of date. The number can also rise
// without a difference, as when an absent key is deleted, and the first access after SetFilePath
// raises it too.
uint64_t PlayerPrefs::Revision() { return S().revision.load(std::memory_order_acquire); }

}  // namespace engine
