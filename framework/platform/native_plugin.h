// A scripted native side for tests and harnesses. Installing one installs a native entry table
// (native/native_entries.h) whose entries below forward to it; every other entry, and each method
// a script leaves alone, answers as the desktop plugin does.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class NativePlugin {
 public:
  virtual ~NativePlugin() = default;

  // The installed plugin (the desktop default until one is installed).
  static std::shared_ptr<NativePlugin> Current();
  // Null restores the desktop default and its entry table.
  static void Install(std::shared_ptr<NativePlugin> plugin);
  // Whether a scripted side is installed (not the desktop default).
  static bool IsScripted();

  // Text-entry panel: the core's in-game entry with Config::InAppTextEntry, the desktop tool off
  // the device, else the plugin's panel drawn over the game. Main thread.
  virtual void ShowTextPanel(const rt::String& title, const rt::String& text, int32_t mode, const rt::String& first,
                             const rt::String& second, int32_t maxLength);
  virtual bool IsTextPanelDone();
  // {non-null when the first button was pressed, the entered text}.
  virtual rt::Array<rt::String> GetTextPanelResult();
  static constexpr const char* kOtherPlatformTitle = "Text entry";
  static constexpr const char* kOtherPlatformMessage = "This platform has no text panel.";

  // The device log.
  // The language-pack panel: the in-game choice scene (Config::InGameChoices), the plugin's panel
  // on the device, else nothing; the answer is {code, value} (LanguagePanelAnswer).
  virtual void ShowLanguagePanel(const rt::Array<rt::String>& names, int32_t index, const rt::String& location,
                                 int32_t mode);
  virtual bool IsLanguagePanelDone();
  virtual rt::Array<rt::String> GetLanguagePanelResult();
  // A row n: {"n", null}; an address -2: {"-1", address}; a pack to create -3: {"-2", language};
  // read first -4: {"-3", null}; any other negative code: {null, null}.
  static rt::Array<rt::String> LanguagePanelAnswer(int32_t code, const rt::String& url, const rt::String& work);
  static constexpr const char* kLanguageAddressCode = "-1";
  static constexpr const char* kLanguageCreateCode = "-2";
  static constexpr const char* kLanguageReadFirstCode = "-3";
  virtual void Log(const rt::String& text);
  virtual bool IsSocialAuthenticated();
  virtual bool IsSplashClosed();
  virtual void ShowSplash();
  virtual bool QueryFlag(const rt::String& question);
  virtual void RequestReceiverData(const rt::String& /*channel*/, const rt::String& /*name*/) {}

  // Social stubs.
  virtual void SocialCallStub(const rt::String& /*text*/) {}
  virtual int32_t GetSocialStateStub();
  virtual rt::String GetSocialTextStub();

  // Pages outside the application. The desktop opens the web store's page of the application id
  // and the developer's site in the browser; an id other than letters, digits, '.', '_' and '-'
  // is refused. Both raise when the page cannot be opened.
  static constexpr const char* kStorePagePrefix = "https://store.vemra.invalid/app/";
  static constexpr const char* kDeveloperPage = "https://www.vemra.invalid/games";
  virtual void OpenStorePage(const rt::String& appId);
  virtual void OpenDeveloperPage();

  // Adverts: no advert network is built in (each desktop entry logs its line).
  virtual void AdBannerCreate(int32_t position, const rt::String& unitId);
  virtual void AdBannerStart();
  virtual void AdBannerRemove();
  virtual bool AdQueryFlagA();
  virtual bool AdQueryFlagB();
  virtual int32_t AdQueryInt();
  virtual void AdInterstitialCreate(const rt::String& unitId);
  virtual int32_t AdInterstitialGetState();
  virtual void AdInterstitialStart();

};

}  // namespace vmf
