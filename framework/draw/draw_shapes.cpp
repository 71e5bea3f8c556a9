// Lines, outlines, filled arcs and triangles: the untextured primitives beyond the plain fill.
// Each folds its first point, brings the clip up to date, maps its vertices onto the target and
// draws them once per render pass, batched or in GL immediate mode.
#include <cmath>

#include "engine/gfx/gl.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/containers/float_math.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/material_cache.h"

namespace vmf {

namespace {
constexpr const char* kTraceLine = "line";
constexpr const char* kTraceOutline = "outline";
constexpr const char* kTraceArc = "arc";
constexpr const char* kTraceTriangle = "triangle";

// Shared scratch; a primitive's vertices sit here only after its clip fill has run.
rt::Array<engine::Vector3>& LineQuad() {
  static rt::Array<engine::Vector3> q(4);
  return q;
}
rt::Array<engine::Vector3>& OuterQuad() {
  static rt::Array<engine::Vector3> q(4);
  return q;
}
rt::Array<engine::Vector3>& InnerQuad() {
  static rt::Array<engine::Vector3> q(4);
  return q;
}
rt::Array<int32_t>& OutlineIndices() {
  // Sized for the 24 indices of an outline. FillArc borrows the same list for one triangle at a
  // time and passes a count of 3, so nothing may rely on what an earlier primitive left here.
  static rt::Array<int32_t> list(24);
  return list;
}
// Vertices 0 to 3 are the outer corners and 4 to 7 the inner ones in the same order. Each side is
// two triangles: side 0 is 0, 1, 5 and 0, 5, 4, and the last side wraps from corner 3 back to 0.
constexpr int32_t kOutlineIndices[24] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};

void CountShape() {
  if (Config::CountDraws) ++Config::StatShapeDraws;
}

// Runs the body with (x, y) folded into the transform; the fold is undone also when the body fails.
template <class Body>
void Folded(DrawContext& g, float& x, float& y, Body&& body) {
  // BeginOffset may set x and y to zero, so the body has to read them through the references and
  // not from values taken earlier. It stands outside the try because a NaN offset throws before
  // anything is pushed and leaves nothing to undo.
  g.BeginOffset(x, y);
  try {
    body();
  } catch (...) {
    g.EndOffset();
    throw;
  }
  g.EndOffset();
}

// One primitive per render pass of the current colour: `batch` adds it to the open primitive of
// the pass's batch, `immediate` emits it between GL.Begin/End. Every pass is ended, also on error.
template <class Batch, class Immediate>
void EachPass(DrawContext& g, const char* trace, Batch&& batch, Immediate&& immediate) {
  // The colour comes from the engine style, which SetColor keeps in step with Color. InColour
  // therefore has to go through SetColor and could not just assign the field.
  const engine::Color tc = g.EngineStyle->normal.textColor;
  auto passes = g.GetRenderPasses(tc.r, tc.g, tc.b, tc.a);
  for (int32_t i = 0; i < passes.Length(); ++i) {
    RenderScope& pass = *passes[i];
    const auto& colours = pass.BeginShape();
    try {
      // Only the first colour of a pass is used, for every vertex of the shape; a pass that gives
      // none draws in white.
      const engine::Color c = colours.Length() > 0 ? colours[0] : engine::Color::White();
      auto material = pass.material ? DrawContext::Materials->Rebind(pass.material, nullptr)
                                    : DrawContext::Materials->GetPlainMaterial(g, nullptr, false, -1, 0, 0, 0, c.a);
      if (!g.IsImmediate()) {
        SpriteMeshBatch& b = g.GetRenderTarget().GetBatch(material);
        b.BeginPrimitive();
        batch(b, c);
      } else {
        // The material pass is set before the body opens GL::Begin, since immediate-mode vertices
        // are drawn with whichever pass was set last.
        material->SetPass();
        immediate(c);
        if (Log::DrawTraceOn()) Log::TraceDrawItem(trace, 1);
      }
    } catch (...) {
      pass.End();
      throw;
    }
    pass.End();
  }
}

// Draws `draw` in the given colour and sets the previous one again (left changed when it fails).
template <class Draw>
void InColour(DrawContext& g, int32_t argb, Draw&& draw) {
  const int32_t saved = g.GetColor();
  g.SetColor(argb);
  draw();
  g.SetColor(saved);
}
}  // namespace

float DrawContext::FlipOrigin() const {
  const auto& set = BatchSets[static_cast<size_t>(BatchSetIndex)];
  return set && set->flipY ? FlipHeight() : 0.0f;
}

// Maps in place, so an array must go through here once only. After the transform y is subtracted
// from the flip origin: with a flip height of 480 a mapped y of 100 becomes 380, and with an
// origin of 0 it becomes -100.
void DrawContext::MapVertices(rt::Array<engine::Vector3>& vertices) const {
  const float origin = vertices.Length() > 0 ? FlipOrigin() : 0.0f;
  for (int32_t i = 0; i < vertices.Length(); ++i) {
    engine::Vector3& v = vertices[i];
    Transform.MapPoint(v.x, v.y);
    v.y = origin - v.y;
  }
}

void DrawContext::DrawLine(float x1, float y1, float x2, float y2, float width) {
  if (Logging()) RecordLine(x1, y1, x2, y2, width);
  const float dx = x2 - x1, dy = y2 - y1;
  // The comparison is exact, so a width of 1.5 or a slight slant goes to DrawLineQuad. Adding 1 to
  // both sizes takes in the end point: (10, 5) to (14, 5) fills 5 by 1 units from (10, 5), and a
  // line of zero length fills a single unit.
  if (width == 1 && (dx == 0 || dy == 0)) {
    // Axis lines one unit wide are fills (FillRect, its log line quiet); the signed size is kept,
    // so leftward lines reach back.
    ++QuietDepth;
    // QuietDepth is a counter shared with callers that may already be quiet, so it has to come
    // down by exactly one on either way out.
    try {
      EmitRect(x1, y1, dx + 1, dy + 1, true);
    } catch (...) {
      --QuietDepth;
      throw;
    }
    --QuietDepth;
    return;
  }
  DrawLineQuad(x1, y1, dx, dy, width);
}

// Out of line, so the axis lines above stay a short call.
__attribute__((noinline)) void DrawContext::RecordLine(float x1, float y1, float x2, float y2, float width) {
  Record("DrawLine " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Num(width) + " " + Hex(Color));
}

// Takes the extent as dx and dy, not as an end point, because the fold may move the start to the
// origin. The end is then worked out from the folded start and stays right in both cases.
__attribute__((noinline)) void DrawContext::DrawLineQuad(float x1, float y1, float dx, float dy, float width) {
  Folded(*this, x1, y1, [&] {
    ApplyClip();
    const float ex = x1 + dx, ey = y1 + dy;
    // The unit normal is (dy, -dx) scaled to length 1; a line running right has the normal (0,
    // -1), which points to smaller y.
    const engine::Vector2 n = engine::Vector2(ey - y1, -(ex - x1)).normalized();
    // The width is split into a whole number of units on one side and the rest on the other. For
    // width 3, h is 1, so a line running right at y = 10 covers y from 8 to 11; for width 1, h is
    // 0 and all of it lies on the normal's side.
    const float h = std::trunc(width * 0.5f);
    const float ax = -n.x * h, ay = -n.y * h, bx = n.x * (width - h), by = n.y * (width - h);
    auto& q = LineQuad();
    q[0] = engine::Vector3(x1 + ax, y1 + ay, 0);
    q[1] = engine::Vector3(ex + ax, ey + ay, 0);
    q[2] = engine::Vector3(ex + bx, ey + by, 0);
    q[3] = engine::Vector3(x1 + bx, y1 + by, 0);
    // Mapped once before the passes; each pass then only reads the finished corners.
    MapVertices(q);
    EachPass(
        *this, kTraceLine,
        [&](SpriteMeshBatch& b, const engine::Color& c) {
          for (int k = 0; k < 4; ++k) b.AddVertex(q[k].x, q[k].y, 0, c);
          b.AddQuadIndices();
        },
        [&](const engine::Color& c) {
          engine::GL::Begin(engine::GL::QUADS);
          engine::GL::Color(c);
          for (int k = 0; k < 4; ++k) engine::GL::Vertex3(q[k].x, q[k].y, 0);
          engine::GL::End();
        });
  });
  // Counted after the fold is closed, so a line that throws is not counted. Lines sent to EmitRect
  // return before reaching this.
  CountShape();
}

void DrawContext::DrawLine(float x1, float y1, float x2, float y2, float width, int32_t argb) {
  InColour(*this, argb, [&] { DrawLine(x1, y1, x2, y2, width); });
}

void DrawContext::DrawRect(float x, float y, float w, float h) {
  if (Logging()) Record("DrawRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Hex(Color));
  Folded(*this, x, y, [&] {
    ApplyClip();
    auto& outer = OuterQuad();
    auto& inner = InnerQuad();
    // The border is one unit wide and lies partly outside w by h: for a 10 by 5 rectangle at the
    // origin the outer edge spans 0 to 11 and 0 to 6, the inner one 1 to 10 and 1 to 5.
    BuildRectVertices(outer, true, x, y, w + 1, h + 1);
    BuildRectVertices(inner, true, x + 1, y + 1, w - 1, h - 1);
    EachPass(
        *this, kTraceOutline,
        [&](SpriteMeshBatch& b, const engine::Color& c) {
          for (int k = 0; k < 4; ++k) b.AddVertex(outer[k].x, outer[k].y, 0, c);
          for (int k = 0; k < 4; ++k) b.AddVertex(inner[k].x, inner[k].y, 0, c);
          // The indices are copied again in every pass because the list is shared with FillArc,
          // which overwrites its first three entries.
          auto& list = OutlineIndices();
          for (int k = 0; k < 24; ++k) list[k] = kOutlineIndices[k];
          b.AddIndices(list, 24);
        },
        [&](const engine::Color& c) {
          engine::GL::Begin(engine::GL::QUADS);
          engine::GL::Color(c);
          for (int side = 0; side < 4; ++side) {
            // The modulo joins the last side to the first corner, giving the same four quads that
            // kOutlineIndices describes for the batch.
            const int a = side, n = (side + 1) % 4;
            engine::GL::Vertex3(outer[a].x, outer[a].y, 0);
            engine::GL::Vertex3(outer[n].x, outer[n].y, 0);
            engine::GL::Vertex3(inner[n].x, inner[n].y, 0);
            engine::GL::Vertex3(inner[a].x, inner[a].y, 0);
          }
          engine::GL::End();
        });
  });
  CountShape();
}

void DrawContext::DrawRect(float x, float y, float w, float h, int32_t argb) {
  InColour(*this, argb, [&] { DrawRect(x, y, w, h); });
}

void DrawContext::FillRect(float x, float y, float w, float h, int32_t argb) {
  InColour(*this, argb, [&] { FillRect(x, y, w, h); });
}

// Fills a pie slice as a fan of triangles around the centre of the box. Angles are in degrees, 0
// points right and 90 points up, because the sine is subtracted from y.
void DrawContext::FillArc(float x, float y, float w, float h, float startAngle, float arcAngle) {
  if (Logging()) Record("FillArc " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Num(startAngle) + " " +
         Num(arcAngle) + " " + Hex(Color));
  Folded(*this, x, y, [&] {
    // More than a full turn would paint the same area twice, which shows with translucent colours.
    // A NaN sweep is kept: the end becomes NaN, the loop condition is false at once and no
    // triangle is made.
    const float arc = std::isnan(arcAngle) ? arcAngle : std::min(std::max(arcAngle, -360.0f), 360.0f);
    // Brings the start into one turn: -450 loses one whole turn to become -90, then 270.
    float s = startAngle - 360.0f * std::trunc(startAngle / 360.0f);
    if (s < 0) s += 360.0f;
    // A negative sweep is turned into a rising one over the same slice. Start 30 with sweep -90
    // runs from -60 to 30, so the stepping below only ever has to count upwards.
    const float start = arc < 0 ? s + arc : s;
    const float end = start + (arc < 0 ? -arc : arc);
    ApplyClip();
    const float rx = w * 0.5f, ry = h * 0.5f, cx = x + rx, cy = y + ry;
    auto rim = [&](float a, float& px, float& py) {
      px = cx + rx * FloatMath::CosDeg(a);
      py = cy - ry * FloatMath::SinDeg(a);
      TransformPoint(px, py);
    };
    // Calls `step` with each new rim angle: the first step ends on the second multiple of 8
    // above the start, later ones are 8 degrees, the last ends at `end`.
    auto eachStep = [&](auto&& step) {
      // For start 0 and sweep 90 the steps end at 16, 24, 32 and so on to 88, then 90, which makes
      // eleven triangles.
      float a = start;
      bool first = true;
      while (a < end) {
        float n;
        if (first) {
          n = std::trunc((a + 8) * 0.125f) * 8 + 8;
          if (n < a) n += 8;
          first = false;
        } else {
          n = a + 8;
        }
        // Clamping to the end closes the slice exactly and also ends the loop, as the angle then
        // equals the end.
        a = n > end ? end : n;
        step(a);
      }
    };
    float ccx = cx, ccy = cy;
    TransformPoint(ccx, ccy);
    EachPass(
        *this, kTraceArc,
        [&](SpriteMeshBatch& b, const engine::Color& c) {
          float px, py;
          rim(start, px, py);
          b.AddVertex(ccx, ccy, 0, c);
          b.AddVertex(px, py, 0, c);
          auto& list = OutlineIndices();
          int32_t k = 0;
          eachStep([&](float a) {
            rim(a, px, py);
            b.AddVertex(px, py, 0, c);
            list[0] = 0;
            // Vertex 0 is the centre and vertex 1 the start of the rim, so step k joins the centre
            // to vertices k + 1 and k + 2.
            list[1] = k + 1;
            list[2] = k + 2;
            b.AddIndices(list, 3);
            ++k;
          });
        },
        [&](const engine::Color& c) {
          float px, py;
          rim(start, px, py);
          engine::GL::Begin(engine::GL::TRIANGLES);
          engine::GL::Color(c);
          eachStep([&](float a) {
            float nx, ny;
            rim(a, nx, ny);
            engine::GL::Vertex3(ccx, ccy, 0);
            engine::GL::Vertex3(px, py, 0);
            engine::GL::Vertex3(nx, ny, 0);
            // Immediate triangles share no vertices, so the last rim point is carried over as the
            // first one of the next triangle.
            px = nx;
            py = ny;
          });
          engine::GL::End();
        });
  });
  CountShape();
}

void DrawContext::FillArc(float x, float y, float w, float h, float startAngle, float arcAngle, int32_t argb) {
  InColour(*this, argb, [&] { FillArc(x, y, w, h, startAngle, arcAngle); });
}

// Built from four quarter slices and three rectangles that meet without overlapping, so a
// translucent colour stays even. For 100 by 60 with radius 10 the side strips are 10 by 40 and the
// middle is 80 by 60. The radius is not clamped; the rectangles keep positive sizes only while
// twice the radius is below both sides.
void DrawContext::FillRoundRect(float x, float y, float w, float h, float radius) {
  if (Logging()) Record("FillRoundRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Num(radius) + " " +
         Hex(Color));
  const float d = 2 * radius;
  ++QuietDepth;
  try {
    FillArc(x, y, d, d, 90, 90);
    FillArc(x + w - d, y, d, d, 0, 90);
    FillArc(x + w - d, y + h - d, d, d, 270, 90);
    FillArc(x, y + h - d, d, d, 180, 90);
    FillRect(x, y + radius, radius, h - d);
    FillRect(x + radius, y, w - d, h);
    FillRect(x + w - radius, y + radius, radius, h - d);
  } catch (...) {
    --QuietDepth;
    throw;
  }
  --QuietDepth;
}

void DrawContext::FillRoundRect(float x, float y, float w, float h, float radius, int32_t argb) {
  InColour(*this, argb, [&] { FillRoundRect(x, y, w, h, radius); });
}

void DrawContext::FillTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  if (Logging()) Record("FillTriangle " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Num(x3) + " " + Num(y3) +
         " " + Hex(Color));
  const float ox = x1, oy = y1;
  // Folded is not used here because the other two points must be shifted only if the first was
  // folded. With no matrix or layer BeginOffset returns false and all three points stay absolute.
  if (BeginOffset(x1, y1)) {
    // Folded: the first point is now the origin, so the others are taken relative to it.
    x2 -= ox;
    y2 -= oy;
    x3 -= ox;
    y3 -= oy;
  }
  try {
    ApplyClip();
    float px[3] = {x1, x2, x3}, py[3] = {y1, y2, y3};
    for (int k = 0; k < 3; ++k) TransformPoint(px[k], py[k]);
    EachPass(
        *this, kTraceTriangle,
        [&](SpriteMeshBatch& b, const engine::Color& c) {
          for (int k = 0; k < 3; ++k) b.AddVertex(px[k], py[k], 0, c);
          b.AddTriangleIndices();
        },
        [&](const engine::Color& c) {
          engine::GL::Begin(engine::GL::TRIANGLES);
          engine::GL::Color(c);
          for (int k = 0; k < 3; ++k) engine::GL::Vertex3(px[k], py[k], 0);
          engine::GL::End();
        });
  } catch (...) {
    EndOffset();
    throw;
  }
  EndOffset();
  CountShape();
}

void DrawContext::FillTriangle(float x1, float y1, float x2, float y2, float x3, float y3, int32_t argb) {
  InColour(*this, argb, [&] { FillTriangle(x1, y1, x2, y2, x3, y3); });
}

// Conversion to float is exact for coordinates up to 16777216 in magnitude.
void DrawContext::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  FillTriangle(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
               static_cast<float>(x3), static_cast<float>(y3));
}

void DrawContext::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t argb) {
  InColour(*this, argb, [&] { FillTriangle(x1, y1, x2, y2, x3, y3); });
}

}  // namespace vmf
