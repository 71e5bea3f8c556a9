#include "framework/app/interstitial_ad.h"

#include <algorithm>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/draw/draw_context.h"
#include "framework/media/system_images.h"
#include "framework/platform/ad_bridge.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/regex.h"

namespace vmf {

InterstitialAd::InterstitialAd() {
  PauseEnabled = true;
  Log::Print(kCreatedText, nullptr);
}

void InterstitialAd::SetUnitId(const rt::String& text) {
  if (text.IsNull() || text.IndexOf(u'@') < 0) {
    UnitId = text;
    return;
  }
  rt::Regex pattern(Language::IsPrimary() ? kPrimaryPattern : kSecondaryPattern);
  auto m = pattern.Match(text);
  UnitId = m.success && !m.Group(1).IsNull() ? m.Group(1) : rt::String::Empty();
}

bool InterstitialAd::Create() {
  if (UnitId.IsNull()) throw rt::InvalidOperationException(kNoUnitIdMessage);
  AdBridge::CreateInterstitial(UnitId);
  return true;
}

int32_t InterstitialAd::GetState() { return AdBridge::GetInterstitialState(); }

bool InterstitialAd::IsReady() { return GetState() == 1 || GetState() == 2; }

int32_t InterstitialAd::Show() {
  int32_t state = GetState();
  if (state == 0) {
    Loading = true;
    const int64_t start = SystemCalls::NowMillis();
    while (state == 0 && SystemCalls::NowMillis() - start <= kLoadTimeoutMs) {
      WorkerThread::Sleep(kPollMs);
      state = GetState();
    }
    Loading = false;
  }
  if (PauseEnabled && Config::PlatformCode == 3) {
    const int64_t start = SystemCalls::NowMillis();
    PauseStart = start;
    Pausing = true;
    // Short sleeps rather than a busy loop; the pause still ends once 4000 ms have passed.
    for (int64_t left = kPauseMs; left > 0; left = kPauseMs - (SystemCalls::NowMillis() - start))
      WorkerThread::Sleep(static_cast<int32_t>(std::min<int64_t>(left, kPollMs)));
    Pausing = false;
  }
  AdBridge::StartInterstitial();
  state = GetState();
  while (state == 2) {
    WorkerThread::Sleep(kPollMs);
    state = GetState();
  }
  return state;
}

void InterstitialAd::DrawIndicator(const rt::Ref<DrawContext>& g) {
  if (!g) return;
  const int32_t w = g->get_Width(), h = g->get_Height();
  if (Pausing && PauseEnabled) {
    // A bar filling over the pause, at the bottom of the screen.
    const int64_t elapsed = std::clamp<int64_t>(SystemCalls::NowMillis() - PauseStart, 0, kPauseMs);
    const int32_t full = w / 2;
    g->SetColorArgb(0, 0, 0, 160);
    g->FillRect(w / 4 - 2, h - 18, full + 4, 10);
    g->SetColorRgb(250, 250, 225);
    g->FillRect(w / 4, h - 16, static_cast<int32_t>(full * elapsed / kPauseMs), 6);
  } else if (Loading) {
    SystemImages::DrawSpinner(g, w / 2, h / 2, true);
  }
}

}  // namespace vmf
