#include "engine/host_sdl/frame_blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using engine::FrameImage;
using engine::PixelPlace;
using engine::WindowPixels;

// A frame of `w` x `h` distinct pixels (red the column, green the row), stored top row first or
// bottom-up with a negative stride, as the screen's presenter hands it over.
struct TestFrame {
  std::vector<uint8_t> bytes;
  FrameImage image;
  TestFrame(int32_t w, int32_t h, bool bottomUp) : bytes(size_t(w) * size_t(h) * 4) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = bytes.data() + (size_t(bottomUp ? h - 1 - y : y) * size_t(w) + size_t(x)) * 4;
        p[0] = uint8_t(10 + x), p[1] = uint8_t(100 + y), p[2] = 200, p[3] = 255;
      }
    image.width = w;
    image.height = h;
    image.stride = bottomUp ? -w * 4 : w * 4;
    image.rgba = bottomUp ? bytes.data() + size_t(h - 1) * size_t(w) * 4 : bytes.data();
  }
};

// The window's pixel at (x, y) as "r,g,b,a"; `layout` says where each channel lies.
std::string At(const std::vector<uint8_t>& window, int32_t width, int32_t x, int32_t y, WindowPixels layout) {
  uint32_t v;
  std::memcpy(&v, window.data() + (size_t(y) * size_t(width) + size_t(x)) * 4, 4);
  const uint32_t r = layout == WindowPixels::Rgba ? v & 255 : (v >> 16) & 255,
                 b = layout == WindowPixels::Rgba ? (v >> 16) & 255 : v & 255;
  return std::to_string(r) + "," + std::to_string((v >> 8) & 255) + "," + std::to_string(b) + "," +
         std::to_string(v >> 24);
}

std::string Texel(int32_t x, int32_t y) { return std::to_string(10 + x) + "," + std::to_string(100 + y) + ",200,255"; }

TEST(FrameBlit, EachPlacePixelShowsTheNearestFrameTexelAndNothingOutsideIsTouched) {
  struct Case {
    const char* name;
    int32_t fw, fh;
    bool bottomUp;
    WindowPixels layout;
    PixelPlace place;
  };
  constexpr int32_t kW = 40, kH = 30;
  const Case cases[] = {
      {"one to one, the window's own bytes", 9, 7, false, WindowPixels::Rgba, {0, 0, 9, 7}},
      {"one to one, red and blue swapped", 9, 7, false, WindowPixels::Argb, {3, 2, 9, 7}},
      {"a bottom-up store", 9, 7, true, WindowPixels::Argb, {1, 1, 9, 7}},
      {"a whole scale of three", 9, 7, true, WindowPixels::Argb, {2, 3, 27, 21}},
      {"a whole scale of two, the window's own bytes", 9, 7, false, WindowPixels::Rgba, {1, 0, 18, 14}},
      {"a whole scale of four, red and blue swapped", 9, 7, false, WindowPixels::Argb, {0, 1, 36, 28}},
      {"a whole scale of three, the window's own bytes", 5, 4, false, WindowPixels::Rgba, {3, 3, 15, 12}},
      {"shrunk to fit", 9, 7, false, WindowPixels::Rgba, {0, 0, 4, 3}},
      {"wide and odd", 13, 3, false, WindowPixels::Argb, {5, 4, 33, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFrame frame(c.fw, c.fh, c.bottomUp);
    std::vector<uint8_t> window(size_t(kW) * size_t(kH) * 4, 0xEE);
    engine::BlitFrame(frame.image, window.data(), kW * 4, c.layout, c.place);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const int32_t px = x - c.place.x, py = y - c.place.y;
        if (px < 0 || py < 0 || px >= c.place.w || py >= c.place.h) {
          ASSERT_EQ(At(window, kW, x, y, c.layout), "238,238,238,238") << x << " " << y;
          continue;
        }
        // The texel whose span holds the place pixel's centre.
        const int32_t tx = (2 * px + 1) * c.fw / (2 * c.place.w), ty = (2 * py + 1) * c.fh / (2 * c.place.h);
        ASSERT_EQ(At(window, kW, x, y, c.layout), Texel(tx, ty)) << x << " " << y;
      }
  }
}

// A window far bigger than the caches (written with streaming stores): at scales three and four a
// frame of the game's size fills its place, at an odd offset, and the margins stay as they were.
TEST(FrameBlit, AFrameScaledIntoABigWindowFillsItsPlaceAlone) {
  constexpr int32_t kFw = 720, kFh = 840;
  for (int32_t scale : {3, 4})
    for (WindowPixels layout : {WindowPixels::Argb, WindowPixels::Rgba}) {
      SCOPED_TRACE(scale);
      TestFrame frame(kFw, kFh, true);
      const PixelPlace place{3, 1, kFw * scale, kFh * scale};
      const int32_t w = place.w + 8, h = place.h + 3;
      std::vector<uint32_t> window(size_t(w) * size_t(h), 0xEEEEEEEEu);
      engine::BlitFrame(frame.image, reinterpret_cast<uint8_t*>(window.data()), w * 4, layout, place);
      size_t wrong = 0;
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          const int32_t px = x - place.x, py = y - place.y;
          uint32_t expected = 0xEEEEEEEEu;
          if (px >= 0 && py >= 0 && px < place.w && py < place.h) {
            // Red the texel's column (mod 256), green its row, blue 200: in the window's layout.
            const uint32_t r = uint32_t(10 + px / scale) & 255, g = uint32_t(100 + py / scale) & 255, b = 200;
            expected = 0xFF000000u | g << 8 | (layout == WindowPixels::Rgba ? b << 16 | r : r << 16 | b);
          }
          wrong += window[size_t(y) * size_t(w) + size_t(x)] != expected;
        }
      EXPECT_EQ(wrong, 0u) << (layout == WindowPixels::Rgba ? "the window's own bytes" : "red and blue swapped");
    }
}

}  // namespace
