// vmf_probe layer-card [--blur] [--headless] --out FILE.png [--golden REF.png]: draws an
// off-screen layer holding a field of tiles, a line of text and a framed balloon with its tail,
// shadow and two icons, cut by an obstacle drawn after it; the layer's picture is shown on the
// screen (with the layer's blur on when asked), the frame is saved and compared with a reference.
#include <cstdio>
#include <string>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "framework/draw/balloon_label.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/media/pixel_image.h"
#include "framework/media/system_images.h"
#include "runtime/clock.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace {

using vmf::DrawContext;
using vmf::DrawState;
using vmf::OffscreenLayer;
using vmf::SystemImages;

constexpr int32_t kWidth = 240, kHeight = 200;
constexpr int32_t kLayerWidth = 200, kLayerHeight = 150;

bool g_blur = false;
// The balloon's two icons, of a label's size: frame 0 a blue and frame 1 an orange tile with a
// light centre.
rt::Ref<vmf::SpriteSet> LabelIcons() {
  vmf_tools::SpriteSetWriter w;
  w.frameCount = 2;
  auto key = [](int frame, int x, int y, int kw, int kh, uint32_t colour) {
    vmf_tools::SpriteKey k;
    k.frame = frame, k.kind = -2, k.x = x, k.y = y, k.w = kw, k.h = kh, k.colour = colour;
    return k;
  };
  w.AddLayer().keys = {key(0, 0, 0, 12, 12, 0xFF3060C0u), key(1, 0, 0, 12, 12, 0xFFC05030u)};
  w.AddLayer().keys = {key(0, 4, 3, 4, 4, 0xFFFFFFFFu), key(1, 5, 4, 4, 4, 0xFFFFFFFFu)};
  const std::vector<uint8_t> bytes = w.Build();
  auto set = rt::New<vmf::SpriteSet>(rt::ByteArray::FromVector(bytes));
  set->set_ImageSet(SystemImages::GetPack());
  return set;
}

rt::Ref<OffscreenLayer> g_layer;
rt::Ref<DrawState> g_balloon;

// The layer's content, drawn once: tiles, a label, the balloon and an obstacle over its right end.
bool DrawLayer(const rt::Ref<DrawContext>& g, const rt::Ref<OffscreenLayer>&) {
  static bool drawn = false;
  if (drawn) return false;
  drawn = true;
  for (int32_t row = 0; row < kLayerHeight / 25; ++row)
    for (int32_t col = 0; col < kLayerWidth / 25; ++col)
      g->FillRect(static_cast<float>(col * 25), static_cast<float>(row * 25), 24, 24,
                  (row + col) % 2 ? static_cast<int32_t>(0xFF3A6A48u) : static_cast<int32_t>(0xFF4C8A5Au));
  g->SetColorRgb(250, 240, 200);
  g->DrawString("layer", 8, 4);
  g_balloon->Apply(g, 100, 90);
  // Drawn after the balloon was queued: the balloon keeps clear of it.
  g->FillRect(140, 60, 60, 50, static_cast<int32_t>(0xFF8A4A3Au));
  g->AddObstacle(140, 60, 60, 50);
  return true;
}

// The screen context the host paints with (handing out a layer's context changes the default).
void DrawCard(DrawContext& screen) {
  const rt::Ref<DrawContext> g = screen.SelfRef();
  g->SetColorRgb(24, 28, 36);
  g->FillRect(0, 0, kWidth, kHeight);
  if (!g_layer) {
    g_balloon = DrawState::Create("Harbour 12", static_cast<int32_t>(0xFF202020u));
    const rt::Ref<vmf::SpriteSet> icons = LabelIcons();
    g_balloon->SetIcons(icons, 0, icons, 1, 0, 0, nullptr);
    g_layer = OffscreenLayer::Create(
        DrawLayer, nullptr,
        [](int32_t& w, int32_t& h, int32_t& type, int32_t& filter) {
          w = kLayerWidth, h = kLayerHeight, type = -1, filter = 0;
        },
        0, 1);
    if (g_blur) g_layer->SetBlur(true);
    return;  // the layer's camera draws it before the next paint
  }
  g->DrawRegion(g_layer->GetTarget(), 0, 0, kLayerWidth, kLayerHeight, 20, 25);
}

int Run(const std::vector<std::string>& args) {
  rt::Clock::SetSource([] { return int64_t{1700000000000}; });
  std::vector<std::string> rest;
  for (const auto& a : args) {
    if (a == "--blur")
      g_blur = true;
    else
      rest.push_back(a);
  }
  probe::CardArgs a;
  if (!probe::ParseCardArgs(rest, false, a)) {
    std::fprintf(stderr, "usage: vmf_probe layer-card [--blur] [--headless] --out FILE.png [--golden REF.png]\n");
    return 2;
  }
  probe::CardOptions o;
  o.name = "layer-card";
  o.width = kWidth;
  o.height = kHeight;
  o.paint = DrawCard;
  if (probe::RunCard(o, a) != 0) return 1;
  return a.golden.empty() || probe::SamePicture(o.name, a.out, a.golden) ? 0 : 1;
}

probe::Registration reg("layer-card", "[--blur] [--headless] --out FILE.png [--golden REF.png]", Run);

}  // namespace
