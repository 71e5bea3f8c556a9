// vmf_probe platform: the device answers of the platform facade over the desktop plugin, once.
#include <cstdio>

#include "apps/probe/probe.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/platform/platform_bridge.h"
#include "native/native_entries.h"
#include "runtime/exceptions.h"

namespace {

// A null text prints as "(none)", which keeps it apart from an empty one.
std::string Text(const rt::String& s) { return s.IsNull() ? "(none)" : s.ToUtf8(); }

int RunPlatform(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: vmf_probe platform\n");
    return 2;
  }
  auto core = rt::New<vmf::AppCore>();
  core->Awake();
  // The core is made the shared instance and the flags are set before the bridge is initialised
  // and asked below.
  vmf::AppCore::SetInstance(core);
  vmf::Config::OffDevice = false;
  vmf::Config::LogEnabled = false;
  using vmf::PlatformBridge;
  try {
    PlatformBridge::Initialize(0, false, "");
    // Version, language, country, zone and audio answers are read straight from the native entry
    // table, the others through the bridge. TakeText turns a native text into an rt::String.
    const NativeEntries& n = native::Entries();
    const auto battery = PlatformBridge::GetBatteryInfo();
    std::printf("bundle identifier: %s\n", Text(PlatformBridge::GetBundleIdentifier()).c_str());
    std::printf("bundle version: %s\n", Text(native::TakeText(n.GetBundleVersion())).c_str());
    std::printf("system version: %s (%.1f)\n", Text(PlatformBridge::GetSystemVersionText()).c_str(),
                PlatformBridge::GetSystemVersionNumber());
    std::printf("os level: %d, os version: %s\n", PlatformBridge::GetOsApiLevel(),
                Text(PlatformBridge::GetOsVersionText()).c_str());
    std::printf("engine version number: %d\n", PlatformBridge::GetEngineVersionNumber());
    std::printf("battery: state %d, level %d\n", battery[0], battery[1]);
    std::printf("status bar: %d px\n", PlatformBridge::GetStatusBarHeightPx());
    std::printf("notch: %s, side %d\n", PlatformBridge::HasNotch() ? "yes" : "no", PlatformBridge::GetNotchSide());
    std::printf("language: %s, country: %s\n", Text(native::TakeText(n.GetPreferredLanguage())).c_str(),
                Text(native::TakeText(n.GetCountryCode())).c_str());
    // Kept in a variable because it is printed and also passed on to ask for the offset. The UTF-8
    // temporary made for that call lives until the whole printf statement ends, so its c_str()
    // stays valid.
    const rt::String zone = native::TakeText(n.GetTimeZoneName());
    std::printf("zone: %s, offset %d ms\n", Text(zone).c_str(), n.GetTimeZoneOffsetMs(zone.ToUtf8().c_str()));
    std::printf("other audio playing: %s\n", n.IsOtherAudioPlaying() ? "yes" : "no");
  } catch (const rt::Exception& e) {
    // Answers printed before the exception stay on stdout; the exit code 1 tells that the list is
    // cut short. Exceptions of other types leave this function.
    std::fprintf(stderr, "platform: %s\n", e.ToString().ToUtf8().c_str());
    return 1;
  }
  return 0;
}

probe::Registration reg("platform", "", RunPlatform);

}  // namespace
