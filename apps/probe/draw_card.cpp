// vmf_probe draw-card [--headless] --out FILE.png [--golden REF.png]: draws a card of the drawing
// context's features (every blend mode, clips, a mask, matrices, the three text size classes)
// through the real screen context in the headless host or a window, saves the frame, and, given a
// reference, fails when the pictures differ (VMF_UPDATE_GOLDEN=1 writes the reference instead).
#include <cstdio>
#include <string>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "framework/draw/draw_context.h"

namespace {

using vmf::DrawContext;
using vmf::Matrix3;

constexpr int32_t kWidth = 240, kHeight = 200;

void DrawCard(DrawContext& g) {
  g.SetColorRgb(28, 30, 40);
  g.FillRect(0, 0, kWidth, kHeight);
  // Blend settings over a white band: normal, alpha, two passes, one weighted pass, nothing, mode 2.
  g.SetColorRgb(255, 255, 255);
  g.FillRect(0, 8, kWidth, 20);
  const int32_t modes[6][3] = {{0, 255, 0}, {0, 128, 0}, {1, 100, 100}, {1, 100, 155}, {1, 0, 255}, {2, 200, 55}};
  for (int i = 0; i < 6; ++i) {
    g.SetColorRgb(220, 40, 40);
    g.PushBlend(modes[i][0], modes[i][1], modes[i][2]);
    g.FillRect(static_cast<float>(8 + i * 38), 4, 30, 40);
    g.PopBlend();
  }
  // Colour filters: overlay and multiply.
  g.SetColorRgb(40, 80, 255);
  g.PushColorFilter(1, static_cast<int32_t>(0x80FFC000u));
  g.FillRect(8, 52, 40, 24);
  g.PopColorFilter();
  g.SetColorRgb(255, 255, 255);
  g.PushColorFilter(2, static_cast<int32_t>(0xFF40FF80u));
  g.FillRect(52, 52, 40, 24);
  g.PopColorFilter();
  // A clip through the stencil, and an intersection with it.
  g.PushClip();
  g.SetClip(100, 52, 60, 30);
  g.SetColorRgb(80, 200, 80);
  g.FillRect(90, 48, 90, 60);
  g.IntersectClip(false, 130, 40, 60, 24);
  g.SetColorRgb(250, 250, 90);
  g.FillRect(90, 40, 120, 60);
  g.PopClip();
  // A custom mask: a ring, then a fill tested against it.
  g.BeginMask(true);
  g.DrawArc(170, 50, 60, 60, 0, 360, 12);
  g.EndMask();
  g.SetColorRgb(255, 120, 200);
  g.FillRect(160, 40, 80, 80);
  g.ClearMask();
  // Matrices: a rotation about a translated origin, a scale inside it, an offset layer.
  g.PushMatrix(Matrix3::SharedTranslation(40, 120));
  g.PushMatrix(Matrix3::SharedRotation(20));
  g.SetColorRgb(255, 160, 40);
  g.FillRect(-20, -10, 40, 20);
  g.PushMatrix(Matrix3::SharedScale(0.5f, 0.5f));
  g.SetColorRgb(90, 220, 255);
  g.FillRect(50, -10, 40, 20);
  g.PopMatrix();
  g.PopMatrix();
  g.PopMatrix();
  g.PushMatrix(Matrix3::SharedRotation(45));
  float x = 100, y = 120;
  g.FlushOffset(x, y);
  g.SetColorRgb(240, 240, 240);
  g.FillRect(x - 8, y - 8, 16, 16);
  g.PopLayer();
  g.PopMatrix();
  g.SetColorRgb(200, 200, 255);
  g.DrawArc(130, 100, 40, 40, 30, -240, 3);
  // The three text size classes.
  for (int32_t size = 0; size < 3; ++size) {
    g.SetFontSize(size);
    g.SetColorRgb(255, 255, 255);
    g.DrawString("Aa", static_cast<float>(8 + size * 40), 160);
    g.PopStyle();
  }
}

int Run(const std::vector<std::string>& args) {
  probe::CardArgs a;
  if (!probe::ParseCardArgs(args, false, a)) {
    std::fprintf(stderr, "usage: vmf_probe draw-card [--headless] --out FILE.png [--golden REF.png]\n");
    return 2;
  }
  probe::CardOptions o;
  o.name = "draw-card";
  o.width = kWidth;
  o.height = kHeight;
  o.paint = DrawCard;
  if (probe::RunCard(o, a) != 0) return 1;
  return a.golden.empty() || probe::SamePicture(o.name, a.out, a.golden) ? 0 : 1;
}

probe::Registration reg("draw-card", "[--headless] --out FILE.png [--golden REF.png]", Run);

}  // namespace
