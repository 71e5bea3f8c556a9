// Facts about the running application and device, as the engine reports them. The desktop build
// reports the phone platform, so the framework takes its on-device branches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/string.h"

namespace engine {

enum class RuntimePlatform : int32_t {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
};

struct ApplicationFacts {
  RuntimePlatform platform = RuntimePlatform::IPhonePlayer;
  rt::String productName = "vmf";
  rt::String companyName = "vmf";
  rt::String identifier = "local.vmf.game";
  rt::String version = "1.0.0";
  rt::String engineVersion = "2018.4.36f1";
  rt::String deviceModel = "Desktop";
  rt::String deviceName = "desktop";
  int32_t deviceGeneration = 0;
  rt::String systemLanguage = "English";
  rt::String dataPath;            // shipped data (the repository's data/ folder)
  rt::String persistentDataPath;  // under the XDG data folder
  rt::String temporaryCachePath;
  // Where the phone's rewrite of the cache folder into its durable twin leads on the desktop (the
  // XDG data folder); empty: the phone's own text rewrite.
  rt::String durableDataPath;
  bool isPlaying = true;
  bool isEditor = false;
};

class Application {
 public:
  static ApplicationFacts& Facts();  // the hosts fill these at start-up; tests may change them
  static RuntimePlatform Platform() { return Facts().platform; }
  static int32_t PlatformCode() { return static_cast<int32_t>(Facts().platform); }
  static rt::String DataPath() { return Facts().dataPath; }
  static rt::String PersistentDataPath() { return Facts().persistentDataPath; }
  static rt::String TemporaryCachePath() { return Facts().temporaryCachePath; }
  static bool IsPlaying() { return Facts().isPlaying; }
  static bool IsEditor() { return Facts().isEditor; }
  // Asks the host to end the program after the current frame.
  static void Quit();
  static bool QuitRequested();
  static void ClearQuitForTests();
  // The window's close button: the handler answers whether the window may close now; false when it
  // asks the player first (and quits on a yes). Without a handler the window closes.
  static void SetCloseHandler(std::function<bool()> handler);
  static bool CloseRequested();
  // Opens the URL with the desktop's handler (see UrlOpener); false when refused or not started.
  static bool OpenURL(const rt::String& url);

  // Fills the paths (empty persistent and cache paths take the defaults below), points the
  // preferences at <config>/prefs.json and the resources at <data>/resources. An empty config
  // path is the persistent path when that was given, else the default. Hosts call it at start-up.
  static void PreparePaths(const std::string& dataPath, const std::string& persistentPath, const std::string& cachePath,
                           const std::string& configPath = std::string());
  static constexpr const char* kPrefsFileName = "prefs.json";

  // Default folders: persistent data under $XDG_DATA_HOME (or ~/.local/share)/<product>,
  // cache under $XDG_CACHE_HOME (or ~/.cache)/<product>, preferences under $XDG_CONFIG_HOME (or
  // ~/.config)/<product>, logs under $XDG_STATE_HOME (or ~/.local/state)/<product>. Neither
  // the variable nor HOME set raises rt::IOException naming both: there is no fallback.
  static std::string DefaultPersistentPath(const std::string& product);
  static std::string DefaultCachePath(const std::string& product);
  static std::string DefaultConfigPath(const std::string& product);
  static std::string DefaultStatePath(const std::string& product);
};

}  // namespace engine
