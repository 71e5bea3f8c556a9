#include "engine/gfx/gl.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/draw_log.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

struct State {
  Matrix4x4 modelview = Matrix4x4::identity();
  Matrix4x4 projection = Matrix4x4::identity();
  std::vector<std::pair<Matrix4x4, Matrix4x4>> stack;
  bool viewportSet = false;
  PixelRect viewport;
  int32_t mode = -1;
  engine::Color color = engine::Color::White();
  float u = 0, v = 0;
  std::vector<RasterVertex> pending;
  Matrix4x4 mvp;
  ResolvedPass pass;
  // A triangle held back (in `pending`) to see whether the next one makes a quad with it, and
  // where it was to be drawn.
  bool held = false;
  RenderTexture* heldTarget = nullptr;
  rt::Ref<RenderTexture> heldActive;  // keeps a render texture target alive meanwhile
  PixelRect heldViewport;
  int32_t logCount = 0;  // the draw log's view of the primitive batch
  float logMin[2] = {0, 0}, logMax[2] = {0, 0};
  engine::Color logColor;
};

State& S() {
  static State s;
  return s;
}

// Draws the held triangle, if any, where it was given.
void DrawHeld(State& s) {
  if (!s.held) return;
  s.held = false;
  if (!s.heldActive || !s.heldActive->IsDestroyed())
    Rasterizer::Triangle(*s.heldTarget, s.heldViewport, s.pass, s.pending[0], s.pending[1], s.pending[2]);
  s.heldActive.Reset();
  s.pending.erase(s.pending.begin(), s.pending.begin() + 3);
}

bool SameVertex(const RasterVertex& a, const RasterVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

typedef float F32x4 __attribute__((vector_size(16)));

// Positions k[0..3] (z scaled by zScale / zDivisor) to the window, each as GL::ToViewport maps it,
// the four side by side; leaves texture coordinates and colours to the caller. The matrix and
// viewport are spread over vectors once for all the quads of a draw.
struct MapFour {
  F32x4 m[4][4];
  F32x4 vx, vy, vw, vh, zScale, zDivisor;

  MapFour(const Matrix4x4& mat, const PixelRect& vp, float zMul, float zDiv) {
    const float e[4][4] = {{mat.m00, mat.m01, mat.m02, mat.m03},
                           {mat.m10, mat.m11, mat.m12, mat.m13},
                           {mat.m20, mat.m21, mat.m22, mat.m23},
                           {mat.m30, mat.m31, mat.m32, mat.m33}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m[r][c] = F32x4{} + e[r][c];
    vx = F32x4{} + float(vp.x);
    vy = F32x4{} + float(vp.y);
    vw = F32x4{} + float(vp.width);
    vh = F32x4{} + float(vp.height);
    zScale = F32x4{} + zMul;
    zDivisor = F32x4{} + zDiv;
  }

  void operator()(const Vector3* positions, const size_t* k, RasterVertex* out) const {
    const Vector3 &p0 = positions[k[0]], &p1 = positions[k[1]], &p2 = positions[k[2]], &p3 = positions[k[3]];
    const F32x4 x = {p0.x, p1.x, p2.x, p3.x}, y = {p0.y, p1.y, p2.y, p3.y};
    const F32x4 z = (F32x4{p0.z, p1.z, p2.z, p3.z} * zScale) / zDivisor;
    const F32x4 one = {1, 1, 1, 1};
    const F32x4 cx = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3] * one;
    const F32x4 cy = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3] * one;
    const F32x4 cz = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3] * one;
    const F32x4 cw = m[3][0] * x + m[3][1] * y + m[3][2] * z + m[3][3] * one;
    // An affine mapping (the pixel matrices) leaves every w at one: its inverse is one too.
    const F32x4 iw = _mm_movemask_ps(__m128(cw == one)) == 15 ? one : one / cw;
    const F32x4 wx = vx + (cx * iw + 1.0f) * 0.5f * vw;
    const F32x4 wy = vy + (cy * iw + 1.0f) * 0.5f * vh;
    const F32x4 wz = (cz * iw + 1.0f) * 0.5f;
    if (_mm_movemask_ps(__m128(cw > 0)) == 15) {  // all in front of the eye
      for (int c = 0; c < 4; ++c) {
        out[c].x = wx[c];
        out[c].y = wy[c];
        out[c].z = wz[c];
      }
      return;
    }
    for (int c = 0; c < 4; ++c) {
      if (!(cw[c] > 0)) {
        out[c].x = out[c].y = NAN;  // behind the eye: not drawn
        out[c].z = 0;
        continue;
      }
      out[c].x = wx[c];
      out[c].y = wy[c];
      out[c].z = wz[c];
    }
  }
};

}  // namespace

void GL::PushMatrix() { S().stack.emplace_back(S().modelview, S().projection); }

void GL::PopMatrix() {
  State& s = S();
  if (s.stack.empty()) return;
  s.modelview = s.stack.back().first;
  s.projection = s.stack.back().second;
  s.stack.pop_back();
}

void GL::LoadPixelMatrix() {
  const RenderTexture& t = RenderTexture::Current();
  LoadPixelMatrix(0, float(t.width()), 0, float(t.height()));
}

void GL::LoadPixelMatrix(float left, float right, float bottom, float top) {
  S().projection = Matrix4x4::Ortho(left, right, bottom, top, -1, 100);
  S().modelview = Matrix4x4::identity();
}

void GL::LoadIdentityProjection() { S().projection = Matrix4x4::identity(); }
void GL::LoadIdentity() { S().modelview = Matrix4x4::identity(); }
void GL::LoadProjectionMatrix(const Matrix4x4& m) { S().projection = m; }
void GL::MultMatrix(const Matrix4x4& m) { S().modelview = S().modelview * m; }
Matrix4x4 GL::modelview() { return S().modelview; }
void GL::set_modelview(const Matrix4x4& m) { S().modelview = m; }
Matrix4x4 GL::projection() { return S().projection; }

void GL::Viewport(const Rect& r) {
  State& s = S();
  s.viewportSet = true;
  s.viewport.x = int32_t(std::floor(r.x));
  s.viewport.y = int32_t(std::floor(r.y));
  s.viewport.width = int32_t(std::floor(r.width));
  s.viewport.height = int32_t(std::floor(r.height));
}

PixelRect GL::CurrentViewport() {
  const RenderTexture& t = RenderTexture::Current();
  if (!S().viewportSet) return PixelRect{0, 0, t.width(), t.height()};
  return S().viewport;
}

void GL::OnTargetChanged() {
  Graphics::DrawHeldMeshes();
  S().viewportSet = false;
}

RasterVertex GL::ToWindow(const Matrix4x4& mvp, const Vector3& p) { return ToViewport(mvp, CurrentViewport(), p); }

RasterVertex GL::ToViewport(const Matrix4x4& mvp, const PixelRect& vp, const Vector3& p) {
  Vector4 c = mvp.Multiply(Vector4(p.x, p.y, p.z, 1));
  RasterVertex out;
  if (!(c.w > 0)) {
    out.x = out.y = NAN;  // behind the eye: not drawn
    return out;
  }
  const float iw = 1.0f / c.w;
  out.x = vp.x + (c.x * iw + 1.0f) * 0.5f * vp.width;
  out.y = vp.y + (c.y * iw + 1.0f) * 0.5f * vp.height;
  out.z = (c.z * iw + 1.0f) * 0.5f;
  return out;
}

void GL::ToViewport(const Matrix4x4& mvp, const PixelRect& vp, const Vector3* positions, size_t count,
                    RasterVertex* out) {
  const MapFour mapFour(mvp, vp, 1.0f, 1.0f);
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const size_t k[4] = {i, i + 1, i + 2, i + 3};
    mapFour(positions, k, out + i);
  }
  for (; i < count; ++i) {
    const RasterVertex w = ToViewport(mvp, vp, positions[i]);
    out[i].x = w.x;
    out[i].y = w.y;
    out[i].z = w.z;
  }
}

void GL::Begin(int32_t mode) {
  Graphics::DrawHeldMeshes();
  if (mode != LINES && mode != TRIANGLES && mode != QUADS) rt::ThrowArgumentOutOfRange("mode");
  State& s = S();
  DrawHeld(s);
  s.mode = mode;
  s.pending.clear();
  s.mvp = s.projection * s.modelview;
  s.pass = RenderState::CurrentPass();
  s.logCount = 0;
}

void GL::End() {
  State& s = S();
  if (DrawLog::enabled && s.mode >= 0) {
    DrawLogEntry e;
    e.kind = DrawLogEntry::Immediate;
    e.vertexCount = s.logCount;
    if (s.pass.shader) e.pass = s.pass.shader->name();
    e.minX = s.logMin[0], e.minY = s.logMin[1], e.maxX = s.logMax[0], e.maxY = s.logMax[1];
    e.firstColor = s.logColor;
    DrawLog::Add(e);
  }
  DrawHeld(s);
  s.mode = -1;
  s.pending.clear();
}

bool DrawLog::enabled = false;
std::vector<DrawLogEntry>& DrawLog::Entries() {
  static std::vector<DrawLogEntry> entries;
  return entries;
}

void GL::Color(const engine::Color& c) { S().color = c; }

void GL::TexCoord2(float u, float v) {
  S().u = u;
  S().v = v;
}

namespace {

// One mapped vertex of the open primitive: logged, then drawn once its primitive is complete.
void Emit(State& s, RenderTexture& target, const PixelRect& vp, const RasterVertex& w) {
  if (DrawLog::enabled) {
    if (s.logCount == 0) {
      s.logMin[0] = s.logMax[0] = w.x;
      s.logMin[1] = s.logMax[1] = w.y;
      s.logColor = w.color;
    }
    s.logMin[0] = std::min(s.logMin[0], w.x), s.logMin[1] = std::min(s.logMin[1], w.y);
    s.logMax[0] = std::max(s.logMax[0], w.x), s.logMax[1] = std::max(s.logMax[1], w.y);
    ++s.logCount;
  }
  s.pending.push_back(w);
  if (s.mode == GL::TRIANGLES) {
    // Triangles (a, b, c), (a, c, d) in one place are the quad a, b, c, d: it draws as exactly
    // those two, and as one rectangle where they make one.
    if (s.held && (&target != s.heldTarget || vp.x != s.heldViewport.x || vp.y != s.heldViewport.y ||
                   vp.width != s.heldViewport.width || vp.height != s.heldViewport.height))
      DrawHeld(s);
    const size_t n = s.pending.size();
    if (s.held &&
        ((n == 4 && !SameVertex(s.pending[3], s.pending[0])) || (n == 5 && !SameVertex(s.pending[4], s.pending[2]))))
      DrawHeld(s);
    if (s.held && s.pending.size() == 6) {
      const RasterVertex q[4] = {s.pending[0], s.pending[1], s.pending[2], s.pending[5]};
      s.held = false;
      s.heldActive.Reset();
      s.pending.clear();
      Rasterizer::Quad(target, vp, s.pass, q);
      return;
    }
    if (!s.held && s.pending.size() == 3) {
      s.held = true;
      s.heldTarget = &target;
      s.heldActive = RenderTexture::active();
      s.heldViewport = vp;
    }
    return;
  }
  const size_t need = s.mode == GL::LINES ? 2 : 4;
  if (s.pending.size() < need) return;
  if (s.mode == GL::LINES)
    Rasterizer::Line(target, vp, s.pass, s.pending[0], s.pending[1]);
  else
    Rasterizer::Quad(target, vp, s.pass, s.pending.data());
  s.pending.clear();
}

}  // namespace

void GL::Vertex3(float x, float y, float z) {
  State& s = S();
  if (s.mode < 0) return;  // outside Begin/End nothing is drawn
  RenderTexture& target = RenderTexture::Current();
  const PixelRect vp = s.viewportSet ? s.viewport : PixelRect{0, 0, target.width(), target.height()};
  RasterVertex w = ToViewport(s.mvp, vp, Vector3(x, y, z));
  w.u = s.u;
  w.v = s.v;
  w.color = s.color;
  Emit(s, target, vp, w);
}

void GL::DrawIndexedTriangles(const Vector3* positions, const Vector2* uvs, const engine::Color* colors, int32_t count,
                              const int32_t* indices, int32_t n, float zScale, float zDivisor) {
  Graphics::DrawHeldMeshes();
  {
    // Four indices a compare, without a branch each: what lies outside [0, count) is kept in `bad`.
    if (n > 0 && count <= 0) rt::ThrowIndexOutOfRange();
    typedef int32_t I32x4 __attribute__((vector_size(16)));
    const int32_t last = count - 1;
    I32x4 bad = {0, 0, 0, 0};
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
      I32x4 q;
      std::memcpy(&q, indices + i, sizeof q);
      bad |= (q > last) | (q < 0);
    }
    for (; i < n; ++i) bad[0] |= indices[i] > last || indices[i] < 0;
    if (bad[0] | bad[1] | bad[2] | bad[3]) rt::ThrowIndexOutOfRange();
  }
  Begin(TRIANGLES);
  State& s = S();
  RenderTexture& target = RenderTexture::Current();
  const PixelRect vp = s.viewportSet ? s.viewport : PixelRect{0, 0, target.width(), target.height()};
  // Each vertex is mapped once, however many triangles share it.
  static std::vector<RasterVertex> mapped;
  static std::vector<uint32_t> stamps;
  static uint32_t stamp = 0;
  if (stamps.size() < size_t(count)) {
    stamps.resize(size_t(count), 0);
    mapped.resize(size_t(count));
  }
  if (++stamp == 0) {
    std::fill(stamps.begin(), stamps.end(), 0);
    stamp = 1;
  }
  auto map = [&](size_t k) -> const RasterVertex& {
    if (colors) s.color = colors[k];
    s.u = uvs[k].x;
    s.v = uvs[k].y;
    if (stamps[k] != stamp) {
      const Vector3& p = positions[k];
      RasterVertex w = ToViewport(s.mvp, vp, Vector3(p.x, p.y, p.z * zScale / zDivisor));
      w.u = s.u;
      w.v = s.v;
      w.color = s.color;
      mapped[k] = w;
      stamps[k] = stamp;
    }
    return mapped[k];
  };
  int32_t i = 0;
  // Six indices making the quad a, b, c, d as (a, b, c), (a, c, d) with nothing held go to the
  // rasteriser at once: what Emit would do with them one by one, without holding the first.
  if (!DrawLog::enabled && n >= 6) {
    Rasterizer::QuadRun run(target, vp, s.pass);
    const MapFour mapFour(s.mvp, vp, zScale, zDivisor);
    for (; i + 6 <= n && !s.held && s.pending.empty(); i += 6) {
      const int32_t* q = indices + i;
      // Quads whose indices say so are mapped straight into place.
      if (q[3] == q[0] && q[4] == q[2]) {
        const size_t k[4] = {size_t(q[0]), size_t(q[1]), size_t(q[2]), size_t(q[5])};
        RasterVertex quad[4];
        mapFour(positions, k, quad);
        for (int c = 0; c < 4; ++c) {
          quad[c].u = uvs[k[c]].x;
          quad[c].v = uvs[k[c]].y;
          quad[c].color = colors ? colors[k[c]] : s.color;
        }
        run.Draw(quad);
        continue;
      }
      const RasterVertex* v[6];
      for (int c = 0; c < 6; ++c) v[c] = &map(size_t(q[c]));
      if (!SameVertex(*v[3], *v[0]) || !SameVertex(*v[4], *v[2])) {
        for (int c = 0; c < 6; ++c) Emit(s, target, vp, *v[c]);
        continue;
      }
      const RasterVertex each[4] = {*v[0], *v[1], *v[2], *v[5]};
      run.Draw(each);
    }
    // The current colour and texture coordinates are the last vertex's, as if each were given.
    if (i > 0) {
      const size_t k = size_t(indices[i - 1]);
      if (colors) s.color = colors[k];
      s.u = uvs[k].x;
      s.v = uvs[k].y;
    }
  }
  for (; i < n; ++i) Emit(s, target, vp, map(size_t(indices[i])));
  End();
}

void GL::Clear(bool clearDepth, bool clearColor, const engine::Color& backgroundColor, float depth) {
  Graphics::DrawHeldMeshes();
  RenderTexture::Current().Clear(clearDepth, clearColor, backgroundColor, depth, clearDepth);
}

void GL::ResetForTests() {
  S() = State();
  RenderState::ResetForTests();
}

}  // namespace engine
