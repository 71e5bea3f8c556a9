/*
 * Turns text into standalone pictures and byte blobs. The laid-out glyphs are first merged into a
 * coverage mask, the outlined form grows that mask, and only then is the single colour applied, so
 * overlapping parts do not blend twice. The blob functions serialise the picture or the measure
 * through one big-endian writer.
 */
#include "engine/gfx/text_image_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/gfx/font.h"
#include "engine/gfx/text_layout.h"
#include "runtime/exceptions.h"

namespace engine {
namespace {

// One alpha byte per pixel, rows from the top, with no colour yet.
struct Coverage {
  int32_t width, height;
  std::vector<uint8_t> a;
};

// Null text is laid out as empty text. The minimum of 1 applies before the margin is added, so
// empty text with margin 3 gives a mask 7 pixels wide.
Coverage TextCoverage(const rt::String& text, int32_t size, int32_t margin) {
  rt::Ref<Font> font = Font::Default();
  std::u16string_view units = text.IsNull() ? std::u16string_view() : std::u16string_view(text.Data(), text.Length());
  TextLayout layout = LayoutText(*font, size, FontStyle::kNormal, units);
  Coverage c;
  c.width = std::max(1, static_cast<int32_t>(std::ceil(layout.width))) + 2 * margin;
  c.height = std::max(1, static_cast<int32_t>(layout.height)) + 2 * margin;
  // The product is taken in 64 bits so that two large sides cannot wrap past the limit, and the
  // check comes before the allocation.
  if (static_cast<int64_t>(c.width) * c.height > kMaxDecodedPixels) throw rt::ArgumentException("text image too large");
  c.a.assign(static_cast<size_t>(c.width) * c.height, 0);
  for (const PlacedGlyph& p : layout.glyphs) {
    for (int32_t gy = 0; gy < p.glyph->height; ++gy) {
      int32_t y = p.y + gy + margin;
      // Glyph pixels can fall outside the layout box, for example with a negative left offset;
      // whatever the margin does not take in is cut off.
      if (y < 0 || y >= c.height) continue;
      for (int32_t gx = 0; gx < p.glyph->width; ++gx) {
        int32_t x = p.x + gx + margin;
        if (x < 0 || x >= c.width) continue;
        uint8_t& d = c.a[static_cast<size_t>(y) * c.width + x];
        // Overlapping glyphs keep the stronger coverage; a sum could wrap past 255.
        d = std::max(d, p.glyph->alpha[static_cast<size_t>(gy) * p.glyph->width + gx]);
      }
    }
  }
  return c;
}

RgbaImage Colourise(const Coverage& c, int32_t argb) {
  uint32_t v = static_cast<uint32_t>(argb);
  uint32_t alpha = v >> 24;
  RgbaImage img(c.width, c.height);
  for (size_t i = 0; i < c.a.size(); ++i) {
    uint8_t* p = img.pixels.data() + i * 4;
    p[0] = static_cast<uint8_t>(v >> 16);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v);
    // Coverage scales only the alpha, and the colour bytes are written in full even where it is 0.
    // Adding 127 rounds the division: alpha 255 with coverage 128 gives 128.
    p[3] = static_cast<uint8_t>((alpha * c.a[i] + 127) / 255);
  }
  return img;
}

void PutInt(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

}  // namespace

RgbaImage TextImageRenderer::Render(const rt::String& text, int32_t argb, int32_t size) {
  return Colourise(TextCoverage(text, size, 0), argb);
}

RgbaImage TextImageRenderer::RenderOutlined(const rt::String& text, int32_t argb, int32_t size, int32_t outlineWidth,
                                            int32_t rings) {
  int32_t w = std::max(outlineWidth, 0);
  int32_t r = std::max(rings, 0);
  // The margin equals the largest ring distance, so each shifted copy of the text box stays inside
  // the picture.
  Coverage base = TextCoverage(text, size, w);
  // The base mask stays unchanged as the source, so every ring shifts the original text and not
  // the already grown one.
  Coverage out = base;
  // Ring distances rounded to whole pixels; rings that round alike are drawn once.
  // With at least as many rings as pixels of width, every distance from 1 to the width occurs.
  std::vector<int32_t> steps;
  // The sum is taken in 64 bits because a ring count of INT32_MAX would overflow. This branch also
  // caps the work at w steps, however many rings are asked for.
  if (int64_t{r} + 1 >= w) {
    for (int32_t k = 1; k <= w; ++k) steps.push_back(k);
  } else {
    // Width 5 with 1 ring gives distances 2.5 and 5, which round to steps 3 and 5. Distances rise
    // with i, so comparing with the last step is enough to find a repeat.
    for (int32_t i = 1; i <= r + 1; ++i) {
      float d = static_cast<float>(w) * static_cast<float>(i) / static_cast<float>(r + 1);
      int32_t step = static_cast<int32_t>(std::lround(d));
      if (step > 0 && (steps.empty() || steps.back() != step)) steps.push_back(step);
    }
  }
  // Diagonals move by the full step on both axes, so corners reach further than straight sides.
  static const int kDirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (int32_t step : steps) {
    for (const auto& dir : kDirs) {
      int32_t dx = dir[0] * step, dy = dir[1] * step;
      for (int32_t y = 0; y < out.height; ++y) {
        int32_t sy = y - dy;
        if (sy < 0 || sy >= base.height) continue;
        for (int32_t x = 0; x < out.width; ++x) {
          int32_t sx = x - dx;
          if (sx < 0 || sx >= base.width) continue;
          uint8_t& dst = out.a[static_cast<size_t>(y) * out.width + x];
          dst = std::max(dst, base.a[static_cast<size_t>(sy) * base.width + sx]);
        }
      }
    }
  }
  return Colourise(out, argb);
}

// The width is neither rounded up nor raised to 1, so it can be smaller than the rendered
// picture's.
std::pair<float, float> TextImageRenderer::Measure(const rt::String& text, int32_t size) {
  rt::Ref<Font> font = Font::Default();
  std::u16string_view units = text.IsNull() ? std::u16string_view() : std::u16string_view(text.Data(), text.Length());
  TextLayout layout = MeasureText(*font, size, FontStyle::kNormal, units);
  return {layout.width, layout.height};
}

std::vector<uint8_t> TextImageRenderer::PixelBlob(const RgbaImage& image) {
  std::vector<uint8_t> out;
  // The pixel vector already counts bytes, four per pixel: a 2 x 1 picture takes 8 + 8 = 16.
  out.reserve(8 + image.pixels.size());
  PutInt(out, static_cast<uint32_t>(image.width));
  PutInt(out, static_cast<uint32_t>(image.height));
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) PutInt(out, image.Argb(x, y));
  return out;
}

std::vector<uint8_t> TextImageRenderer::RenderBlob(const rt::String& text, int32_t argb, int32_t size) {
  return PixelBlob(Render(text, argb, size));
}

std::vector<uint8_t> TextImageRenderer::RenderOutlinedBlob(const rt::String& text, int32_t argb, int32_t size,
                                                           int32_t outlineWidth, int32_t rings) {
  return PixelBlob(RenderOutlined(text, argb, size, outlineWidth, rings));
}

std::vector<uint8_t> TextImageRenderer::MeasureBlob(const rt::String& text, int32_t size) {
  auto [w, h] = Measure(text, size);
  std::vector<uint8_t> out;
  // The float's bits are sent, not a rounded integer: 1.0 goes out as 3F 80 00 00.
  PutInt(out, std::bit_cast<uint32_t>(w));
  PutInt(out, std::bit_cast<uint32_t>(h));
  return out;
}

}  // namespace engine
