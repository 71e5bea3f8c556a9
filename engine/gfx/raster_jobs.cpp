// A rectangle's rows at once: a flat colour's rows copied or blended whole, or one row job (the
// tests its tiles' bounds decide, the job built from the pass's shared part, then run by the row
// kernels or down a column).
#include "engine/gfx/raster_shading.h"
#include "engine/gfx/raster_vector.h"

namespace engine::raster_detail {

namespace {

// ---- Tests the tile summaries decide ----------------------------------------------------------
// A rectangle's stencil or depth test passes or fails everywhere when the bounds of the values
// under it decide the comparison; then its rows need not read the buffer.
enum class Decided { Pass, Fail, Unknown };

// The stencil test over values that are all `s` (when `single`).
Decided StencilDecided(CompareFunc comp, uint8_t readRef, uint8_t readMask, bool single, uint8_t s) {
  if (comp == CompareFunc::Always) return Decided::Pass;
  if (comp == CompareFunc::Never) return Decided::Fail;
  if (!single) return Decided::Unknown;
  return Compare(comp, readRef, uint8_t(s & readMask)) ? Decided::Pass : Decided::Fail;
}

Decided StencilOutcome(TiledPlane<uint8_t>& tiles, int32_t x, int32_t y, int32_t n, int32_t rows, CompareFunc comp,
                       uint8_t readRef, uint8_t readMask) {
  if (comp == CompareFunc::Always) return Decided::Pass;
  if (comp == CompareFunc::Never) return Decided::Fail;
  uint8_t lo = 0, hi = 0;
  bool single = tiles.WholeBounds(lo, hi) && lo == hi;
  if (!single) single = tiles.Bounds(x, y, n, rows, lo, hi) && lo == hi;
  return StencilDecided(comp, readRef, readMask, single, lo);
}

// The fragment's depth fz against every depth in [lo, hi] (none of them NaN).
Decided DepthOutcome(CompareFunc f, float fz, bool bounded, float lo, float hi) {
  if (f == CompareFunc::Always) return Decided::Pass;
  if (f == CompareFunc::Never) return Decided::Fail;
  if (!bounded || !(fz == fz)) return Decided::Unknown;
  auto decide = [](bool pass, bool fail) { return pass ? Decided::Pass : (fail ? Decided::Fail : Decided::Unknown); };
  switch (f) {
    case CompareFunc::Less:
      return decide(fz < lo, fz >= hi);
    case CompareFunc::LEqual:
      return decide(fz <= lo, fz > hi);
    case CompareFunc::Greater:
      return decide(fz > hi, fz <= lo);
    case CompareFunc::GEqual:
      return decide(fz >= hi, fz < lo);
    case CompareFunc::Equal:
      return decide(fz == lo && fz == hi, fz < lo || fz > hi);
    case CompareFunc::NotEqual:
      return decide(fz < lo || fz > hi, fz == lo && fz == hi);
    default:
      return Decided::Unknown;
  }
}

// The stencil value `op` leaves over a rectangle whose values are all `s` (when `single`):
// false when it is not one value; `changes` is false when the rectangle stays as it is.
bool StencilAfter(StencilOp op, bool single, uint8_t s, uint8_t ref, uint8_t writeMask, bool& changes, uint8_t& v) {
  changes = false;
  if (op == StencilOp::Keep || writeMask == 0) return true;
  if (single) {
    v = uint8_t((s & ~writeMask) | (ApplyStencilOp(op, s, ref) & writeMask));
    changes = v != s;
    return true;
  }
  if ((op == StencilOp::Zero || op == StencilOp::Replace) && writeMask == 255) {
    v = op == StencilOp::Zero ? 0 : ref;
    changes = true;
    return true;
  }
  return false;
}

// Decides a job's alpha test at once where the bounds of its fragments' alphas do: a flat job has
// one alpha; a textured one takes the bounds of the alphas of the texels its tables read from the
// texture's summary, through the modulation by the flat colour's alpha (monotone in the texel's;
// the tint and bilinear weights keep alphas within their texels' bounds). Passing everywhere, the
// test is dropped; false when it fails everywhere, so nothing is drawn or written.
bool DecideAlphaTest(RowsJob& J) {
  RowWrite& w = J.write;
  if (!w.alphaTest && !J.alphaPass) return true;
  uint32_t lo = J.flatBase >> 24, hi = lo;
  if (J.textured) {
    if (!J.texture) return true;
    const Surface& s = J.texture->Sampled();
    const int32_t n = J.n, rows = J.rows;
    // The least and greatest of n values, taken into [lo, hi].
    auto spread = [](auto& lo, auto& hi, const auto* values, int32_t count) {
      for (int32_t k = 0; k < count; ++k) {
        lo = std::min(lo, values[k]);
        hi = std::max(hi, values[k]);
      }
    };
    int32_t x0 = J.xa[0], x1 = J.xa[0];
    if (J.contiguous) {
      x1 = x0 + n - 1;
    } else {
      spread(x0, x1, J.xa, n);
      if (J.bilinear) spread(x0, x1, J.xb, n);
    }
    const uint32_t* first = J.lo[0];
    const uint32_t* last = first;
    spread(first, last, J.lo, rows);
    if (J.bilinear) spread(first, last, J.hi, rows);
    const int32_t y0 = int32_t((first - s.pixels.data()) / s.width), y1 = int32_t((last - s.pixels.data()) / s.width);
    uint8_t tlo = 0, thi = 0;
    if (!J.texture->AlphaBounds(x0, y0, x1, y1, tlo, thi)) return true;
    lo = tlo;
    hi = thi;
    if (J.shade && J.mode != TextureMode::Replace) {
      const uint32_t a = J.flatBase >> 24;
      lo = Div255(lo * a);
      hi = Div255(hi * a);
    }
  }
  bool all = true, none = true;
  if (J.alphaPass) {
    for (uint32_t a = lo; a <= hi; ++a) {
      all = all && J.alphaPass[a];
      none = none && !J.alphaPass[a];
    }
  } else if (lo <= hi) {
    // [lo, hi] inside the interval, or apart from it.
    const bool inside = lo >= w.alphaLo && hi <= w.alphaHi, apart = hi < w.alphaLo || lo > w.alphaHi;
    all = w.alphaOutside ? apart : inside;
    none = w.alphaOutside ? inside : apart;
  }
  if (none) return false;
  if (all) {
    w.alphaTest = false;
    J.alphaPass = nullptr;
  }
  return true;
}

// The job's depth test as the plane's mask (out of line: most jobs do not need it); false when it
// passes nowhere or only depth is written.
__attribute__((noinline)) bool DepthByPlane(RowsJob& J, TiledPlane<float>& zp, int32_t x, int32_t y) {
  RowWrite& w = J.write;
  const Outcomes o = OutcomesOf(w.ztest);
  bool any = false;
  ptrdiff_t stride = 0;
  const uint8_t* pass = zp.Test(x, y, J.n, J.rows, {o.less, o.equal, o.greater, o.unordered}, w.fz, w.zwrite,
                                Avx2Allowed() && HasAvx2(), stride, any);
  if (!any || !w.colour) return false;
  w.depth = nullptr;
  J.passRows = pass;
  J.passStride = stride;
  return true;
}

// A cut-out whose depth test is left to decide (CutoutTilesTake), drawn over the plane's tiles,
// which keep their palettes.
__attribute__((noinline)) void CutoutByTiles(const RowsJob& J, TiledPlane<float>& zp, int32_t x, int32_t y) {
  const RowWrite& w = J.write;
  const Outcomes o = OutcomesOf(w.ztest);
  size_t count = 0;
  const TiledPlane<float>::Part* parts =
      zp.Parts(x, y, J.n, J.rows, {o.less, o.equal, o.greater, o.unordered}, w.fz, w.zwrite, true, count);
  if (count == 0) return;
  const Surface& texels = J.texture->Sampled();
  CutoutTilesAvx2({w.dst, J.lo, J.xa[0], texels.width, texels.pixels.data(), texels.pixels.data() + texels.pixels.size(),
                   x, y, parts, count, zp.Width(), w.fz, o.less, o.equal, o.greater, o.unordered, w.zwrite, w.alphaLo,
                   w.alphaHi, w.alphaOutside, w.blend == SpanBlend::Premultiplied});
}

// Settles a rectangle's row job against the target's tiles before it runs: tests the tiles decide
// leave the rows, writes of one value over the rectangle become fills of the tiles, and the tiles
// the rows still read or write are materialised (their bounds widened by what is written). False
// when nothing is left to draw.
bool DecideByTiles(RowsJob& J, RenderTexture& t, int32_t x, int32_t y) {
  if (!DecideAlphaTest(J)) return false;
  RowWrite& w = J.write;
  bool useS = w.stencil != nullptr, useZ = w.depth != nullptr;
  if (!useS && !useZ) return true;
  const int32_t n = J.n, rows = J.rows;
  TiledPlane<uint8_t>& sp = t.StencilTiles();
  TiledPlane<float>& zp = t.DepthTiles();
  // Fragments failing the alpha test write nothing, so their writes are not fills.
  const bool alpha = w.alphaTest || J.alphaPass;
  const bool sWrites = useS && w.stencilWrites;
  // What the bounds say: first the planes' as a whole, which need no look at the tiles, then the
  // tiles' under the rectangle when those leave the draw undecided.
  bool single = false, bounded = false;
  uint8_t slo = 0, shi = 0;
  float zlo = 0, zhi = 0;
  Decided so = Decided::Pass, zo = Decided::Pass;
  auto look = [&](bool whole) VMF_LAMBDA_INLINE {
    // A stencil the plane's bounds left at one value, or decided without writes, is what the
    // tiles' would say.
    if (whole || !(single || (!sWrites && so != Decided::Unknown))) {
      single = useS && (whole ? sp.WholeBounds(slo, shi) : sp.Bounds(x, y, n, rows, slo, shi)) && slo == shi;
      so = useS ? StencilDecided(w.stencilComp, w.readRef, w.readMask, single, slo) : Decided::Pass;
    }
    bounded = useZ && (whole ? zp.WholeBounds(zlo, zhi) : zp.Bounds(x, y, n, rows, zlo, zhi));
    zo = useZ ? DepthOutcome(w.ztest, w.fz, bounded, zlo, zhi) : Decided::Pass;
  };
  // Both tests decided, and what they write one value over the rectangle.
  bool changes = false, drawn = false, zWrites = false;
  uint8_t v = 0;
  auto decided = [&]() VMF_LAMBDA_INLINE {
    if (!(so == Decided::Fail || (so == Decided::Pass && zo != Decided::Unknown))) return false;
    const StencilOp op = so == Decided::Fail ? w.stencilFail : (zo == Decided::Fail ? w.stencilZFail : w.stencilPass);
    changes = false;
    const bool known = !sWrites || StencilAfter(op, single, slo, w.ref, w.writeMask, changes, v);
    drawn = so == Decided::Pass && zo == Decided::Pass;
    zWrites = drawn && useZ && w.zwrite;
    return known && !((changes || zWrites) && alpha);
  };
  look(true);
  bool done = decided();
  // A cut-out's depth test (with its write, or not decided) and no stencil: its tiles decide it
  // each on its own as it is drawn, here, and nothing is left.
  if (!done && useZ && !useS && (w.zwrite || zo == Decided::Unknown) && CutoutTilesTake(J) &&
      J.dstStride == zp.Width()) {
    CutoutByTiles(J, zp, x, y);
    return false;
  }
  if (!done) {
    look(false);
    done = decided();
  }
  if (done) {
    if (changes) sp.Fill(x, y, n, rows, v);
    if (zWrites) zp.Fill(x, y, n, rows, w.fz);
    if (!drawn) return false;
    w.stencil = nullptr;
    w.depth = nullptr;
    w.stencilWrites = false;
    return w.colour;
  }
  // Partly decided: a test passing everywhere that writes nothing leaves the rows.
  if (useS && so == Decided::Pass) {
    bool rowsChange = sWrites;
    if (sWrites && single) {
      bool c1 = false, c2 = false;
      uint8_t after = 0;
      StencilAfter(w.stencilZFail, true, slo, w.ref, w.writeMask, c1, after);
      StencilAfter(w.stencilPass, true, slo, w.ref, w.writeMask, c2, after);
      rowsChange = c1 || c2;
    }
    if (!rowsChange) {
      w.stencil = nullptr;
      w.stencilWrites = false;
      useS = false;
    }
  }
  if (useZ && zo == Decided::Pass && !w.zwrite) {
    w.depth = nullptr;
    useZ = false;
  }
  if (zo == Decided::Fail && !sWrites) return false;
  // The depth test alone left to decide which fragments are drawn (and what depth they write):
  // the plane answers it over its stale tiles without filling them, and the rows take the answer
  // as their mask. A column is drawn a fragment at a time and reads the depth itself.
  if (useZ && !useS && !alpha && zo == Decided::Unknown && n > 1 && zp.StaleIn(x, y, n, rows))
    return DepthByPlane(J, zp, x, y);
  if (useS) {
    sp.Materialise(x, y, n, rows);
    if (w.stencilWrites) sp.Forget(x, y, n, rows);
  }
  if (useZ) {
    zp.Materialise(x, y, n, rows);
    if (w.zwrite) zp.Widen(x, y, n, rows, w.fz);
  }
  return true;
}

// A copy of the shared job sixteen bytes at a time: a string move's start-up costs more than
// the copy itself, and the fields read straight after come from plain stores.
VMF_VEC_INLINE void CopyJob(RowsJob& to, const RowsJob& from) {
  static_assert(std::is_trivially_copyable_v<RowsJob>);
  constexpr size_t kChunks = sizeof(RowsJob) / 16, kRest = sizeof(RowsJob) % 16;
  auto* d = reinterpret_cast<unsigned char*>(&to);
  const auto* s = reinterpret_cast<const unsigned char*>(&from);
  [&]<size_t... k>(std::index_sequence<k...>) VMF_LAMBDA_INLINE {
    (std::memcpy(d + 16 * k, s + 16 * k, 16), ...);
  }(std::make_index_sequence<kChunks>{});
  if constexpr (kRest != 0) std::memcpy(d + 16 * kChunks, s + 16 * kChunks, kRest);
}

}  // namespace

// Rows j0.. of n pixels from i0 for a simple pass and a flat colour, without per-fragment
// work: untextured, or reading texels one to one from `src`, `srcStride` texels per row on.
void Shading::FlatRows(int32_t j0, int32_t rows, int32_t i0, int32_t n, const uint32_t* src, ptrdiff_t srcStride) const {
  if (rows <= 0 || n <= 0) return;
  const uint32_t base = BaseColor(flatColor);
  uint32_t* dst = color->Row(j0) + i0;
  const ptrdiff_t stride = color->width;
  const bool white = base == 0xFFFFFFFFu;
  OverRows r{dst, stride, src, srcStride, n, rows, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, pre};
  // A test the stencil tiles decide needs no stencil rows.
  const Decided tested = useStencil ? StencilOutcome(target->StencilTiles(), i0, j0, n, rows, d->stencilComp,
                                                     uint8_t(pass->stencilRef & d->readMask), d->readMask)
                                    : Decided::Pass;
  if (tested == Decided::Fail) return;
  if (tested == Decided::Unknown) {
    target->StencilTiles().Materialise(i0, j0, n, rows);
    r.stencil = stencil + size_t(j0) * size_t(stride) + size_t(i0);
    r.stencilStride = stride;
    r.readMask = d->readMask;
    r.readRef = uint8_t(pass->stencilRef & d->readMask);
    // Compare(f, ref, v): v greater than ref is ref < v.
    const Outcomes o = OutcomesOf(d->stencilComp);
    r.passGreater = o.less;
    r.passEqual = o.equal;
    r.passLess = o.greater;
  }
  if (cut) {
    r.cut = true;
    r.alphaOutside = pass->alphaOutside;
    r.alphaLo = pass->alphaLo;
    r.alphaHi = pass->alphaHi;
    if (d->texture == TextureMode::Replace || (d->texture == TextureMode::Modulate && white)) {
      BlendRows(r);
      return;
    }
    // The alpha test reads the modulated fragment: one at a time.
    for (int32_t k = 0; k < rows; ++k, src += srcStride) {
      uint32_t* dp = dst + k * stride;
      const uint8_t* st = r.stencil ? r.stencil + k * stride : nullptr;
      for (int32_t i = 0; i < n; ++i) {
        if (st && !r.StencilOk(st[i])) continue;
        const uint32_t f = Combine(base, src[i]);
        if (r.AlphaOk(f)) dp[i] = f;
      }
    }
    return;
  }
  if (over || pre) {
    if (d->texture == TextureMode::Replace || (d->texture == TextureMode::Modulate && white)) {
      BlendRows(r);
      return;
    }
    if (d->texture == TextureMode::Modulate) {
      r.mod = base;
      BlendRows(r);
      return;
    }
    // The texel's alpha times the base alpha, under the base colour.
    if (d->texture == TextureMode::Alpha) {
      r.keep = 0xFF000000u;
      r.add = base & 0xFFFFFFu;
      r.mod = 0x00FFFFFFu | (base & 0xFF000000u);
      BlendRows(r);
      return;
    }
  }
  for (int32_t k = 0; k < rows; ++k, dst += stride, src += srcStride) {
    if (d->texture == TextureMode::Replace || (d->texture == TextureMode::Modulate && white)) {
      std::copy(src, src + n, dst);
      continue;
    }
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t f = Combine(base, src[i]);
      dst[i] = over ? Over(f, dst[i]) : (pre ? PremultipliedOver(f, dst[i]) : f);
    }
  }
}

// What every rectangle's row job of the pass shares, made when the first one needs it.
const RowsJob& Shading::JobBase() const {
  if (jobReady) return jobBase;
  const bool keepsStencil =
      d->stencilPass == StencilOp::Keep && d->stencilFail == StencilOp::Keep && d->stencilZFail == StencilOp::Keep;
  RowsJob& J = jobBase;
  J = RowsJob{};
  J.dstStride = color->width;
  J.textured = d->texture != TextureMode::None;
  J.tintAmount = d->tint ? pass->tintAmount : 0;
  J.tint = pass->tint.Packed();
  J.mode = d->texture;
  RowWrite& w = J.write;
  w = {nullptr, nullptr, nullptr, 0, blendKind, keepBits, d};
  jobStencil = useStencil && (d->stencilComp != CompareFunc::Always || !keepsStencil);
  if (jobStencil) {
    J.stencilStride = color->width;
    w.stencilComp = d->stencilComp;
    w.readMask = d->readMask;
    w.readRef = uint8_t(pass->stencilRef & d->readMask);
    w.stencilWrites = !keepsStencil && d->writeMask != 0;
    w.stencilFail = d->stencilFail;
    w.stencilZFail = d->stencilZFail;
    w.stencilPass = d->stencilPass;
    w.ref = pass->stencilRef;
    w.writeMask = d->writeMask;
  }
  if (useDepth) {
    w.ztest = d->ztest;
    w.zwrite = d->zwrite;
  }
  w.colour = d->colorMask != 0;
  J.registerTests = pass->alphaAll || pass->alphaInterval;
  if (J.registerTests) {
    w.alphaTest = !pass->alphaAll;
    w.alphaOutside = pass->alphaOutside;
    w.alphaLo = pass->alphaLo;
    w.alphaHi = pass->alphaHi;
  } else {
    J.alphaPass = pass->alphaPass.data();
  }
  jobReady = true;
  return jobBase;
}

// Whether a rectangle's rows [j0, j1) x [i0, i1) may run as one job, as far as the pass and the
// planes say (the texel tables aside).
bool Shading::JobAllowed(int32_t j0, int32_t j1, int32_t i0, int32_t i1) const {
  const bool keepsStencil =
      d->stencilPass == StencilOp::Keep && d->stencilFail == StencilOp::Keep && d->stencilZFail == StencilOp::Keep;
  // Depth at one value over the rectangle; the tests then are all decided in the write stage,
  // which needs the alpha test as an interval.
  const bool depthFlat = !useDepth || (z.dx == 0 && z.dy == 0);
  const bool writes = useDepth || (useStencil && !keepsStencil);
  return spans && flat && depthFlat && (!writes || pass->alphaAll || pass->alphaInterval) &&
         format == TextureFormat::ARGB32 && j1 > j0 && i1 > i0;
}

// The job of `rows` rows of n pixels from (i0, j0) but for its texel rows (`lo`, `hi`, `wy`).
void Shading::StartJob(RowsJob& J, int32_t j0, int32_t rows, int32_t i0, int32_t n) const {
  SpanScratch& sc = *scratch;
  if (sc.frags.size() < size_t(n)) {
    sc.base.resize(size_t(n));
    sc.texels.resize(size_t(n));
    sc.frags.resize(size_t(n));
    sc.mask.resize(size_t(n));
  }
  CopyJob(J, JobBase());
  J.rows = rows;
  J.n = n;
  J.flatBase = BaseColor(flatColor);
  if (d->texture != TextureMode::None) {
    J.texture = pass->texture.Get();
    J.bilinear = filter != FilterMode::Point;
    J.contiguous = colStep1;
    J.xa = sc.xa.data();
    J.xb = sc.xb.data();
    J.wx = sc.wx.data();
    J.runs = sc.runs.data();
    J.near = sc.near.data();
    J.shade = !(J.tintAmount == 0 && (d->texture == TextureMode::Replace ||
                                      (d->texture == TextureMode::Modulate && J.flatBase == 0xFFFFFFFFu)));
  } else if (J.tintAmount != 0) {
    J.flatBase = Tint(J.flatBase);  // the tint of a flat colour is one colour too
  }
  RowWrite& w = J.write;
  w.dst = color->Row(j0) + i0;
  w.n = n;
  if (jobStencil) w.stencil = stencil + size_t(j0) * size_t(color->width) + size_t(i0);
  if (useDepth) {
    w.depth = depth + size_t(j0) * size_t(color->width) + size_t(i0);
    // As the per-fragment path reckons it at the first pixel; the plane is flat.
    w.fz = float(z.At(i0 + 0.5, j0 + 0.5));
  }
  J.texBuf = sc.texels.data();
  J.fragBuf = sc.frags.data();
  J.maskBuf = sc.mask.data();
}

// Texel rows `first`, first + step, ... of a point-sampled job.
void Shading::EvenRowTable(RowsJob& J, const uint32_t* first, ptrdiff_t step) const {
  SpanScratch& sc = *scratch;
  sc.lo.resize(size_t(J.rows));
  // Through a local pointer: stores into the vector's elements could alias its own.
  const uint32_t** out = sc.lo.data();
  for (int32_t r = 0; r < J.rows; ++r) out[r] = first + step * r;
  J.lo = out;
}

// Runs a built job (`i0`, `j0`: its first pixel) after the tiles have settled what they decide.
void Shading::RunJob(RowsJob& J, int32_t j0, int32_t i0) const {
  if (DecideByTiles(J, *target, i0, j0)) RunDecided(J, j0, i0);
}

void Shading::RunDecided(const RowsJob& J, int32_t j0, int32_t i0) const {
  if (J.n == 1 && !J.bilinear) {
    ColumnRows(J, j0, i0);
    return;
  }
  if (avx2)
    RunRowsAvx2(J);
  else
    RunRowsBase(J);
}

// A rectangle's rows [j0, j1) x [i0, i1) in one job where the state allows; false otherwise.
bool Shading::RectRows(int32_t j0, int32_t j1, int32_t i0, int32_t i1) const {
  const bool textured = d->texture != TextureMode::None;
  if (!JobAllowed(j0, j1, i0, i1)) return false;
  if (textured && !(tex && axisMapped && colX0 == i0 && colX1 == i1)) return false;
  SpanScratch& sc = *scratch;
  const int32_t rows = j1 - j0;
  RowsJob J;
  StartJob(J, j0, rows, i0, i1 - i0);
  if (textured) {
    if (J.bilinear) {
      sc.hi.resize(size_t(rows));
      sc.wy.resize(size_t(rows));
    }
    int32_t firstRow = 0, rowStep = 0;
    if (!J.bilinear && UnitStepAxis(v.At(0.5, j0 + 0.5), v.dy, tex->height, rows, firstRow, rowStep)) {
      EvenRowTable(J, tex->Row(firstRow), ptrdiff_t(rowStep) * tex->width);
    } else {
      sc.lo.resize(size_t(rows));
      for (int32_t r = 0; r < rows; ++r) {
        const float tv = float(v.At(0.5, j0 + r + 0.5));
        if (J.bilinear) {
          const BilinearTaps t = BilinearTexels(tv, tex->height, wrap);
          sc.lo[size_t(r)] = tex->Row(t.a);
          sc.hi[size_t(r)] = tex->Row(t.b);
          sc.wy[size_t(r)] = t.w;
        } else {
          sc.lo[size_t(r)] = tex->Row(PointTexel(tv, tex->height, wrap));
        }
      }
    }
    J.lo = sc.lo.data();
    J.hi = sc.hi.data();
    J.wy = sc.wy.data();
  }
  RunJob(J, j0, i0);
  return true;
}

// A point-sampled rectangle reading its texels one to one, rightwards, on rows evenly spaced
// (what PrepareColumns and RectRows would find): its job is built without the column and row
// tables, which are made only for a stage that reads them. False, having drawn nothing, for any
// other rectangle.
bool Shading::OneToOneRect(int32_t j0, int32_t j1, int32_t i0, int32_t i1) {
  if (!straight || u.dy != 0 || v.dx != 0 || !JobAllowed(j0, j1, i0, i1)) return false;
  const int32_t n = i1 - i0, rows = j1 - j0;
  int32_t col = 0, colStep = 0, row = 0, rowStep = 0;
  if (!UnitStepAxis(u.At(i0 + 0.5, 0.5), u.dx, tex->width, n, col, colStep) || (colStep < 0 && n > 1) ||
      !UnitStepAxis(v.At(0.5, j0 + 0.5), v.dy, tex->height, rows, row, rowStep))
    return false;
  // A contiguous job reads its column table's first entry alone.
  axisMapped = false;
  colStep1 = true;
  firstColumn = col;
  RowsJob J;
  StartJob(J, j0, rows, i0, n);
  J.xa = &firstColumn;
  SpanScratch& sc = *scratch;
  J.hi = sc.hi.data();
  J.wy = sc.wy.data();
  const uint32_t* const first = tex->Row(row);
  const ptrdiff_t step = ptrdiff_t(rowStep) * tex->width;
  if (J.write.alphaTest || J.alphaPass) EvenRowTable(J, first, step);  // for the alpha bounds
  if (!DecideByTiles(J, *target, i0, j0)) return true;
  if (n > 1 && OneToOneTakes(J)) {
    OneToOneRun(J, first + col, step);
    return true;
  }
  EvenRowTable(J, first, step);
  RunDecided(J, j0, i0);
  return true;
}

// A job one pixel wide (a vertical line): row vectors would hold one lane each, so the column
// is drawn a fragment at a time, as the per-fragment path draws it, from the job's own texels;
// tests the tiles decided leave only the colour stage.
void Shading::ColumnRows(const RowsJob& J, int32_t j0, int32_t i) const {
  const float fz = J.write.fz;
  if (!J.textured && !pass->alphaPass[J.flatBase >> 24]) return;
  const bool tested = J.write.stencil || J.write.depth;
  if (!tested && !J.textured) {
    FlatColumn(color->Row(j0) + i, color->width, J.rows, J.flatBase);
    return;
  }
  // Each row's pixel, depth and stencil lie in lines (and pages) of their own: a short column
  // is asked for whole before it is drawn, a long one some rows ahead.
  constexpr int32_t kAheadRows = 16;
  const ptrdiff_t stride = color->width;
  const size_t at = size_t(j0) * size_t(stride) + size_t(i);
  const uint32_t* px = color->pixels.data() + at;
  const float* zp = tested && useDepth ? depth + at : nullptr;
  const uint8_t* sp = tested && useStencil ? stencil + at : nullptr;
  auto ask = [&](int32_t r) {
    Prefetch(px + r * stride);
    if (zp) Prefetch(zp + r * stride);
    if (sp) Prefetch(sp + r * stride);
  };
  for (int32_t r = 0; r < std::min(kAheadRows, J.rows); ++r) ask(r);
  const int32_t x = J.xa ? J.xa[0] : 0;
  for (int32_t r = 0; r < J.rows; ++r) {
    if (r + kAheadRows < J.rows) ask(r + kAheadRows);
    uint32_t frag = J.flatBase;
    if (J.textured) {
      const uint32_t t = J.lo[r][x];
      frag = J.shade ? Tint(Combine(J.flatBase, t)) : t;
    }
    if (tested)
      Output(i, j0 + r, frag, fz);
    else if (pass->alphaPass[frag >> 24])
      WriteColour(at + size_t(r) * size_t(stride), frag);
  }
}

// An untested flat colour down a column (it passed the alpha test): blend, colour mask and
// format are the same for every row, so a row is a load, a blend and a store, or a plain store
// for a copy or an opaque over.
void Shading::FlatColumn(uint32_t* px, ptrdiff_t stride, int32_t rows, uint32_t c) const {
  if (d->colorMask == 0) return;
  const uint32_t a = c >> 24, keep = keepBits;
  if (format != TextureFormat::ARGB32 || (d->blend && !over)) {
    for (int32_t r = 0; r < rows; ++r) WriteColour(size_t(px - color->pixels.data()) + size_t(r * stride), c);
    return;
  }
  if (d->blend && a == 0) return;  // over with nothing
  // Each row's pixel lies in a line (and page) of its own, beyond the processor's prefetching.
  constexpr int32_t kAheadRows = 16;
  auto run = [&](auto&& blend) VMF_LAMBDA_INLINE {
    int32_t r = 0;
    for (; r + kAheadRows < rows; ++r) {
      Prefetch(px + (r + kAheadRows) * stride);
      uint32_t& p = px[r * stride];
      p = blend(p);
    }
    for (; r < rows; ++r) {
      uint32_t& p = px[r * stride];
      p = blend(p);
    }
  };
  if (!d->blend || a == 255) {
    if (keep == 0)
      run([c](uint32_t) { return c; });
    else
      run([c, keep](uint32_t p) { return (c & ~keep) | (p & keep); });
    return;
  }
  // Over: the colour's share of each channel pair once; the sums are Over's.
  constexpr uint32_t kLanes = 0x00FF00FFu, kHalf = 0x00800080u;
  const uint32_t ia = 255 - a, rbS = (c & kLanes) * a + kHalf, agS = ((c >> 8) & kLanes) * a + kHalf;
  run([=](uint32_t p) {
    uint32_t rb = rbS + (p & kLanes) * ia;
    rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    uint32_t ag = agS + ((p >> 8) & kLanes) * ia;
    ag = (ag + ((ag >> 8) & kLanes)) & ~kLanes;
    return ((rb | ag) & ~keep) | (p & keep);
  });
}

}  // namespace engine::raster_detail
