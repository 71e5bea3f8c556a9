// A full frame at the desktop device size: 2,000 alpha-blended 32 x 32 textured quads and 40 lines
// of text drawn through immediate mode, and the same quads as pixman OVER composites, so the
// run reports how the rasteriser's blits compare with pixman's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/gl.h"
#include "engine/gfx/material.h"
#include "engine/gfx/screen_target.h"
#include "engine/gfx/text_layout.h"

namespace {

using namespace engine;

constexpr int32_t kWidth = 720, kHeight = 840, kQuads = 2000, kSprite = 32, kLines = 40;

struct Placement {
  int32_t x, y;
};

std::vector<Placement> Placements() {
  std::vector<Placement> out;
  uint32_t s = 12345;
  for (int i = 0; i < kQuads; ++i) {
    s = s * 1103515245u + 12345u;
    const int32_t x = int32_t((s >> 8) % uint32_t(kWidth - kSprite));
    s = s * 1103515245u + 12345u;
    const int32_t y = int32_t((s >> 8) % uint32_t(kHeight - kSprite));
    out.push_back({x, y});
  }
  return out;
}

// A round sprite with soft edges, straight alpha.
std::vector<uint32_t> SpritePixels() {
  std::vector<uint32_t> px(kSprite * kSprite);
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      const int dx = 2 * x - kSprite + 1, dy = 2 * y - kSprite + 1;
      const int d = dx * dx + dy * dy;
      const int a = d < 700 ? 255 : (d < 1000 ? (1000 - d) * 255 / 300 : 0);
      px[size_t(y * kSprite + x)] = Color32(uint8_t(x * 8), uint8_t(y * 8), 200, uint8_t(a)).Packed();
    }
  return px;
}

struct Scene {
  std::vector<Placement> places = Placements();
  rt::Ref<Texture2D> sprite;
  rt::Ref<Material> spriteMat, textMat;
  // Text: one alpha texture per glyph, and the quads of 40 lines.
  std::map<const Glyph*, rt::Ref<Texture2D>> glyphTextures;
  struct GlyphQuad {
    rt::Ref<Texture2D> tex;
    float x, y, w, h;
  };
  std::vector<GlyphQuad> text;
  bool hasText = false;

  Scene() {
    ScreenTarget::Resize(kWidth, kHeight);
    sprite = rt::New<Texture2D>(kSprite, kSprite, TextureFormat::ARGB32, false);
    sprite->SetPixelData(kSprite, kSprite, SpritePixels());
    sprite->Apply();
    sprite->set_filterMode(FilterMode::Point);
    spriteMat = rt::New<Material>(
        rt::String("shader \"Bench/Sprite\"\nqueue transparent\ntexture _MainTex\nblend srcalpha oneminussrcalpha\n"
                   "ztest always; zwrite off"));
    spriteMat->set_mainTexture(sprite);
    textMat = rt::New<Material>(
        rt::String("shader \"Bench/Text\"\nqueue transparent\ntexture _MainTex alpha\nblend srcalpha oneminussrcalpha\n"
                   "ztest always; zwrite off"));
    try {
      auto font = Font::Japanese();
      for (int line = 0; line < kLines; ++line) {
        std::u16string s = u"Line " + std::u16string(1, char16_t(u'0' + line % 10)) +
                           u": the quick brown fox jumps over the lazy dog 0123456789";
        TextLayout layout = LayoutText(*font, 16, FontStyle::kNormal, s);
        for (const PlacedGlyph& g : layout.glyphs) {
          if (g.glyph->width <= 0 || g.glyph->height <= 0) continue;
          auto& tex = glyphTextures[g.glyph];
          if (!tex) {
            tex = rt::New<Texture2D>(g.glyph->width, g.glyph->height, TextureFormat::Alpha8, false);
            std::vector<uint32_t> px(size_t(g.glyph->width * g.glyph->height));
            for (int32_t y = 0; y < g.glyph->height; ++y)
              for (int32_t x = 0; x < g.glyph->width; ++x)  // mask rows top-down, texture rows bottom-up
                px[size_t((g.glyph->height - 1 - y) * g.glyph->width + x)] =
                    uint32_t(g.glyph->alpha[size_t(y * g.glyph->width + x)]) << 24;
            tex->SetPixelData(g.glyph->width, g.glyph->height, std::move(px));
            tex->Apply();
            tex->set_filterMode(FilterMode::Point);
          }
          const float top = float(kHeight - 8 - line * 20 - g.y);
          text.push_back(
              {tex, float(8 + g.x), top - float(g.glyph->height), float(g.glyph->width), float(g.glyph->height)});
        }
      }
      hasText = true;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "text left out: %s\n", e.what());
    }
  }

  static void TexturedQuad(float x, float y, float w, float h) {
    GL::TexCoord2(0, 0);
    GL::Vertex3(x, y, 0);
    GL::TexCoord2(1, 0);
    GL::Vertex3(x + w, y, 0);
    GL::TexCoord2(1, 1);
    GL::Vertex3(x + w, y + h, 0);
    GL::TexCoord2(0, 1);
    GL::Vertex3(x, y + h, 0);
  }

  void DrawQuads() {
    spriteMat->SetPass(0);
    GL::Begin(GL::QUADS);
    GL::Color(Color::White());
    for (const Placement& p : places) TexturedQuad(float(p.x), float(p.y), kSprite, kSprite);
    GL::End();
  }

  void DrawText() {
    for (const GlyphQuad& q : text) {
      textMat->set_mainTexture(q.tex);
      textMat->SetPass(0);
      GL::Begin(GL::QUADS);
      GL::Color(Color(1, 1, 0.6f, 1));
      TexturedQuad(q.x, q.y, q.w, q.h);
      GL::End();
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_Frame(benchmark::State& state) {
  Scene& s = TheScene();
  RenderTexture::set_active(nullptr);
  GL::LoadPixelMatrix();
  for (auto _ : state) {
    GL::Clear(true, true, Color(0.1f, 0.1f, 0.15f, 1));
    s.DrawQuads();
    if (s.hasText) s.DrawText();
    benchmark::ClobberMemory();
  }
  state.counters["glyphs"] = double(s.text.size());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

void BM_RasterBlits(benchmark::State& state) {
  Scene& s = TheScene();
  RenderTexture::set_active(nullptr);
  GL::LoadPixelMatrix();
  GL::Clear(true, true, Color(0.1f, 0.1f, 0.15f, 1));
  for (auto _ : state) {
    s.DrawQuads();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RasterBlits)->Unit(benchmark::kMillisecond);

void BM_PixmanBlits(benchmark::State& state) {
  Scene& s = TheScene();
  // pixman composites premultiplied a8r8g8b8.
  std::vector<uint32_t> src(kSprite * kSprite);
  const Surface& sp = s.sprite->Sampled();
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      const Color32 c = Color32::FromPacked(sp.At(x, kSprite - 1 - y));
      auto pm = [&](uint8_t v) { return uint32_t((v * c.a + 127) / 255); };
      src[size_t(y * kSprite + x)] = uint32_t(c.a) << 24 | pm(c.r) << 16 | pm(c.g) << 8 | pm(c.b);
    }
  std::vector<uint32_t> dst(size_t(kWidth) * kHeight, 0xFF1A1A26u);
  pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, src.data(), kSprite * 4);
  pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
  for (auto _ : state) {
    for (const Placement& p : s.places)
      pixman_image_composite32(PIXMAN_OP_OVER, si, nullptr, di, 0, 0, 0, 0, p.x, kHeight - kSprite - p.y, kSprite,
                               kSprite);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(si);
  pixman_image_unref(di);
}
BENCHMARK(BM_PixmanBlits)->Unit(benchmark::kMillisecond);

// Prints the blit ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto raster = times_.find("BM_RasterBlits"), pixman = times_.find("BM_PixmanBlits");
    if (raster != times_.end() && pixman != times_.end() && pixman->second > 0)
      std::printf("blits: rasteriser / pixman = %.2f\n", raster->second / pixman->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
