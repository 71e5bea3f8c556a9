// The desktop plugin: the exported entry points and the desktop facts behind them.
#pragma once

#include <cstdint>
#include <string>

#include "native/native_entries.h"

extern "C" {
void NativeDialogShow(int32_t type, const char* title, const char* message, bool primaryLanguage);
int32_t NativeDialogGetResult();
void NativeTextPanelShow(const char* title, const char* text, int32_t mode, int32_t maxLength, bool japanese);
bool NativeTextPanelButtonPressed();
char* NativeTextPanelGetResult();
void NativeLanguagePanelShow(const char* names, int32_t selected, const char* location, int32_t mode, bool debug);
bool NativeLanguagePanelButtonPressed();
int32_t NativeLanguagePanelGetResult();
char* NativeLanguagePanelGetUrl();
char* NativeLanguagePanelGetWork();
int32_t NativeSplashShow();
bool NativeSplashIsClosed();
void NativeWebViewCreate(const uint8_t* image, int32_t length);
void NativeWebViewSetRect(int32_t x, int32_t y, int32_t width, int32_t height);
void NativeWebViewLoadUrl(const char* url);
void NativeWebViewDispose();
bool NativeWebViewIsVisible();
void NativeWebViewSetVisible(bool visible);
void NativeOpenUrlInBrowserSession(const char* url);
void NativeShareText(const char* title, const char* body);
void NativeShareImageAndText(const char* title, const char* body, const char* imagePath);
int32_t NativeSaveImageToPhotos(const char* name, const uint8_t* bytes, int32_t length);
char* NativeGetCaptureDirectory();
bool NativeWriteCaptureFile(const char* name, const uint8_t* bytes, int32_t length);
void NativeClearCaptureDirectory();
char* NativeGetBundleVersion();
char* NativeGetBundleIdentifier();
char* NativeGetSystemVersion();
float NativeGetSystemVersionFloat();
void NativeEnableBatteryMonitoring(int32_t language, bool logEnabled, const char* text);
int32_t NativeGetBatteryStatus();
int32_t NativeGetBatteryLevel();
int32_t NativeGetStatusBarHeightPx();
int32_t NativeGetScreenWidthPt();
int32_t NativeGetScreenHeightPt();
int32_t NativeGetUsableScreenWidth();
int32_t NativeGetUsableScreenHeight();
bool NativeIsLandscapeLeft();
bool NativeIsLandscapeRight();
int32_t NativeGetSafeAreaInsetsPacked(bool byOrientation);
char* NativeGetPreferredLanguage();
char* NativeGetCountryCode();
char* NativeGetTimeZoneName();
int32_t NativeGetTimeZoneOffsetMs(const char* zone);
int64_t NativeGetNetworkTime(const char* url);
void NativeLog(const char* text);
void NativeOpenStorePage(const char* appId);
void NativeOpenDeveloperPage();
void NativeOpenAppSettings();
bool NativeIsOtherAudioPlaying();
void NativeUserDefaultsGetData(const char* key, uint8_t** data, int32_t* length);
void NativeFreeNativeBuffer(uint8_t** data);
void NativeRequestReceiverData(const char* channel, const char* name, NativeReceiverCallback callback);
void NativeStubFileNote(const char* channel, const char* name, const uint8_t* bytes, int32_t length);
void NativeStubWithCallback(const char* text, NativeReceiverCallback callback);
bool NativeStubFlag(const char* text);
int32_t NativeStubIntA();
bool NativeStubIntB();
bool NativeStubIntC();
int32_t NativeStubIdentityB(int32_t v);
int32_t NativeStubIdentityE(int32_t v);
int32_t NativeStubIdentityG(int32_t v);
int32_t NativeStubAudioInt(int32_t v);
void NativeStubIdentityF(int32_t code, const char* first, const char* second);
bool NativeStubIdentityPair(bool a, bool b);
bool NativeIsSocialAuthenticated();
int32_t NativeGetSocialStateStub();
char* NativeGetSocialTextStub();
char* NativeGetSocialPlayerText();
void NativeSocialCallStub(const char* text);
char* NativeGetPendingText();
void NativeClearPendingText();
void NativeAdBannerCreate(int32_t position, const char* unitId);
void NativeAdBannerRemove();
void NativeAdBannerStart();
bool NativeAdQueryFlagA();
bool NativeAdQueryFlagB();
int32_t NativeAdQueryInt();
void NativeAdInterstitialCreate(const char* unitId);
void NativeAdInterstitialRemove();
void NativeAdInterstitialStart();
int32_t NativeAdInterstitialGetState();
}

namespace native::desktop {

// The language, country and zone as the desktop's settings give them: the language from
// LANGUAGE, LC_ALL, LC_MESSAGES or LANG, the zone from TZ, /etc/timezone or /etc/localtime, zone
// offsets from the system's zone files (0 for a zone it does not know).
std::string PreferredLanguage();
std::string CountryCode();
std::string TimeZoneName();
int32_t TimeZoneOffsetSeconds(const std::string& name);

// A fresh C-heap copy of the text, as every text result is handed out.
char* HeapText(const std::string& text);

// The user-defaults folder (by default <persistent data path>/user_defaults), one file per key
// named by the key's UTF-8 bytes in hexadecimal, so no key reaches outside the folder. Empty
// restores the default.
void SetUserDefaultsFolder(const std::string& folder);
std::string UserDefaultsFileName(const std::string& keyUtf8);

// The power-supply folder the battery is read from (tests point it at a fixture).
void SetPowerSupplyFolder(const std::string& folder);

}  // namespace native::desktop
