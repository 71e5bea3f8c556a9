#include "engine/gfx/raster.h"

#include <atomic>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/gfx/raster_shading.h"
#include "engine/gfx/raster_vector.h"

// Set-up: the pass's state, the planes of a primitive's attributes, triangles, quads and lines
// to the rows the other raster units shade (raster_spans.cpp, raster_jobs.cpp).
namespace engine {

namespace raster_detail {

SpanScratch& Scratch() {
  static thread_local SpanScratch s;
  return s;
}

namespace {

SpanBlend ClassifyBlend(const PipelineDesc& p) {
  if (!p.blend) return SpanBlend::Replace;
  if (p.op != BlendOp::Add || p.src != p.srcAlpha || p.dst != p.dstAlpha) return SpanBlend::General;
  using F = BlendFactor;
  if (p.src == F::SrcAlpha && p.dst == F::OneMinusSrcAlpha) return SpanBlend::Over;
  if (p.src == F::One && p.dst == F::OneMinusSrcAlpha) return SpanBlend::Premultiplied;
  if (p.src == F::One && p.dst == F::One) return SpanBlend::Add;
  if (p.src == F::SrcAlpha && p.dst == F::One) return SpanBlend::AddSrcAlpha;
  if ((p.src == F::DstColor && p.dst == F::Zero) || (p.src == F::Zero && p.dst == F::SrcColor))
    return SpanBlend::Multiply;
  if (p.src == F::One && p.dst == F::Zero) return SpanBlend::Replace;
  if (p.src == F::SrcAlpha && p.dst == F::Zero) return SpanBlend::Scale;
  if (p.src == F::Zero && p.dst == F::OneMinusSrcAlpha) return SpanBlend::Erase;
  if (p.src == F::DstColor && p.dst == F::OneMinusSrcAlpha) return SpanBlend::MultiplyOver;
  if (p.src == F::DstColor && p.dst == F::One) return SpanBlend::MultiplyAdd;
  return SpanBlend::General;
}

// The alpha test's table as an interval or the outside of one; false when it is neither.
bool AlphaInterval(const std::array<bool, 256>& pass, bool& outside, uint8_t& lo, uint8_t& hi) {
  int32_t first = -1, last = -1, runs = 0;
  for (int32_t a = 0; a < 256; ++a)
    if (pass[size_t(a)] && (a == 0 || !pass[size_t(a - 1)])) ++runs;
  for (int32_t a = 0; a < 256; ++a)
    if (pass[size_t(a)]) {
      if (first < 0) first = a;
      last = a;
    }
  if (runs == 0) return false;
  if (runs == 1) {
    outside = false;
    lo = uint8_t(first);
    hi = uint8_t(last);
    return true;
  }
  // Two runs touching both ends: everything but the gap between them.
  if (runs == 2 && pass[0] && pass[255]) {
    int32_t g0 = 0;
    while (pass[size_t(g0)]) ++g0;
    int32_t g1 = g0;
    while (!pass[size_t(g1)]) ++g1;
    outside = true;
    lo = uint8_t(g0);
    hi = uint8_t(g1 - 1);
    return true;
  }
  return false;
}

bool IsOver(const PipelineDesc& p) {
  return p.blend && p.op == BlendOp::Add && p.src == BlendFactor::SrcAlpha && p.dst == BlendFactor::OneMinusSrcAlpha &&
         p.srcAlpha == BlendFactor::SrcAlpha && p.dstAlpha == BlendFactor::OneMinusSrcAlpha;
}

}  // namespace

void Shading::Setup(RenderTexture& t, const ResolvedPass& p, const TapList* tapList) {
  target = &t;
  color = &t.Color();
  depth = t.DepthTiles().Raw();
  stencil = t.StencilTiles().Raw();
  pass = &p;
  d = p.desc;
  format = t.PixelFormat();
  if (d->texture != TextureMode::None && Texture::Alive(p.texture.Get())) {
    tex = &p.texture->Sampled();
    filter = p.texture->filterMode() == FilterMode::Point ? FilterMode::Point : FilterMode::Bilinear;
    wrap = p.texture->wrapMode();
    if (tex->Empty()) tex = nullptr;
  }
  taps = tapList && !tapList->empty() ? tapList : nullptr;
  useDepth = depth && (d->ztest != CompareFunc::Always || d->zwrite);
  useStencil = stencil && d->stencil;
  over = IsOver(*d);
  blendKind = ClassifyBlend(*d);
  pre = blendKind == SpanBlend::Premultiplied;
  // Rows blended whole may also test the stencil without writing it, and a cut-out (no blend,
  // the alpha test an interval) may take them too.
  const bool keepsStencil =
      d->writeMask == 0 ||
      (d->stencilPass == StencilOp::Keep && d->stencilFail == StencilOp::Keep && d->stencilZFail == StencilOp::Keep);
  cut = !d->blend && !p.alphaAll && p.alphaInterval;
  simple = !useDepth && (!useStencil || (keepsStencil && (over || pre || cut))) && (p.alphaAll || cut) && !d->tint &&
           d->colorMask == 0xF && format == TextureFormat::ARGB32 && (!d->blend || over || pre) && !taps;
  spans = SpanPathsAllowed() && !taps;
  scratch = &Scratch();
  simple = simple && spans;
  avx2 = Avx2Allowed() && HasAvx2();
  for (int c = 0; c < 4; ++c)
    if (!(d->colorMask & (1 << c))) keepBits |= 0xFFu << (8 * c);
  straight = spans && tex && filter == FilterMode::Point;
  plainFill = spans && d->texture == TextureMode::None && !d->tint && !useStencil && !useDepth && p.alphaAll &&
              keepBits == 0 && format == TextureFormat::ARGB32 &&
              (blendKind == SpanBlend::Over || blendKind == SpanBlend::Replace);
}

// Texel columns for pixels [x0, x1) when the mapping allows tables (after the planes are set).
void Shading::PrepareColumns(int32_t x0, int32_t x1) {
  axisMapped = false;
  if (!spans || !tex || x1 <= x0 || u.dy != 0 || v.dx != 0) return;
  SpanScratch& sc = *scratch;
  const size_t n = size_t(x1 - x0);
  sc.xa.resize(n);
  int32_t first = 0, step = 0;
  const bool unit =
      filter == FilterMode::Point && UnitStepAxis(u.At(x0 + 0.5, 0.5), u.dx, tex->width, int32_t(n), first, step);
  if (unit) {
    for (size_t k = 0; k < n; ++k) sc.xa[k] = first + step * int32_t(k);
  } else if (filter == FilterMode::Point) {
    for (size_t k = 0; k < n; ++k)
      sc.xa[k] = PointTexel(float(u.At(double(x0) + double(k) + 0.5, 0.5)), tex->width, wrap);
  } else {
    sc.xb.resize(n);
    sc.wx.resize(4 * n);
    for (size_t k = 0; k < n; ++k) {
      const BilinearTaps t = BilinearTexels(float(u.At(double(x0) + double(k) + 0.5, 0.5)), tex->width, wrap);
      sc.xa[k] = t.a;
      sc.xb[k] = t.b;
      for (int c = 0; c < 4; ++c) sc.wx[4 * k + size_t(c)] = uint16_t(t.w);
    }
    sc.runs.assign(n / 4 + 1, 0);
    for (size_t k = 0; k + 4 <= n; k += 4) {
      bool run = true;
      for (size_t q = 0; q < 4 && run; ++q)
        run = sc.xa[k + q] == sc.xa[k] + int32_t(q) && sc.xb[k + q] == sc.xa[k + q] + 1;
      sc.runs[k / 4] = run;
    }
  }
  axisMapped = true;
  colStep1 = filter == FilterMode::Point && (!unit || step > 0 || n == 1);
  for (size_t k = 1; k < n && colStep1 && !unit; ++k) colStep1 = sc.xa[k] == sc.xa[k - 1] + 1;
  if (filter == FilterMode::Point && !colStep1) {
    const int32_t width = tex->width;
    sc.near.assign(n / 8 + 1, -1);
    // Leftwards one texel a pixel: each block's eight texels run down from its first.
    if (unit && width >= 8)
      for (size_t k = 0; k + 8 <= n; k += 8) sc.near[k / 8] = std::min(sc.xa[k + 7], width - 8);
    for (size_t k = 0; k + 8 <= n && width >= 8 && !unit; k += 8) {
      const auto [lo, hi] = std::minmax_element(sc.xa.begin() + ptrdiff_t(k), sc.xa.begin() + ptrdiff_t(k + 8));
      if (*hi - *lo <= 7) sc.near[k / 8] = std::min(*lo, width - 8);
    }
  }
  colX0 = x0;
  colX1 = x1;
}

}  // namespace raster_detail

using namespace raster_detail;

namespace {

// Fixed point with 8 fraction bits; coordinates beyond this many pixels are not drawn.
constexpr double kMaxCoord = 1 << 21;

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && (a < 0)) ? q - 1 : q;
}

// Whether two colours write the same bytes; equal floats answer without converting.
inline bool SameBytes(const Color& a, const Color& b) {
  return (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) || a.ToColor32() == b.ToColor32();
}

// `flat`: the three colours are known to write the same bytes. Inline: a rectangle's set-up reads
// the planes straight after.
VMF_VEC_INLINE void SetupPlanes(Shading& s, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                                bool flat = false) {
  const double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y, x2 = c.x, y2 = c.y;
  const double det = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  auto plane = [&](double f0, double f1, double f2) {
    Plane p;
    if (det == 0) {
      p.a0 = f0;
      return p;
    }
    p.dx = ((f1 - f0) * (y2 - y0) - (f2 - f0) * (y1 - y0)) / det;
    p.dy = ((f2 - f0) * (x1 - x0) - (f1 - f0) * (x2 - x0)) / det;
    p.a0 = f0 - p.dx * x0 - p.dy * y0;
    return p;
  };
  s.flat = flat || (SameBytes(a.color, b.color) && SameBytes(a.color, c.color));
  // Runs of primitives mostly share one colour: its bytes are kept with its floats.
  if (std::memcmp(&a.color, &s.lastColor, sizeof a.color) != 0) {
    s.lastColor = a.color;
    s.lastColor32 = a.color.ToColor32().Packed();
  }
  s.flatColor = s.lastColor32;
  // Planes the spans will not read are left out.
  if (!s.flat) {
    s.r = plane(a.color.r, b.color.r, c.color.r);
    s.g = plane(a.color.g, b.color.g, c.color.g);
    s.b = plane(a.color.b, b.color.b, c.color.b);
    s.a = plane(a.color.a, b.color.a, c.color.a);
  }
  if (s.tex) {
    s.u = plane(a.u, b.u, c.u);
    s.v = plane(a.v, b.v, c.v);
  }
  if (s.useDepth) {
    // One finite depth other than zero: the plane's slopes are zeros, which leave it as it is
    // wherever it is read.
    if (a.z == b.z && a.z == c.z && a.z != 0 && std::fabs(a.z) <= FLT_MAX)
      s.z = Plane{a.z, 0, 0};
    else
      s.z = plane(a.z, b.z, c.z);
  }
}

// Decides once for a rectangle's rows [j0, j1) whether each would read its texels one to one,
// from its first and last rows: with half the per-row margin at both ends, the rows between
// (whose offsets lie between the ends') pass the per-row test with the same texels.
void MapRows(Shading& s, int32_t j0, int32_t j1, int32_t i0, int32_t i1) {
  if (!s.simple || !s.flat || !s.tex || j1 <= j0 || i1 <= i0) return;
  int32_t xa, ya, xb, yb;
  const double half = 1.0 / 2048;
  if (!s.OneToOne(j0, i0, i1 - i0, xa, ya, half) || !s.OneToOne(j1 - 1, i0, i1 - i0, xb, yb, half) || xa != xb) return;
  const int32_t rows = j1 - 1 - j0, dy = yb - ya;
  if (rows != 0 && dy != rows && dy != -rows) return;
  s.mapped = true;
  s.mapX = xa;
  s.mapY = ya;
  s.mapJ = j0;
  s.mapStep = rows == 0 ? 0 : dy / rows;
}

// std::llround for the values Usable lets through (well inside the int64 range), inline: x + 0.5
// is positive and x - 0.5 negative, so truncating them is their floor and ceiling.
inline int64_t RoundFixed(double x) { return x >= 0 ? int64_t(x + 0.5) : int64_t(x - 0.5); }

bool Usable(const RasterVertex& v) {
  return std::fabs(v.x) < kMaxCoord && std::fabs(v.y) < kMaxCoord;  // also false for NaN
}

// Columns [lo, hi) of row j in a flat colour `fill`, for a pass with plainFill: what Span does
// with them.
VMF_VEC_INLINE void PlainSpan(const Shading& s, const OverFill& fill, int32_t j, int64_t lo, int64_t hi) {
  uint32_t* const row = s.color->Row(j) + lo;
  if (s.blendKind == SpanBlend::Replace)
    FillRows(row, 0, 1, int32_t(hi - lo), fill.c);
  else
    fill.Span(row, int32_t(hi - lo));
}

// A triangle's pixels a row at a time: its rows [j0, j1) inside the clip, and on each the columns
// [lo, hi) whose centres the fill rule puts inside, from the edges' bounds stepped a row at a time.
struct TriangleRows {
  int32_t j0 = 0, j1 = 0, ci0 = 0, ci1 = 0;
  // An edge's bound on a row, E(i) = 256 A i + K >= 0 with K growing by 256 B a row: for A > 0 the
  // first column inside, ceil(-K / 256 A), for A < 0 one past the last, floor(K / -256 A) + 1,
  // each kept with the remainder of an exact floor division and stepped a row at a time.
  struct Bound {
    int64_t q, r, dq, dr, div;  // the bound q, 0 <= r < div; a row adds div dq + dr to q div + r
    VMF_VEC_INLINE void Step() {
      q += dq;
      r += dr;
      const bool carry = r >= div;
      r -= carry ? div : 0;
      q += carry;
    }
  };
  // A triangle has one or two edges of each kind; an unused one bounds nothing. Horizontal edges
  // bound the rows instead.
  Bound lower[2] = {{INT32_MIN, 0, 0, 0, 1}, {INT32_MIN, 0, 0, 0, 1}};
  Bound upper[2] = {{INT32_MAX, 0, 0, 0, 1}, {INT32_MAX, 0, 0, 0, 1}};
  int lowers = 0, uppers = 0;

  // False for a triangle of no area (in fixed point).
  bool Start(const PixelRect& clip, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    int64_t X[3] = {RoundFixed(a.x * 256.0), RoundFixed(b.x * 256.0), RoundFixed(c.x * 256.0)};
    int64_t Y[3] = {RoundFixed(a.y * 256.0), RoundFixed(b.y * 256.0), RoundFixed(c.y * 256.0)};
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return false;
    if (area < 0) {
      std::swap(X[1], X[2]);
      std::swap(Y[1], Y[2]);
    }
    // Edge k runs from vertex k to k + 1; inside is where A x + B y + C > 0 (>= 0 on owned edges).
    int64_t A[3], B[3], C[3];
    for (int k = 0; k < 3; ++k) {
      const int k1 = (k + 1) % 3;
      A[k] = Y[k] - Y[k1];
      B[k] = X[k1] - X[k];
      C[k] = -(A[k] * X[k] + B[k] * Y[k]);
      const bool owned = A[k] > 0 || (A[k] == 0 && B[k] > 0);
      if (!owned) C[k] -= 1;
    }
    const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    const int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    j0 = int32_t(std::max<int64_t>(clip.y, FloorDiv(minY - 128, 256)));
    j1 = int32_t(std::min<int64_t>(clip.y + clip.height, FloorDiv(maxY - 128, 256) + 2));
    ci0 = int32_t(std::max<int64_t>(clip.x, FloorDiv(minX - 128, 256)));
    ci1 = int32_t(std::min<int64_t>(clip.x + clip.width, FloorDiv(maxX - 128, 256) + 2));
    if (ci0 >= ci1) j1 = j0;  // beside the clip: no row has a column (Walk keeps columns in [ci0, ci1])
    // A horizontal edge holds on the rows where its K >= 0: from a first row on, or up to a last.
    for (int k = 0; k < 3 && j0 < j1; ++k) {
      if (A[k] != 0) continue;
      const int64_t K = B[k] * (int64_t(j0) * 256 + 128) + C[k], step = 256 * B[k];
      if (step > 0 && K < 0)
        j0 = int32_t(std::min<int64_t>(j1, j0 + FloorDiv(-K + step - 1, step)));
      else if (step < 0)
        j1 = int32_t(std::min<int64_t>(j1, K < 0 ? j0 : j0 + FloorDiv(K, -step) + 1));
    }
    if (j0 >= j1) return true;
    const int64_t py0 = int64_t(j0) * 256 + 128;
    for (int k = 0; k < 3; ++k) {
      if (A[k] == 0) continue;
      const int64_t K = 128 * A[k] + B[k] * py0 + C[k], step = 256 * B[k];
      // Lower: ceil(-K / 256 A) = floor((-K - 1) / 256 A) + 1; upper: floor(K / -256 A) + 1.
      Bound& e = A[k] > 0 ? lower[lowers++] : upper[uppers++];
      e.div = 256 * (A[k] > 0 ? A[k] : -A[k]);
      const int64_t v = A[k] > 0 ? -K - 1 : K, dv = A[k] > 0 ? -step : step;
      const int64_t q = FloorDiv(v, e.div);
      e.q = q + 1;
      e.r = v - q * e.div;
      e.dq = FloorDiv(dv, e.div);
      e.dr = dv - e.dq * e.div;
    }
    return true;
  }

  // The columns [lo[r], hi[r]) of the next `rows` rows (lo >= hi: none), from the first row on.
  void Walk(int32_t rows, int32_t* lo, int32_t* hi);
};

// Walk for a triangle of L lower and U upper bounds, its state in registers: the bounds left out
// bound nothing.
template <int L, int U>
void WalkRows(TriangleRows& t, int32_t rows, int32_t* lo, int32_t* hi) {
  TriangleRows::Bound l0 = t.lower[0], l1 = t.lower[1], u0 = t.upper[0], u1 = t.upper[1];
  const int64_t ci0 = t.ci0, ci1 = t.ci1;
  for (int32_t r = 0; r < rows; ++r) {
    int64_t a = std::max(ci0, l0.q), b = std::min(ci1, u0.q);
    l0.Step();
    u0.Step();
    if constexpr (L > 1) {
      a = std::max(a, l1.q);
      l1.Step();
    }
    if constexpr (U > 1) {
      b = std::min(b, u1.q);
      u1.Step();
    }
    // Kept inside [ci0, ci1], an empty row stays empty.
    lo[r] = int32_t(std::min(a, ci1));
    hi[r] = int32_t(std::max(b, ci0));
  }
  t.lower[0] = l0;
  t.lower[1] = l1;
  t.upper[0] = u0;
  t.upper[1] = u1;
}

void TriangleRows::Walk(int32_t rows, int32_t* lo, int32_t* hi) {
  if (lowers == 2)
    WalkRows<2, 1>(*this, rows, lo, hi);
  else if (uppers == 2)
    WalkRows<1, 2>(*this, rows, lo, hi);
  else
    WalkRows<1, 1>(*this, rows, lo, hi);
}

// Rows are walked this many at a time, then drawn.
constexpr int32_t kWalkRows = 64;

void FillTriangle(Shading& s, const PixelRect& clip, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c) {
  TriangleRows t;
  if (!t.Start(clip, a, b, c)) return;
  s.PrepareColumns(t.ci0, t.ci1);
  const bool plain = s.plainFill && s.flat;
  const OverFill colour(s.BaseColor(s.flatColor));
  int32_t lo[kWalkRows], hi[kWalkRows];
  for (int32_t j0 = t.j0; j0 < t.j1; j0 += kWalkRows) {
    const int32_t rows = std::min(kWalkRows, t.j1 - j0);
    t.Walk(rows, lo, hi);
    for (int32_t r = 0; r < rows; ++r) {
      if (lo[r] >= hi[r]) continue;
      if (plain)
        PlainSpan(s, colour, j0 + r, lo[r], hi[r]);
      else
        s.Span(j0 + r, lo[r], hi[r]);
    }
  }
}

// A quad's triangles (a, b, c) and (a, c, d) in one flat colour for a pass with plainFill, each
// row of both at once: where a row's two spans meet at the shared edge (the fill rule gives its
// pixels to one of them) they are filled as one. Each pixel meets the triangles in their order,
// so the pixels are those of the triangles drawn one after the other.
void FillQuadPlain(Shading& s, const PixelRect& clip, const RasterVertex* v) {
  TriangleRows t[2];
  bool live[2] = {t[0].Start(clip, v[0], v[1], v[2]), t[1].Start(clip, v[0], v[2], v[3])};
  int32_t j0 = INT32_MAX, j1 = INT32_MIN;
  for (int k = 0; k < 2; ++k) {
    live[k] = live[k] && t[k].j0 < t[k].j1;
    if (!live[k]) continue;
    j0 = std::min(j0, t[k].j0);
    j1 = std::max(j1, t[k].j1);
  }
  const OverFill colour(s.BaseColor(s.flatColor));
  int32_t lo[2][kWalkRows], hi[2][kWalkRows];
  for (int32_t c0 = j0; c0 < j1; c0 += kWalkRows) {
    const int32_t rows = std::min(kWalkRows, j1 - c0);
    for (int k = 0; k < 2; ++k) {
      // The triangle's rows in this part of the quad's; the others empty.
      const int32_t first = live[k] ? std::clamp(t[k].j0 - c0, 0, rows) : rows;
      const int32_t last = live[k] ? std::clamp(t[k].j1 - c0, first, rows) : rows;
      std::fill(lo[k], lo[k] + first, 0);
      std::fill(hi[k], hi[k] + first, 0);
      t[k].Walk(last - first, lo[k] + first, hi[k] + first);
      std::fill(lo[k] + last, lo[k] + rows, 0);
      std::fill(hi[k] + last, hi[k] + rows, 0);
    }
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t a0 = lo[0][r], b0 = hi[0][r], a1 = lo[1][r], b1 = hi[1][r];
      const bool some0 = a0 < b0, some1 = a1 < b1;
      if (some0 && some1 && (b0 == a1 || b1 == a0)) {
        PlainSpan(s, colour, c0 + r, std::min(a0, a1), std::max(b0, b1));
        continue;
      }
      if (some0) PlainSpan(s, colour, c0 + r, a0, b0);
      if (some1) PlainSpan(s, colour, c0 + r, a1, b1);
    }
  }
}

PixelRect Clamp(const PixelRect& clip, const RenderTexture& t) {
  PixelRect r;
  r.x = std::max(0, clip.x);
  r.y = std::max(0, clip.y);
  r.width = std::min(t.width(), clip.x + clip.width) - r.x;
  r.height = std::min(t.height(), clip.y + clip.height) - r.y;
  return r;
}

}  // namespace

void FindAlphaInterval(ResolvedPass& p) {
  if (p.alphaAll) {  // every pass resolves this; most have no alpha test
    p.alphaInterval = true;
    p.alphaOutside = false;
    p.alphaLo = 0;
    p.alphaHi = 255;
    return;
  }
  p.alphaInterval = AlphaInterval(p.alphaPass, p.alphaOutside, p.alphaLo, p.alphaHi);
}

void Rasterizer::UseWideBlendsForTests(bool on) { Avx2Allowed() = on; }

namespace {
std::atomic<bool> g_discarding{false};
}  // namespace

void Rasterizer::SetDiscarding(bool on) { g_discarding.store(on, std::memory_order_relaxed); }
bool Rasterizer::Discarding() { return g_discarding.load(std::memory_order_relaxed); }
void Rasterizer::UseSpanPathsForTests(bool on) { SpanPathsAllowed() = on; }

namespace {

// A pass's shading into one target, set up when a primitive first needs it and kept for the
// primitives after: what a primitive sets is set again by each.
struct SetUp {
  Shading s;
  bool ready = false;
  Shading& For(RenderTexture& target, const ResolvedPass& pass, const TapList* taps) {
    if (!ready) {
      s.Setup(target, pass, taps);
      ready = true;
    }
    s.mapped = false;
    return s;
  }
};

// `r` is the clip clamped to the target.
void DrawTriangle(SetUp& u, RenderTexture& target, const PixelRect& r, const ResolvedPass& pass, const RasterVertex& a,
                  const RasterVertex& b, const RasterVertex& c, const TapList* taps) {
  if (!pass.desc || !Usable(a) || !Usable(b) || !Usable(c) || Rasterizer::Discarding()) return;
  if (r.width <= 0 || r.height <= 0) return;
  Shading& s = u.For(target, pass, taps);
  SetupPlanes(s, a, b, c);
  FillTriangle(s, r, a, b, c);
}

}  // namespace

void Rasterizer::Triangle(RenderTexture& target, const PixelRect& clip, const ResolvedPass& pass, const RasterVertex& a,
                          const RasterVertex& b, const RasterVertex& c, const TapList* taps) {
  SetUp u;
  DrawTriangle(u, target, Clamp(clip, target), pass, a, b, c, taps);
}

namespace {

// An axis-aligned rectangle whose attributes are affine over it: its two triangles share one set
// of planes, so its pixels can be shaded row by row without edge tests.
static_assert(offsetof(RasterVertex, y) == offsetof(RasterVertex, x) + 4 &&
              offsetof(RasterVertex, v) == offsetof(RasterVertex, u) + 4 && sizeof(Color) == 16);
bool IsPlainRect(const RasterVertex* v, int64_t (&X)[4], int64_t (&Y)[4]) {
  {
    // Usable for the four corners at once: x and y lie side by side, and a float compare with
    // kMaxCoord (a power of two) answers as the double one does.
    const __m128 bound = _mm_set1_ps(float(kMaxCoord)), abs = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    auto xy = [&](int k) VMF_LAMBDA_INLINE {
      double both;
      std::memcpy(&both, &v[k].x, sizeof both);
      return _mm_castpd_ps(_mm_set_sd(both));
    };
    const __m128 lo = _mm_movelh_ps(xy(0), xy(1)), hi = _mm_movelh_ps(xy(2), xy(3));
    const int inside = _mm_movemask_ps(_mm_cmplt_ps(_mm_and_ps(lo, abs), bound)) &
                       _mm_movemask_ps(_mm_cmplt_ps(_mm_and_ps(hi, abs), bound));
    if (inside != 15) return false;
  }
  // RoundFixed of each corner, two at a time: a usable coordinate times 256 stays below 2^29, so
  // the half away from zero added (a sum as exact as RoundFixed's) truncates within 32 bits.
  const __m128d scale = _mm_set1_pd(256.0), sign = _mm_set1_pd(-0.0), half = _mm_set1_pd(0.5);
  auto round2 = [&](float a, float b, int64_t& ra, int64_t& rb) VMF_LAMBDA_INLINE {
    const __m128d x = _mm_mul_pd(_mm_set_pd(double(b), double(a)), scale);
    const __m128i r = _mm_cvttpd_epi32(_mm_add_pd(x, _mm_or_pd(_mm_and_pd(x, sign), half)));
    ra = _mm_cvtsi128_si32(r);
    rb = _mm_cvtsi128_si32(_mm_srli_si128(r, 4));
  };
  round2(v[0].x, v[1].x, X[0], X[1]);
  round2(v[2].x, v[3].x, X[2], X[3]);
  round2(v[0].y, v[1].y, Y[0], Y[1]);
  round2(v[2].y, v[3].y, Y[2], Y[3]);
  const bool a = Y[0] == Y[1] && X[1] == X[2] && Y[2] == Y[3] && X[3] == X[0];
  const bool b = X[0] == X[1] && Y[1] == Y[2] && X[2] == X[3] && Y[3] == Y[0];
  if (!a && !b) return false;
  // Colours of the same bits write the same bytes; others are asked as SameBytes asks.
  const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v[0].color));
  for (int k = 1; k < 4; ++k) {
    const __m128i ck = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v[k].color));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(ck, c0)) != 0xFFFF && !SameBytes(v[k].color, v[0].color)) return false;
    if (v[k].z != v[0].z) return false;
  }
  {
    // One finite (u, v) at every corner (an untextured quad's) is affine: u and v lie side by side.
    auto uv = [&](int k) VMF_LAMBDA_INLINE {
      double both;
      std::memcpy(&both, &v[k].u, sizeof both);
      return _mm_castpd_ps(_mm_set1_pd(both));
    };
    const __m128 first = uv(0);
    const __m128 lo = _mm_movelh_ps(uv(1), uv(2)), hi = uv(3);
    const __m128 finite = _mm_cmplt_ps(_mm_and_ps(first, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))),
                                       _mm_set1_ps(INFINITY));
    if ((_mm_movemask_ps(_mm_cmpeq_ps(lo, first)) & _mm_movemask_ps(_mm_cmpeq_ps(hi, first)) &
         _mm_movemask_ps(finite)) == 15)
      return true;
  }
  auto affine = [&](float f0, float f1, float f2, float f3) {
    const double e = double(f0) + double(f2) - double(f1);
    return std::fabs(double(f3) - e) <= 1e-6 * (1.0 + std::fabs(e));
  };
  return affine(v[0].u, v[1].u, v[2].u, v[3].u) && affine(v[0].v, v[1].v, v[2].v, v[3].v);
}

}  // namespace

namespace {

void DrawQuad(SetUp& u, RenderTexture& target, const PixelRect& r, const ResolvedPass& pass, const RasterVertex* v,
              const TapList* taps) {
  if (Rasterizer::Discarding()) return;
  int64_t X[4], Y[4];
  if (pass.desc && IsPlainRect(v, X, Y)) {
    if (r.width <= 0 || r.height <= 0) return;
    const int64_t x0 = std::min(X[0], X[2]), x1 = std::max(X[0], X[2]);
    const int64_t y0 = std::min(Y[0], Y[2]), y1 = std::max(Y[0], Y[2]);
    if (x0 == x1 || y0 == y1) return;
    // Pixels whose centre lies in [x0, x1) x [y0, y1): the left and bottom edges own their pixels.
    // (An arithmetic shift by 8 is FloorDiv by 256.)
    const int64_t i0 = std::max<int64_t>(r.x, (x0 - 128 + 255) >> 8);
    const int64_t i1 = std::min<int64_t>(r.x + r.width, (x1 - 128 + 255) >> 8);
    const int64_t j0 = std::max<int64_t>(r.y, (y0 - 128 + 255) >> 8);
    const int64_t j1 = std::min<int64_t>(r.y + r.height, (y1 - 128 + 255) >> 8);
    if (i0 >= i1) return;
    Shading& s = u.For(target, pass, taps);
    SetupPlanes(s, v[0], v[1], v[2], true);
    MapRows(s, int32_t(j0), int32_t(j1), int32_t(i0), int32_t(i1));
    if (s.simple && s.flat && s.mapped) {
      const uint32_t* src = s.mapped ? s.tex->Row(s.mapY) + s.mapX : nullptr;
      const ptrdiff_t srcStride = s.mapped ? ptrdiff_t(s.mapStep) * s.tex->width : 0;
      s.FlatRows(int32_t(j0), int32_t(j1 - j0), int32_t(i0), int32_t(i1 - i0), src, srcStride);
      return;
    }
    if (s.OneToOneRect(int32_t(j0), int32_t(j1), int32_t(i0), int32_t(i1))) return;
    s.PrepareColumns(int32_t(i0), int32_t(i1));
    if (s.RectRows(int32_t(j0), int32_t(j1), int32_t(i0), int32_t(i1))) return;
    for (int64_t j = j0; j < j1; ++j) s.Span(int32_t(j), int32_t(i0), int32_t(i1));
    return;
  }
  if (pass.desc && r.width > 0 && r.height > 0 && Usable(v[0]) && Usable(v[1]) && Usable(v[2]) && Usable(v[3])) {
    Shading& s = u.For(target, pass, taps);
    if (s.plainFill && SameBytes(v[0].color, v[1].color) && SameBytes(v[0].color, v[2].color) &&
        SameBytes(v[0].color, v[3].color)) {
      SetupPlanes(s, v[0], v[1], v[2], true);
      FillQuadPlain(s, r, v);
      return;
    }
  }
  DrawTriangle(u, target, r, pass, v[0], v[1], v[2], taps);
  DrawTriangle(u, target, r, pass, v[0], v[2], v[3], taps);
}

}  // namespace

void Rasterizer::Quad(RenderTexture& target, const PixelRect& clip, const ResolvedPass& pass, const RasterVertex* v,
                      const TapList* taps) {
  SetUp u;
  DrawQuad(u, target, Clamp(clip, target), pass, v, taps);
}

struct Rasterizer::QuadRun::State {
  SetUp setUp;
  RenderTexture* target;
  PixelRect clip;
  const ResolvedPass* pass;
};

Rasterizer::QuadRun::QuadRun(RenderTexture& target, const PixelRect& clip, const ResolvedPass& pass)
    : state_(new State{SetUp(), &target, Clamp(clip, target), &pass}) {}

Rasterizer::QuadRun::~QuadRun() { delete state_; }

void Rasterizer::QuadRun::Draw(const RasterVertex* v) {
  DrawQuad(state_->setUp, *state_->target, state_->clip, *state_->pass, v, nullptr);
}

void Rasterizer::Line(RenderTexture& target, const PixelRect& clip, const ResolvedPass& pass, const RasterVertex& a,
                      const RasterVertex& b) {
  if (!pass.desc || !Usable(a) || !Usable(b) || Rasterizer::Discarding()) return;
  const PixelRect r = Clamp(clip, target);
  if (r.width <= 0 || r.height <= 0) return;
  Shading s;
  s.Setup(target, pass, nullptr);
  // Attributes along the line as planes in the major axis only.
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const double len = xMajor ? dx : dy;
  if (len == 0) return;
  auto plane = [&](double f0, double f1) {
    Plane p;
    const double k = (f1 - f0) / len;
    if (xMajor) {
      p.dx = k;
      p.a0 = f0 - k * a.x;
    } else {
      p.dy = k;
      p.a0 = f0 - k * a.y;
    }
    return p;
  };
  s.r = plane(a.color.r, b.color.r);
  s.g = plane(a.color.g, b.color.g);
  s.b = plane(a.color.b, b.color.b);
  s.a = plane(a.color.a, b.color.a);
  s.u = plane(a.u, b.u);
  s.v = plane(a.v, b.v);
  s.z = plane(a.z, b.z);
  s.flat = a.color.ToColor32() == b.color.ToColor32();
  s.flatColor = a.color.ToColor32().Packed();
  s.simple = false;  // per-pixel path: a line is short
  const double lo = std::min<double>(xMajor ? a.x : a.y, xMajor ? b.x : b.y);
  const double hi = std::max<double>(xMajor ? a.x : a.y, xMajor ? b.x : b.y);
  const double start = xMajor ? a.x : a.y, other0 = xMajor ? a.y : a.x, slope = (xMajor ? dy : dx) / len;
  for (int64_t k = int64_t(std::ceil(lo - 0.5)); double(k) + 0.5 < hi; ++k) {
    const double c = double(k) + 0.5;
    const int64_t m = int64_t(std::floor(other0 + (c - start) * slope));
    const int64_t i = xMajor ? k : m, j = xMajor ? m : k;
    if (i < r.x || j < r.y || i >= r.x + r.width || j >= r.y + r.height) continue;
    // Attributes at the pixel's position along the line.
    const double px = xMajor ? c : a.x + (c - a.y) * dx / dy, py = xMajor ? a.y + (c - a.x) * dy / dx : c;
    uint32_t col = s.BaseColor(s.VertexColor(px, py));
    if (pass.desc->texture != TextureMode::None)
      col = s.Combine(col, s.Texel(float(s.u.At(px, py)), float(s.v.At(px, py))));
    col = s.Tint(col);
    s.Output(int32_t(i), int32_t(j), col, float(s.z.At(px, py)));
  }
}

}  // namespace engine
