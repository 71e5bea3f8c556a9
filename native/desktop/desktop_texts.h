// Fixed texts and settings of the desktop plugin.
#pragma once

namespace native::texts {

// Store links. The desktop opens the web form of the store pages (its URL opener takes web
// addresses only); the phone's scheme and hosts are kept for the address rules.
inline constexpr const char* kStoreScheme = "https";
inline constexpr const char* kStoreHost = "store.vemra.invalid";
inline constexpr const char* kLegacyStoreHost = "legacy-store.vemra.invalid";
inline constexpr const char* kLegacyStorePath = "/WebObjects/MZStore.woa/wa/viewSoftware";
inline constexpr const char* kDeveloperId = "vemra-games";
// The system version the desktop reports (at least 7, for the newer store address).
inline constexpr const char* kSystemVersion = "14.8.1";
// The default time server: its reply's "Date" header gives the network time.
inline constexpr const char* kNetworkTimeUrl = "https://www.example.com/";
inline constexpr int kNetworkTimeTimeoutMillis = 5000;
// Where the battery is read.
inline constexpr const char* kPowerSupplyFolder = "/sys/class/power_supply";
// The device log's marker in the run's log file.
inline constexpr const char* kLogPrefix = "[native] ";
// The ad entries: no ad SDK is compiled in.
inline constexpr const char* kAdMissing = "<ERROR>\tnot define[USE_ADSDK]";
// Shares, photos and the capture folder.
inline constexpr const char* kShareFolder = "share";
inline constexpr const char* kPhotoFolder = "vmf";
inline constexpr const char* kCaptureFolder = "capture";
inline constexpr long long kShareImageMaxBytes = 64LL << 20;
inline constexpr const char* kShareWritten = "share written: ";
inline constexpr const char* kShareNoImage = "share: no image at ";
inline constexpr const char* kShareFailed = "share not written: ";
inline constexpr const char* kPhotoSaving = "saveToPhotoData[";
inline constexpr const char* kPhotoRefused = "photo refused: ";
inline constexpr const char* kPhotoFailed = "photo not written: ";
// The custom share target's settings (data/settings): one "key<TAB>value" line each.
inline constexpr const char* kShareTargetFile = "settings/share_target.txt";
// The web view's log lines (after kLogPrefix).
inline constexpr const char* kWebViewNoPage = "web view: no page is shown (";
inline constexpr const char* kWebViewNoPageEnd = "): the view keeps its state and loads nothing";
inline constexpr const char* kWebViewPlaced = "web view: placed in the window at ";
inline constexpr const char* kWebViewShown = "web view: shows ";
inline constexpr const char* kWebViewOutside = "web view: opened outside ";
inline constexpr const char* kWebViewClosed = "web view: closed by its button";
inline constexpr const char* kWebViewBadAddress = "web view: not an address: ";

}  // namespace native::texts
