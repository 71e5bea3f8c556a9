// The native side of the platform bridge. The desktop has no plugin, so this object gives the
// answers the plugin gives on this platform; tests and headless harnesses install a scripted one.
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
  // Null restores the desktop default.
  static void Install(std::shared_ptr<NativePlugin> plugin);

  // Text-entry panel. The desktop has no panel: it reports the first button at once, with the
  // default text as the entry.
  virtual void ShowTextPanel(const rt::String& /*title*/, const rt::String& text, int32_t /*mode*/,
                             const rt::String& /*first*/, const rt::String& /*second*/, int32_t /*maxLength*/) {
    panelText_ = text;
  }
  virtual bool IsTextPanelDone() { return true; }
  // {non-null when the first button was pressed, the entered text}.
  virtual rt::Array<rt::String> GetTextPanelResult() { return {rt::String::Empty(), panelText_}; }

  // The device log: standard error here.
  virtual void Log(const rt::String& text);
  virtual bool IsSocialAuthenticated() { return false; }
  virtual bool IsSplashClosed() { return true; }
  virtual void ShowSplash() {}
  virtual bool QueryFlag(const rt::String& /*question*/) { return false; }
  // Accepted and never answered here.
  virtual void RequestReceiverData(const rt::String& /*channel*/, const rt::String& /*name*/) {}

  // Social stubs.
  virtual void SocialCallStub(const rt::String& /*text*/) {}
  virtual int32_t GetSocialStateStub() { return -2; }
  virtual rt::String GetSocialTextStub() { return rt::String::Empty(); }

  // Pages outside the application. The desktop opens the web store's page of the application id
  // and the developer's site in the browser; an id other than letters, digits, '.', '_' and '-'
  // is refused. Both raise when the page cannot be opened.
  static constexpr const char* kStorePagePrefix = "https://store.vemra.invalid/app/";
  static constexpr const char* kDeveloperPage = "https://www.vemra.invalid/games";
  virtual void OpenStorePage(const rt::String& appId);
  virtual void OpenDeveloperPage();

  // Adverts: no advert network is built in.
  virtual void AdBannerStart() {}
  virtual void AdBannerRemove() {}
  virtual bool AdQueryFlagA() { return true; }
  virtual bool AdQueryFlagB() { return true; }
  virtual int32_t AdQueryInt() { return 0; }
  virtual void AdInterstitialCreate(const rt::String& /*unitId*/) {}
  virtual int32_t AdInterstitialGetState() { return -1; }
  virtual void AdInterstitialStart() {}

 private:
  rt::String panelText_ = rt::String::Empty();
};

}  // namespace vmf
