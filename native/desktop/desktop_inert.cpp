// Entry points with fixed answers: the inert entries and the ad entries (no ad SDK is compiled in;
// each writes its one line to the device log).
#include <cstdlib>
#include <mutex>
#include <string>

#include "native/desktop/desktop_plugin.h"
#include "native/desktop/desktop_texts.h"

namespace {
std::mutex g_pendingMu;
// No operation of the plugin sets it.
char* g_pendingText = nullptr;

void AdLog(const char* operation) {
  const std::string line = std::string(operation) + native::texts::kAdMissing;
  native::Entries().Log(line.c_str());
}
}  // namespace

using native::desktop::HeapText;

extern "C" {


// The callback is accepted and never stored or called.
void NativeRequestReceiverData(const char*, const char*, NativeReceiverCallback) {}
void NativeStubFileNote(const char*, const char*, const uint8_t*, int32_t) {}
void NativeStubWithCallback(const char*, NativeReceiverCallback) {}
bool NativeStubFlag(const char*) { return false; }
int32_t NativeStubIntA() { return 0; }
bool NativeStubIntB() { return false; }
bool NativeStubIntC() { return false; }
int32_t NativeStubIdentityB(int32_t v) { return v; }
int32_t NativeStubIdentityE(int32_t v) { return v; }
int32_t NativeStubIdentityG(int32_t v) { return v; }
int32_t NativeStubAudioInt(int32_t v) { return v; }
void NativeStubIdentityF(int32_t, const char*, const char*) {}
bool NativeStubIdentityPair(bool a, bool) { return a; }
bool NativeIsSocialAuthenticated() { return false; }
int32_t NativeGetSocialStateStub() { return -2; }
char* NativeGetSocialTextStub() { return HeapText(""); }
char* NativeGetSocialPlayerText() { return HeapText(""); }
void NativeSocialCallStub(const char*) {}

char* NativeGetPendingText() {
  std::lock_guard<std::mutex> l(g_pendingMu);
  return g_pendingText ? HeapText(g_pendingText) : nullptr;
}

void NativeClearPendingText() {
  std::lock_guard<std::mutex> l(g_pendingMu);
  std::free(g_pendingText);
  g_pendingText = nullptr;
}

void NativeAdBannerCreate(int32_t, const char*) { AdLog("create_AdView"); }
void NativeAdBannerRemove() { AdLog("remove_AdView"); }
void NativeAdBannerStart() { AdLog("start_AdView"); }
bool NativeAdQueryFlagA() { return true; }
bool NativeAdQueryFlagB() { return true; }
int32_t NativeAdQueryInt() { return 0; }
void NativeAdInterstitialCreate(const char*) { AdLog("create_InterstitialAd"); }
void NativeAdInterstitialRemove() { AdLog("remove_InterstitialAd"); }
void NativeAdInterstitialStart() { AdLog("start_InterstitialAd"); }
int32_t NativeAdInterstitialGetState() {
  AdLog("getState_InterstitialAd");
  return -1;
}

}  // extern "C"
