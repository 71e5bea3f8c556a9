#include "engine/host_sdl/frame_blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::FrameChanges;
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

// A frame's pixel (x, y) in a TestFrame's bytes, whichever way up they are stored.
uint8_t* PixelOf(TestFrame& f, int32_t x, int32_t y) {
  return const_cast<uint8_t*>(f.image.rgba) + ptrdiff_t(y) * f.image.stride + ptrdiff_t(x) * 4;
}

std::string Places(const std::vector<PixelPlace>& places) {
  std::string s;
  for (const PixelPlace& p : places)
    s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.w) + "x" +
         std::to_string(p.h) + ")";
  return s;
}

// The number of pixels at which two windows of the same size differ.
size_t PixelsApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); i += 4) n += std::memcmp(&a[i], &b[i], 4) != 0;
  return n;
}

// The changes of one frame to the next, as rectangles of frame pixels; and in a window that showed
// the first frame at scale three, the blocks of those pixels alone are rewritten, to the second's.
// Compared against a window that shows the first frame at scale 1 instead of a kept copy, the
// rectangles are the same and the window's changed pixels alone are rewritten; with 32-byte words
// and with 16-byte ones.
TEST(FrameChanges, TheRectanglesHoldExactlyTheBandsChangedColumns) {
  constexpr int32_t kW = 13, kH = 19, kScale = 3;  // bands of rows 0-7, 8-15, 16-18
  static_assert(FrameChanges::kBandRows == 8);
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> pixels;  // changed; (-1, -1) changes every pixel
    const char* expected;
  };
  const Case cases[] = {
      {"nothing changed", {}, ""},
      {"one pixel", {{5, 9}}, "(5,9 1x1)"},
      {"the first row's first column", {{0, 0}}, "(0,0 1x1)"},
      {"the last row's last column", {{12, 18}}, "(12,18 1x1)"},
      {"the first row's last column and the last row's first", {{12, 0}, {0, 18}}, "(12,0 1x1)(0,18 1x1)"},
      {"two pixels of one band: the span between them", {{2, 3}, {9, 5}}, "(2,3 8x3)"},
      {"the same columns in the next band: one rectangle", {{4, 6}, {4, 10}}, "(4,6 1x5)"},
      {"other columns in the next band: two", {{4, 6}, {5, 10}}, "(4,6 1x1)(5,10 1x1)"},
      {"bands apart: two", {{4, 2}, {4, 17}}, "(4,2 1x1)(4,17 1x1)"},
      {"the whole frame", {{-1, -1}}, "(0,0 13x19)"},
  };
  for (bool wide : {true, false})
    for (bool bottomUp : {false, true})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (bottomUp ? ", bottom-up" : "") + (wide ? "" : ", 16-byte words"));
        FrameChanges::UseWideCompareForTests(wide);
        TestFrame before(kW, kH, bottomUp), after(kW, kH, bottomUp);
        for (auto [x, y] : c.pixels)
          for (int32_t py = 0; py < kH; ++py)
            for (int32_t px = 0; px < kW; ++px)
              if ((x < 0 || px == x) && (y < 0 || py == y)) PixelOf(after, px, py)[1] ^= 0x40;
        FrameChanges changes;
        ASSERT_EQ(Places(changes.Find(before.image)), "(0,0 13x19)");  // nothing kept yet
        const std::vector<PixelPlace> parts = changes.Find(after.image);
        EXPECT_EQ(Places(parts), c.expected);
        EXPECT_EQ(Places(changes.Find(after.image)), "");  // the changes are kept
        // The window's pixels that differ from the first frame's: the changed texels' blocks.
        constexpr int32_t kWinW = kW * kScale + 5, kWinH = kH * kScale + 4;
        const PixelPlace place{2, 1, kW * kScale, kH * kScale};
        std::vector<uint8_t> window(size_t(kWinW) * kWinH * 4, 0xEE);
        engine::BlitFrame(before.image, window.data(), kWinW * 4, WindowPixels::Argb, place);
        const std::vector<uint8_t> shown = window;
        engine::BlitFrameParts(after.image, parts, window.data(), kWinW * 4, WindowPixels::Argb, place);
        std::vector<uint8_t> full = shown;
        engine::BlitFrame(after.image, full.data(), kWinW * 4, WindowPixels::Argb, place);
        EXPECT_EQ(window, full);
        size_t changedTexels = 0;
        for (int32_t y = 0; y < kH; ++y)
          for (int32_t x = 0; x < kW; ++x) changedTexels += PixelOf(before, x, y)[1] != PixelOf(after, x, y)[1];
        EXPECT_EQ(PixelsApart(window, shown), changedTexels * kScale * kScale);
        for (WindowPixels layout : {WindowPixels::Argb, WindowPixels::Rgba}) {
          const PixelPlace one{2, 1, kW, kH};
          std::vector<uint8_t> own(size_t(kWinW) * kWinH * 4, 0xEE);
          engine::BlitFrame(before.image, own.data(), kWinW * 4, layout, one);
          const std::vector<uint8_t> ownShown = own;
          FrameChanges inWindow;
          EXPECT_EQ(Places(inWindow.FindInWindow(after.image, own.data(), kWinW * 4, layout, one)), c.expected);
          std::vector<uint8_t> ownFull = ownShown;
          engine::BlitFrame(after.image, ownFull.data(), kWinW * 4, layout, one);
          EXPECT_EQ(own, ownFull);
          EXPECT_EQ(PixelsApart(own, ownShown), changedTexels);
        }
      }
  FrameChanges::UseWideCompareForTests(true);
}

// A sequence of frames shown through their changes leaves the window byte for byte as one whole
// present of the last frame does, at every whole scale, in both layouts, its margins untouched;
// the game's frame at scale four, whose whole-frame changes stream; and at scale 1 compared
// against the window itself, where each frame's rectangles hold every window pixel it rewrote.
TEST(FrameChanges, PresentingOnlyTheChangesShowsWhatAWholePresentShows) {
  struct Case {
    int32_t w, h, scale, frames;
    WindowPixels layout;
    bool inWindow, wide;
  };
  const Case cases[] = {{61, 45, 1, 40, WindowPixels::Argb, false, true},
                        {61, 45, 1, 40, WindowPixels::Rgba, false, true},
                        {61, 45, 2, 40, WindowPixels::Argb, false, true},
                        {61, 45, 3, 40, WindowPixels::Rgba, false, true},
                        {61, 45, 4, 40, WindowPixels::Argb, false, true},
                        {61, 45, 5, 20, WindowPixels::Argb, false, true},
                        {720, 840, 4, 4, WindowPixels::Argb, false, true},
                        {61, 45, 2, 40, WindowPixels::Rgba, false, false},
                        {61, 45, 1, 40, WindowPixels::Argb, true, true},
                        {61, 45, 1, 40, WindowPixels::Rgba, true, true},
                        {61, 45, 1, 40, WindowPixels::Argb, true, false},
                        {61, 45, 1, 40, WindowPixels::Rgba, true, false},
                        {720, 840, 1, 4, WindowPixels::Argb, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.scale) +
                 (c.inWindow ? " against the window" : "") + (c.wide ? "" : ", 16-byte words"));
    FrameChanges::UseWideCompareForTests(c.wide);
    std::mt19937 random(7);
    TestFrame frame(c.w, c.h, true);
    const PixelPlace place{3, 2, c.w * c.scale, c.h * c.scale};
    const int32_t winW = place.w + 7, winH = place.h + 5;
    std::vector<uint8_t> window(size_t(winW) * size_t(winH) * 4, 0xEE);
    FrameChanges changes;
    for (int32_t f = 0; f < c.frames; ++f) {
      // Each frame changes some rectangles of the last (nothing, a pixel, a sprite, everything).
      const int32_t kind = f == 0 ? 0 : int32_t(random() % 5);
      const int32_t rects = kind == 0 ? 0 : kind == 4 ? 1 : int32_t(1 + random() % 4);
      for (int32_t r = 0; r < rects; ++r) {
        const int32_t rw = kind == 4 ? c.w : kind == 1 ? 1 : int32_t(1 + random() % 17);
        const int32_t rh = kind == 4 ? c.h : kind == 1 ? 1 : int32_t(1 + random() % 17);
        const int32_t rx = int32_t(random() % uint32_t(c.w - std::min(rw, c.w) + 1));
        const int32_t ry = int32_t(random() % uint32_t(c.h - std::min(rh, c.h) + 1));
        const auto value = uint8_t(random());
        for (int32_t y = ry; y < std::min(ry + rh, c.h); ++y)
          for (int32_t x = rx; x < std::min(rx + rw, c.w); ++x) PixelOf(frame, x, y)[random() % 4] = value;
      }
      if (!c.inWindow) {
        engine::BlitFrameParts(frame.image, changes.Find(frame.image), window.data(), winW * 4, c.layout, place);
        continue;
      }
      if (f == 0) {  // the window shows the first frame whole
        engine::BlitFrame(frame.image, window.data(), winW * 4, c.layout, place);
        continue;
      }
      const std::vector<uint8_t> shown = window;
      const std::vector<PixelPlace>& parts =
          changes.FindInWindow(frame.image, window.data(), winW * 4, c.layout, place);
      size_t outside = 0;
      for (int32_t y = 0; y < winH; ++y)
        for (int32_t x = 0; x < winW; ++x) {
          const size_t i = (size_t(y) * size_t(winW) + size_t(x)) * 4;
          if (std::memcmp(&window[i], &shown[i], 4) == 0) continue;
          bool held = false;
          for (const PixelPlace& p : parts)
            held |= x >= place.x + p.x && x < place.x + p.x + p.w && y >= place.y + p.y && y < place.y + p.y + p.h;
          outside += !held;
        }
      ASSERT_EQ(outside, 0u) << "frame " << f;
    }
    std::vector<uint8_t> whole(window.size(), 0xEE);
    engine::BlitFrame(frame.image, whole.data(), winW * 4, c.layout, place);
    EXPECT_TRUE(window == whole);
  }
  FrameChanges::UseWideCompareForTests(true);
}

}  // namespace
