// Images and regions drawn through the real path onto the screen, checked pixel by pixel.
#include <cmath>
#include <functional>
#include <vector>

#include "framework/media/pixel_image.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

using ImageDraw = DrawTest;

// 4 x 4 opaque image whose pixel (x, y) has red 40 x + 1 and green 40 y + 1.
rt::Ref<PixelImage> Ramp() {
  auto img = PixelImage::CreateEmpty(4, 4, 5, 0);
  rt::Array<int32_t> px(16);
  for (int32_t i = 0; i < 16; ++i) px[i] = static_cast<int32_t>(0xFF000000u | (40u * (i % 4) + 1) << 16 | (40u * (i / 4) + 1) << 8);
  img->SetPixelsArgb(0, 0, 4, 4, px, 0);
  return img;
}

uint32_t At(int32_t x, int32_t y) { return 0xFF000000u | (40u * x + 1) << 16 | (40u * y + 1) << 8; }

constexpr uint32_t kBack = 0xFF202020u;

TEST_F(ImageDraw, WholeImagesRegionsAndCrops) {
  struct Probe {
    int32_t x, y;
    uint32_t expected;
  };
  struct Case {
    const char* name;
    std::function<void(DrawContext&, const rt::Ref<PixelImage>&)> draw;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"own size", [](DrawContext& g, const rt::Ref<PixelImage>& i) { g.DrawImage(i, 10, 10); },
       {{10, 10, At(0, 0)}, {13, 13, At(3, 3)}, {13, 10, At(3, 0)}, {14, 10, kBack}, {10, 14, kBack}}},
      {"logical size",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         i->SetLogicalSize(8, 8);
         g.DrawImage(i, 10, 10);
       },
       {{11, 11, At(0, 0)}, {17, 17, At(3, 3)}, {18, 10, kBack}}},
      // A negative source x is clamped: two texels from 0 still fill the four-unit destination.
      {"negative source x", [](DrawContext& g, const rt::Ref<PixelImage>& i) { g.DrawRegion(i, -2, 0, 4, 4, 20, 0); },
       {{20, 0, At(0, 0)}, {21, 0, At(0, 0)}, {22, 0, At(1, 0)}, {23, 0, At(1, 0)}, {24, 0, kBack}}},
      {"scaled", [](DrawContext& g, const rt::Ref<PixelImage>& i) { g.DrawRegionScaled(i, 2, 1, 2, 2, 0, 0, 8, 8); },
       {{0, 0, At(2, 1)}, {7, 7, At(3, 2)}, {4, 0, At(3, 1)}}},
      // The current colour does not tint images.
      {"untinted",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.SetColor(static_cast<int32_t>(0xFF0000FFu));
         g.DrawRegion(i, 1, 1, 1, 1, 30, 30);
       },
       {{30, 30, At(1, 1)}}},
      // Horizontal crop of a 4-unit region at x = 10 to [11, 13): texels 1 and 2, or mirrored 1 and 2.
      {"crop",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.CropRect = {11, std::nanf(""), 2, std::nanf("")};
         g.DrawRegion(i, 0, 0, 4, 1, 10, 0);
       },
       {{10, 0, kBack}, {11, 0, At(1, 0)}, {12, 0, At(2, 0)}, {13, 0, kBack}}},
      {"vertical crop",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.CropRect = {std::nanf(""), 2, std::nanf(""), 1};
         g.DrawRegion(i, 0, 0, 1, 4, 0, 0);
       },
       {{0, 1, kBack}, {0, 2, At(0, 2)}, {0, 3, kBack}}},
      // Everything cropped away: nothing.
      {"empty crop",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.CropRect = {40, std::nanf(""), 2, std::nanf("")};
         g.DrawRegion(i, 0, 0, 4, 4, 0, 0);
       },
       {{0, 0, kBack}, {3, 3, kBack}}},
      // Mirrored horizontally about the region's centre.
      {"flag 1",
       [](DrawContext& g, const rt::Ref<PixelImage>& i) {
         g.SetFlags(1);
         g.DrawRegion(i, 0, 0, 4, 1, 0, 0);
         g.SetFlags(0);
       },
       {{0, 0, At(3, 0)}, {3, 0, At(0, 0)}}},
      {"null image", [](DrawContext& g, const rt::Ref<PixelImage>&) { g.DrawImage(rt::Ref<PixelImage>(), 0, 0); },
       {{0, 0, kBack}}},
  };
  for (const Case& c : cases) {
    for (bool batched : {false, true}) {
      auto g = Screen();
      if (batched) g->Flush(true);
      c.draw(*g, Ramp());
      if (batched) g->EndFrame(false);
      for (const Probe& p : c.probes)
        EXPECT_EQ(Pixel(p.x, p.y), p.expected) << c.name << (batched ? " batched" : "") << " at " << p.x << "," << p.y;
    }
  }
}

TEST_F(ImageDraw, RepeatWrapsTheTexture) {
  auto g = Screen();
  auto img = Ramp();
  g->DrawImageRepeat(img, 2, 0, 8, 1);
  EXPECT_EQ(img->GetTexture()->wrapMode(), engine::TextureWrapMode::Repeat);
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Pixel(x, 0), At((x + 2) % 4, 0)) << x;
}

}  // namespace
}  // namespace vmf::testing
