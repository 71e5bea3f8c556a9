// The rasteriser: triangles, axis-aligned quads and lines in window pixels (origin bottom-left,
// pixel (i, j) has its centre at (i + 0.5, j + 0.5)), shaded by a resolved pipeline pass into a
// render target. Coverage is decided in 1/256-pixel fixed point with a consistent fill rule
// (edges facing +x, or facing +y when vertical... horizontal, own their pixels), so two triangles
// sharing an edge never both draw a pixel, and an integer rectangle covers exactly its pixels.
// Colour arithmetic is 8-bit integer with exact rounding.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/gfx/pipeline.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture.h"

namespace engine {

class Shader;

// A pipeline pass with every property resolved, as Material::SetPass leaves it.
struct ResolvedPass {
  rt::Ref<Shader> shader;
  const PipelineDesc* desc = nullptr;
  rt::Ref<Texture> texture;  // null samples as opaque white
  Color32 color = Color32(255, 255, 255, 255);
  Color32 tint = Color32(255, 255, 255, 255);
  uint8_t tintAmount = 0;
  uint8_t stencilRef = 0;
  std::array<bool, 256> alphaPass{};  // alpha test result by alpha byte
  bool alphaAll = false;              // every alpha passes (no alpha test)
  // The passing alpha bytes as the interval [alphaLo, alphaHi] or its outside; alphaInterval is
  // false when they are neither or not yet found (FindAlphaInterval).
  bool alphaInterval = false, alphaOutside = false;
  uint8_t alphaLo = 0, alphaHi = 255;
};

// Fills the pass's alpha interval from its alpha test table.
void FindAlphaInterval(ResolvedPass& p);

struct RasterVertex {
  float x = 0, y = 0;  // window pixels
  float z = 0;         // depth, 0 near .. 1 far (not clipped)
  float u = 0, v = 0;
  Color color = Color::White();
};

struct PixelRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// Texel offsets of a multi-tap blit (in texels of the sampled texture); empty for one tap.
using TapList = std::vector<Vector2>;

class Rasterizer {
 public:
  // Draws into `target` clipped to `clip` (the viewport, already inside the target).
  static void Triangle(RenderTexture& target, const PixelRect& clip, const ResolvedPass& pass, const RasterVertex& a,
                       const RasterVertex& b, const RasterVertex& c, const TapList* taps = nullptr);
  // Four corners in order; an axis-aligned rectangle with an axis-aligned texture mapping takes a
  // span-copy path with the same result as its two triangles (0, 1, 2) and (0, 2, 3).
  static void Quad(RenderTexture& target, const PixelRect& clip, const ResolvedPass& pass, const RasterVertex* v,
                   const TapList* taps = nullptr);
  // Quads one after another with one pass into one target and clip, each drawn as Quad draws it:
  // what depends on the pass and the target alone is worked out once for the run. The pass and
  // the target stay as they are while the run lasts.
  class QuadRun {
   public:
    QuadRun(RenderTexture& target, const PixelRect& clip, const ResolvedPass& pass);
    ~QuadRun();
    QuadRun(const QuadRun&) = delete;
    QuadRun& operator=(const QuadRun&) = delete;
    void Draw(const RasterVertex* v);

   private:
    struct State;
    State* state_;
  };
  // One-pixel line; pixels whose centre along the major axis lies in [start, end) are drawn.
  static void Line(RenderTexture& target, const PixelRect& clip, const ResolvedPass& pass, const RasterVertex& a,
                   const RasterVertex& b);
  // Blends run eight pixels at a time where the processor can; off, four at a time (the results
  // are the same, which tests check).
  static void UseWideBlendsForTests(bool on);
  // Off, every fragment takes the per-fragment path the span paths are checked against.
  static void UseSpanPathsForTests(bool on);
  // On, primitives are accepted and set nothing: a run that needs the drawing's logic but none of
  // its pixels (until a frame is to be kept).
  static void SetDiscarding(bool on);
  static bool Discarding();
};

}  // namespace engine
