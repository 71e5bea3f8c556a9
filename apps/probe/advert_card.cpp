// vmf_probe advert-card [--headless] --out FILE.png [--golden REF.png]: the interstitial advert's
// overlay, which no path of the game shows (its advert layer answers at once): the countdown box
// with three seconds left and one that has run out, and the waiting box with no dot up to three,
// each moved up the card so all show at once.
#include <cstdio>
#include <functional>
#include <string>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "framework/app/interstitial_ad.h"
#include "framework/draw/draw_context.h"
#include "runtime/clock.h"

namespace {

using vmf::DrawContext;
using vmf::InterstitialAd;

constexpr int32_t kWidth = 240, kHeight = 200;
constexpr int64_t kStart = 1700000000000;  // a multiple of 800: no dot at the start

int64_t g_now = kStart;

void DrawCard(DrawContext& screen) {
  const rt::Ref<DrawContext> g = screen.SelfRef();
  // The overlay reads the clock; the card sets it for each box and gives the host's back after.
  const std::function<int64_t()> host = rt::Clock::Source();
  rt::Clock::SetSource([] { return g_now; });
  for (int32_t row = 0; row < kHeight / 20; ++row)
    for (int32_t col = 0; col < kWidth / 20; ++col)
      g->FillRect(static_cast<float>(col * 20), static_cast<float>(row * 20), 20, 20,
                  (row + col) % 2 ? static_cast<int32_t>(0xFF5A7A9Au) : static_cast<int32_t>(0xFF7A9ABAu));
  InterstitialAd::PauseEnabled = true;
  InterstitialAd::Loading = false;
  InterstitialAd::Pausing = true;
  for (const int64_t since : {1000, 6000}) {  // three seconds left; run out
    g_now = kStart + since;
    InterstitialAd::PauseStart = kStart;
    g->PushTranslate(0, since == 1000 ? 0.0f : -26.0f);
    InterstitialAd::DrawOverlay(g);
    g->PopTranslate();
  }
  InterstitialAd::Pausing = false;
  InterstitialAd::Loading = true;
  for (int32_t dots = 0; dots < 4; ++dots) {
    g_now = kStart + 200 * dots;
    g->PushTranslate(0, static_cast<float>(-66 + 24 * dots));
    InterstitialAd::DrawOverlay(g);
    g->PopTranslate();
  }
  InterstitialAd::Loading = false;
  rt::Clock::SetSource(host);
}

int Run(const std::vector<std::string>& args) {
  probe::CardArgs a;
  if (!probe::ParseCardArgs(args, false, a)) {
    std::fprintf(stderr, "usage: vmf_probe advert-card [--headless] --out FILE.png [--golden REF.png]\n");
    return 2;
  }
  probe::CardOptions o;
  o.name = "advert-card";
  o.width = kWidth;
  o.height = kHeight;
  o.paint = DrawCard;
  o.installedFonts = true;
  if (probe::RunCard(o, a) != 0) return 1;
  return a.golden.empty() || probe::SamePicture(o.name, a.out, a.golden) ? 0 : 1;
}

probe::Registration reg("advert-card", "[--headless] --out FILE.png [--golden REF.png]", Run);

}  // namespace
