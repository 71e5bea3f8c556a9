// vmf_probe sprite-card [--headless] --out FILE.png [--golden REF.png]: paints the system pack's
// pictures (spinner, loading indicator, key icons, both touch buttons, a nine-slice dialog frame
// with its three-slice title, a depth-region sprite and a touch ripple, the corner brackets, step
// dots and transfer frames) at a fixed clock, saves the frame and compares it with a reference.
// The key icons are shown at the sizes their readers draw them: every frame of both styles at a
// text's quarter size and at the lists' 0.3, and two through the key-icon mode at half size.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/media/system_images.h"
#include "runtime/clock.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace {

using vmf::DrawContext;
using vmf::SystemImages;

constexpr int32_t kWidth = 240, kHeight = 300;

// A small building: a back wall, a depth marker, a front wall and a roof line.
rt::Ref<vmf::SpriteSet> RegionSprite() {
  vmf_tools::SpriteSetWriter w;
  w.frameCount = 1;
  auto key = [](int kind, int x, int y, int kw, int kh, uint32_t colour) {
    vmf_tools::SpriteKey k;
    k.kind = kind, k.x = x, k.y = y, k.w = kw, k.h = kh, k.colour = colour;
    return k;
  };
  w.AddLayer().keys = {key(-2, -16, -24, 32, 24, 0xFF806040u)};
  w.AddLayer().keys = {key(-9, -4, -2, 8, 5, 0)};
  w.AddLayer().keys = {key(-2, -12, -12, 24, 12, 0xFFC09060u)};
  w.AddLayer().keys = {key(-4, -16, -24, 32, 0, 0xFFFFE0A0u)};
  const std::vector<uint8_t> bytes = w.Build();
  auto set = rt::New<vmf::SpriteSet>(rt::ByteArray::FromVector(bytes));
  set->set_ImageSet(SystemImages::GetPack());
  return set;
}

// The card host paints through the default context; the sprite calls take it by reference.
void DrawCard(DrawContext&) {
  const rt::Ref<DrawContext> g = DrawContext::GetDefault();
  g->SetColorRgb(24, 28, 36);
  g->FillRect(0, 0, kWidth, kHeight);
  SystemImages::GetSprite14()->DrawNineSliceLayers(g, 120, 70, 0, 0, 8, 8);
  SystemImages::GetSprite14()->DrawHSliceLayers(g, 104, 0, 9, 16, 16);
  SystemImages::DrawSpinner(g, 170, 40, true);
  SystemImages::SetIndicatorPosition(210, 20);
  SystemImages::DrawLoadingIndicator(g, true, false);
  // A pushed scale shrinks a sprite about the point it is drawn at.
  auto scaled = [&](float s, const auto& draw) {
    g->PushMatrix(vmf::Matrix3::SharedScale(s, s, 0, 0));
    draw();
    g->PopMatrix();
  };
  scaled(0.5f, [&] {
    SystemImages::DrawKeyIcon(g, 22, 110, 1, -1, false);
    SystemImages::DrawKeyIcon(g, 50, 110, 6, -1, false);
  });
  const rt::Ref<vmf::SpriteSet> styles[2] = {SystemImages::GetSprite13(), SystemImages::GetSprite19()};
  for (int32_t row = 0; row < 4; ++row)
    scaled(row < 2 ? 0.25f : 0.3f, [&] {
      for (int32_t f = 0; f < 16; ++f)
        styles[row % 2]->DrawFrame(g, f, -1, 8 + f * 15.0f, static_cast<float>(214 + row * 16 + (row >= 2 ? 2 : 0)));
    });
  // Corner brackets round a box, the step dots and a transfer frame.
  for (int32_t f = 0; f < 4; ++f)
    SystemImages::GetSprite9()->DrawFrame(g, f, -1, static_cast<float>(f % 2 ? 110 : 90), static_cast<float>(f / 2 ? 200 : 180));
  SystemImages::GetSprite18()->DrawFrame(g, 5, -1, 130, 190);
  SystemImages::DrawPackProgress(g, 9, 180, 288, 1);
  SystemImages::DrawButton(g, 80, 100, 0x11);
  SystemImages::DrawLabelButton(g, 150, 100, 1, 0x11);
  static rt::Ref<vmf::SpriteSet> building = RegionSprite();
  building->DrawLayered(g, 60, 180, 0, 0, -1, std::nanf(""));
  SystemImages::DrawTouchRipple(g, 3, 12, 180, 160);
}

int Run(const std::vector<std::string>& args) {
  // A fixed clock: the spinner's angle comes from it.
  rt::Clock::SetSource([] { return int64_t{1700000000000}; });
  probe::CardArgs a;
  if (!probe::ParseCardArgs(args, false, a)) {
    std::fprintf(stderr, "usage: vmf_probe sprite-card [--headless] --out FILE.png [--golden REF.png]\n");
    return 2;
  }
  probe::CardOptions o;
  o.name = "sprite-card";
  o.width = kWidth;
  o.height = kHeight;
  o.paint = DrawCard;
  if (probe::RunCard(o, a) != 0) return 1;
  return a.golden.empty() || probe::SamePicture(o.name, a.out, a.golden) ? 0 : 1;
}

probe::Registration reg("sprite-card", "[--headless] --out FILE.png [--golden REF.png]", Run);

}  // namespace
