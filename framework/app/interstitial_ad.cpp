/*
 * Shows a full-screen advert from a blocking thread while the paint draws what that thread is
 * waiting for. SetUnitId picks the id and Create hands it to the ad bridge; Show then polls the
 * bridge's state through loading, pause and display. The two sides meet in static atomics: Show
 * raises Loading or Pausing and DrawOverlay reads them at each paint, so the flags are shared by
 * all instances.
 */
#include "framework/app/interstitial_ad.h"

#include <algorithm>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/input/device_screen.h"
#include "framework/app/log.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/platform/ad_bridge.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/regex.h"

namespace vmf {

InterstitialAd::InterstitialAd() {
  // The flag is static and starts false, so neither the pause nor its countdown can occur before
  // an instance has been constructed.
  PauseEnabled = true;
  Log::Print(kCreatedText, nullptr);
}

void InterstitialAd::SetUnitId(const rt::String& text) {
  if (text.IsNull() || text.IndexOf(u'@') < 0) {
    UnitId = text;
    return;
  }
  // The language is read here, once; a later switch leaves UnitId as it is. From "a@b" the primary
  // language takes "a" and the other "b". An empty half gives an empty id, which Create accepts
  // because it rejects only null.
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
    // The wait ends when the state leaves 0 or the time limit passes; after a timeout Show still
    // goes on to the steps below.
    while (state == 0 && SystemCalls::NowMillis() - start <= kLoadTimeoutMs) {
      WorkerThread::Sleep(kPollMs);
      state = GetState();
    }
    Loading = false;
  }
  if (PauseEnabled && Config::PlatformCode == 3) {
    const int64_t start = SystemCalls::NowMillis();
    // The start time is stored before Pausing is raised, so a paint that sees the flag also sees
    // the start of this pause.
    PauseStart = start;
    Pausing = true;
    // Short sleeps rather than a busy loop; the pause still ends once 4000 ms have passed.
    for (int64_t left = kPauseMs; left > 0; left = kPauseMs - (SystemCalls::NowMillis() - start))
      WorkerThread::Sleep(static_cast<int32_t>(std::min<int64_t>(left, kPollMs)));
    Pausing = false;
  }
  AdBridge::StartInterstitial();
  state = GetState();
  // This wait has no time limit: the thread stays here for as long as the bridge reports state 2.
  while (state == 2) {
    WorkerThread::Sleep(kPollMs);
    state = GetState();
  }
  return state;
}

void InterstitialAd::DrawOverlay(const rt::Ref<DrawContext>& g) {
  if (!g) return;
  const bool countdown = PauseEnabled && Pausing;
  if (!countdown && !Loading) return;
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  const float scale = core ? core->GetScalePercent(false) : 100.0f;
  g->SetScale(scale);
  // Set right after the font size call, so PopStyle below runs only if that call succeeded, even
  // when later drawing throws.
  bool pushed = false;
  // The overlay must never stop the frame it is drawn over.
  try {
    const int64_t now = SystemCalls::NowMillis();
    // Screen pixels become layout units: 1080 pixels at scale 200 are 540 units.
    const float screenW = static_cast<float>(AppCore::GetScreenWidth()) * 100 / scale;
    const float screenH = static_cast<float>(AppCore::GetScreenHeight()) * 100 / scale;
    const int32_t white = DrawContext::PackRgb(255, 255, 255), shade = DrawContext::PackArgb(0, 0, 0, 128);
    if (countdown) {
      g->SetFontSize(9);
      pushed = true;
      // Whole seconds, rounded down: 2500 ms into the pause leaves 1500 ms and shows 1. The lower
      // bound keeps a late paint from showing a negative number.
      const int64_t seconds = std::max<int64_t>((PauseStart - now + kPauseMs) / 1000, 0);
      const rt::String label = Language::TranslateFormatInt(kCountdownText, seconds);
      const float w = static_cast<float>(g->StringWidth(label) + 20);
      float bottom = static_cast<float>(AppCore::GetScreenHeight());
      const rt::Ref<DeviceScreen> screen = DeviceScreen::get_Instance();
      const rt::Ref<TouchManager> touch = screen ? screen->get_TouchManager() : nullptr;
      if (touch && !touch->get_Layers().empty()) {
        const rt::Ref<TouchLayer>& first = touch->get_Layers().front();
        bottom = static_cast<float>(first->get_OffsetY() + first->get_Height());
      }
      // The box runs 10 units past the right edge; with the 20 units of padding in w, the text
      // ends 5 units inside it.
      const float x = screenW - w + 10, y = bottom * 100 / scale - 17 - 5;
      g->FillRect(x, y, w, 17, shade);
      g->DrawRectInclusive(x, y, w, 17, white);
      g->SetColor(white);
      g->DrawString(label, x + 5, y + 4);
    } else {
      g->SetFontSize(10);
      pushed = true;
      const rt::String base = Language::TranslateFormat(kWaitingText, rt::String::Empty());
      // Measured with the most dots, so the box keeps its size while they come and go.
      const int32_t w = g->StringWidth(base + rt::String(kWidestDots));
      const int32_t h = static_cast<int32_t>(g->GetStyle(nullptr)->GetSize());
      rt::String label = base;
      // The number of dots steps through 0 to 3, one step per 200 ms.
      for (int64_t d = (now / 200) % 4; d > 0; --d) label = label + rt::String(kDot);
      const float cx = screenW * 0.5f - static_cast<float>(w / 2), cy = screenH * 0.5f - static_cast<float>(h / 2);
      g->FillRect(cx - 12, cy - 2, static_cast<float>(w + 24), static_cast<float>(h + 4), shade);
      g->DrawRectInclusive(cx - 13, cy - 3, static_cast<float>(w + 26), static_cast<float>(h + 6), white);
      g->SetColor(white);
      g->DrawString(label, cx, cy);
    }
  } catch (...) {
  }
  if (pushed) g->PopStyle();
  g->SetScale(scale);
}

}  // namespace vmf
