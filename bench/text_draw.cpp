// A frame of 40 lines of mixed Latin and Japanese text at the desktop device size (720 x 840)
// drawn by the screen's drawing context, beside FreeType rendering and blending the same glyphs
// itself (FT_Load_Char with rendering, blended into a buffer); and a batched frame of 2,000
// one-pixel lines and 500 filled arcs, beside pixman filling the same lines as rectangles. The
// closing lines give the ratios.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/core/screen.h"
#include "engine/gfx/font.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_target.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"

namespace {

// Compares text and shape drawing with plain library loops over the same data. The Scene holds the
// strings, segments and arcs, made once from fixed values, and the benchmarks only read those
// lists. BM_DrawString draws without the Flush and EndFrame pair, whereas the shape benchmarks
// pass a body to BatchedFrame, which wraps it in that pair. BM_FreeType and BM_PixmanLines are the
// baselines, writing to buffers of their own.
constexpr int32_t kWidth = 720, kHeight = 840, kLines = 40, kShapeLines = 2000, kArcs = 500;

const char* const kTexts[] = {
    "Harbour district: 12 ships waiting", "港の倉庫は満杯です", "Revenue 4,520 / Costs 3,910",
    "新しい道路を建設しますか？",        "Population grows in the east", "Level 7 交易所 ready",
};

struct Scene {
  rt::Ref<vmf::DrawContext> g;
  std::vector<rt::String> lines;
  // The end point is never left of or above the start, and one axis is equal; BM_PixmanLines
  // relies on this when it turns differences into unsigned sizes.
  struct Seg {
    float x1, y1, x2, y2;
  };
  std::vector<Seg> segs;
  // Each holds x, y, one size used for both width and height, and the start angle in degrees.
  std::vector<std::array<float, 4>> arcs;
  Scene() {
    vmf::Config::LogEnabled = false;
    engine::Screen::HostSetSize(kWidth, kHeight);
    engine::ScreenTarget::Resize(kWidth, kHeight);
    vmf::ScreenDensity::set_Width(kWidth);
    vmf::ScreenDensity::set_Height(kHeight);
    g = rt::New<vmf::DrawContext>();
    // The 6 is the number of strings in kTexts and must follow it.
    for (int i = 0; i < kLines; ++i) lines.emplace_back(kTexts[i % 6]);
    uint32_t s = 4242u;
    // Returns a whole number from 0 to mod - 1 as a float, and moves the shared state on, so the
    // order of calls decides the scene.
    auto next = [&s](uint32_t mod) {
      s = s * 1103515245u + 12345u;
      return static_cast<float>((s >> 8) % mod);
    };
    // Axis-aligned one-pixel lines: what pixman can fill as rectangles.
    for (int i = 0; i < kShapeLines; ++i) {
      // The largest x is 655 and the largest length 63, so a line ends at 718 at most, inside the
      // width of 720; downwards the limit is 775 + 63 = 838 of 840.
      const float x = next(kWidth - 64), y = next(kHeight - 64), len = 8 + next(56);
      segs.push_back(i % 2 ? Seg{x, y, x + len, y} : Seg{x, y, x, y + len});
    }
    // A braced list is evaluated left to right, so the four draws keep a fixed order. Position
    // plus size stays on the screen here too: 695 + 23 = 718.
    for (int i = 0; i < kArcs; ++i) arcs.push_back({next(kWidth - 24), next(kHeight - 24), 8 + next(16), next(360)});
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_DrawString(benchmark::State& state) {
  Scene& s = TheScene();
  engine::RenderTexture::set_active(nullptr);
  for (auto _ : state) {
    engine::GL::Clear(true, true, engine::Color(0.1f, 0.1f, 0.15f, 1));
    s.g->Reset();
    s.g->SetColorRgb(255, 255, 255);
    for (int i = 0; i < kLines; ++i) s.g->DrawString(s.lines[static_cast<size_t>(i)], 8, static_cast<float>(4 + i * 20));
    benchmark::ClobberMemory();
  }
  // Pixels the text lit in the last frame: shows the glyphs were really drawn.
  const auto bytes = engine::ScreenTarget::ReadTopDown();
  int64_t lit = 0;
  // Looks at the first byte of each four-byte pixel. The background's 0.1 is about 26 and stays
  // under the threshold, while white text passes it.
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) lit += bytes[i] > 128;
  state.counters["lit"] = static_cast<double>(lit);
}
BENCHMARK(BM_DrawString)->Unit(benchmark::kMillisecond);

void BM_FreeType(benchmark::State& state) {
  Scene& s = TheScene();
  FT_Library lib;
  FT_Face face;
  const std::string path = engine::Font::Japanese()->Path();
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, path.c_str(), 0, &face)) {
    state.SkipWithError("no font");
    return;
  }
  // Reset comes before the size is read, so the size is that of the style BM_DrawString starts its
  // frames with.
  s.g->Reset();
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(s.g->get_CurrentStyle()->GetSize()));
  std::vector<uint32_t> dst(size_t(kWidth) * kHeight);
  for (auto _ : state) {
    // Clearing is timed here because BM_DrawString clears in its loop too; the colour is the same,
    // 0.1 and 0.15 being about 0x1A and 0x26 of 255.
    std::fill(dst.begin(), dst.end(), 0xFF1A1A26u);
    for (int i = 0; i < kLines; ++i) {
      int pen = 8;
      const int base = 4 + i * 20 + 14;
      for (char16_t c : s.lines[static_cast<size_t>(i)].View()) {
        // A glyph that fails to load is skipped and leaves the pen in place.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
          const int y = base - g->bitmap_top + static_cast<int>(row);
          if (y < 0 || y >= kHeight) continue;
          for (unsigned col = 0; col < g->bitmap.width; ++col) {
            const int x = pen + g->bitmap_left + static_cast<int>(col);
            if (x < 0 || x >= kWidth) continue;
            const uint32_t a = g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col];
            uint32_t& p = dst[size_t(y) * kWidth + size_t(x)];
            // Blends white over one channel by coverage a: 0 keeps the old value, 255 gives 255,
            // and 128 over 26 gives (32640 + 3302) / 255 = 140. The three calls read the old
            // pixel, as p is assigned only after they return.
            auto mix = [a](uint32_t d, int sh) { return ((255u * a + ((d >> sh) & 255u) * (255u - a)) / 255u) << sh; };
            p = 0xFF000000u | mix(p, 16) | mix(p, 8) | mix(p, 0);
          }
        }
        pen += static_cast<int>(g->advance.x >> 6);
      }
    }
    benchmark::ClobberMemory();
  }
  // The face must be released before the library that owns it.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_FreeType)->Unit(benchmark::kMillisecond);

// One batched frame: the shapes are collected, then drawn by the frame's end.
template <class Body>
void BatchedFrame(benchmark::State& state, Body&& body) {
  Scene& s = TheScene();
  engine::RenderTexture::set_active(nullptr);
  for (auto _ : state) {
    engine::GL::Clear(true, true, engine::Color(0.1f, 0.1f, 0.15f, 1));
    s.g->Reset();
    s.g->Flush(true);
    // Runs once per iteration, so a body must leave the scene's lists unchanged.
    body(s);
    s.g->EndFrame(false);
    benchmark::ClobberMemory();
  }
}

void DrawLines(Scene& s) {
  s.g->SetColorRgb(240, 240, 200);
  for (const auto& l : s.segs) s.g->DrawLine(l.x1, l.y1, l.x2, l.y2, 1);
}

void DrawArcs(Scene& s) {
  s.g->SetColorRgb(90, 200, 255);
  // The sweep is fixed at 270, so only place, size and start angle vary.
  for (const auto& a : s.arcs) s.g->FillArc(a[0], a[1], a[2], a[2], a[3], 270);
}

// The frame's own cost: clears, the stencil clip and the flush, with nothing drawn.
void BM_EmptyBatched(benchmark::State& state) {
  // Takes part in no ratio; read it beside the other batched times to see how much of them the
  // shapes add.
  BatchedFrame(state, [](Scene&) {});
}
BENCHMARK(BM_EmptyBatched)->Unit(benchmark::kMillisecond);

void BM_LinesBatched(benchmark::State& state) { BatchedFrame(state, DrawLines); }
BENCHMARK(BM_LinesBatched)->Unit(benchmark::kMillisecond);

// Its ratio in main uses the lines-only pixman run, so the arcs count on this side alone.
void BM_LinesAndArcsBatched(benchmark::State& state) {
  BatchedFrame(state, [](Scene& s) {
    DrawLines(s);
    DrawArcs(s);
  });
}
BENCHMARK(BM_LinesAndArcsBatched)->Unit(benchmark::kMillisecond);

void BM_PixmanLines(benchmark::State& state) {
  Scene& s = TheScene();
  std::vector<uint32_t> dst(size_t(kWidth) * kHeight, 0xFF1A1A26u);
  pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
  // Pixman's channels have 16 bits: 240 is 0xF0 and becomes 0xF0F0, 200 becomes 0xC8C8, the colour
  // DrawLines sets.
  pixman_color_t c{0xF0F0, 0xF0F0, 0xC8C8, 0xFFFF};
  std::vector<pixman_rectangle16_t> rects;
  // Both end pixels belong to the line, hence the + 1: from x 10 to 30 the rectangle is 21 wide
  // and 1 high.
  for (const auto& l : s.segs)
    rects.push_back({static_cast<int16_t>(l.x1), static_cast<int16_t>(l.y1),
                     static_cast<uint16_t>(l.x2 - l.x1 + 1), static_cast<uint16_t>(l.y2 - l.y1 + 1)});
  for (auto _ : state) {
    // One rectangle per call mirrors the one DrawLine call per segment; SRC overwrites without
    // blending.
    for (const auto& r : rects) pixman_image_fill_rectangles(PIXMAN_OP_SRC, di, &c, 1, &r);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(di);
}
BENCHMARK(BM_PixmanLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                               {{"DrawString / FreeType", "BM_DrawString", "BM_FreeType"},
                                {"LinesBatched / pixman lines", "BM_LinesBatched", "BM_PixmanLines"},
                                {"LinesAndArcsBatched / pixman lines", "BM_LinesAndArcsBatched", "BM_PixmanLines"}});
}
