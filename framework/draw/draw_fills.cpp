// Filled rectangles (the batched shape quad and its cache), clears of a rectangle, filled arcs
// and textured meshes, with the rectangle vertices the images share.
#include "framework/draw/draw_context.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/screen.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/render_texture.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/log.h"
#include "framework/app/screen_density.h"
#include "framework/containers/float_math.h"
#include "framework/draw/material_cache.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "framework/text/text_box.h"
#include "runtime/throw.h"

namespace vmf {

namespace {
constexpr const char* kMeshSection = "Draw.Mesh";
constexpr const char* kTraceShape = "shape";
// Static scratch of the primitives; grown on demand, never per primitive.
rt::Array<engine::Vector3>& Corners() {
  // One array serves all callers, so its corners last only until the next BuildRectVertices call
  // that names no work array.
  static rt::Array<engine::Vector3> c(4);
  return c;
}
rt::Array<int32_t>& ArcIndexBuffer() {
  // DrawArc writes just the first six entries for each segment and passes that count along, so
  // whatever lies beyond them does not matter.
  static rt::Array<int32_t> c(24);
  return c;
}
// Vertex scratch that DrawMesh refills on each call. The two vectors keep their capacity between
// calls, while colours is replaced when the vertex count changes, because its length has to equal
// that count.
struct MeshScratch {
  std::vector<engine::Vector3> v;
  std::vector<engine::Vector2> uv;
  rt::Array<engine::Color> colours = rt::Array<engine::Color>(0);
};
MeshScratch& Mesh() {
  static MeshScratch m;
  return m;
}

// Called once per finished draw, outside the pass loops, so a shape drawn in three passes still
// counts as one.
void CountDraw() {
  if (Config::CountDraws) ++Config::StatShapeDraws;
}

// A flat shape takes the first colour of its pass. A pass with no colours draws in white rather
// than reading past an empty array.
engine::Color PassColour(const rt::Array<engine::Color>& c) { return c.Length() > 0 ? c[0] : engine::Color::White(); }
}  // namespace

void DrawContext::BuildRectVertices(bool mapped, float x, float y, float w, float h) {
  BuildRectVertices(Corners(), mapped, x, y, w, h);
}

// work must already hold at least four elements; the pointer overload writes that many without a
// check.
void DrawContext::BuildRectVertices(rt::Array<engine::Vector3>& work, bool mapped, float x, float y, float w,
                                    float h) const {
  BuildRectVertices(work.Data(), mapped, x, y, w, h);
}

// Corners run (x, y), (x+w, y), (x+w, y+h), (x, y+h), the winding the quad code relies on.
// Unmapped, with a flip origin of 100, the rectangle 10, 20, 30, 40 gives (10,80), (40,80),
// (40,40), (10,40).
void DrawContext::BuildRectVertices(engine::Vector3* work, bool mapped, float x, float y, float w, float h) const {
  // The flip applies to unmapped corners too: target units still run along the set's axis.
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
  const float origin = FlipOrigin();
  for (int i = 0; i < 4; ++i) {
    float px = xs[i], py = ys[i];
    // The transform works on unflipped coordinates, so it has to come before the subtraction from
    // origin; after it, a rotation would turn the other way.
    if (mapped) Transform.MapPoint(px, py);
    work[i] = engine::Vector3(px, origin - py, 0);
  }
}

// ---- shapes

BatchState::ShapeKey DrawContext::ShapeStateKey(const engine::Color& colour) {
  // Snapshot of the state that decides which passes, materials and batches a shape gets.
  // ShapeKeyMatches compares the same fields one by one, so a field added here must be added there
  // too, or a stale batch would be reused.
  BatchState::ShapeKey k;
  // Of the colour only the alpha belongs to the key, as the plain material is looked up by it.
  // Red, green and blue may change freely; CachedShapeQuad mixes them afresh.
  k.alpha = std::bit_cast<uint32_t>(colour.a);
  for (size_t i = 0; i < 4; ++i) k.tint[i] = std::bit_cast<uint32_t>(TintRgba[i]);
  k.tintMode = TintMode;
  k.blendMode = BlendMode;
  k.blendA = BlendA;
  k.blendB = BlendB;
  k.queueOffset = QueueOffset;
  k.opaque = Opaque;
  k.maskWriting = MaskWriting;
  k.maskFlag = MaskFlag;
  k.stencilOn = StencilOn;
  k.immediate = IsImmediate();
  k.effect = Effect.Get();
  k.set = &GetRenderTarget();
  // The address alone cannot show that a set has changed since the batches were stored; a moved
  // stamp makes the key fail and forces a new look-up.
  k.setStamp = k.set->stamp;
  k.materials = Materials.Get();
  k.materialStamp = Materials ? Materials->Stamp() : 0;
  return k;
}

// Inlined into EmitRect, as are the cached quads.
inline __attribute__((always_inline)) bool DrawContext::ShapeKeyMatches(const BatchState::ShapeKey& k, const engine::Color& colour,
                                  const SpriteBatchSet& set) const {
  // ShapeStateKey(colour) == k, compared in place: the set and the alpha first, as they change most.
  if (k.set != &set || k.setStamp != set.stamp || k.alpha != std::bit_cast<uint32_t>(colour.a)) return false;
  if (k.blendMode != BlendMode || k.blendA != BlendA || k.blendB != BlendB || k.tintMode != TintMode ||
      k.queueOffset != QueueOffset)
    return false;
  if (k.opaque != Opaque || k.maskWriting != MaskWriting || k.maskFlag != MaskFlag || k.stencilOn != StencilOn ||
      k.immediate != IsImmediate() || k.effect != Effect.Get())
    return false;
  // XOR leaves zero only where the bits are equal, and OR gathers any difference, so one test
  // covers the four components. Comparing bits also lets a NaN match itself, which a float
  // comparison would not.
  uint32_t tint = 0;
  for (size_t i = 0; i < 4; ++i) tint |= k.tint[i] ^ std::bit_cast<uint32_t>(TintRgba[i]);
  if (tint != 0) return false;
  const MaterialCache* m = Materials.Get();
  // With no material cache the stamp counts as 0, exactly as ShapeStateKey stores it; the two must
  // agree or the key would fail each time.
  return k.materials == m && k.materialStamp == (m ? m->Stamp() : 0);
}

// Repeats the stored passes with new corners and colour. Call it only after ShapeKeyMatches has
// succeeded, since it follows the stored batch pointers. False means that nothing was added and
// the caller must take the full path; with zero stored passes it returns true and adds nothing.
inline __attribute__((always_inline)) bool DrawContext::CachedShapeQuad(const engine::Vector3* corners, const engine::Color& colour) {
  BatchState& sc = *Scope;
  const int32_t n = sc.shapePassCount;
  // All materials are tested before the first quad is added. Stopping halfway would leave some
  // passes drawn, and the full path would then draw them a second time.
  for (int32_t i = 0; i < n; ++i)
    if (sc.shapeBatches[static_cast<size_t>(i)]->material->IsReleased()) return false;
  // The same state gives the same passes, materials and batches: only the quad and its colour,
  // made as its pass made it, are new. A run in one colour mixes it once.
  const std::array<uint32_t, 4> bits = {std::bit_cast<uint32_t>(colour.r), std::bit_cast<uint32_t>(colour.g),
                                        std::bit_cast<uint32_t>(colour.b), std::bit_cast<uint32_t>(colour.a)};
  const auto& from = sc.shapeMixedFrom;
  if (!sc.shapeMixedValid ||
      ((from[0] ^ bits[0]) | (from[1] ^ bits[1]) | (from[2] ^ bits[2]) | (from[3] ^ bits[3])) != 0) {
    for (int32_t i = 0; i < n; ++i) {
      const BatchState::ShapePass& p = sc.shapePasses[static_cast<size_t>(i)];
      sc.shapeMixed[static_cast<size_t>(i)] = RenderScope::MixColour(colour, p.mode, p.filter, p.rgbFactor, p.alphaFactor);
    }
    // Remembers the colour before mixing, not the mixed one, so the next rectangle can be compared
    // without mixing first.
    sc.shapeMixedFrom = bits;
    sc.shapeMixedValid = true;
  }
  for (int32_t i = 0; i < n; ++i) {
    SpriteMeshBatch& batch = *sc.shapeBatches[static_cast<size_t>(i)];
    batch.material->idle = 0;  // in use, as the look-up would have marked it
    batch.AddColourQuad(corners, sc.shapeMixed[static_cast<size_t>(i)]);
  }
  return true;
}

// Draws a rectangle by the stored passes if the state is unchanged, otherwise by a full look-up
// that stores its result for the next one. With fold set, BeginOffset may change x and y, so the
// corners are built after it, and EndOffset runs on each way out: the early return, a throw and
// the normal end.
void DrawContext::EmitRect(float x, float y, float w, float h, bool fold) {
  // A fold without transform levels moves nothing (BeginOffset answers at once).
  if (fold && (MatrixDepth >= 0 || OffsetLayerDepth > 0)) BeginOffset(x, y);
  try {
    // ApplyClip's own first tests, which pass for nearly every shape.
    if (!MaskTesting && !MaskWriting && !(ClipApplied && AppliedClip->SameEdges(*ClipBounds))) ApplyClip();
    // The corners kept here rather than in the shared scratch.
    engine::Vector3 corners[4];
    BuildRectVertices(corners, true, x, y, w, h);
    const engine::Color tc = EngineStyle->normal.textColor;
    const bool batched = Batches();
    BatchState& sc = *Scope;
    if (batched) {
      SpriteBatchSet& set = GetRenderTarget();
      // A pass count of -1 means nothing is stored. The key is tested before CachedShapeQuad runs,
      // because a changed set stamp may mean the stored batches no longer hold.
      if (!sc.shapeDirty && sc.shapePassCount >= 0 && ShapeKeyMatches(sc.shapeKey, tc, set) &&
          CachedShapeQuad(corners, tc)) {
        if (fold) EndOffset();
        CountDraw();
        return;
      }
      // Dropped before the rebuild starts: if a pass throws halfway, the partly overwritten arrays
      // stay marked as empty.
      sc.shapePassCount = -1;
      sc.shapeMixedValid = false;
    }
    // The key from before the passes: a look-up that renewed a stamp is made again next time.
    BatchState::ShapeKey key;
    if (batched) key = ShapeStateKey(tc);
    auto passes = GetRenderPasses(tc.r, tc.g, tc.b, tc.a);
    for (int32_t i = 0; i < passes.Length(); ++i) {
      RenderScope& pass = *passes[i];
      const auto& colours = pass.BeginShape();
      // BeginShape is matched by End on both ways out, so a throw from the material or batch code
      // does not leave the pass open.
      try {
        const engine::Color colour = PassColour(colours);
        // A pass with its own material has it rebound without an image; otherwise a plain material
        // is looked up by the alpha of the mixed colour, not that of the text colour.
        auto material = pass.material ? Materials->Rebind(pass.material, nullptr)
                                      : Materials->GetPlainMaterial(*this, nullptr, false, -1, 0, 0, 0, colour.a);
        if (batched) {
          SpriteMeshBatch& batch = GetRenderTarget().GetBatch(material);
          // Passes beyond kMaxPasses are still drawn, just not stored.
          if (i < BatchState::kMaxPasses) {
            sc.shapeBatches[static_cast<size_t>(i)] = &batch;
            sc.shapePasses[static_cast<size_t>(i)] = {pass.colourMode, pass.rgbFactor, pass.alphaFactor,
                                                      pass.colourFilter};
          }
          batch.AddColourQuad(corners, colour);
        } else {
          material->SetPass();
          engine::GL::Begin(engine::GL::QUADS);
          engine::GL::Color(colour);
          for (int k = 0; k < 4; ++k) engine::GL::Vertex3(corners[k].x, corners[k].y, corners[k].z);
          engine::GL::End();
          if (Log::DrawTraceOn()) Log::TraceDrawItem(kTraceShape, 1);
        }
      } catch (...) {
        pass.End();
        throw;
      }
      pass.End();
    }
    // Too many passes leave the count at -1, so the next rectangle does the full look-up again
    // instead of repeating only the stored part. Key, count and flag are set last, once all passes
    // have succeeded.
    if (batched && passes.Length() <= BatchState::kMaxPasses) {
      sc.shapeKey = key;
      sc.shapePassCount = passes.Length();
      sc.shapeDirty = false;
    }
  } catch (...) {
    if (fold) EndOffset();
    throw;
  }
  if (fold) EndOffset();
  CountDraw();
}

void DrawContext::FillRect(float x, float y, float w, float h) {
  // The guard keeps the string from being built when nothing is logged.
  if (Logging()) Record("FillRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Hex(Color));
  EmitRect(x, y, w, h, true);
}

void DrawContext::FillRectInTarget(float x, float y, float w, float h) {
  // Target units: no transform, no folded offset, no clip write.
  BuildRectVertices(false, x, y, w, h);
  // One quad goes straight into the batch with the unmixed text colour: no render passes, no shape
  // cache and no draw count.
  const engine::Color tc = EngineStyle->normal.textColor;
  auto material = Materials->GetPlainMaterial(*this, nullptr, false, -1, 0, 0, 0, tc.a);
  SpriteMeshBatch& batch = GetRenderTarget().GetBatch(material);
  auto& corners = Corners();
  batch.BeginPrimitive();
  for (int k = 0; k < 4; ++k) batch.AddVertex(corners[k].x, corners[k].y, corners[k].z, tc);
  batch.AddQuadIndices();
}

void DrawContext::ClearRect(float x, float y, float w, float h) {
  // A clear is a filled rectangle in the background colour, so the clip and the transform apply to
  // it as to other fills. The old colour is put back afterwards.
  const int32_t saved = Color;
  ++QuietDepth;
  // Without a screen the clear colour is opaque black.
  SetColor(Screen ? Screen->BackgroundColor : static_cast<int32_t>(0xFF000000u));
  EmitRect(x, y, w, h, true);
  SetColor(saved);
  --QuietDepth;
  // Recorded after QuietDepth is back at its former value, so the clear's own entry is judged by
  // the caller's depth.
  if (Logging()) Record("ClearRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h));
}

void DrawContext::DrawArc(float x, float y, float w, float h, float start, float sweep, float lineWidth) {
  if (Logging()) Record("DrawArc " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Num(start) + " " + Num(sweep));
  BeginOffset(x, y);
  try {
    // More than a full turn would cover the same band twice. The start is then brought into one
    // turn: -90 becomes 270.
    sweep = std::clamp(sweep, -360.0f, 360.0f);
    start = std::fmod(start, 360.0f);
    if (start < 0) start += 360.0f;
    float a0 = start, span = sweep;
    // A backward sweep becomes a forward one over the same range: start 30 with sweep -90 gives a0
    // = -60, span = 90 and end = 30.
    if (sweep < 0) {
      a0 = start + sweep;
      span = -sweep;
    }
    const float end = a0 + span;
    ApplyClip();
    const float rx = w * 0.5f, ry = h * 0.5f, cx = x + rx, cy = y + ry;
    // The arc is a band between two ellipses. A line width of 0 makes them coincide; one equal to
    // both radii shrinks the inner one to the centre and gives a filled pie.
    const float irx = rx - lineWidth, iry = ry - lineWidth;
    // Larger shapes get finer steps. For w = h = 100 this is (400 / 50 + 1) * 8 + 8 = 80, a step
    // of 4.5 degrees. Negative sizes can bring n to zero or below, hence the guard on the
    // division.
    const int32_t n = rt::SatCast<int32_t>(((2 * w + 2 * h) / 50 + 1) * 8 + 8);
    const float step = 360.0f / static_cast<float>(n > 0 ? n : 1);
    // The angle sequence: a0, then multiples of the step, clamped to end.
    std::vector<float>& angles = *[] {
      static std::vector<float> v;
      return &v;
    }();
    angles.clear();
    angles.push_back(a0);
    if (span > 0) {
      // With a0 = 10, end = 30 and a step of 4.5, t starts at 18 and the list becomes 10, 18,
      // 22.5, 27, 30. A span of 0 leaves a0 alone, and so no segment.
      float t = step * static_cast<float>(rt::SatCast<int32_t>((a0 + step) / step)) + step;
      if (t < a0) t += step;
      for (;;) {
        // Clamping puts the last point exactly on end, even where end is no multiple of the step,
        // and that same value stops the loop.
        const float c = std::min(t, end);
        angles.push_back(c);
        if (c >= end) break;
        t += step;
      }
    }
    // Sine is subtracted because y runs downwards: 90 degrees gives (cx, cy - qy), above the
    // centre. The transform comes last, so the ellipse keeps its own axes.
    auto point = [&](float theta, float qx, float qy, float& px, float& py) {
      px = cx + qx * FloatMath::CosDeg(theta);
      py = cy - qy * FloatMath::SinDeg(theta);
      TransformPoint(px, py);
    };
    const engine::Color tc = EngineStyle->normal.textColor;
    auto passes = GetRenderPasses(tc.r, tc.g, tc.b, tc.a);
    auto& idx = ArcIndexBuffer();
    for (int32_t i = 0; i < passes.Length(); ++i) {
      RenderScope& pass = *passes[i];
      const auto& colours = pass.BeginShape();
      try {
        const engine::Color colour = PassColour(colours);
        auto material = pass.material ? Materials->Rebind(pass.material, nullptr)
                                      : Materials->GetPlainMaterial(*this, nullptr, false, -1, 0, 0, 0, colour.a);
        float ix, iy, ox, oy;
        if (Batches()) {
          SpriteMeshBatch& batch = GetRenderTarget().GetBatch(material);
          // Two vertices per angle, inner then outer, shared by neighbouring segments.
          batch.BeginPrimitive();
          point(angles[0], irx, iry, ix, iy);
          point(angles[0], rx, ry, ox, oy);
          batch.AddVertex(ix, iy, 0, colour);
          batch.AddVertex(ox, oy, 0, colour);
          int32_t k = 0;
          for (size_t s = 1; s < angles.size(); ++s, k += 2) {
            point(angles[s], irx, iry, ix, iy);
            point(angles[s], rx, ry, ox, oy);
            batch.AddVertex(ix, iy, 0, colour);
            batch.AddVertex(ox, oy, 0, colour);
            // Indices count from the primitive's first vertex. The first segment uses 0, 1, 3 and
            // 0, 3, 2; the next, with k = 2, uses 2, 3, 5 and 2, 5, 4.
            const int32_t rel[6] = {k, k + 1, k + 3, k, k + 3, k + 2};
            for (int r = 0; r < 6; ++r) idx[r] = rel[r];
            batch.AddIndices(idx, 6);
          }
        } else {
          material->SetPass();
          // At zero width the quads would have no area. LINES takes the same four vertices in
          // pairs, tracing the segment along the inner edge and back along the outer one.
          engine::GL::Begin(lineWidth == 0 ? engine::GL::LINES : engine::GL::QUADS);
          engine::GL::Color(colour);
          // Separate quads share no vertices, so the points between two segments are worked out
          // again for each.
          for (size_t s = 1; s < angles.size(); ++s) {
            float ix2, iy2, ox2, oy2;
            point(angles[s - 1], irx, iry, ix, iy);
            point(angles[s], irx, iry, ix2, iy2);
            point(angles[s], rx, ry, ox2, oy2);
            point(angles[s - 1], rx, ry, ox, oy);
            engine::GL::Vertex3(ix, iy, 0);
            engine::GL::Vertex3(ix2, iy2, 0);
            engine::GL::Vertex3(ox2, oy2, 0);
            engine::GL::Vertex3(ox, oy, 0);
          }
          engine::GL::End();
          if (Log::DrawTraceOn()) Log::TraceDrawItem(kTraceShape, 1);
        }
      } catch (...) {
        pass.End();
        throw;
      }
      pass.End();
    }
  } catch (...) {
    EndOffset();
    throw;
  }
  EndOffset();
  CountDraw();
}

void DrawContext::DrawMesh(const rt::Ref<PixelImage>& image, const rt::Array<float>& positions,
                           const rt::Array<float>& uvs, const rt::Array<int32_t>& colours,
                           const rt::Array<int32_t>& indices, const rt::Array<float>& origin) {
  // Null positions or indices throw, with positions named first; empty ones draw nothing. Image,
  // uvs, colours and origin may be null.
  if (positions.IsNull() || indices.IsNull()) rt::ThrowArgumentNull(positions.IsNull() ? "positions" : "indices");
  if (positions.Length() < 3 || indices.Length() == 0) return;
  bool section = FrameProfiler::get_Active() && FrameProfiler::Begin(kMeshSection);
  // Three floats per vertex; a remainder is ignored, so 10 floats make 3 vertices.
  const int32_t count = positions.Length() / 3;
  float ox, oy;
  if (!origin.IsNull()) {
    ox = origin[0];
    oy = origin[1];
  } else {
    // Without a given origin the mesh is anchored at its smallest x and smallest y, which may come
    // from different vertices, moved inwards by half the seam margin.
    ox = positions[0];
    oy = positions[1];
    for (int32_t i = 1; i < count; ++i) {
      ox = std::min(ox, positions[3 * i]);
      oy = std::min(oy, positions[3 * i + 1]);
    }
    ox += SeamMargin * 0.5f;
    oy += SeamMargin * 0.5f;
  }
  // BeginOffset may change ox and oy. The difference is the shift of the whole mesh; it is written
  // into positions, where the vertex loop reads it.
  const float bx = ox, by = oy;
  BeginOffset(ox, oy);
  const float dx = ox - bx, dy = oy - by;
  if (dx != 0 || dy != 0)
    for (int32_t i = 0; i < count; ++i) {
      positions[3 * i] += dx;
      positions[3 * i + 1] += dy;
    }
  // Set only once the queue offset has been pushed, so neither way out pops one that was not.
  bool queuePushed = false;
  try {
    rt::Ref<PixelImage> texImage = image;
    auto tex = texImage ? texImage->GetTexture() : nullptr;
    // An image that yields no texture is drawn as a plain shape, without uvs or image passes.
    const bool textured = texImage && tex;
    auto& m = Mesh();
    m.v.resize(static_cast<size_t>(count));
    // Zeroed on each call, so a mesh without uvs does not pick up the coordinates of the one
    // before.
    m.uv.assign(static_cast<size_t>(count), engine::Vector2(0, 0));
    if (m.colours.Length() != count) m.colours = rt::Array<engine::Color>(count);
    // Uvs arrive in texels with v running down. On a 64 by 32 texture, (16, 8) becomes 16 / 64 =
    // 0.25 and (32 - 8) / 32 = 0.75.
    const float tw = textured ? static_cast<float>(tex->width()) : 1, th = textured ? static_cast<float>(tex->height()) : 1;
    for (int32_t i = 0; i < count; ++i) {
      if (textured && !uvs.IsNull()) {
        const float ux = uvs[2 * i], uy = uvs[2 * i + 1];
        m.uv[static_cast<size_t>(i)] = engine::Vector2(ux / tw, (th - uy) / th);
      }
      float px = positions[3 * i], py = positions[3 * i + 1];
      TransformPoint(px, py);
      // Only x and y are transformed; z passes through unchanged.
      m.v[static_cast<size_t>(i)] = engine::Vector3(px, py, positions[3 * i + 2]);
      // Without vertex colours a textured mesh takes opaque white, which leaves the texture's own
      // colours as they are, and an untextured one takes the current colour.
      const int32_t argb = !colours.IsNull() ? colours[i] : textured ? static_cast<int32_t>(0xFFFFFFFFu) : Color;
      m.colours[i] = ArgbToColor(argb);
    }
    if (texImage && texImage->RenderQueueOffset != 0) {
      // The image's offset adds to the current one: 2 with an image offset of 3 gives 5. It is in
      // force while the passes and materials are made.
      SetRenderQueueOffset(QueueOffset + texImage->RenderQueueOffset);
      queuePushed = true;
    }
    ApplyClip();
    auto passes = GetRenderPasses(textured ? texImage : nullptr, m.colours);
    for (int32_t p = 0; p < passes.Length(); ++p) {
      RenderScope& pass = *passes[p];
      const auto& pc = textured ? pass.BeginImage() : pass.BeginShape();
      try {
        // The material gets one opacity for the whole mesh, the mean of the vertex alphas: 1, 0.5,
        // 0.5, 1 gives 0.75. Values from 0.999 up become 1, so rounding in the sum cannot make an
        // opaque mesh look translucent. No colours also means 1.
        float opacity = 1.0f;
        if (pc.Length() > 0) {
          float sum = 0;
          for (int32_t i = 0; i < pc.Length(); ++i) sum += pc[i].a;
          opacity = sum / static_cast<float>(pc.Length());
          if (opacity >= 0.999f) opacity = 1.0f;
        }
        auto material = pass.material ? Materials->Rebind(pass.material, textured ? texImage : nullptr)
                                      : Materials->GetMaterial(*this, textured ? texImage : nullptr, pc, false, -1, 0,
                                                               0, opacity, pass.partIndex > 0 ? 0 : 0);
        // A pass may return one colour per vertex or fewer; unless the lengths match, the first
        // colour serves all vertices, or white if there is none.
        auto colourAt = [&](int32_t k) { return pc.Length() == count ? pc[k] : PassColour(pc); };
        if (Batches()) {
          SpriteMeshBatch& batch = GetRenderTarget().GetBatch(material);
          batch.BeginPrimitive();
          for (int32_t i = 0; i < count; ++i) {
            const auto& v = m.v[static_cast<size_t>(i)];
            if (textured)
              batch.AddVertex(v.x, v.y, v.z, m.uv[static_cast<size_t>(i)].x, m.uv[static_cast<size_t>(i)].y,
                              colourAt(i));
            else
              batch.AddVertex(v.x, v.y, v.z, colourAt(i));
          }
          batch.AddIndices(indices);
        } else {
          material->SetPass();
          engine::GL::Begin(engine::GL::TRIANGLES);
          // Vertices are sent once per index, three to a triangle. Colour and uv go before the
          // position, since Vertex3 takes whatever is current.
          for (int32_t i = 0; i < indices.Length(); ++i) {
            const int32_t k = indices[i];
            // The vectors read below do not check their subscripts, so a bad index has to be
            // caught here.
            if (k < 0 || k >= count) rt::ThrowIndexOutOfRange();
            engine::GL::Color(colourAt(k));
            if (textured) engine::GL::TexCoord2(m.uv[static_cast<size_t>(k)].x, m.uv[static_cast<size_t>(k)].y);
            const auto& v = m.v[static_cast<size_t>(k)];
            engine::GL::Vertex3(v.x, v.y, v.z);
          }
          engine::GL::End();
          if (Log::DrawTraceOn()) Log::TraceImageName(texImage, 1);
        }
      } catch (...) {
        pass.End();
        throw;
      }
      pass.End();
    }
  } catch (...) {
    // Undone in the reverse order of setting up: queue offset, folded offset, profiler section.
    // The normal end below does the same.
    if (queuePushed) PopRenderQueueOffset();
    EndOffset();
    FrameProfiler::EndIfOpen(section);
    throw;
  }
  if (queuePushed) PopRenderQueueOffset();
  EndOffset();
  FrameProfiler::EndIfOpen(section);
  CountDraw();
}

}  // namespace vmf
