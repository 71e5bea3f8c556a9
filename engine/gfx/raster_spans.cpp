// The span path: a row at a time, the same stages as the per-fragment path (colour, alpha,
// stencil and depth tests, blend) on whole rows.
#include "engine/gfx/raster_shading.h"
#include "engine/gfx/raster_vector.h"

namespace engine::raster_detail {

void Shading::Span(int32_t j, int32_t i0, int32_t i1) const {
  if (i1 <= i0) return;
  const int32_t n = i1 - i0;
  if (simple && flat && d->texture != TextureMode::None) {
    int32_t tx = mapX, ty = mapY + (j - mapJ) * mapStep;
    if (mapped || OneToOne(j, i0, n, tx, ty)) {
      FlatRows(j, 1, i0, n, tex->Row(ty) + tx, 0);
      return;
    }
  }
  if (spans) {
    SpanRow(j, i0, n);
    return;
  }
  const double cy = j + 0.5;
  for (int32_t i = i0; i < i1; ++i) {
    const double cx = i + 0.5;
    uint32_t c = BaseColor(VertexColor(cx, cy));
    if (d->texture != TextureMode::None) c = Combine(c, Texel(float(u.At(cx, cy)), float(v.At(cx, cy))));
    c = Tint(c);
    Output(i, j, c, useDepth ? float(z.At(cx, cy)) : 0.0f);
  }
}

// The span path of one row: the same fragments and tests as Output, a stage at a time.
void Shading::SpanRow(int32_t j, int32_t i0, int32_t n) const {
  // One colour copied or blended over, untested and untinted (a filled shape's rows): the row
  // filled at once, as the rectangles' rows are.
  if (flat && plainFill) {
    uint32_t* const row = color->Row(j) + i0;
    const uint32_t c = BaseColor(flatColor);
    if (blendKind == SpanBlend::Replace)
      FillRows(row, 0, 1, n, c);
    else
      OverFill(c).Span(row, n);
    return;
  }
  SpanScratch& sc = *scratch;
  if (sc.frags.size() < size_t(n)) {
    sc.base.resize(size_t(n));
    sc.texels.resize(size_t(n));
    sc.frags.resize(size_t(n));
    sc.mask.resize(size_t(n));
  }
  const bool textured = d->texture != TextureMode::None;
  const double cy = j + 0.5;
  // Colours before the texture.
  const uint32_t* base = nullptr;
  uint32_t flatBase = 0;
  if (flat) {
    flatBase = BaseColor(flatColor);
  } else {
    for (int32_t k = 0; k < n; ++k) sc.base[size_t(k)] = BaseColor(VertexColor(i0 + k + 0.5, cy));
    base = sc.base.data();
  }
  const uint32_t tintAmount = d->tint ? pass->tintAmount : 0;
  // Fragments that are the texels themselves skip the colour stage.
  const bool texelsAsIs = textured && tintAmount == 0 &&
                          (d->texture == TextureMode::Replace ||
                           (d->texture == TextureMode::Modulate && base == nullptr && flatBase == 0xFFFFFFFFu));
  const bool direct = blendKind == SpanBlend::Replace && keepBits == 0 && pass->alphaAll && !useStencil &&
                      !useDepth && format == TextureFormat::ARGB32 && d->colorMask != 0;
  uint32_t* dst = color->Row(j) + i0;
  // Texels: into the target itself when they are the output as they are.
  const uint32_t* texels = nullptr;
  if (textured) {
    uint32_t* t = texelsAsIs && direct ? dst : sc.texels.data();
    if (!tex) {
      std::fill(t, t + n, 0xFFFFFFFFu);
      texels = t;
    } else if (tex->width == 1 && tex->height == 1) {
      std::fill(t, t + n, tex->pixels[0]);  // every sample of one texel is that texel
      texels = t;
    } else if (axisMapped && i0 >= colX0 && i0 + n <= colX1) {
      const size_t c0 = size_t(i0 - colX0);
      const float tv = float(v.At(0.5, cy));
      if (filter == FilterMode::Point) {
        const uint32_t* row = tex->Row(PointTexel(tv, tex->height, wrap));
        const int32_t* xs = sc.xa.data() + c0;
        if (colStep1 && t != dst) {
          texels = row + xs[0];  // one to one: the texture's own row
        } else {
          GatherRow(t, row, xs, n, !colStep1 && c0 == 0 ? sc.near.data() : nullptr);
          texels = t;
        }
      } else {
        const BilinearTaps ty = BilinearTexels(tv, tex->height, wrap);
        // Blocks are counted from the table's start: a row starting elsewhere gathers.
        const RowBilinear r{t,
                            tex->Row(ty.a),
                            tex->Row(ty.b),
                            sc.xa.data() + c0,
                            sc.xb.data() + c0,
                            sc.wx.data() + 4 * c0,
                            ty.w,
                            n,
                            c0 == 0 ? sc.runs.data() : nullptr};
        if (avx2)
          BilinearRowAvx2(r);
        else
          BilinearRowBase(r);
        texels = t;
      }
    } else {
      for (int32_t k = 0; k < n; ++k) {
        const double cx = i0 + k + 0.5;
        t[k] = Texel(float(u.At(cx, cy)), float(v.At(cx, cy)));
      }
      texels = t;
    }
  }
  const uint32_t* frags = texels;
  if (!texelsAsIs) {
    const RowShade shade{sc.frags.data(), base, flatBase, texels, n, d->texture, pass->tint.Packed(), tintAmount};
    if (avx2)
      ShadeRowAvx2(shade);
    else
      ShadeRowBase(shade);
    frags = sc.frags.data();
  }
  if (direct) {
    if (frags != dst) std::copy(frags, frags + n, dst);
    return;
  }
  const uint8_t* mask = nullptr;
  if (!pass->alphaAll || useStencil || useDepth) {
    mask = TestRow(j, i0, n, frags, sc.mask.data());
    if (!mask) return;
  }
  if (d->colorMask == 0) return;
  const RowWrite w{dst, frags, mask, n, blendKind, keepBits, d};
  if (avx2)
    WriteRowAvx2(w);
  else
    WriteRowBase(w);
  if (format != TextureFormat::ARGB32)
    for (int32_t k = 0; k < n; ++k)
      if (!mask || mask[k]) dst[k] = QuantizeToFormat(dst[k], format);
}

// The row's tests: the alpha test, then stencil and depth with their stencil writes. Fills `m`
// with 1 where the colour is written; null when nothing is.
const uint8_t* Shading::TestRow(int32_t j, int32_t i0, int32_t n, const uint32_t* frags, uint8_t* m) const {
  const bool* alphaPass = pass->alphaPass.data();
  if (pass->alphaAll)
    std::fill(m, m + n, uint8_t(1));
  else
    for (int32_t k = 0; k < n; ++k) m[k] = alphaPass[frags[k] >> 24];
  const size_t row = size_t(j) * size_t(color->width) + size_t(i0);
  if (useStencil) target->StencilTiles().Materialise(i0, j, n, 1);
  if (useDepth) {
    target->DepthTiles().Materialise(i0, j, n, 1);
    if (d->zwrite) target->DepthTiles().Forget(i0, j, n, 1);  // depths along a plane
  }
  const uint8_t ref = pass->stencilRef, readMask = d->readMask, readRef = uint8_t(ref & readMask);
  const bool keepsStencil =
      d->stencilPass == StencilOp::Keep && d->stencilFail == StencilOp::Keep && d->stencilZFail == StencilOp::Keep;
  if (useStencil && !useDepth && keepsStencil) {
    // A test without writes: a mask from the stencil row alone.
    StencilMask(m, stencil + row, n, d->stencilComp, readRef, readMask);
  } else if (useStencil || useDepth) {
    const double cy = j + 0.5;
    for (int32_t k = 0; k < n; ++k) {
      if (!m[k]) continue;
      m[k] = 0;
      const size_t idx = row + size_t(k);
      if (useStencil) {
        const uint8_t st = stencil[idx];
        if (!Compare(d->stencilComp, readRef, uint8_t(st & readMask))) {
          WriteStencil(idx, ApplyStencilOp(d->stencilFail, st, ref));
          continue;
        }
      }
      if (useDepth) {
        const float fz = float(z.At(i0 + k + 0.5, cy));
        if (!Compare(d->ztest, fz, depth[idx])) {
          if (useStencil) WriteStencil(idx, ApplyStencilOp(d->stencilZFail, stencil[idx], ref));
          continue;
        }
        if (d->zwrite) depth[idx] = fz;
      }
      if (useStencil) WriteStencil(idx, ApplyStencilOp(d->stencilPass, stencil[idx], ref));
      m[k] = 1;
    }
  }
  for (int32_t k = 0; k < n; ++k)
    if (m[k]) return m;
  return nullptr;
}

}  // namespace engine::raster_detail
