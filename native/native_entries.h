// The native plugin's entry points as the framework reaches them: one table of C function
// pointers that the program installs (the desktop plugin of native/desktop unless another table
// is installed; tests install counting fakes). Texts cross as UTF-8; every text result is a fresh
// copy on the C heap (null: no text) that the caller copies and releases with free.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "runtime/string.h"

extern "C" {

// The native-to-framework callback: receiver name, address of the pointer to the bytes, count.
typedef void (*NativeReceiverCallback)(const char* name, uint8_t** data, int32_t count);

struct NativeEntries {
  // Dialogs and text entry.
  void (*DialogShow)(int32_t type, const char* title, const char* message, bool primaryLanguage);
  int32_t (*DialogGetResult)();
  void (*TextPanelShow)(const char* title, const char* text, int32_t mode, int32_t maxLength, bool japanese);
  bool (*TextPanelButtonPressed)();
  char* (*TextPanelGetResult)();
  // Language-pack panel.
  void (*LanguagePanelShow)(const char* names, int32_t selected, const char* location, int32_t mode, bool debug);
  bool (*LanguagePanelButtonPressed)();
  int32_t (*LanguagePanelGetResult)();
  char* (*LanguagePanelGetUrl)();
  char* (*LanguagePanelGetWork)();
  // Start-up movie and logo.
  int32_t (*SplashShow)();
  bool (*SplashIsClosed)();
  // Web view and browser.
  void (*WebViewCreate)(const uint8_t* image, int32_t length);
  void (*WebViewSetRect)(int32_t x, int32_t y, int32_t width, int32_t height);
  void (*WebViewLoadUrl)(const char* url);
  void (*WebViewDispose)();
  bool (*WebViewIsVisible)();
  void (*WebViewSetVisible)(bool visible);
  void (*OpenUrlInBrowserSession)(const char* url);
  // Sharing, photo album, capture folder.
  void (*ShareText)(const char* title, const char* body);
  void (*ShareImageAndText)(const char* title, const char* body, const char* imagePath);
  int32_t (*SaveImageToPhotos)(const char* name, const uint8_t* bytes, int32_t length);
  char* (*GetCaptureDirectory)();
  bool (*WriteCaptureFile)(const char* name, const uint8_t* bytes, int32_t length);
  void (*ClearCaptureDirectory)();
  // Device queries, links, stored data.
  char* (*GetBundleVersion)();
  char* (*GetBundleIdentifier)();
  char* (*GetSystemVersion)();
  float (*GetSystemVersionFloat)();
  void (*EnableBatteryMonitoring)(int32_t language, bool logEnabled, const char* text);
  int32_t (*GetBatteryStatus)();
  int32_t (*GetBatteryLevel)();
  int32_t (*GetStatusBarHeightPx)();
  int32_t (*GetScreenWidthPt)();
  int32_t (*GetScreenHeightPt)();
  int32_t (*GetUsableScreenWidth)();
  int32_t (*GetUsableScreenHeight)();
  bool (*IsLandscapeLeft)();
  bool (*IsLandscapeRight)();
  int32_t (*GetSafeAreaInsetsPacked)(bool byOrientation);
  char* (*GetPreferredLanguage)();
  char* (*GetCountryCode)();
  char* (*GetTimeZoneName)();
  int32_t (*GetTimeZoneOffsetMs)(const char* zone);
  int64_t (*GetNetworkTime)(const char* url);
  void (*Log)(const char* text);
  void (*OpenStorePage)(const char* appId);
  void (*OpenDeveloperPage)();
  void (*OpenAppSettings)();
  bool (*IsOtherAudioPlaying)();
  void (*UserDefaultsGetData)(const char* key, uint8_t** data, int32_t* length);
  void (*FreeNativeBuffer)(uint8_t** data);
  // Inert entries.
  void (*RequestReceiverData)(const char* channel, const char* name, NativeReceiverCallback callback);
  void (*StubFileNote)(const char* channel, const char* name, const uint8_t* bytes, int32_t length);
  void (*StubWithCallback)(const char* text, NativeReceiverCallback callback);
  bool (*StubFlag)(const char* text);
  int32_t (*StubIntA)();
  bool (*StubIntB)();
  bool (*StubIntC)();
  int32_t (*StubIdentityB)(int32_t v);
  int32_t (*StubIdentityE)(int32_t v);
  int32_t (*StubIdentityG)(int32_t v);
  int32_t (*StubAudioInt)(int32_t v);
  void (*StubIdentityF)(int32_t code, const char* first, const char* second);
  bool (*StubIdentityPair)(bool a, bool b);
  bool (*IsSocialAuthenticated)();
  int32_t (*GetSocialStateStub)();
  char* (*GetSocialTextStub)();
  char* (*GetSocialPlayerText)();
  void (*SocialCallStub)(const char* text);
  char* (*GetPendingText)();
  void (*ClearPendingText)();
  void (*AdBannerCreate)(int32_t position, const char* unitId);
  void (*AdBannerRemove)();
  void (*AdBannerStart)();
  bool (*AdQueryFlagA)();
  bool (*AdQueryFlagB)();
  int32_t (*AdQueryInt)();
  void (*AdInterstitialCreate)(const char* unitId);
  void (*AdInterstitialRemove)();
  void (*AdInterstitialStart)();
  int32_t (*AdInterstitialGetState)();
};

}  // extern "C"

namespace native {

// The installed table; the desktop plugin's until a program or test installs another.
const NativeEntries& Entries();
// Null restores the desktop plugin. The table must outlive its use.
void Install(const NativeEntries* table);
// The desktop plugin's own table (native/desktop).
const NativeEntries& DesktopEntries();

// A text result as a framework text: copied, and the native copy released (null stays null).
inline rt::String TakeText(char* text) {
  if (!text) return rt::String();
  rt::String s = rt::String::FromUtf8(text);
  std::free(text);
  return s;
}

}  // namespace native
