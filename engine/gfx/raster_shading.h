// A primitive's shading: the pass and target state set up once per draw, the planes of its
// attributes, and the per-fragment stage every path falls back to. Its span rows live in
// raster_spans.cpp, its row jobs in raster_jobs.cpp, its set-up with the primitives in raster.cpp.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/gfx/raster_rows.h"

namespace engine::raster_detail {

struct Plane {
  double a0 = 0, dx = 0, dy = 0;
  double At(double x, double y) const { return a0 + dx * x + dy * y; }
};

// Everything one primitive needs to shade its spans.
struct Shading {
  RenderTexture* target = nullptr;
  Surface* color = nullptr;
  float* depth = nullptr;
  uint8_t* stencil = nullptr;
  const ResolvedPass* pass = nullptr;
  const PipelineDesc* d = nullptr;
  TextureFormat format = TextureFormat::ARGB32;
  const Surface* tex = nullptr;
  FilterMode filter = FilterMode::Point;
  TextureWrapMode wrap = TextureWrapMode::Clamp;
  const TapList* taps = nullptr;
  bool flat = false;
  uint32_t flatColor = 0;
  Plane r, g, b, a, u, v, z;
  bool useDepth = false, useStencil = false, simple = false, over = false, pre = false, cut = false;
  // Set when every row of a rectangle reads texels one to one: row j starts at texel
  // (mapX, mapY + (j - mapJ) * mapStep).
  bool mapped = false;
  int32_t mapX = 0, mapY = 0, mapJ = 0, mapStep = 0;
  // The span paths: rows shaded, tested and blended a row at a time (off: per fragment).
  bool spans = false, avx2 = false;
  SpanScratch* scratch = nullptr;
  SpanBlend blendKind = SpanBlend::Replace;
  uint32_t keepBits = 0;  // channels the colour mask leaves alone
  // Set when u follows x alone and v follows y alone: texel columns from tables over [colX0, colX1).
  bool axisMapped = false, colStep1 = false;  // colStep1: point columns one texel apart, rightwards
  int32_t colX0 = 0, colX1 = 0;
  // Point samples of a texture through the span paths: rectangles may take OneToOneRect.
  bool straight = false;
  // Untextured, untinted and untested rows copied or put over the target whole, in all four
  // channels: a flat colour's rows are filled straight away.
  bool plainFill = false;
  int32_t firstColumn = 0;  // OneToOneRect's column table
  // The colour last made flat, and its bytes.
  Color lastColor = Color(NAN, NAN, NAN, NAN);
  uint32_t lastColor32 = 0;
  // The row jobs' shared part (JobBase); jobStencil: the jobs read the stencil.
  mutable bool jobReady = false, jobStencil = false;
  mutable RowsJob jobBase;

  void Setup(RenderTexture& t, const ResolvedPass& p, const TapList* tapList);

  // Whether point samples along one axis, starting at coordinate t0 and moving dt a pixel, read
  // texels first, first + step, ... (step 1 or -1, from dt's sign) of a side of `size`, all inside
  // it. The per-sample path rounds each coordinate to float and multiplies in float, which moves
  // a position t * size by less than 2^-22 of it; positions that keep farther than that from texel
  // edges (their drift from one texel a pixel checked at both ends, as it is linear) land on the
  // same texels.
  static bool UnitStepAxis(double t0, double dt, int32_t size, int32_t n, int32_t& first, int32_t& step) {
    step = dt > 0 ? 1 : -1;
    const double x0 = t0 * size, xl = x0 + dt * size * (n - 1), f0 = std::floor(x0), fl = f0 + step * (n - 1);
    const double margin = std::max(std::fabs(x0), std::fabs(xl)) * 0x1p-21 + 1e-6;
    const double d0 = x0 - f0, dl = xl - fl;
    if (!(std::min(d0, dl) > margin && std::max(d0, dl) < 1 - margin)) return false;  // also NaN
    if (std::min(f0, fl) < 0 || std::max(f0, fl) >= size) return false;
    first = int32_t(f0);
    return true;
  }

  // Texel columns for pixels [x0, x1) when the mapping allows tables (after the planes are set).
  void PrepareColumns(int32_t x0, int32_t x1);

  uint32_t VertexColor(double x, double y) const {
    if (flat) return flatColor;
    return Color32(ChannelToByte(float(r.At(x, y))), ChannelToByte(float(g.At(x, y))), ChannelToByte(float(b.At(x, y))),
                   ChannelToByte(float(a.At(x, y))))
        .Packed();
  }

  uint32_t BaseColor(uint32_t vc) const {
    switch (d->colorSource) {
      case ColorSource::Vertex:
        return vc;
      case ColorSource::Property:
        return pass->color.Packed();
      case ColorSource::VertexTimesProperty:
        return Modulate(vc, pass->color.Packed());
    }
    return vc;
  }

  uint32_t Texel(float tu, float tv) const {
    if (!tex) return 0xFFFFFFFFu;
    if (!taps) return SampleSurface(*tex, tu, tv, filter, wrap);
    uint32_t sum[4] = {0, 0, 0, 0};
    for (const Vector2& t : *taps) {
      uint32_t p = SampleSurface(*tex, tu + t.x / float(tex->width), tv + t.y / float(tex->height), filter, wrap);
      for (int i = 0; i < 4; ++i) sum[i] += Channel(p, i);
    }
    const uint32_t n = uint32_t(taps->size());
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) out |= ((sum[i] + n / 2) / n) << (8 * i);
    return out;
  }

  uint32_t Combine(uint32_t base, uint32_t t) const {
    switch (d->texture) {
      case TextureMode::None:
        return base;
      case TextureMode::Modulate:
        return Modulate(t, base);
      case TextureMode::Alpha:
        return (base & 0xFFFFFFu) | (Div255((t >> 24) * (base >> 24)) << 24);
      case TextureMode::Replace:
        return t;
    }
    return base;
  }

  uint32_t Tint(uint32_t c) const {
    if (!d->tint || pass->tintAmount == 0) return c;
    const uint32_t k = pass->tintAmount, t = pass->tint.Packed();
    uint32_t out = c & 0xFF000000u;
    for (int i = 0; i < 3; ++i) out |= Div255(Channel(c, i) * (255 - k) + Channel(t, i) * k) << (8 * i);
    return out;
  }

  // Writes one fragment at (i, j) after the tests; `frag` is the shaded colour.
  void Output(int32_t i, int32_t j, uint32_t frag, float fz) const {
    if (!pass->alphaPass[frag >> 24]) return;
    const size_t idx = size_t(j) * size_t(color->width) + size_t(i);
    if (useStencil) target->StencilTiles().MaterialisePixel(i, j);
    if (useDepth) target->DepthTiles().MaterialisePixel(i, j);
    if (useStencil) {
      const uint8_t s = stencil[idx];
      const uint8_t ref = pass->stencilRef;
      const bool ok = Compare(d->stencilComp, float(ref & d->readMask), float(s & d->readMask));
      if (!ok) {
        WriteStencil(idx, ApplyStencilOp(d->stencilFail, s, ref));
        return;
      }
    }
    if (useDepth) {
      if (!Compare(d->ztest, fz, depth[idx])) {
        if (useStencil) WriteStencil(idx, ApplyStencilOp(d->stencilZFail, stencil[idx], pass->stencilRef));
        return;
      }
      if (d->zwrite) {
        depth[idx] = fz;
        target->DepthTiles().WidenPixel(i, j, fz);
      }
    }
    if (useStencil) WriteStencil(idx, ApplyStencilOp(d->stencilPass, stencil[idx], pass->stencilRef));
    WriteColour(idx, frag);
  }

  // The colour stage of one fragment that passed its tests.
  void WriteColour(size_t idx, uint32_t frag) const {
    if (d->colorMask == 0) return;
    uint32_t& px = color->pixels[idx];
    uint32_t out = d->blend ? (over ? Over(frag, px) : Blend(*d, frag, px)) : frag;
    if (d->colorMask != 0xF) {
      uint32_t keep = 0;
      for (int c = 0; c < 4; ++c)
        if (!(d->colorMask & (1 << c))) keep |= 0xFFu << (8 * c);
      out = (out & ~keep) | (px & keep);
    }
    px = format == TextureFormat::ARGB32 ? out : QuantizeToFormat(out, format);
  }

  void WriteStencil(size_t idx, uint8_t value) const {
    const uint8_t v = uint8_t((stencil[idx] & ~d->writeMask) | (value & d->writeMask));
    stencil[idx] = v;
    const size_t w = size_t(color->width);
    target->StencilTiles().WidenPixel(int32_t(idx % w), int32_t(idx / w), v);
  }

  // Whether the span's texels are exactly the texture's texels one by one; gives the first texel.
  // `offset` bounds the distance of the first sample from a texel centre.
  bool OneToOne(int32_t j, int32_t i0, int32_t n, int32_t& tx, int32_t& ty, double offset = 1.0 / 1024) const {
    if (!tex) return false;
    const double W = tex->width, H = tex->height;
    // The drift over the span and the offset from a texel centre stay below 1/1024 texel, so
    // point and bilinear sampling would read exactly these texels.
    if (std::fabs(u.dx * W - 1.0) * n > 1.0 / 1024 || std::fabs(v.dx * H) * n > 1.0 / 1024) return false;
    const double cx = i0 + 0.5, cy = j + 0.5;
    const double fx = u.At(cx, cy) * W - 0.5, fy = v.At(cx, cy) * H - 0.5;
    const double rx = std::floor(fx + 0.5), ry = std::floor(fy + 0.5);
    if (std::fabs(fx - rx) > offset || std::fabs(fy - ry) > offset) return false;
    if (rx < 0 || ry < 0 || rx + n > W || ry >= H) return false;
    tx = int32_t(rx);
    ty = int32_t(ry);
    return true;
  }

  // Rows j0.. of n pixels from i0 for a simple pass and a flat colour, without per-fragment
  // work: untextured, or reading texels one to one from `src`, `srcStride` texels per row on.
  void FlatRows(int32_t j0, int32_t rows, int32_t i0, int32_t n, const uint32_t* src, ptrdiff_t srcStride) const;

  void Span(int32_t j, int32_t i0, int32_t i1) const;

  // The span path of one row: the same fragments and tests as Output, a stage at a time.
  void SpanRow(int32_t j, int32_t i0, int32_t n) const;

  // What every rectangle's row job of the pass shares, made when the first one needs it.
  const RowsJob& JobBase() const;

  // Whether a rectangle's rows [j0, j1) x [i0, i1) may run as one job, as far as the pass and the
  // planes say (the texel tables aside).
  bool JobAllowed(int32_t j0, int32_t j1, int32_t i0, int32_t i1) const;

  // The job of `rows` rows of n pixels from (i0, j0) but for its texel rows (`lo`, `hi`, `wy`).
  void StartJob(RowsJob& J, int32_t j0, int32_t rows, int32_t i0, int32_t n) const;

  // Texel rows `first`, first + step, ... of a point-sampled job.
  void EvenRowTable(RowsJob& J, const uint32_t* first, ptrdiff_t step) const;

  // Runs a built job (`i0`, `j0`: its first pixel) after the tiles have settled what they decide.
  void RunJob(RowsJob& J, int32_t j0, int32_t i0) const;

  void RunDecided(const RowsJob& J, int32_t j0, int32_t i0) const;

  // A rectangle's rows [j0, j1) x [i0, i1) in one job where the state allows; false otherwise.
  bool RectRows(int32_t j0, int32_t j1, int32_t i0, int32_t i1) const;

  // A point-sampled rectangle reading its texels one to one, rightwards, on rows evenly spaced
  // (what PrepareColumns and RectRows would find): its job is built without the column and row
  // tables, which are made only for a stage that reads them. False, having drawn nothing, for any
  // other rectangle.
  bool OneToOneRect(int32_t j0, int32_t j1, int32_t i0, int32_t i1);

  // A job one pixel wide (a vertical line): row vectors would hold one lane each, so the column
  // is drawn a fragment at a time, as the per-fragment path draws it, from the job's own texels;
  // tests the tiles decided leave only the colour stage.
  void ColumnRows(const RowsJob& J, int32_t j0, int32_t i) const;

  // An untested flat colour down a column (it passed the alpha test): blend, colour mask and
  // format are the same for every row, so a row is a load, a blend and a store, or a plain store
  // for a copy or an opaque over.
  void FlatColumn(uint32_t* px, ptrdiff_t stride, int32_t rows, uint32_t c) const;

  // The row's tests: the alpha test, then stencil and depth with their stencil writes. Fills `m`
  // with 1 where the colour is written; null when nothing is.
  const uint8_t* TestRow(int32_t j, int32_t i0, int32_t n, const uint32_t* frags, uint8_t* m) const;
};

}  // namespace engine::raster_detail
