// A frame of 60 cached texts drawn through TextBox::DrawText, and a frame of 300 distinct texts
// translated and laid out in fresh boxes, beside FreeType rendering the same glyphs itself (load,
// render and blit each glyph into a plain buffer) in the same run; the closing lines give the
// ratios: the cached frame against FreeType's 60 texts, the fresh layout against its 300.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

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
#include "framework/text/language.h"
#include "framework/text/text_box.h"

namespace {

// Pairs two uses of TextBox with one FreeType routine. BM_CachedFrame draws the same texts in each
// iteration through a cache sized for them, while BM_FreshLayout makes new boxes and alters each
// text with a round number. FreeTypeTexts serves both baselines, taking the matching list from the
// shared Scene and opening the file of the Scene's font. TheScene builds that state on first use.
constexpr int32_t kWidth = 240, kHeight = 280, kCached = 60, kFresh = 300, kPixels = 12;

// The leading index keeps the texts of one list distinct even when the same five words are drawn;
// the seed alone decides the word sequence, so runs are repeatable.
std::vector<std::string> Texts(int32_t n, int32_t seed) {
  static const char* const words[] = {"町", "harbour", "の", "<cl=FF8000>", "道路", "bridge", "</cl>", "公園",
                                      "market", "と", "駅", "tower", "建設", "street", "家"};
  std::vector<std::string> out;
  uint32_t s = static_cast<uint32_t>(seed);
  for (int32_t i = 0; i < n; ++i) {
    std::string t = std::to_string(i) + " ";
    for (int w = 0; w < 5; ++w) {
      s = s * 1103515245u + 12345u;
      // The modulus is the length of words and must change with it.
      t += words[(s >> 8) % 15];
    }
    out.push_back(t);
  }
  return out;
}

struct Scene {
  std::vector<std::string> cached = Texts(kCached, 1), fresh = Texts(kFresh, 2);
  rt::Ref<vmf::DrawContext> g;
  rt::Ref<engine::Font> font = engine::Font::Japanese();
  Scene() {
    vmf::Config::LogEnabled = false;
    engine::Screen::HostSetSize(kWidth, kHeight);
    engine::ScreenTarget::Resize(kWidth, kHeight);
    vmf::ScreenDensity::set_Width(kWidth);
    vmf::ScreenDensity::set_Height(kHeight);
    // The loader ignores the requested name and hands out the one font. It captures this, so the
    // Scene must stay where it is for as long as styles may load fonts; the static in TheScene
    // sees to that.
    vmf::TextStyle::FontLoader = [this](const rt::String&) { return font; };
    vmf::Language::ForcedIndex = 0;
    // Matches the number of texts in the cached frame, so change the two together.
    vmf::TextBox::SetCacheSize(kCached);
    g = rt::New<vmf::DrawContext>();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_CachedFrame(benchmark::State& state) {
  Scene& s = TheScene();
  engine::RenderTexture::set_active(nullptr);
  for (auto _ : state) {
    engine::GL::Clear(true, true, engine::Color(0.1f, 0.1f, 0.15f, 1));
    s.g->Reset();
    // Row offsets run from 0 to 19 * 14 = 266 within the height of 280, so the 60 texts cover the
    // rows three times: texts 0, 20 and 40 share the first.
    for (int32_t i = 0; i < kCached; ++i)
      vmf::TextBox::DrawText(s.g, rt::String::FromUtf8(s.cached[static_cast<size_t>(i)]),
                             static_cast<int32_t>(0xFFFFFFFFu), 2, 17, 4, static_cast<float>(i % 20) * 14, 232, 14);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CachedFrame)->Unit(benchmark::kMillisecond);

void BM_FreshLayout(benchmark::State& state) {
  Scene& s = TheScene();
  // Starts again at 1 whenever the library calls this function anew with another iteration count.
  int64_t round = 0;
  for (auto _ : state) {
    ++round;
    const std::string mark = "#" + std::to_string(round);
    for (int32_t i = 0; i < kFresh; ++i) {
      auto box = rt::New<vmf::TextBox>(false, true);
      box->SetFontSize(1);
      box->SetBoxSize(232, -1);
      box->SetText(rt::String::FromUtf8(s.fresh[static_cast<size_t>(i)] + mark));  // distinct every frame
      // Uses a result of the layout, so that the compiler cannot discard it.
      benchmark::DoNotOptimize(box->GetWidth());
    }
    vmf::Language::ClearCache();
  }
}
BENCHMARK(BM_FreshLayout)->Unit(benchmark::kMillisecond);

// FreeType rendering the glyphs of the texts into a plain 8-bit buffer.
void FreeTypeTexts(benchmark::State& state, const std::vector<std::string>& texts) {
  Scene& s = TheScene();
  FT_Library lib;
  FT_Face face;
  // FreeType returns non-zero on failure, so the face is opened only once the library is up.
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, s.font->Path().c_str(), 0, &face)) {
    state.SkipWithError("no font");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, kPixels);
  // The texts are stripped and decoded before the loop, which leaves only glyph work in the
  // measured time.
  std::vector<std::u32string> codes;
  for (const auto& t : texts) {
    const rt::String text = vmf::TextBox::StripPatternA(rt::String::FromUtf8(t));
    std::u32string c;
    // Each UTF-16 unit is taken as a whole character, which holds for the words in Texts, none of
    // which needs a surrogate pair.
    for (char16_t u : text.View()) c.push_back(u);
    codes.push_back(c);
  }
  std::vector<uint8_t> target(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    int32_t y = 0;
    for (const auto& line : codes) {
      int32_t x = 0;
      for (char32_t c : line) {
        // A character that fails to load is passed over without moving x.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
        // The slot's bitmap is overwritten by the next load, so it is blitted at once.
        const FT_Bitmap& b = face->glyph->bitmap;
        for (unsigned r = 0; r < b.rows; ++r)
          for (unsigned k = 0; k < b.width; ++k) {
            const int32_t px = x + static_cast<int32_t>(k), py = (y + static_cast<int32_t>(r)) % kHeight;
            if (px < kWidth) target[static_cast<size_t>(py) * kWidth + static_cast<size_t>(px)] |= b.buffer[r * static_cast<unsigned>(b.pitch) + k];
          }
        // The advance is in 1/64 pixel, so 448 moves x by 7.
        x += static_cast<int32_t>(face->glyph->advance.x >> 6);
      }
      y += kPixels + 2;
    }
    benchmark::DoNotOptimize(target.data());
  }
  // The face goes first, since closing the library also destroys the faces it still holds.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

void BM_FreeTypeCachedTexts(benchmark::State& state) { FreeTypeTexts(state, TheScene().cached); }
BENCHMARK(BM_FreeTypeCachedTexts)->Unit(benchmark::kMillisecond);

// Reads the texts as stored, without the round mark that BM_FreshLayout appends.
void BM_FreeTypeFreshTexts(benchmark::State& state) { FreeTypeTexts(state, TheScene().fresh); }
BENCHMARK(BM_FreeTypeFreshTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                               {{"CachedFrame / FreeTypeCachedTexts", "BM_CachedFrame", "BM_FreeTypeCachedTexts"},
                                {"FreshLayout / FreeTypeFreshTexts", "BM_FreshLayout", "BM_FreeTypeFreshTexts"}});
}
