// A frame of 2,000 filled and 2,000 alpha-blended 32 x 32 rectangles at the desktop device size
// (720 x 840), drawn by the screen's drawing context in immediate mode and in batched mode, and the
// same rectangles composited by pixman (SRC for the filled, OVER for the blended) in the same run;
// the closing lines give the ratios.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/core/screen.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_target.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"

namespace {

constexpr int32_t kWidth = 720, kHeight = 840, kRects = 2000, kSize = 32;

struct Rect {
  int32_t x, y;
  int32_t argb;
};

// The seeds are fixed, so every run and every benchmark draws the same rectangles, while the two
// lists differ from each other. The generator relies on unsigned wrap-around.
std::vector<Rect> Rects(bool blended) {
  std::vector<Rect> out;
  uint32_t s = blended ? 777u : 12345u;
  for (int i = 0; i < kRects; ++i) {
    s = s * 1103515245u + 12345u;
    // The shift drops the low bits, which repeat quickly in this kind of generator. The remainder
    // is at most 687, so the right edge stays within 720 and no rectangle needs clipping; y is
    // bounded the same way.
    const int32_t x = int32_t((s >> 8) % uint32_t(kWidth - kSize));
    s = s * 1103515245u + 12345u;
    const int32_t y = int32_t((s >> 8) % uint32_t(kHeight - kSize));
    const uint32_t rgb = (s >> 4) & 0xFFFFFFu;
    out.push_back({x, y, static_cast<int32_t>((blended ? 0x80000000u : 0xFF000000u) | rgb)});
  }
  return out;
}

// The constructor sets the screen, target and density sizes before it creates the drawing context.
struct Scene {
  std::vector<Rect> filled = Rects(false), blended = Rects(true);
  rt::Ref<vmf::DrawContext> g;
  Scene() {
    vmf::Config::LogEnabled = false;
    engine::Screen::HostSetSize(kWidth, kHeight);
    engine::ScreenTarget::Resize(kWidth, kHeight);
    vmf::ScreenDensity::set_Width(kWidth);
    vmf::ScreenDensity::set_Height(kHeight);
    g = rt::New<vmf::DrawContext>();
  }
  // All filled rectangles come before the blended ones; blending depends on what lies beneath, so
  // BM_Pixman keeps this order.
  void Draw() {
    for (const Rect& r : filled) {
      g->SetColor(r.argb);
      g->FillRect(float(r.x), float(r.y), kSize, kSize);
    }
    for (const Rect& r : blended) {
      g->SetColor(r.argb);
      g->FillRect(float(r.x), float(r.y), kSize, kSize);
    }
  }
};

// Built on the first call and then shared, so set-up happens once, outside the timed loops.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

void Frame(benchmark::State& state, bool batched) {
  Scene& s = TheScene();
  engine::RenderTexture::set_active(nullptr);
  for (auto _ : state) {
    engine::GL::Clear(true, true, engine::Color(0.1f, 0.1f, 0.15f, 1));
    s.g->Reset();
    // This call and EndFrame bracket the drawing in batched mode; without them the same Draw runs
    // in immediate mode.
    if (batched) s.g->Flush(true);
    s.Draw();
    if (batched) s.g->EndFrame(false);
    // Makes the compiler treat memory as read here, so it cannot drop the pixel writes.
    benchmark::ClobberMemory();
  }
}

void BM_ContextImmediate(benchmark::State& state) { Frame(state, false); }
BENCHMARK(BM_ContextImmediate)->Unit(benchmark::kMillisecond);

void BM_ContextBatched(benchmark::State& state) { Frame(state, true); }
BENCHMARK(BM_ContextBatched)->Unit(benchmark::kMillisecond);

void BM_Pixman(benchmark::State& state) {
  Scene& s = TheScene();
  // This is the colour that Frame clears to: 0.1 gives 26 (0x1A) and 0.15 gives 38 (0x26).
  std::vector<uint32_t> dst(size_t(kWidth) * kHeight, 0xFF1A1A26u);
  // Pixman draws straight into dst, which must outlive the image; the last argument is the row
  // length in bytes.
  pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
  auto solid = [](int32_t argb) {
    const uint32_t v = uint32_t(argb), a = v >> 24;
    // Pixman wants premultiplied 16-bit channels. With alpha 128, a channel of 200 becomes 200 *
    // 128 / 255 = 100, then 100 * 257 = 25700; the factor 257 maps 255 to 65535 exactly.
    auto ch = [&](int shift) { return uint16_t((((v >> shift) & 255u) * a / 255u) * 257u); };
    pixman_color_t c{ch(16), ch(8), ch(0), uint16_t(a * 257u)};
    return pixman_image_create_solid_fill(&c);
  };
  // The fills are made before the loop so that only compositing is timed; entry i belongs to
  // rectangle i.
  std::vector<pixman_image_t*> filled, blended;
  for (const Rect& r : s.filled) filled.push_back(solid(r.argb));
  for (const Rect& r : s.blended) blended.push_back(solid(r.argb));
  for (auto _ : state) {
    for (size_t i = 0; i < s.filled.size(); ++i)
      pixman_image_composite32(PIXMAN_OP_SRC, filled[i], nullptr, di, 0, 0, 0, 0, s.filled[i].x, s.filled[i].y, kSize,
                               kSize);
    for (size_t i = 0; i < s.blended.size(); ++i)
      pixman_image_composite32(PIXMAN_OP_OVER, blended[i], nullptr, di, 0, 0, 0, 0, s.blended[i].x, s.blended[i].y,
                               kSize, kSize);
    benchmark::ClobberMemory();
  }
  // Each created image holds a reference that must be released here.
  for (auto* p : filled) pixman_image_unref(p);
  for (auto* p : blended) pixman_image_unref(p);
  pixman_image_unref(di);
}
BENCHMARK(BM_Pixman)->Unit(benchmark::kMillisecond);

}  // namespace

// The second and third strings of each entry must match the registered benchmark names; renaming a
// benchmark means changing them too.
int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                               {{"ContextBatched / pixman", "BM_ContextBatched", "BM_Pixman"},
                                {"ContextImmediate / pixman", "BM_ContextImmediate", "BM_Pixman"}});
}
