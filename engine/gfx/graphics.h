// Drawing calls outside immediate mode: meshes with the current pass, and blits between textures.
#pragma once

#include <vector>

#include "engine/gfx/material.h"
#include "engine/gfx/matrix4x4.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"

namespace engine {

class Graphics {
 public:
  // Draws the mesh's triangles with the current pass, through projection x modelview x matrix.
  static void DrawMeshNow(const rt::Ref<Mesh>& mesh, const Matrix4x4& matrix);
  // Copies source into dest (null: the screen) with the built-in copy shader or the material,
  // whose main texture becomes source. dest becomes the active target, as after any blit.
  static void Blit(const rt::Ref<Texture>& source, const rt::Ref<RenderTexture>& dest);
  static void Blit(const rt::Ref<Texture>& source, const rt::Ref<RenderTexture>& dest, const rt::Ref<Material>& mat,
                   int32_t pass = -1);
  // As Blit, sampling the source at each offset (in source texels) and combining the taps as the
  // material's shader says (the built-in blur shader averages them).
  static void BlitMultiTap(const rt::Ref<Texture>& source, const rt::Ref<RenderTexture>& dest,
                           const rt::Ref<Material>& mat, const std::vector<Vector2>& offsets);
  static bool SupportsImageEffects() { return true; }

  // While one lives, mesh draws whose order no pixel can tell wait, and draw when it ends,
  // farthest first (ties in the order drawn): opaque passes into a target with depth, testing
  // less-or-equal and writing the depth, each quad at one depth. Each pixel ends at the last of
  // its nearest fragments either way, but in that order every depth test passes, which the
  // depth bounds say at once instead of pixel by pixel. Any other mesh draw draws the waiting
  // ones first. Textures drawn must not change while it lives; runs nest.
  class DepthSortedRun {
   public:
    DepthSortedRun();
    ~DepthSortedRun();
    DepthSortedRun(const DepthSortedRun&) = delete;
    DepthSortedRun& operator=(const DepthSortedRun&) = delete;
  };
  // What a run holds, drawn now: for whatever else is about to draw, clear or read pixels.
  static void DrawHeldMeshes();
};

}  // namespace engine
