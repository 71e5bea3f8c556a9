// Where GUI drawing lands: the active render target (the screen unless a render texture is
// active), addressed in GUI pixels from the top left and cut to a clip rectangle. Everything is
// drawn through the rasteriser with source-alpha over, as the GUI's own material draws.
#pragma once

#include <cstdint>

#include "engine/gfx/color.h"
#include "engine/gfx/font.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture.h"

namespace engine {

// Whole pixels, right and bottom exclusive.
struct PixelBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  PixelBox Intersect(const PixelBox& o) const;
};

class GuiCanvas {
 public:
  // Draws on RenderTexture::Current().
  static GuiCanvas Current();
  explicit GuiCanvas(RenderTexture& target);

  int32_t width() const { return target_.width(); }
  int32_t height() const { return target_.height(); }

  void FillRect(const PixelBox& clip, float x, float y, float w, float h, const Color& c);
  // A glyph's coverage mask with its top-left corner at (x, y).
  void DrawGlyph(const PixelBox& clip, const Glyph& g, int32_t x, int32_t y, const Color& c);
  // texCoords: normalised (x, y, width, height) with v growing upwards; the texture's filter and
  // wrap modes apply. Without alpha blending the texels replace what is there.
  void DrawTexture(const PixelBox& clip, float x, float y, float w, float h, const Texture& tex, float u, float v,
                   float uw, float vh, bool alphaBlend, const Color& tint);

 private:
  RenderTexture& target_;
};

}  // namespace engine
