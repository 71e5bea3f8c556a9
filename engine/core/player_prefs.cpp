#include "engine/core/player_prefs.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <variant>

#include "runtime/error_log.h"

namespace engine {

namespace {

using Value = std::variant<int32_t, float, rt::String>;

struct Store {
  std::mutex mu;
  std::string path;
  bool loaded = false;
  std::map<rt::String, Value> values;
};

Store& S() {
  static Store s;
  return s;
}

constexpr char kMagic[8] = {'V', 'M', 'F', 'P', 'R', 'E', 'F', '1'};

void PutU32(std::string& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
bool GetU32(const std::string& in, size_t& pos, uint32_t& v) {
  if (pos + 4 > in.size()) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(in[pos + i]);
  pos += 4;
  return true;
}
void PutText(std::string& out, const rt::String& s) {
  std::string u = s.ToUtf8();
  PutU32(out, static_cast<uint32_t>(u.size()));
  out += u;
}
bool GetText(const std::string& in, size_t& pos, rt::String& s) {
  uint32_t n;
  if (!GetU32(in, pos, n) || pos + n > in.size()) return false;
  s = rt::String::FromUtf8(std::string_view(in).substr(pos, n));
  pos += n;
  return true;
}

bool Parse(const std::string& in, std::map<rt::String, Value>& out) {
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
  return pos == in.size();
}

// Loads the file once per path. A corrupt file is moved aside (kept, never overwritten).
void EnsureLoaded(Store& s) {
  if (s.loaded) return;
  s.loaded = true;
  if (s.path.empty()) return;
  std::ifstream f(s.path, std::ios::binary);
  if (!f) return;
  std::stringstream buf;
  buf << f.rdbuf();
  std::map<rt::String, Value> values;
  if (Parse(buf.str(), values)) {
    s.values = std::move(values);
    return;
  }
  std::error_code ec;
  std::string aside = s.path + ".corrupt";
  std::filesystem::rename(s.path, aside, ec);
  rt::ErrorLog(rt::String::FromUtf8("preferences: " + s.path + " is corrupt; kept as " + aside + ", starting empty"));
}

template <class T>
T Get(const rt::String& key, T dflt) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return dflt;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return dflt;  // stored under another type
}

void Set(const rt::String& key, Value v) {
  if (key.IsNull()) return;
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  s.values[key] = std::move(v);
}

}  // namespace

int32_t PlayerPrefs::GetInt(const rt::String& key, int32_t d) { return Get<int32_t>(key, d); }
float PlayerPrefs::GetFloat(const rt::String& key, float d) { return Get<float>(key, d); }
rt::String PlayerPrefs::GetString(const rt::String& key, const rt::String& d) { return Get<rt::String>(key, d); }
void PlayerPrefs::SetInt(const rt::String& key, int32_t v) { Set(key, v); }
void PlayerPrefs::SetFloat(const rt::String& key, float v) { Set(key, v); }
void PlayerPrefs::SetString(const rt::String& key, const rt::String& v) {
  Set(key, v.IsNull() ? rt::String::Empty() : v);
}

bool PlayerPrefs::HasKey(const rt::String& key) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  return s.values.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const rt::String& key) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  s.values.erase(key);
}

void PlayerPrefs::DeleteAll() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  s.values.clear();
}

bool PlayerPrefs::Save() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  EnsureLoaded(s);
  if (s.path.empty()) return true;  // memory only
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, static_cast<uint32_t>(s.values.size()));
  for (const auto& [key, v] : s.values) {
    if (auto* i = std::get_if<int32_t>(&v)) {
      out.push_back('i');
      PutText(out, key);
      PutU32(out, static_cast<uint32_t>(*i));
    } else if (auto* f = std::get_if<float>(&v)) {
      out.push_back('f');
      PutText(out, key);
      uint32_t bits;
      std::memcpy(&bits, f, 4);
      PutU32(out, bits);
    } else {
      out.push_back('s');
      PutText(out, key);
      PutText(out, std::get<rt::String>(v));
    }
  }
  std::error_code ec;
  std::filesystem::path target(s.path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string tmp = s.path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(out.data(), static_cast<std::streamsize>(out.size())) || !f.flush()) {
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

void PlayerPrefs::SetFilePath(const std::string& path) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.path = path;
  s.values.clear();
  s.loaded = false;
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
  s.loaded = true;
}

}  // namespace engine
