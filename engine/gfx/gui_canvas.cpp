#include "engine/gfx/gui_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/render_texture.h"

namespace engine {

PixelBox PixelBox::Intersect(const PixelBox& o) const {
  return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
}

GuiCanvas GuiCanvas::Current() { return GuiCanvas(RenderTexture::Current().Color()); }

GuiCanvas::GuiCanvas(Surface& target) : target_(target) {}

uint32_t BlendOver(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 0) return dst;
  uint32_t inv = 255 - a;
  uint32_t src[4] = {r, g, b, a};
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t d = (dst >> (8 * i)) & 255;
    out |= ((src[i] * a + d * inv + 127) / 255) << (8 * i);
  }
  return out;
}

namespace {

// Pixels whose centres lie inside [a, b).
int32_t FirstCentre(float a) { return static_cast<int32_t>(std::ceil(a - 0.5f)); }

uint32_t Byte(float v) { return ChannelToByte(v); }

}  // namespace

PixelBox GuiCanvas::Cover(const PixelBox& clip, float x, float y, float w, float h) const {
  PixelBox box{FirstCentre(x), FirstCentre(y), FirstCentre(x + w), FirstCentre(y + h)};
  return box.Intersect(clip).Intersect({0, 0, target_.width, target_.height});
}

void GuiCanvas::FillRect(const PixelBox& clip, float x, float y, float w, float h, const Color& c) {
  PixelBox b = Cover(clip, x, y, w, h);
  uint32_t r = Byte(c.r), g = Byte(c.g), bl = Byte(c.b), a = Byte(c.a);
  for (int32_t py = b.top; py < b.bottom; ++py)
    for (int32_t px = b.left; px < b.right; ++px) Pixel(px, py) = BlendOver(Pixel(px, py), r, g, bl, a);
}

void GuiCanvas::DrawGlyph(const PixelBox& clip, const Glyph& gl, int32_t x, int32_t y, const Color& c) {
  PixelBox b =
      PixelBox{x, y, x + gl.width, y + gl.height}.Intersect(clip).Intersect({0, 0, target_.width, target_.height});
  uint32_t r = Byte(c.r), g = Byte(c.g), bl = Byte(c.b), a = Byte(c.a);
  for (int32_t py = b.top; py < b.bottom; ++py)
    for (int32_t px = b.left; px < b.right; ++px) {
      uint32_t cov = gl.alpha[size_t(py - y) * gl.width + size_t(px - x)];
      Pixel(px, py) = BlendOver(Pixel(px, py), r, g, bl, (a * cov + 127) / 255);
    }
}

void GuiCanvas::DrawTexture(const PixelBox& clip, float x, float y, float w, float h, const Texture& tex, float u,
                            float v, float uw, float vh, bool alphaBlend, const Color& tint) {
  if (!(w > 0) || !(h > 0)) return;
  PixelBox b = Cover(clip, x, y, w, h);
  for (int32_t py = b.top; py < b.bottom; ++py) {
    float fy = (static_cast<float>(py) + 0.5f - y) / h;
    float tv = v + vh * (1.0f - fy);  // the top of the rectangle shows the top of the block
    for (int32_t px = b.left; px < b.right; ++px) {
      float fx = (static_cast<float>(px) + 0.5f - x) / w;
      Color32 t = Color32::FromPacked(tex.Sample(u + uw * fx, tv));
      uint32_t r = (t.r * Byte(tint.r) + 127) / 255, g = (t.g * Byte(tint.g) + 127) / 255;
      uint32_t bl = (t.b * Byte(tint.b) + 127) / 255, a = (t.a * Byte(tint.a) + 127) / 255;
      uint32_t& d = Pixel(px, py);
      d = alphaBlend ? BlendOver(d, r, g, bl, a) : Color32(uint8_t(r), uint8_t(g), uint8_t(bl), uint8_t(a)).Packed();
    }
  }
}

}  // namespace engine
