#include "engine/gfx/gui_canvas.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/gfx/pipeline.h"
#include "engine/gfx/raster.h"

namespace engine {

PixelBox PixelBox::Intersect(const PixelBox& o) const {
  return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
}

GuiCanvas GuiCanvas::Current() { return GuiCanvas(RenderTexture::Current()); }

GuiCanvas::GuiCanvas(RenderTexture& target) : target_(target) {}

namespace {

enum class GuiPass { Fill, Glyph, TextureOver, TextureCopy, FillCopy };

// The GUI's passes: vertex colour, optionally a texture, source-alpha over (or a copy), no depth.
ResolvedPass& PassFor(GuiPass kind) {
  struct Passes {
    PipelineDesc desc[5];
    ResolvedPass pass[5];
    Passes() {
      const char* sources[5] = {
          "shader \"Gui/Fill\"\nblend srcalpha oneminussrcalpha\nztest always\nzwrite off",
          "shader \"Gui/Glyph\"\ntexture _MainTex alpha\nblend srcalpha oneminussrcalpha\nztest always\nzwrite off",
          "shader \"Gui/Texture\"\ntexture _MainTex\nblend srcalpha oneminussrcalpha\nztest always\nzwrite off",
          "shader \"Gui/TextureCopy\"\ntexture _MainTex\nztest always\nzwrite off",
          "shader \"Gui/FillCopy\"\nztest always\nzwrite off",
      };
      for (int k = 0; k < 5; ++k) {
        desc[k] = ParsePipeline(sources[k]);
        pass[k].desc = &desc[k];
        pass[k].alphaPass.fill(true);
        pass[k].alphaAll = true;
      }
    }
  };
  static Passes passes;
  return passes.pass[int(kind)];
}

// The texture stage's modulation of a texel by the vertex colour, channel by channel.
uint32_t Modulated(uint32_t texel, uint32_t colour) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t x = ((texel >> shift) & 255) * ((colour >> shift) & 255) + 128;
    out |= ((x + (x >> 8)) >> 8) << shift;
  }
  return out;
}

// A reference to a texture the caller keeps alive for the draw, without taking a share of it.
rt::Ref<Texture> Borrow(const Texture& t) {
  return rt::Ref<Texture>(std::shared_ptr<Texture>(std::shared_ptr<Texture>(), const_cast<Texture*>(&t)));
}

const Texture& GlyphTexture(const Glyph& g) {
  if (!g.texture) {
    auto t = rt::New<Texture2D>(g.width, g.height, TextureFormat::Alpha8, false);
    std::vector<uint32_t> px(size_t(g.width) * size_t(g.height));
    for (int32_t y = 0; y < g.height; ++y)  // mask rows top-down, texture rows bottom-up
      for (int32_t x = 0; x < g.width; ++x)
        px[size_t(g.height - 1 - y) * size_t(g.width) + size_t(x)] = uint32_t(g.alpha[size_t(y) * g.width + x]) << 24;
    t->SetPixelData(g.width, g.height, std::move(px));
    t->Apply();
    t->set_filterMode(FilterMode::Point);
    t->set_wrapMode(TextureWrapMode::Clamp);
    g.texture = t;
  }
  return *g.texture;
}

// A rectangle in GUI pixels (top-left origin) as the rasteriser's quad, clipped to `clip`.
void DrawRect(RenderTexture& target, const PixelBox& clip, ResolvedPass& pass, float x, float y, float w, float h,
              float u, float v, float uw, float vh, const Color& c) {
  const int32_t H = target.height();
  const PixelBox box = clip.Intersect({0, 0, target.width(), H});
  if (box.Empty()) return;
  const PixelRect rect{box.left, H - box.bottom, box.right - box.left, box.bottom - box.top};
  const float bottom = float(H) - (y + h), top = float(H) - y;
  RasterVertex q[4];
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {bottom, bottom, top, top};
  const float us[4] = {u, u + uw, u + uw, u}, vs[4] = {v, v, v + vh, v + vh};
  for (int k = 0; k < 4; ++k) {
    q[k].x = xs[k];
    q[k].y = ys[k];
    q[k].u = us[k];
    q[k].v = vs[k];
    q[k].color = c;
  }
  Rasterizer::Quad(target, rect, pass, q);
  pass.texture = nullptr;
}

}  // namespace

void GuiCanvas::FillRect(const PixelBox& clip, float x, float y, float w, float h, const Color& c) {
  if (!(w > 0) || !(h > 0)) return;
  DrawRect(target_, clip, PassFor(GuiPass::Fill), x, y, w, h, 0, 0, 0, 0, c);
}

void GuiCanvas::DrawGlyph(const PixelBox& clip, const Glyph& gl, int32_t x, int32_t y, const Color& c) {
  if (gl.width <= 0 || gl.height <= 0) return;
  ResolvedPass& pass = PassFor(GuiPass::Glyph);
  pass.texture = Borrow(GlyphTexture(gl));
  DrawRect(target_, clip, pass, float(x), float(y), float(gl.width), float(gl.height), 0, 0, 1, 1, c);
}

void GuiCanvas::DrawTexture(const PixelBox& clip, float x, float y, float w, float h, const Texture& tex, float u,
                            float v, float uw, float vh, bool alphaBlend, const Color& tint) {
  if (!(w > 0) || !(h > 0)) return;
  const Surface& texels = tex.Sampled();  // a destroyed texture raises the null access, as reading it does
  if (texels.width == 1 && texels.height == 1) {
    // Every sample of one texel is that texel (the skin's flat backgrounds): its fragments are one
    // colour, drawn as a fill.
    const Color flat = Color32::FromPacked(Modulated(texels.pixels[0], tint.ToColor32().Packed()));
    DrawRect(target_, clip, PassFor(alphaBlend ? GuiPass::Fill : GuiPass::FillCopy), x, y, w, h, 0, 0, 0, 0, flat);
    return;
  }
  ResolvedPass& pass = PassFor(alphaBlend ? GuiPass::TextureOver : GuiPass::TextureCopy);
  pass.texture = Borrow(tex);
  DrawRect(target_, clip, pass, x, y, w, h, u, v, uw, vh, tint);
}

}  // namespace engine
