#include "native/desktop/desktop_plugin.h"
#include "native/desktop/desktop_rules.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace native::desktop {

namespace {

// The first of the desktop's locale settings that is set, e.g. "en_GB.UTF-8" or "zh-Hant-TW".
std::string DesktopLocaleText() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string s(v);
    if (std::string(name) == "LANGUAGE") s = s.substr(0, s.find(':'));
    if (!s.empty()) return s;
  }
  return std::string();
}

// "en_GB.UTF-8@euro" -> "en-GB"; the C locale counts as English.
std::string LanguageIdentifier() {
  std::string s = DesktopLocaleText();
  s = s.substr(0, s.find_first_of(".@"));
  if (s.empty() || s == "C" || s == "POSIX") return "en";
  for (char& c : s)
    if (c == '_') c = '-';
  return s;
}

std::string CountryFromLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string s(v);
    s = s.substr(0, s.find_first_of(".@"));
    const size_t us = s.find('_');
    return us == std::string::npos ? std::string() : s.substr(us + 1);
  }
  return std::string();
}

std::string ZoneInfoDir() {
  const char* dir = std::getenv("TZDIR");
  return dir && *dir ? std::string(dir) : std::string("/usr/share/zoneinfo");
}

// Zone names are looked up under the zone folder only: no absolute paths, no "..", plain characters.
bool IsSafeZoneName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name[0] == '/') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '+' || c == '/';
    if (!ok) return false;
  }
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = name.find('/', start);
    const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

int64_t ReadBig(const std::vector<unsigned char>& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + i];
  if (bytes == 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
  return static_cast<int64_t>(v);
}

// The UTC offset in seconds at `now` from a compiled zone file; false when the data is not one.
// Counts are unsigned 32-bit, so the lengths made of them (below 2^36) are checked against the
// file without overflow; an offset outside the format's range (-89999 to 93599) is refused.
bool OffsetFromZoneFile(const std::vector<unsigned char>& b, int64_t now, int32_t& offset) {
  auto header = [&](uint64_t at, uint64_t counts[6]) {
    if (at > b.size() || b.size() - at < 44 || b[at] != 'T' || b[at + 1] != 'Z' || b[at + 2] != 'i' ||
        b[at + 3] != 'f')
      return false;
    for (int i = 0; i < 6; ++i) counts[i] = static_cast<uint32_t>(ReadBig(b, at + 20 + 4 * i, 4));
    return true;
  };
  uint64_t c[6];  // isut, isstd, leap, time, type, char
  if (!header(0, c)) return false;
  uint64_t at = 44;
  int timeBytes = 4;
  if (b[4] >= '2') {  // skip the 32-bit block and use the 64-bit one
    at += c[3] * 5 + c[4] * 6 + c[5] + c[2] * 8 + c[1] + c[0];
    if (!header(at, c)) return false;
    at += 44;
    timeBytes = 8;
  }
  const uint64_t timeCount = c[3], typeCount = c[4];
  if (typeCount == 0 || b.size() - at < timeCount * (timeBytes + 1) + typeCount * 6) return false;
  const size_t idxAt = at + timeCount * timeBytes;
  const size_t typesAt = idxAt + timeCount;
  size_t type = 0;
  for (size_t i = 0; i < typeCount; ++i)  // before the first transition: the first standard type
    if (b[typesAt + i * 6 + 4] == 0) {
      type = i;
      break;
    }
  for (size_t i = 0; i < timeCount; ++i) {
    if (ReadBig(b, at + i * timeBytes, timeBytes) > now) break;
    type = b[idxAt + i];
  }
  if (type >= typeCount) return false;
  const int64_t seconds = ReadBig(b, typesAt + type * 6, 4);
  if (seconds < -89999 || seconds > 93599) return false;
  offset = static_cast<int32_t>(seconds);
  return true;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

std::string PreferredLanguage() { return rules::FoldLanguage(LanguageIdentifier()); }

std::string CountryCode() { return CountryFromLocale(); }

std::string TimeZoneName() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string s(tz);
    if (s[0] == ':') s = s.substr(1);
    if (IsSafeZoneName(s)) return s;
  }
  std::ifstream f("/etc/timezone");
  std::string line;
  if (f && std::getline(f, line) && IsSafeZoneName(Trimmed(line))) return Trimmed(line);
  std::error_code ec;
  const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  const size_t at = target.find("zoneinfo/");
  if (!ec && at != std::string::npos && IsSafeZoneName(target.substr(at + 9))) return target.substr(at + 9);
  return "UTC";
}

int32_t TimeZoneOffsetSeconds(const std::string& name) {
  if (!IsSafeZoneName(name)) return 0;
  std::ifstream f(ZoneInfoDir() + "/" + name, std::ios::binary);
  if (!f) return 0;
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  int32_t seconds = 0;
  if (!OffsetFromZoneFile(bytes, static_cast<int64_t>(std::time(nullptr)), seconds)) return 0;
  return seconds;
}

}  // namespace native::desktop
