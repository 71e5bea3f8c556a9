/*
 * Draws meshes and full-target blits by turning them into window-space vertices for the
 * Rasterizer. A mesh goes through projection, modelview and its own matrix; it is then drawn at
 * once or, while a DepthSortedRun is open on the thread, kept in sortedRun as quads. Flush draws
 * the kept quads farthest first, when the outermost run ends, when DrawHeldMeshes asks, or before
 * a mesh that cannot wait or has another target. A blit sets the material's main texture, makes
 * the destination active and covers it with one textured quad.
 */
#include "engine/gfx/graphics.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/gfx/draw_log.h"
#include "engine/gfx/gl.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

// The corners run anticlockwise from the bottom left with u and v from 0 to 1, so the source
// stretches over the whole active target; the viewport set through GL plays no part.
void DrawFullTarget(const ResolvedPass& pass, const TapList* taps) {
  RenderTexture& target = RenderTexture::Current();
  const float w = float(target.width()), h = float(target.height());
  RasterVertex v[4];
  const float xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    v[i].x = xs[i];
    v[i].y = ys[i];
    v[i].u = us[i];
    v[i].v = vs[i];
  }
  Rasterizer::Quad(target, PixelRect{0, 0, target.width(), target.height()}, pass, v, taps);
}

rt::Ref<Material>& CopyMaterial() {
  static rt::Ref<Material> m = rt::New<Material>(Shader::Find(kBlitCopyShader));
  return m;
}

void BlitWith(const rt::Ref<Texture>& source, const rt::Ref<RenderTexture>& dest, const rt::Ref<Material>& mat,
              const TapList* taps) {
  // Both checks come before any change, so a dead source or material throws with the active target
  // as it was.
  if (!Texture::Alive(source.Get())) rt::ThrowNullReference();
  if (!Material::Alive(mat.Get())) rt::ThrowNullReference();
  mat->set_mainTexture(source);
  RenderTexture::set_active(dest);  // draws what a run holds first
  DrawFullTarget(mat->Resolve(), taps);
}

// Triangles (a, b, c), (a, c, d) from index i are the quad a, b, c, d, which draws as exactly
// those two triangles, and as one rectangle where they make one.
bool QuadAt(const std::vector<int32_t>& tri, size_t i, const std::vector<RasterVertex>& w, RasterVertex* q) {
  // Indices 0, 1, 2, 0, 2, 3 give corners 0, 1, 2, 3. The order 0, 1, 2, 2, 3, 0 is refused, since
  // its second triangle does not start at a.
  if (i + 5 >= tri.size() || tri[i + 3] != tri[i] || tri[i + 4] != tri[i + 2]) return false;
  q[0] = w[size_t(tri[i])], q[1] = w[size_t(tri[i + 1])], q[2] = w[size_t(tri[i + 2])], q[3] = w[size_t(tri[i + 5])];
  return true;
}

// The draws a DepthSortedRun holds back.
struct SortedRun {
  struct Call {
    RenderTexture* target;
    PixelRect viewport;
    ResolvedPass pass;
  };
  struct Quad {
    float z;
    uint32_t call;
    RasterVertex v[4];
  };
  int32_t open = 0;
  std::vector<std::unique_ptr<Call>> calls;  // kept apart: a QuadRun holds its pass by address
  size_t callCount = 0;
  std::vector<Quad> quads;
  std::vector<uint32_t> order;

  // With blending a pixel would depend on the order of its fragments, and without the depth test
  // and write the nearest would not win, so such passes are not held.
  static bool Takes(const ResolvedPass& p, RenderTexture& target) {
    const PipelineDesc* d = p.desc;
    return d && !d->blend && d->colorMask == 0xF && d->ztest == CompareFunc::LEqual && d->zwrite && !d->stencil &&
           !d->multitap && !target.DepthTiles().Empty();
  }
  // The mesh's triangles as quads (a, b, c), (a, c, d), each at one finite depth, into `out`;
  // false (with `out` as it was) when some are not.
  static bool AsQuads(const std::vector<int32_t>& tri, const std::vector<RasterVertex>& w, uint32_t call,
                      std::vector<Quad>& out) {
    const size_t before = out.size();
    // Only a mesh made wholly of quads is taken: 12 indices may give two, but 9 leave half a quad,
    // and the resize drops the one already added. Fewer than 3 indices draw nothing and count as
    // taken.
    for (size_t i = 0; i + 2 < tri.size(); i += 6) {
      Quad q;
      if (!QuadAt(tri, i, w, q.v)) break;
      q.z = q.v[0].z;
      // One depth per quad makes a single sort key enough, and a NaN would break the ordering
      // stable_sort needs.
      if (!std::isfinite(q.z) || q.v[1].z != q.z || q.v[2].z != q.z || q.v[3].z != q.z) break;
      q.call = call;
      out.push_back(q);
      if (i + 6 >= tri.size()) return true;
    }
    out.resize(before);
    return tri.size() < 3;
  }
  void Flush() {
    if (quads.empty()) {
      callCount = 0;
      return;
    }
    order.resize(quads.size());
    for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    // Depths 0.2, 0.8, 0.5 draw as quads 1, 2, 0. Equal depths keep their draw order, so the later
    // one still ends on top under the less-or-equal test.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return quads[a].z > quads[b].z; });
    // Sorting interleaves the quads of different meshes, so a call's QuadRun, made at its first
    // quad, stays open over the whole loop.
    std::vector<std::unique_ptr<Rasterizer::QuadRun>> runs(callCount);
    for (uint32_t k : order) {
      const Quad& q = quads[k];
      auto& run = runs[q.call];
      if (!run) {
        const Call& c = *calls[q.call];
        run = std::make_unique<Rasterizer::QuadRun>(*c.target, c.viewport, c.pass);
      }
      run->Draw(q.v);
    }
    quads.clear();
    for (size_t k = 0; k < callCount; ++k) calls[k]->pass = ResolvedPass();
    callCount = 0;
  }
};

// One per thread, so a DepthSortedRun has to end on the thread it began on.
thread_local SortedRun sortedRun;

}  // namespace

Graphics::DepthSortedRun::DepthSortedRun() { ++sortedRun.open; }

Graphics::DepthSortedRun::~DepthSortedRun() {
  if (--sortedRun.open == 0) sortedRun.Flush();
}

void Graphics::DrawHeldMeshes() {
  if (sortedRun.callCount > 0) sortedRun.Flush();
}

void Graphics::DrawMeshNow(const rt::Ref<Mesh>& mesh, const Matrix4x4& matrix) {
  if (!Mesh::Alive(mesh.Get())) rt::ThrowNullReference();
  const Matrix4x4 mvp = GL::projection() * GL::modelview() * matrix;
  const ResolvedPass& pass = RenderState::CurrentPass();
  if (DrawLog::enabled) {
    // Logged when called, even if the mesh is then held, so entries keep call order; the bounds
    // are the mesh's own, before any matrix.
    DrawLogEntry e;
    e.kind = DrawLogEntry::Mesh;
    e.vertexCount = mesh->vertexCount();
    if (pass.shader) e.pass = pass.shader->name();
    if (!mesh->Colors().empty()) e.firstColor = mesh->Colors()[0];
    const Bounds& b = mesh->bounds();
    e.minX = b.min.x, e.minY = b.min.y, e.maxX = b.max.x, e.maxY = b.max.y;
    DrawLog::Add(e);
  }
  RenderTexture& target = RenderTexture::Current();
  const PixelRect vp = GL::CurrentViewport();
  const auto& pos = mesh->Vertices();
  const auto& uv = mesh->Uvs();
  const auto& col = mesh->Colors();
  // Kept from mesh to mesh: a run holds its quads' corners by value.
  static thread_local std::vector<RasterVertex> w;
  w.resize(pos.size());
  GL::ToViewport(mvp, vp, pos.data(), pos.size(), w.data());
  // The buffer still holds an earlier mesh's vertices and ToViewport sets only x, y and z, so the
  // rest is written for each vertex. Uvs and Colors are either empty or need an entry per
  // position.
  for (size_t i = 0; i < pos.size(); ++i) {
    w[i].u = uv.empty() ? 0.0f : uv[i].x;
    w[i].v = uv.empty() ? 0.0f : uv[i].y;
    w[i].color = col.empty() ? Color::White() : col[i];
  }
  const auto& tri = mesh->Triangles();
  if (sortedRun.open > 0) {
    SortedRun& r = sortedRun;
    if (r.callCount > 0 && r.calls[0]->target != &target) r.Flush();
    // AsQuads tags the quads with callCount, so the call has to go into exactly that slot.
    if (SortedRun::Takes(pass, target) && SortedRun::AsQuads(tri, w, uint32_t(r.callCount), r.quads)) {
      if (r.callCount == r.calls.size()) r.calls.push_back(std::make_unique<SortedRun::Call>());
      SortedRun::Call& c = *r.calls[r.callCount++];
      c.target = &target;
      c.viewport = vp;
      // A copy, since the current pass may change before the flush.
      c.pass = pass;
      return;
    }
    r.Flush();
  }
  // The quads share what their pass and target alone decide.
  Rasterizer::QuadRun run(target, vp, pass);
  for (size_t i = 0; i + 2 < tri.size(); i += 3) {
    RasterVertex q[4];
    if (QuadAt(tri, i, w, q)) {
      run.Draw(q);
      i += 3;
      continue;
    }
    Rasterizer::Triangle(target, vp, pass, w[size_t(tri[i])], w[size_t(tri[i + 1])], w[size_t(tri[i + 2])]);
  }
}

void Graphics::Blit(const rt::Ref<Texture>& source, const rt::Ref<RenderTexture>& dest) {
  BlitWith(source, dest, CopyMaterial(), nullptr);
}

void Graphics::Blit(const rt::Ref<Texture>& source, const rt::Ref<RenderTexture>& dest, const rt::Ref<Material>& mat,
                    int32_t) {
  BlitWith(source, dest, mat, nullptr);
}

void Graphics::BlitMultiTap(const rt::Ref<Texture>& source, const rt::Ref<RenderTexture>& dest,
                            const rt::Ref<Material>& mat, const std::vector<Vector2>& offsets) {
  TapList taps(offsets.begin(), offsets.end());
  BlitWith(source, dest, mat, &taps);
}

}  // namespace engine
