// The device queries, links and stored data of the desktop plugin.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log_file.h"
#include "engine/core/screen.h"
#include "engine/core/url_opener.h"
#include "engine/core/www.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/desktop_rules.h"
#include "native/desktop/desktop_texts.h"

namespace native::desktop {

namespace {
// Guards the two folder overrides and the battery flag below. Take it for any new access to them.
std::mutex g_mu;
std::string g_defaultsFolder;
std::string g_powerFolder;
bool g_batteryOn = false;

// Desktop windows have one pixel per point.
constexpr float kScale = 1.0f;

// Returns a copy made under the lock, so a later folder change can't disturb the caller. An empty
// override means the default folder below the application's data path.
std::string DefaultsFolder() {
  std::lock_guard<std::mutex> l(g_mu);
  if (!g_defaultsFolder.empty()) return g_defaultsFolder;
  return engine::Application::Facts().persistentDataPath.ToUtf8() + "/user_defaults";
}

// Reads the first line only and strips trailing line ends and spaces, so the result can be
// compared with plain words. A file that can't be opened gives the same empty text as an empty
// one.
std::string ReadSmallFile(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::string s;
  if (f) std::getline(f, s);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// The first battery of the power-supply folder: its status text and capacity; false without one.
bool ReadBattery(std::string& status, int& capacity) {
  // The folder is copied in its own scope so that the lock is released before the slower directory
  // and file reads.
  std::string folder;
  {
    std::lock_guard<std::mutex> l(g_mu);
    folder = g_powerFolder.empty() ? texts::kPowerSupplyFolder : g_powerFolder;
  }
  // With the error code, a folder that can't be opened gives an empty walk instead of an
  // exception, and so no battery.
  std::error_code ec;
  std::vector<std::filesystem::path> supplies;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) supplies.push_back(e.path());
  // Directory order is unspecified; sorting makes the same battery come first each time, BAT0
  // before BAT1.
  std::sort(supplies.begin(), supplies.end());
  for (const auto& p : supplies) {
    if (ReadSmallFile(p / "type") != "Battery") continue;
    status = ReadSmallFile(p / "status");
    const std::string cap = ReadSmallFile(p / "capacity");
    // A missing capacity becomes -1, which NativeGetBatteryLevel treats as unknown. Text that
    // isn't a number reads as 0.
    capacity = cap.empty() ? -1 : std::atoi(cap.c_str());
    return true;
  }
  return false;
}
}  // namespace

// The copy includes the terminating zero and comes from malloc, so the receiver owns it and must
// release it with free, not delete. It is null when the allocation fails.
char* HeapText(const std::string& text) {
  char* p = static_cast<char*>(std::malloc(text.size() + 1));
  if (p) std::memcpy(p, text.c_str(), text.size() + 1);
  return p;
}

void SetUserDefaultsFolder(const std::string& folder) {
  std::lock_guard<std::mutex> l(g_mu);
  g_defaultsFolder = folder;
}

// Writes each key byte as two hex digits, so "a/B" becomes "612f42.bin". Separators can't reach
// the path, and different keys get different names even where the file system ignores case.
std::string UserDefaultsFileName(const std::string& keyUtf8) {
  static const char* digits = "0123456789abcdef";
  std::string name;
  // The unsigned type matters: a negative char from a byte above 127 would give a negative index
  // after the shift.
  for (unsigned char c : keyUtf8) {
    name += digits[c >> 4];
    name += digits[c & 15];
  }
  return name + ".bin";
}

// An empty folder brings back the standard one, since ReadBattery tests for emptiness at each
// read.
void SetPowerSupplyFolder(const std::string& folder) {
  std::lock_guard<std::mutex> l(g_mu);
  g_powerFolder = folder;
}

}  // namespace native::desktop

using native::desktop::HeapText;

extern "C" {

char* NativeGetBundleVersion() { return HeapText(engine::Application::Facts().version.ToUtf8()); }
char* NativeGetBundleIdentifier() { return HeapText(engine::Application::Facts().identifier.ToUtf8()); }
char* NativeGetSystemVersion() { return HeapText(native::texts::kSystemVersion); }
float NativeGetSystemVersionFloat() { return native::rules::VersionNumber(native::texts::kSystemVersion); }

// The arguments are ignored. The flag is only ever set, and it gates the level query, not the
// status query.
void NativeEnableBatteryMonitoring(int32_t, bool, const char*) {
  std::lock_guard<std::mutex> l(native::desktop::g_mu);
  native::desktop::g_batteryOn = true;
}

int32_t NativeGetBatteryStatus() {
  std::string status;
  int capacity = -1;
  if (!native::desktop::ReadBattery(status, capacity)) return native::rules::BatteryStatus(0);
  // "Not charging" counts as discharging. Unknown words give 0, the same state as having no
  // battery.
  const int32_t state = status == "Discharging" || status == "Not charging" ? 1
                        : status == "Charging"                               ? 2
                        : status == "Full"                                   ? 3
                                                                             : 0;
  return native::rules::BatteryStatus(state);
}

// Gives 0 until monitoring was enabled. After that, a missing battery or unknown capacity passes
// -1 to the rule, and a capacity of 57 passes 0.57.
int32_t NativeGetBatteryLevel() {
  {
    std::lock_guard<std::mutex> l(native::desktop::g_mu);
    if (!native::desktop::g_batteryOn) return 0;
  }
  std::string status;
  int capacity = -1;
  if (!native::desktop::ReadBattery(status, capacity) || capacity < 0) return native::rules::BatteryLevel(-1);
  return native::rules::BatteryLevel(static_cast<float>(capacity) / 100.0f);
}

// The desktop has no status bar and no safe area.
int32_t NativeGetStatusBarHeightPx() { return native::rules::StatusBarPixels(0, 0, native::desktop::kScale); }
int32_t NativeGetScreenWidthPt() {
  return static_cast<int32_t>(static_cast<float>(engine::Screen::Width()) / native::desktop::kScale);
}
int32_t NativeGetScreenHeightPt() {
  return static_cast<int32_t>(static_cast<float>(engine::Screen::Height()) / native::desktop::kScale);
}
int32_t NativeGetUsableScreenWidth() { return NativeGetScreenWidthPt(); }
int32_t NativeGetUsableScreenHeight() {
  return native::rules::UsableHeight(NativeGetScreenHeightPt(), NativeGetStatusBarHeightPx(), native::desktop::kScale);
}
// The window's aspect stands for the interface orientation: wider than high is landscape left.
bool NativeIsLandscapeLeft() { return engine::Screen::Width() > engine::Screen::Height(); }
bool NativeIsLandscapeRight() { return false; }
int32_t NativeGetSafeAreaInsetsPacked(bool byOrientation) {
  return native::rules::PackSafeArea(0, 0, 0, 0, byOrientation, NativeIsLandscapeLeft(), NativeIsLandscapeRight());
}

char* NativeGetPreferredLanguage() { return HeapText(native::desktop::PreferredLanguage()); }
char* NativeGetCountryCode() { return HeapText(native::desktop::CountryCode()); }
char* NativeGetTimeZoneName() { return HeapText(native::desktop::TimeZoneName()); }
int32_t NativeGetTimeZoneOffsetMs(const char* zone) {
  if (!zone) return 0;
  return native::rules::OffsetMillis(native::desktop::TimeZoneOffsetSeconds(zone));
}

// Takes the time from the Date header of a web reply. Returns -1 when the request fails or the
// status isn't 200, and 0 when a good reply has no Date. It blocks the calling thread, polling
// every millisecond until the request is done.
int64_t NativeGetNetworkTime(const char* url) {
  engine::WwwRequest request;
  request.url = rt::String::FromUtf8(url ? url : native::texts::kNetworkTimeUrl);
  // A reply served from a cache could carry an old Date, so caches are asked to check with the
  // server first.
  request.headers = {{"Cache-Control", "no-cache"}};
  request.timeoutMillis = native::texts::kNetworkTimeTimeoutMillis;
  // Caps the body at 1,048,576 bytes; only the header is used.
  request.maxBodyBytes = 1 << 20;
  engine::Www www(std::move(request));
  while (!www.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // An HTTP status failure is let through without a log line and then ends as -1 at the status
  // test below, a 404 for example.
  if (www.failure() != engine::WwwFailure::None && www.failure() != engine::WwwFailure::HttpStatus) {
    NativeLog(www.error().ToUtf8().c_str());
    return -1;
  }
  if (www.responseCode() != 200) return -1;
  const rt::String date = www.ResponseHeader("Date");
  return date.IsNull() ? 0 : native::rules::ParseHttpDate(date.ToUtf8());
}

// The text is data: it is never read as a format.
void NativeLog(const char* text) { engine::LogFile::Write(std::string(native::texts::kLogPrefix) + (text ? text : "")); }

// Only plain application ids make an address.
void NativeOpenStorePage(const char* appId) {
  // A null id becomes empty text, which the check below rejects like any other empty id.
  const std::string id = appId ? appId : "";
  bool plain = !id.empty();
  // "com.example.app" passes, while "a/b" or "a?b" opens nothing. The unsigned loop variable is
  // required because isalnum is undefined for negative values other than EOF.
  for (unsigned char c : id) plain = plain && (std::isalnum(c) || c == '.' || c == '_' || c == '-');
  if (!plain) return;
  engine::UrlOpener::Open(rt::String::FromUtf8(native::rules::StorePageAddress(id, NativeGetSystemVersionFloat())));
}

void NativeOpenDeveloperPage() { engine::UrlOpener::Open(rt::String::FromUtf8(native::rules::DeveloperPageAddress())); }

// The application's own settings are its data folder on the desktop.
void NativeOpenAppSettings() { engine::UrlOpener::Open(engine::Application::Facts().persistentDataPath); }

bool NativeIsOtherAudioPlaying() { return false; }

// Hands out a malloc copy of the stored file, to be released through NativeFreeNativeBuffer. On
// every early return the outputs stay untouched, so the caller must preset them to tell a missing
// value from a found one.
void NativeUserDefaultsGetData(const char* key, uint8_t** data, int32_t* length) {
  if (key == nullptr || data == nullptr || length == nullptr) return;
  std::ifstream f(std::filesystem::path(native::desktop::DefaultsFolder()) / native::desktop::UserDefaultsFileName(key),
                  std::ios::binary);
  if (!f) return;
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // An empty file counts as no value. The upper bound keeps the size within the 32-bit length
  // handed back.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return;
  auto* buffer = static_cast<uint8_t*>(std::malloc(bytes.size()));
  if (!buffer) return;
  std::memcpy(buffer, bytes.data(), bytes.size());
  *data = buffer;
  *length = static_cast<int32_t>(bytes.size());
}

// Takes the address of the pointer but doesn't clear it, so the caller must not use or free the
// old value again. A null buffer is fine, since free ignores it.
void NativeFreeNativeBuffer(uint8_t** data) {
  if (data) std::free(*data);
}

}  // extern "C"
