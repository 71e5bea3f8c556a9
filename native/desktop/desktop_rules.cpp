/*
 * Turns raw screen, battery, date, version and share values into the numbers and addresses the
 * plugin answers with. The functions keep no state between calls and report bad input through
 * plain values such as 0 or an empty string, not through exceptions of their own. Two pairs pass
 * data on: ParseHttpDate hands its calendar date to DaysFromCivil, and the target read by
 * ParseShareTarget is what ShareTargetAddress fills in and escapes.
 */
#include "native/desktop/desktop_rules.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "native/desktop/desktop_texts.h"

namespace native::rules {

namespace {
// Converting NaN or a value of -1 or lower to unsigned is undefined in C++, so these become 0
// first. NaN needs its own test because it fails every comparison.
uint32_t Truncated(float v) { return v <= 0 || std::isnan(v) ? 0u : static_cast<uint32_t>(v); }

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days. For 1970-01-01 the year is 1969, era 4, and the day
  // within the era 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}
}  // namespace

int32_t PackSafeArea(float top, float left, float bottom, float right, bool byOrientation, bool landscapeLeft,
                     bool landscapeRight) {
  // Truncation comes before the zero tests below, so an inset of 0.9 already counts as none.
  uint32_t t = Truncated(top), l = Truncated(left), b = Truncated(bottom), r = Truncated(right);
  if (byOrientation) {
    if (l != 0 && landscapeLeft) l = 0;
    if (r != 0 && landscapeRight) r = 0;
  }
  // An inset keeps to its own byte while it is below 256. Top 47 and bottom 34 alone give 47 *
  // 65536 + 34 = 3080226; a left inset of 128 sets the sign bit.
  return static_cast<int32_t>(b | t << 16 | r << 8 | l << 24);
}

int32_t BatteryStatus(int32_t systemState) {
  switch (systemState) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 5;
    default: return 1;
  }
}

int32_t BatteryLevel(float level) {
  const float p = level * 100;
  // Written as a negation so that NaN gives 0 too, along with negative levels.
  if (!(p > 0)) return 0;
  return p >= 100 ? 100 : static_cast<int32_t>(p);
}

int32_t StatusBarPixels(float width, float height, float scale) {
  // Taking the smaller side gives the same answer when width and height swap on rotation: 375 by
  // 44 at scale 3 is 132.
  return static_cast<int32_t>((width < height ? width : height) * scale);
}

int32_t UsableHeight(int32_t heightPt, int32_t statusBarPx, float scale) {
  // The bar arrives in pixels and the height in points, hence the division: 812 with a bar of 132
  // at scale 3 leaves 768. A scale of 0 or less counts as 1.
  return heightPt - static_cast<int32_t>(static_cast<float>(statusBarPx) / (scale > 0 ? scale : 1));
}

std::string FoldLanguage(const std::string& id) {
  // The hyphen is part of the test, so "ja-JP" folds but a longer code such as "jav" does not.
  if (id == "ja" || id.rfind("ja-", 0) == 0) return "ja";
  if (id == "en" || id.rfind("en-", 0) == 0) return "en";
  return id;
}

// Unsigned arithmetic wraps, where signed overflow would be undefined.
int32_t OffsetMillis(int32_t seconds) { return static_cast<int32_t>(static_cast<uint32_t>(seconds) * 1000u); }

int64_t ParseHttpDate(const std::string& text) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char wd[4] = {}, mon[4] = {}, zone[8] = {};
  int d = 0, y = 0, hh = 0, mm = 0, ss = 0;
  // All eight fields must be read, so a date without a zone gives 0.
  if (std::sscanf(text.c_str(), "%3s, %d %3s %d %d:%d:%d %7s", wd, &d, mon, &y, &hh, &mm, &ss, zone) != 8) return 0;
  // Scanning skips leading blanks, so the comma's fixed place is what refuses a text that starts
  // with one.
  if (std::strlen(wd) != 3 || text[3] != ',') return 0;
  int m = 0;
  for (int i = 0; i < 12; ++i)
    if (std::strcmp(mon, months[i]) == 0) m = i + 1;
  // Second 60 is let through for leap seconds.
  if (m == 0 || d < 1 || d > 31 || hh > 23 || mm > 59 || ss > 60 || hh < 0 || mm < 0 || ss < 0) return 0;
  int64_t offset = 0;
  const std::string z = zone;
  if (z == "GMT" || z == "UTC" || z == "UT" || z == "Z") {
    offset = 0;
  } else if (z == "JST") {
    offset = 9 * 3600;
  } else if ((z[0] == '+' || z[0] == '-') && z.size() == 5 && z.find_first_not_of("0123456789", 1) == std::string::npos) {
    // "+0900" reads as 900, so 9 hours and 0 minutes, or 32400 seconds.
    const int v = std::atoi(z.c_str() + 1);
    offset = (v / 100 * 3600 + v % 100 * 60) * (z[0] == '-' ? -1 : 1);
  } else {
    return 0;
  }
  // Local time is ahead of UTC by the offset, so it is subtracted. The header's example is day
  // 9075 plus 31777 seconds: 784111777.
  return DaysFromCivil(y, m, d) * 86400 + hh * 3600 + mm * 60 + ss - offset;
}

float VersionNumber(const std::string& version) {
  // Major and the first minor part only: "12.4.1" reads as 12.4.
  size_t end = version.find('.');
  if (end != std::string::npos) end = version.find('.', end + 1);
  return std::strtof(version.substr(0, end).c_str(), nullptr);
}

std::string StorePageAddress(const std::string& appId, float systemVersion) {
  // Version 0, which VersionNumber gives for a text without a leading number, takes the older
  // address below.
  if (systemVersion >= 7) return std::string(texts::kStoreScheme) + "://" + texts::kStoreHost + "/app/id" + appId;
  return std::string("http://") + texts::kLegacyStoreHost + texts::kLegacyStorePath + "?id=" + appId + "&mt=8";
}

std::string DeveloperPageAddress() {
  return std::string(texts::kStoreScheme) + "://" + texts::kStoreHost + "/developer/id" + texts::kDeveloperId;
}

// Callers append the name to a folder path, so a slash or ".." would lead out of that folder.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

ShareTarget ParseShareTarget(const std::string& text) {
  ShareTarget t;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // Only the first tab splits, so a value may hold more tabs. A repeated key keeps its last
    // value, and unknown keys are ignored.
    const std::string key = line.substr(0, tab), value = line.substr(tab + 1);
    if (key == "title") t.title = value;
    if (key == "scheme") t.scheme = value;
    if (key == "icon") t.icon = value;
    if (key == "template") t.messageTemplate = value;
  }
  return t;
}

namespace {
// Escapes what an address may not hold: controls, space, non-ASCII bytes and "%<>\^`{|}.
std::string PercentEscape(const std::string& s) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken as unsigned so that the two hex digits index within the table; "é" in UTF-8
  // becomes %C3%A9.
  for (unsigned char c : s) {
    if (c <= 0x20 || c >= 0x7F || std::strchr("\"%<>\\^`{|}", c) != nullptr) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
}  // namespace

std::string ShareTargetAddress(const ShareTarget& target, const std::string& title, const std::string& body,
                               bool withImage, const std::string& pasteboardName) {
  std::string kind, value;
  if (withImage) {
    kind = "image";
    value = pasteboardName;
  } else if (!title.empty()) {
    kind = "text";
    value = body.empty() ? title : title + " - " + body;
  } else {
    // A body without a title is not enough to share.
    return std::string();
  }
  std::string message = target.messageTemplate;
  for (const std::string* part : {&kind, &value}) {
    // Each search starts at the front: the kind has already replaced the first mark and holds none
    // itself, so the value lands in the second. A template with one mark gets the kind only.
    const size_t at = message.find("%@");
    if (at == std::string::npos) break;
    message.replace(at, 2, *part);
  }
  // Escaping must come last, since it would turn an unfilled "%@" into "%25@". The scheme is
  // joined as it stands, so it has to bring its own separator.
  return PercentEscape(target.scheme + message);
}

}  // namespace native::rules
