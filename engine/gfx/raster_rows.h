// The rasteriser's internal interface: the pixel arithmetic, the row and job descriptions one
// stage hands the next, and the entry points of the row kernels (raster_kernels_base.cpp and
// raster_kernels_avx2.cpp). Only the raster units include it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/raster.h"

namespace engine::raster_detail {

#define VMF_VEC_INLINE inline __attribute__((always_inline))
#define VMF_LAMBDA_INLINE __attribute__((always_inline))

inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline uint32_t Channel(uint32_t p, int i) { return (p >> (8 * i)) & 255; }

inline uint32_t Modulate(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) out |= Div255(Channel(a, i) * Channel(b, i)) << (8 * i);
  return out;
}

// Two channels a multiply: every sum stays below 2^16 in its lane, so each lane rounds as Div255.
inline uint32_t Over(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24, ia = 255 - a;
  if (a == 255) return s;
  if (a == 0) return d;
  constexpr uint32_t kLanes = 0x00FF00FFu, kHalf = 0x00800080u;
  uint32_t rb = (s & kLanes) * a + (d & kLanes) * ia + kHalf;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  uint32_t ag = ((s >> 8) & kLanes) * a + ((d >> 8) & kLanes) * ia + kHalf;
  ag = (ag + ((ag >> 8) & kLanes)) & ~kLanes;
  return rb | ag;
}

inline uint32_t PremultipliedOver(uint32_t s, uint32_t d) {
  const uint32_t ia = 255 - (s >> 24);
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) out |= std::min(255u, Channel(s, i) + Div255(Channel(d, i) * ia)) << (8 * i);
  return out;
}

// A narrow rectangle's rows lie far apart, where the processor's own prefetching does not look:
// the target's rows a few ahead are asked for while one is drawn (and a texture's, which are
// read only: kWrite false).
constexpr int32_t kAhead = 3;
template <bool kWrite = true>
inline __attribute__((always_inline)) void PrefetchRow(const void* p, size_t bytes) {
  const char* c = static_cast<const char*>(p);
  for (size_t k = 0; k < bytes; k += 64) __builtin_prefetch(c + k, kWrite);
  __builtin_prefetch(c + bytes - 1, kWrite);
}

// The source rows of a blend: texels t become f(t) = Modulate((t & keep) | add, mod) before they
// go over the destination with their alpha (mod all ones: no modulation).
struct OverRows {
  uint32_t* dst;
  ptrdiff_t dstStride;  // in pixels
  const uint32_t* src;
  ptrdiff_t srcStride;  // in pixels; negative for rows read downwards
  int32_t n, rows;
  uint32_t keep, add, mod;
  bool premultiplied = false;  // one oneminussrcalpha: the source's colour is added as it is
  // Tested rows (stencil test without writes, or a cut-out: no blend, the alpha test as an
  // interval). A stencil value v passes when (v & readMask) compares to readRef as the bits say:
  // greater, equal, less.
  const uint8_t* stencil = nullptr;
  ptrdiff_t stencilStride = 0;
  uint8_t readMask = 0, readRef = 0;
  bool passGreater = false, passEqual = false, passLess = false;
  bool cut = false, alphaOutside = false;
  uint8_t alphaLo = 0, alphaHi = 255;
  // Rows of bytes, zero where the fragment fails a test decided before (null: none).
  const uint8_t* mask = nullptr;
  ptrdiff_t maskStride = 0;
  // Blended rows may take the alpha interval too (alphaTest), and a depth test of one depth `fz`
  // against rows of depths `depthStride` apart (null: none), passing as the bits say for fz less,
  // equal, greater and unordered, and writing fz where every test passes (zwrite).
  bool alphaTest = false;
  float* depth = nullptr;
  ptrdiff_t depthStride = 0;
  float fz = 0;
  bool zLess = false, zEqual = false, zGreater = false, zUnordered = false, zwrite = false;
  // Tested rows may read their texels through tables instead (srcRows null: src, srcStride):
  // row r from srcRows[r], at columns srcColumn on, or (columns set) at the columns GatherRow
  // reads with `near`.
  const uint32_t* const* srcRows = nullptr;
  const int32_t* columns = nullptr;
  const int32_t* near = nullptr;
  int32_t srcColumn = 0;

  bool Tested() const { return stencil || cut || mask || alphaTest || depth; }
  bool StencilOk(uint8_t s) const {
    const uint8_t v = uint8_t(s & readMask);
    return v > readRef ? passGreater : (v == readRef ? passEqual : passLess);
  }
  bool AlphaOk(uint32_t f) const {
    const uint32_t a = f >> 24;
    return (a >= alphaLo && a <= alphaHi) != alphaOutside;
  }
  bool DepthOk(float z) const { return fz < z ? zLess : (fz == z ? zEqual : (fz > z ? zGreater : zUnordered)); }
};

// Rows of an over (straight or premultiplied), tested or not, by the widest kernel allowed.
void BlendRows(const OverRows& r);
template <bool kMod, bool kPre>
__attribute__((target("avx2"))) void OverRowsAvx2(const OverRows& r);

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

inline bool& Avx2Allowed() {
  static bool allowed = true;
  return allowed;
}

// How a span's fragments meet the target, chosen once per draw from the blend state.
enum class SpanBlend : uint8_t {
  Replace,        // blend off
  Over,           // srcalpha oneminussrcalpha: straight alpha
  Premultiplied,  // one oneminussrcalpha
  Add,            // one one
  AddSrcAlpha,    // srcalpha one
  Multiply,       // dstcolor zero (or zero srccolor)
  Scale,          // srcalpha zero: the first pass of a weighted pair
  Erase,          // zero oneminussrcalpha: the first pass of an over in two
  MultiplyOver,   // dstcolor oneminussrcalpha
  MultiplyAdd,    // dstcolor one
  General,        // any other factors or operation: the per-fragment blend on each pixel
};

// The outcomes of comparing a with b that a comparison function passes: a < b, a == b, a > b,
// and unordered (a NaN among floats).
struct Outcomes {
  bool less, equal, greater, unordered;
};

constexpr Outcomes OutcomesOf(CompareFunc f) {
  using C = CompareFunc;
  return {f == C::Less || f == C::LEqual || f == C::NotEqual || f == C::Always,
          f == C::Equal || f == C::LEqual || f == C::GEqual || f == C::Always,
          f == C::Greater || f == C::GEqual || f == C::NotEqual || f == C::Always, f == C::NotEqual || f == C::Always};
}

// Depth values and stencil bytes alike; floats compare by IEEE rules.
template <class T>
VMF_VEC_INLINE bool Compare(CompareFunc f, T a, T b) {
  const Outcomes o = OutcomesOf(f);
  return a < b ? o.less : (a == b ? o.equal : (a > b ? o.greater : o.unordered));
}

inline uint8_t ApplyStencilOp(StencilOp op, uint8_t s, uint8_t ref) {
  switch (op) {
    case StencilOp::Keep:
      return s;
    case StencilOp::Zero:
      return 0;
    case StencilOp::Replace:
      return ref;
    case StencilOp::IncrSat:
      return s == 255 ? 255 : uint8_t(s + 1);
    case StencilOp::DecrSat:
      return s == 0 ? 0 : uint8_t(s - 1);
    case StencilOp::Invert:
      return uint8_t(~s);
    case StencilOp::IncrWrap:
      return uint8_t(s + 1);
    case StencilOp::DecrWrap:
      return uint8_t(s - 1);
  }
  return s;
}

inline uint32_t Factor(BlendFactor f, uint32_t s, uint32_t d, uint32_t sa, uint32_t da) {
  switch (f) {
    case BlendFactor::Zero:
      return 0;
    case BlendFactor::One:
      return 255;
    case BlendFactor::SrcColor:
      return s;
    case BlendFactor::OneMinusSrcColor:
      return 255 - s;
    case BlendFactor::SrcAlpha:
      return sa;
    case BlendFactor::OneMinusSrcAlpha:
      return 255 - sa;
    case BlendFactor::DstColor:
      return d;
    case BlendFactor::OneMinusDstColor:
      return 255 - d;
    case BlendFactor::DstAlpha:
      return da;
    case BlendFactor::OneMinusDstAlpha:
      return 255 - da;
  }
  return 0;
}

inline uint32_t Blend(const PipelineDesc& p, uint32_t src, uint32_t dst) {
  const uint32_t sa = src >> 24, da = dst >> 24;
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t s = Channel(src, i), d = Channel(dst, i);
    const BlendFactor fs = i == 3 ? p.srcAlpha : p.src, fd = i == 3 ? p.dstAlpha : p.dst;
    int32_t x = 0;
    switch (p.op) {
      case BlendOp::Add:
        x = int32_t(s * Factor(fs, s, d, sa, da) + d * Factor(fd, s, d, sa, da));
        break;
      case BlendOp::Sub:
        x = int32_t(s * Factor(fs, s, d, sa, da)) - int32_t(d * Factor(fd, s, d, sa, da));
        break;
      case BlendOp::RevSub:
        x = int32_t(d * Factor(fd, s, d, sa, da)) - int32_t(s * Factor(fs, s, d, sa, da));
        break;
      case BlendOp::Min:
        x = int32_t(std::min(s, d) * 255);
        break;
      case BlendOp::Max:
        x = int32_t(std::max(s, d) * 255);
        break;
    }
    x = std::clamp(x, 0, 255 * 255);
    out |= Div255(uint32_t(x)) << (8 * i);
  }
  return out;
}

// One row's write: fragments `src` meet `dst` where `mask` (null: everywhere) is set; the bits
// in `keep` (the colour mask's closed channels) stay as they were.
struct RowWrite {
  uint32_t* dst;
  const uint32_t* src;
  const uint8_t* mask;
  int32_t n;
  SpanBlend blend;
  uint32_t keep;
  const PipelineDesc* desc;
  // Tests decided in the write's registers (a mask stored a byte at a time and read back as a
  // vector would stall): fragments pass where their alpha lies in [alphaLo, alphaHi] (outside
  // with alphaOutside), and where the stencil row passes its comparison with the reference.
  bool alphaTest = false, alphaOutside = false;
  uint8_t alphaLo = 0, alphaHi = 255;
  uint8_t* stencil = nullptr;
  CompareFunc stencilComp = CompareFunc::Always;
  uint8_t readRef = 0, readMask = 255;
  // Stencil writes: each fragment past the alpha test takes the fail, depth-fail or pass
  // operation with the reference `ref`, through `writeMask`.
  bool stencilWrites = false;
  StencilOp stencilFail = StencilOp::Keep, stencilZFail = StencilOp::Keep, stencilPass = StencilOp::Keep;
  uint8_t ref = 0, writeMask = 255;
  // The depth test against one depth `fz` for the whole row (null: none), and its write.
  float* depth = nullptr;
  float fz = 0;
  CompareFunc ztest = CompareFunc::Always;
  bool zwrite = false;
  bool colour = true;     // false: the colour mask closes every channel
  bool constant = false;  // every fragment of `src` is the same
  // When set (tested over rows), the colour is left for a whole-row blend: the fragments go to
  // `passed` with those failing the tests cleared, which go over leaving the target as it is.
  uint32_t* passed = nullptr;
};

// The colour stage of a row: fragments from the base colours (one for the row when `base` is
// null) and the texels (none when `texels` is null) as the texture mode combines them, then the
// tint (amount 0: none).
struct RowShade {
  uint32_t* out;
  const uint32_t* base;
  uint32_t flatBase;
  const uint32_t* texels;
  int32_t n;
  TextureMode mode;
  uint32_t tint, tintAmount;
};

// Bilinear texels of a row whose rows `lo` and `hi` (weight `wy` of `hi` in 1/256) are fixed;
// column k reads texels xa[k], xb[k] with weight wx[k] of the second.
struct RowBilinear {
  uint32_t* out;
  const uint32_t* lo;
  const uint32_t* hi;
  const int32_t* xa;
  const int32_t* xb;
  const uint16_t* wx;  // four copies per column, one per channel
  uint32_t wy;
  int32_t n;
  const uint8_t* runs;  // per block of four from xa's start: 1 when the block reads texels
                        // xa[k], xa[k] + 1, ... and each one's right neighbour (null: none do)
};

// A rectangle's rows in one call, for a flat colour, point or bilinear texels from tables (or
// none), the alpha, stencil and depth tests at one depth: the per-row work of SpanRow without
// its per-row decisions, and with every stage inlined into one loop.
struct RowsJob {
  ptrdiff_t dstStride;  // pixels; the first row (at write.dst) is the lowest
  int32_t rows, n;
  // Texels: none (fragments are `flatBase`), point (row pointers `lo`, columns `xa`) or bilinear
  // (rows `lo` and `hi` with weights `wy`, columns `xa`, `xb` with weights `wx`).
  bool textured, bilinear, contiguous;
  const uint32_t* const* lo;
  const uint32_t* const* hi;
  const uint32_t* wy;
  const int32_t* xa;
  const int32_t* xb;
  const uint16_t* wx;
  const uint8_t* runs;
  const int32_t* near;
  // Colour stage, skipped when the texels are the fragments.
  bool shade;
  uint32_t flatBase;
  TextureMode mode;
  uint32_t tint, tintAmount;
  // Every row's write, at the first row: blend, colour mask and, with registerTests, the tests
  // and writes decided in its registers (the alpha test as an interval, stencil and depth rows).
  // Otherwise a stencil test without writes and the alpha test's table (`alphaPass`, null: none)
  // make a mask per row.
  RowWrite write;
  bool registerTests;
  const bool* alphaPass;
  ptrdiff_t stencilStride;
  uint32_t* texBuf;
  uint32_t* fragBuf;
  uint8_t* maskBuf;
  // The texture the texels come from, for the bounds of their alphas.
  const Texture* texture = nullptr;
  // The depth test as the target's plane answered it (null: none): rows of `passStride` bytes,
  // zero where it fails, taken as each row's mask.
  const uint8_t* passRows = nullptr;
  ptrdiff_t passStride = 0;
};

// The kernels, built once per instruction set: the AVX2 ones run only where the processor has it.
__attribute__((target("avx2"))) void RunRowsAvx2(const RowsJob& j);
void RunRowsBase(const RowsJob& j);
__attribute__((target("avx2"))) void WriteRowAvx2(const RowWrite& w);
void WriteRowBase(const RowWrite& w);
__attribute__((target("avx2"))) void ShadeRowAvx2(const RowShade& r);
void ShadeRowBase(const RowShade& r);
__attribute__((target("avx2"))) void BilinearRowAvx2(const RowBilinear& r);
void BilinearRowBase(const RowBilinear& r);
// The pieces the kernels of both sets call out of line.
__attribute__((target("avx2"), noinline)) void CopyRowsWide(uint32_t* out, ptrdiff_t stride, const uint32_t* in,
                                                             ptrdiff_t step, int32_t n, int32_t rows);
// Copies and fills of the pixels a pass mask (0xFF or 0 a byte, rows maskStride apart) opens.
__attribute__((target("avx2"), noinline)) void CopyRowsMaskedWide(uint32_t* out, ptrdiff_t stride, const uint32_t* in,
                                                                   ptrdiff_t step, const uint8_t* mask,
                                                                   ptrdiff_t maskStride, int32_t n, int32_t rows);
__attribute__((target("avx2"), noinline)) void FillRowsMaskedWide(uint32_t* out, ptrdiff_t stride, uint32_t c,
                                                                   const uint8_t* mask, ptrdiff_t maskStride, int32_t n,
                                                                   int32_t rows);
__attribute__((noinline)) void CopyRowsPlain(uint32_t* out, ptrdiff_t stride, const uint32_t* in, ptrdiff_t step,
                                             int32_t n, int32_t rows);
__attribute__((target("avx2"), noinline)) void ShadeRowWide(const RowShade& r);
__attribute__((noinline)) void ShadeRowPlain(const RowShade& r);
__attribute__((target("avx2"))) void BilinearRowWide(const RowBilinear& r);
// An untested over (straight or premultiplied) of a bilinear job's texels, each block made in
// registers and blended there.
template <bool kPre>
__attribute__((target("avx2"))) void BilinearOverRowsAvx2(const RowsJob& J);

// Whether OneToOneRows takes a job whose rows are evenly spaced.
VMF_VEC_INLINE bool OneToOneTakes(const RowsJob& J) {
  const RowWrite& w = J.write;
  if (!J.textured || J.bilinear || !J.contiguous || J.shade || !J.registerTests || w.stencil || w.depth ||
      w.alphaTest || w.keep != 0 || !w.colour || J.rows < 1 || J.n < 1)
    return false;
  const bool wide = Avx2Allowed() && HasAvx2();
  const bool over = w.blend == SpanBlend::Over || w.blend == SpanBlend::Premultiplied;
  return (over || w.blend == SpanBlend::Replace) && (!J.passRows || wide);
}

// Such a job from its first texel, its rows `step` texels apart.
VMF_VEC_INLINE void OneToOneRun(const RowsJob& J, const uint32_t* first, ptrdiff_t step) {
  const RowWrite& w = J.write;
  const bool wide = Avx2Allowed() && HasAvx2();
  const bool over = w.blend == SpanBlend::Over || w.blend == SpanBlend::Premultiplied;
  if (over) {
    OverRows o{w.dst, J.dstStride, first, step, J.n, J.rows, 0xFFFFFFFFu, 0, 0xFFFFFFFFu,
               w.blend == SpanBlend::Premultiplied};
    o.mask = J.passRows;
    o.maskStride = J.passStride;
    BlendRows(o);
  } else if (J.passRows) {
    CopyRowsMaskedWide(w.dst, J.dstStride, first, step, J.passRows, J.passStride, J.n, J.rows);
  } else if (wide) {
    CopyRowsWide(w.dst, J.dstStride, first, step, J.n, J.rows);
  } else {
    CopyRowsPlain(w.dst, J.dstStride, first, step, J.n, J.rows);
  }
}

// A cut-out over the depth plane's tiles in one pass, a tile's part at a time (or, for a row of
// tiles that keep palettes, row by row across them all): the alpha test of its texels (an
// interval), the depth test of one depth against each tile's palette or values (the plane's
// Parts), the depth's write where both pass, and the over.
struct CutoutTiles {
  uint32_t* dst;  // the target's pixel at (x, y), the rectangle's first
  const uint32_t* const* srcRows;  // each row's texel row
  int32_t srcColumn;               // the first column's texel in it
  int32_t texels;                  // texels a texel row
  const uint32_t *first, *end;     // the texture's texels, every row's among them
  int32_t x, y;
  const TiledPlane<float>::Part* parts;
  size_t count;
  int32_t width;  // pixels a row of the target and of its depth plane
  float fz;
  bool zLess, zEqual, zGreater, zUnordered, zwrite;
  uint8_t alphaLo, alphaHi;
  bool alphaOutside, premultiplied;
};
__attribute__((target("avx2"), noinline)) void CutoutTilesAvx2(const CutoutTiles& c);

// Whether a job with a depth test is such a cut-out: texels read one to one that are the
// fragments, the alpha test as an interval, an over with every channel open, and AVX2.
VMF_VEC_INLINE bool CutoutTilesTake(const RowsJob& J) {
  const RowWrite& w = J.write;
  return w.alphaTest && J.registerTests && J.textured && J.texture && !J.bilinear && J.contiguous && !J.shade &&
         w.keep == 0 && w.colour && !J.passRows && (w.blend == SpanBlend::Over || w.blend == SpanBlend::Premultiplied) &&
         Avx2Allowed() && HasAvx2();
}

inline bool& SpanPathsAllowed() {
  static bool allowed = true;
  return allowed;
}

// Scratch rows of the span paths, reused from draw to draw.
struct SpanScratch {
  std::vector<uint32_t> base, texels, frags;
  std::vector<uint8_t> mask;
  std::vector<int32_t> xa, xb;
  std::vector<uint16_t> wx;
  std::vector<uint8_t> runs;
  std::vector<int32_t> near;
  std::vector<const uint32_t*> lo, hi;
  std::vector<uint32_t> wy;
};

SpanScratch& Scratch();

}  // namespace engine::raster_detail
