// An off-screen layer at the desktop device size (720 x 840) holding 2,000 sprites (image regions
// of one sheet): a changed pass (the callback draws them all and the batches are drawn into the
// texture), an unchanged pass (the callback reports no change: the texture is kept), and the
// blit of the layer's texture onto the screen beside pixman compositing the same texture (OVER)
// in the same run. The closing lines give the ratios.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/core/screen.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_target.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/media/pixel_image.h"

namespace {

constexpr int32_t kWidth = 720, kHeight = 840, kSprites = 2000, kSheet = 64;

struct Scene {
  rt::Ref<vmf::DrawContext> screen;
  rt::Ref<vmf::PixelImage> sheet;
  rt::Ref<vmf::OffscreenLayer> layer;
  std::vector<std::array<float, 3>> places;  // x, y, cell
  bool changed = true;
  Scene() {
    vmf::Config::LogEnabled = false;
    engine::Screen::HostSetSize(kWidth, kHeight);
    engine::ScreenTarget::Resize(kWidth, kHeight);
    vmf::ScreenDensity::set_Width(kWidth);
    vmf::ScreenDensity::set_Height(kHeight);
    screen = rt::New<vmf::DrawContext>();
    rt::Array<int32_t> argb(kSheet * kSheet);
    for (int y = 0; y < kSheet; ++y)
      for (int x = 0; x < kSheet; ++x)
        argb[y * kSheet + x] = static_cast<int32_t>(((x / 8 + y / 8) % 3 == 0 ? 0x80000000u : 0xFF000000u) |
                                                    uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x40u);
    sheet = rt::New<vmf::PixelImage>(argb, kSheet, kSheet, 5, 0);
    uint32_t s = 4242u;
    auto next = [&s](uint32_t mod) {
      s = s * 1103515245u + 12345u;
      return static_cast<float>((s >> 8) % mod);
    };
    for (int i = 0; i < kSprites; ++i) places.push_back({next(kWidth - 24), next(kHeight - 24), next(4)});
    layer = vmf::OffscreenLayer::Create(
        [this](const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::OffscreenLayer>&) {
          if (!changed) return false;
          for (const auto& p : places) {
            const int32_t cell = static_cast<int32_t>(p[2]);
            g->DrawRegion(sheet, (cell % 2) * 32, (cell / 2) * 32, 24, 24, p[0], p[1]);
          }
          return true;
        },
        nullptr,
        [](int32_t& w, int32_t& h, int32_t& type, int32_t& filter) {
          w = kWidth, h = kHeight, type = -1, filter = 0;
        },
        0, 1);
    layer->RenderCamera();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_LayerChangedPass(benchmark::State& state) {
  Scene& s = TheScene();
  s.changed = true;
  for (auto _ : state) {
    s.layer->RenderCamera();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LayerChangedPass)->Unit(benchmark::kMillisecond);

void BM_LayerUnchangedPass(benchmark::State& state) {
  Scene& s = TheScene();
  s.changed = true;
  s.layer->RenderCamera();
  s.changed = false;
  for (auto _ : state) {
    s.layer->RenderCamera();
    benchmark::ClobberMemory();
  }
  s.changed = true;
}
BENCHMARK(BM_LayerUnchangedPass)->Unit(benchmark::kMillisecond);

// The layer's picture drawn over the screen, as a scene shows its world.
void BM_LayerBlit(benchmark::State& state) {
  Scene& s = TheScene();
  const auto image = s.layer->GetTarget();
  engine::RenderTexture::set_active(nullptr);
  for (auto _ : state) {
    s.screen->Reset();
    s.screen->DrawRegion(image, 0, 0, kWidth, kHeight, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LayerBlit)->Unit(benchmark::kMillisecond);

void BM_PixmanBlit(benchmark::State& state) {
  Scene& s = TheScene();
  auto texture = s.layer->GetTarget()->GetTexture().As<engine::RenderTexture>();
  const int32_t tw = texture->width(), th = texture->height();
  // The texture's pixels as premultiplied a8r8g8b8, top row first.
  std::vector<uint32_t> src(size_t(tw) * size_t(th));
  const auto& px = texture->Color().pixels;
  for (int32_t y = 0; y < th; ++y)
    for (int32_t x = 0; x < tw; ++x) {
      const uint32_t c = px[size_t(th - 1 - y) * size_t(tw) + size_t(x)];
      const uint32_t r = c & 255u, g = (c >> 8) & 255u, b = (c >> 16) & 255u, a = c >> 24;
      src[size_t(y) * size_t(tw) + size_t(x)] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
    }
  std::vector<uint32_t> dst(size_t(kWidth) * kHeight, 0xFF1A1A26u);
  pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8r8g8b8, tw, th, src.data(), tw * 4);
  pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, si, nullptr, di, 0, th - kHeight, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(si);
  pixman_image_unref(di);
}
BENCHMARK(BM_PixmanBlit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"unchanged pass / changed pass", "BM_LayerUnchangedPass", "BM_LayerChangedPass"},
                               {"layer blit / pixman", "BM_LayerBlit", "BM_PixmanBlit"}});
}
