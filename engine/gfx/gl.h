// Immediate-mode drawing: matrices, viewport, and primitives built vertex by vertex, drawn with
// the current pass into the active render target. Vertices go through projection x modelview to
// clip space; the viewport maps them to window pixels (origin bottom-left) and clips to itself.
#pragma once

#include <cstdint>

#include "engine/gfx/color.h"
#include "engine/gfx/matrix4x4.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/rect.h"

namespace engine {

class GL {
 public:
  static constexpr int32_t LINES = 1;
  static constexpr int32_t TRIANGLES = 4;
  static constexpr int32_t QUADS = 7;

  static void PushMatrix();  // saves modelview and projection
  static void PopMatrix();   // an unmatched pop does nothing
  // Projection mapping pixels of the active target: x 0..width, y 0..height, z from 1 (near) to
  // -100 (far); modelview identity.
  static void LoadPixelMatrix();
  static void LoadPixelMatrix(float left, float right, float bottom, float top);
  // Projection identity: vertices are given in clip space.
  static void LoadIdentityProjection();
  static void LoadIdentity();  // modelview identity
  static void LoadProjectionMatrix(const Matrix4x4& m);
  static void MultMatrix(const Matrix4x4& m);
  static Matrix4x4 modelview();
  static void set_modelview(const Matrix4x4& m);
  static Matrix4x4 projection();

  // Pixels of the active target; clipped to the target. Reset to the whole target whenever the
  // active target changes.
  static void Viewport(const Rect& r);
  static PixelRect CurrentViewport();

  static void Begin(int32_t mode);  // LINES, TRIANGLES or QUADS; another mode raises the argument failure
  static void End();
  static void Color(const engine::Color& c);
  static void TexCoord2(float u, float v);
  static void TexCoord(const Vector3& t) { TexCoord2(t.x, t.y); }
  static void Vertex3(float x, float y, float z);
  static void Vertex(const Vector3& v) { Vertex3(v.x, v.y, v.z); }
  // Begin(TRIANGLES), then for each index k: Color(colors[k]) when there are colours,
  // TexCoord2(uvs[k]), Vertex3(x, y, z x zScale / zDivisor) of positions[k]; then End. The same
  // drawing and log, with each vertex mapped once. An index outside [0, count) raises the
  // index failure before anything is drawn.
  static void DrawIndexedTriangles(const Vector3* positions, const Vector2* uvs, const engine::Color* colors, int32_t count,
                                   const int32_t* indices, int32_t n, float zScale, float zDivisor);

  // Clears the active target's buffers; clearing depth also resets the stencil.
  static void Clear(bool clearDepth, bool clearColor, const engine::Color& backgroundColor, float depth = 1.0f);

  // Maps a point through projection x modelview x `model` and the viewport.
  static RasterVertex ToWindow(const Matrix4x4& mvp, const Vector3& p);
  static RasterVertex ToViewport(const Matrix4x4& mvp, const PixelRect& viewport, const Vector3& p);
  // The positions of `count` points as ToViewport maps each, into out[k].x, y and z (the rest
  // of out[k] is left as it is), four at a time.
  static void ToViewport(const Matrix4x4& mvp, const PixelRect& viewport, const Vector3* positions, size_t count,
                         RasterVertex* out);
  static void OnTargetChanged();
  static void ResetForTests();
};

}  // namespace engine
