// The row kernels as templates over the blend, texture mode and tests: the write, colour,
// bilinear and job stages. raster_kernels_base.cpp and raster_kernels_avx2.cpp build them, one
// instruction set each; nothing else includes this.
#pragma once

#include "engine/gfx/raster_vector.h"

namespace engine::raster_detail {

// ---- Row kernels of the span paths -------------------------------------------------------------
// Four or eight pixels at a time in 16-bit lanes through the compiler's vector types; each kernel
// is built twice, for the baseline processor and for AVX2, and the wider one is picked at run
// time. The integer arithmetic is the per-fragment path's, so both give the same bytes.

template <SpanBlend kBlend>
VMF_VEC_INLINE void WriteRowT(const RowWrite& w) {
  const U32x8 keep = U32x8{} + w.keep;
  const bool tested = w.alphaTest || w.stencil || w.depth;
  const bool plain = !w.mask && w.keep == 0 && !tested;
  uint32_t* const dst = w.dst;
  const uint32_t* const src = w.src;
  const uint8_t* const mask = w.mask;
  const int32_t n = w.n;
  // One colour throughout: whether its blocks are skipped or stored is known once.
  bool check = plain;
  if (plain && w.constant && n >= 8) {
    U8x16 c;
    std::memcpy(&c, src, 16);
    if (Untouched<kBlend>(c)) return;
    if (Opaque<kBlend>(c)) {
      std::fill(dst, dst + n, src[0]);
      return;
    }
    check = false;
    if constexpr (kBlend == SpanBlend::Over) {
      FillOverRows(dst, 0, 1, n, src[0]);
      return;
    }
  }
  // The write's settings as locals: stencil stores are bytes, which may alias anything, so
  // fields read through `w` would be read again after each.
  const bool alphaTest = w.alphaTest, alphaOutside = w.alphaOutside, stencilWrites = w.stencilWrites;
  const bool zwrite = w.zwrite, colour = w.colour, noKeep = w.keep == 0;
  const uint32_t alphaLo = w.alphaLo, alphaHi = w.alphaHi, readMask = w.readMask, writeMask = w.writeMask;
  const U32x8 readRef = U32x8{} + uint32_t(w.readRef);
  const StencilOp stencilFail = w.stencilFail, stencilZFail = w.stencilZFail, stencilPass = w.stencilPass;
  const uint32_t ref = w.ref;
  const F32x8 fz = F32x8{} + w.fz;
  const LaneCompare stencilTest(w.stencilComp), depthTest(w.ztest);
  const PipelineDesc* const desc = w.desc;
  uint32_t* const passed = w.passed;
  auto block = [&](uint32_t* dp, const uint32_t* sp, const uint8_t* mp, uint8_t* stp, float* zp,
                   uint32_t* pp) VMF_LAMBDA_INLINE {
    U8x32 s;
    std::memcpy(&s, sp, 32);
    if (check && kBlend != SpanBlend::General) {
      U8x16 lo, hi;
      std::memcpy(&lo, sp, 16);
      std::memcpy(&hi, sp + 4, 16);
      if (Untouched<kBlend>(lo) && Untouched<kBlend>(hi)) return;
      if (Opaque<kBlend>(lo) && Opaque<kBlend>(hi)) {
        std::memcpy(dp, &s, 32);
        return;
      }
    }
    // The tests in the per-fragment order: mask and alpha test, stencil (with its writes), depth
    // (with its write). A block none of whose fragments pass is left as it is.
    U32x8 ok = U32x8{} - 1;
    bool passAll = true;
    if (tested || mp) {
      if (mp) ok &= U32x8(LoadBytes8(mp) != 0);
      if (alphaTest) {
        U32x8 sw;
        std::memcpy(&sw, &s, 32);
        const U32x8 a = sw >> 24;
        const U32x8 in = U32x8(a >= alphaLo) & U32x8(a <= alphaHi);
        ok &= alphaOutside ? ~in : in;
      }
      U32x8 st{}, stOk = U32x8{} - 1, zOk = U32x8{} - 1;
      if (stp) {
        st = LoadBytes8(stp);
        stOk = stencilTest(readRef, st & readMask);
      }
      F32x8 z{};
      if (zp) {
        std::memcpy(&z, zp, 32);
        zOk = depthTest(fz, z);
      }
      if (stencilWrites) {
        const U32x8 v = (StencilOpv(stencilFail, st, ref) & ~stOk) | (StencilOpv(stencilZFail, st, ref) & stOk & ~zOk) |
                        (StencilOpv(stencilPass, st, ref) & stOk & zOk);
        const U32x8 out = (((st & ~writeMask) | (v & writeMask)) & ok) | (st & ~ok);
        StoreBytes8(stp, out);
      }
      ok &= stOk & zOk;
      if (pp) {
        U32x8 sw;
        std::memcpy(&sw, &s, 32);
        const U32x8 kept = sw & ok;
        std::memcpy(pp, &kept, 32);
      }
      const U32x4 lo = __builtin_shufflevector(ok, ok, 0, 1, 2, 3), hi = __builtin_shufflevector(ok, ok, 4, 5, 6, 7);
      if (_mm_movemask_epi8(__m128i(lo | hi)) == 0) return;
      passAll = _mm_movemask_epi8(__m128i(lo & hi)) == 0xFFFF;
      if (zp && zwrite) {
        U32x8 zb, fb;
        std::memcpy(&zb, &z, 32);
        std::memcpy(&fb, &fz, 32);
        const U32x8 out = (fb & ok) | (zb & ~ok);
        std::memcpy(zp, &out, 32);
      }
    }
    if (!colour || pp) return;
    // Blocks whose result is known leave the target unread: its lines may not be in the cache.
    if (!plain && kBlend != SpanBlend::General) {
      U8x16 lo, hi;
      std::memcpy(&lo, sp, 16);
      std::memcpy(&hi, sp + 4, 16);
      if (Untouched<kBlend>(lo) && Untouched<kBlend>(hi)) return;
      if (passAll && noKeep && (kBlend == SpanBlend::Replace || (Opaque<kBlend>(lo) && Opaque<kBlend>(hi)))) {
        std::memcpy(dp, &s, 32);
        return;
      }
    }
    U8x32 d;
    std::memcpy(&d, dp, 32);
    U8x32 r;
    if constexpr (kBlend == SpanBlend::General) {
      uint32_t out[8];
      for (int k = 0; k < 8; ++k) out[k] = Blend(*desc, sp[k], dp[k]);
      std::memcpy(&r, out, 32);
    } else {
      U32x8 sw, dw;
      std::memcpy(&sw, &s, 32);
      std::memcpy(&dw, &d, 32);
      const U32x8 rw = BlendPairs<kBlend>(sw, dw);
      std::memcpy(&r, &rw, 32);
    }
    if (plain) {
      std::memcpy(dp, &r, 32);
      return;
    }
    const U32x8 k = keep | ~ok;  // all ones where nothing is written
    U32x8 rw, dw;
    std::memcpy(&rw, &r, 32);
    std::memcpy(&dw, &d, 32);
    const U32x8 out = (rw & ~k) | (dw & k);
    std::memcpy(dp, &out, 32);
  };
  uint8_t* const stencil = w.stencil;
  float* const depth = w.depth;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8)
    block(dst + i, src + i, mask ? mask + i : nullptr, stencil ? stencil + i : nullptr, depth ? depth + i : nullptr,
          passed ? passed + i : nullptr);
  if (i < n) {
    uint32_t d8[8] = {}, s8[8] = {}, p8[8] = {};
    uint8_t m8[8] = {}, st8[8] = {};
    float z8[8] = {};
    const int32_t rest = n - i;
    CopyShort(d8, dst + i, rest);
    CopyShort(s8, src + i, rest);
    if (mask)
      CopyShort(m8, mask + i, rest);
    else
      for (int32_t k = 0; k < 8; ++k) m8[k] = k < rest;
    if (stencil) CopyShort(st8, stencil + i, rest);
    if (depth) CopyShort(z8, depth + i, rest);
    block(d8, s8, m8, stencil ? st8 : nullptr, depth ? z8 : nullptr, passed ? p8 : nullptr);
    CopyShort(dst + i, d8, rest);
    if (passed) CopyShort(passed + i, p8, rest);
    if (stencil) CopyShort(stencil + i, st8, rest);
    if (depth) CopyShort(depth + i, z8, rest);
  }
}

VMF_VEC_INLINE void WriteRowAny(const RowWrite& w) {
  switch (w.blend) {
    case SpanBlend::Replace:
      WriteRowT<SpanBlend::Replace>(w);
      return;
    case SpanBlend::Over:
      WriteRowT<SpanBlend::Over>(w);
      return;
    case SpanBlend::Premultiplied:
      WriteRowT<SpanBlend::Premultiplied>(w);
      return;
    case SpanBlend::Add:
      WriteRowT<SpanBlend::Add>(w);
      return;
    case SpanBlend::AddSrcAlpha:
      WriteRowT<SpanBlend::AddSrcAlpha>(w);
      return;
    case SpanBlend::Multiply:
      WriteRowT<SpanBlend::Multiply>(w);
      return;
    case SpanBlend::Scale:
      WriteRowT<SpanBlend::Scale>(w);
      return;
    case SpanBlend::Erase:
      WriteRowT<SpanBlend::Erase>(w);
      return;
    case SpanBlend::MultiplyOver:
      WriteRowT<SpanBlend::MultiplyOver>(w);
      return;
    case SpanBlend::MultiplyAdd:
      WriteRowT<SpanBlend::MultiplyAdd>(w);
      return;
    case SpanBlend::General:
      WriteRowT<SpanBlend::General>(w);
      return;
  }
}

// Eight pixels a turn with their channels in pairs, as BlendPairs takes them; the modes and the
// tint are template arguments, so the loop has no choices in it.
template <TextureMode kMode, bool kBase, bool kTint>
VMF_VEC_INLINE void ShadeRowT(const RowShade& r) {
  const U32x8 m = U32x8{} + 0x00FF00FFu;
  const uint32_t k = r.tintAmount;
  // The tint: each colour channel times 255 - k plus the tint's times k; alpha times 255.
  const U16x16 mulRb = U16x16{} + uint16_t(255 - k);
  const U16x16 mulGa = U16x16(U32x8{} + (255u << 16 | (255 - k)));
  const U16x16 addRb = U16x16(U32x8{} + (r.tint & 0x00FF00FFu)) * uint16_t(k);
  const U16x16 addGa = U16x16(U32x8{} + ((r.tint >> 8) & 0xFFu)) * uint16_t(k);
  const U32x8 flat = U32x8{} + r.flatBase;
  const uint32_t* const base = r.base;
  const uint32_t* const texels = r.texels;
  uint32_t* const out = r.out;
  const int32_t n = r.n;
  auto block = [&](const uint32_t* bp, const uint32_t* tp, uint32_t* op) VMF_LAMBDA_INLINE {
    U32x8 c = flat;
    if constexpr (kBase) std::memcpy(&c, bp, 32);
    if constexpr (kMode == TextureMode::Replace) {
      std::memcpy(&c, tp, 32);
    } else if constexpr (kMode == TextureMode::Modulate || kMode == TextureMode::Alpha) {
      U32x8 t;
      std::memcpy(&t, tp, 32);
      if constexpr (kMode == TextureMode::Alpha) t |= 0x00FFFFFFu;
      const U16x16 rb = Div255v(U16x16(t & m) * U16x16(c & m));
      const U16x16 ga = Div255v(U16x16((t >> 8) & m) * U16x16((c >> 8) & m));
      c = U32x8(rb) | (U32x8(ga) << 8);
    }
    if constexpr (kTint) {
      const U16x16 rb = Div255v(U16x16(c & m) * mulRb + addRb);
      const U16x16 ga = Div255v(U16x16((c >> 8) & m) * mulGa + addGa);
      c = U32x8(rb) | (U32x8(ga) << 8);
    }
    std::memcpy(op, &c, 32);
  };
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) block(kBase ? base + i : nullptr, texels ? texels + i : nullptr, out + i);
  if (i < n) {
    uint32_t o8[8] = {}, b8[8] = {}, t8[8] = {};
    if (kBase) std::copy(base + i, base + n, b8);
    if (texels) std::copy(texels + i, texels + n, t8);
    block(b8, t8, o8);
    std::copy(o8, o8 + (n - i), out + i);
  }
}

template <TextureMode kMode>
VMF_VEC_INLINE void ShadeRowM(const RowShade& r) {
  if (r.base) {
    if (r.tintAmount)
      ShadeRowT<kMode, true, true>(r);
    else
      ShadeRowT<kMode, true, false>(r);
  } else if (r.tintAmount) {
    ShadeRowT<kMode, false, true>(r);
  } else {
    ShadeRowT<kMode, false, false>(r);
  }
}

VMF_VEC_INLINE void ShadeRowVec(const RowShade& r) {
  switch (r.texels ? r.mode : TextureMode::None) {
    case TextureMode::Modulate:
      return ShadeRowM<TextureMode::Modulate>(r);
    case TextureMode::Alpha:
      return ShadeRowM<TextureMode::Alpha>(r);
    case TextureMode::Replace:
      return ShadeRowM<TextureMode::Replace>(r);
    case TextureMode::None:
      return ShadeRowM<TextureMode::None>(r);
  }
}

VMF_VEC_INLINE void ShadeRowAny(const RowShade& r) {
  if (Avx2Allowed() && HasAvx2())
    ShadeRowWide(r);
  else
    ShadeRowPlain(r);
}

// Column k of the row, one pixel on its own.
inline uint32_t BilinearTexel(const RowBilinear& r, int32_t k) {
  const uint32_t ax = r.wx[4 * k], ay = r.wy;
  const uint32_t p00 = r.lo[r.xa[k]], p10 = r.lo[r.xb[k]], p01 = r.hi[r.xa[k]], p11 = r.hi[r.xb[k]];
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t top = ((p00 >> shift) & 255) * (256 - ax) + ((p10 >> shift) & 255) * ax;
    const uint32_t bottom = ((p01 >> shift) & 255) * (256 - ax) + ((p11 >> shift) & 255) * ax;
    out |= ((top * (256 - ay) + bottom * ay + 32768) >> 16) << shift;
  }
  return out;
}

VMF_VEC_INLINE void BilinearRowVec(const RowBilinear& r) {
  const uint16_t wy = uint16_t(r.wy), wyTop = uint16_t(256 - r.wy);
  // Built in registers: four texels stored one by one and read back as one vector would stall.
  auto block = [&](int32_t k) VMF_LAMBDA_INLINE {
    const int32_t *xa = r.xa + k, *xb = r.xb + k;
    U32x4 p00, p10, p01, p11;
    if (r.runs && r.runs[k / 4]) {
      // Neighbouring texels in a row: plain loads instead of gathers.
      std::memcpy(&p00, r.lo + xa[0], 16);
      std::memcpy(&p10, r.lo + xa[0] + 1, 16);
      std::memcpy(&p01, r.hi + xa[0], 16);
      std::memcpy(&p11, r.hi + xa[0] + 1, 16);
    } else {
      p00 = U32x4{r.lo[xa[0]], r.lo[xa[1]], r.lo[xa[2]], r.lo[xa[3]]};
      p10 = U32x4{r.lo[xb[0]], r.lo[xb[1]], r.lo[xb[2]], r.lo[xb[3]]};
      p01 = U32x4{r.hi[xa[0]], r.hi[xa[1]], r.hi[xa[2]], r.hi[xa[3]]};
      p11 = U32x4{r.hi[xb[0]], r.hi[xb[1]], r.hi[xb[2]], r.hi[xb[3]]};
    }
    U16x16 wb;
    std::memcpy(&wb, r.wx + 4 * k, 32);
    const U16x16 wa = 256 - wb;
    // Columns first, each exact in 16 bits (at most 255 * 256).
    const U16x16 top = Widen(Bits(p00)) * wa + Widen(Bits(p10)) * wb;
    const U16x16 bottom = Widen(Bits(p01)) * wa + Widen(Bits(p11)) * wb;
    // Then the rows, still in 16 bits: with t = 256 th + tl and b alike, (t wyTop + b wy + 32768)
    // >> 16 is (th wyTop + bh wy + ((tl wyTop + bl wy) >> 8) + 128) >> 8, each sum below 65536.
    const U16x16 high = (top >> 8) * wyTop + (bottom >> 8) * wy;
    const U16x16 low = (top & 255) * wyTop + (bottom & 255) * wy;
    return Narrow((high + (low >> 8) + 128) >> 8);
  };
  const int32_t n = r.n;
  int32_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const U8x16 lo = block(k), hi = block(k + 4);
    Store8(r.out + k, lo, hi);
  }
  for (; k + 4 <= n; k += 4) Store4(r.out + k, block(k));
  for (; k < n; ++k) r.out[k] = BilinearTexel(r, k);
}

VMF_VEC_INLINE void BilinearRowAny(const RowBilinear& r) {
  if (Avx2Allowed() && HasAvx2())
    BilinearRowWide(r);
  else
    BilinearRowVec(r);
}

// The blend is a template argument, so each row's write is inlined without a choice per row;
// built for AVX2 (kWide), a row's over calls its kernel directly.
template <SpanBlend kBlend, bool kWide>
VMF_VEC_INLINE void RunRowsT(const RowsJob& J) {
  const int32_t n = J.n;
  // Rows move the write's pointers; masked rows have their tests in the mask.
  RowWrite w = J.write;
  w.constant = !J.textured;
  uint8_t* stencilRows = J.registerTests ? w.stencil : nullptr;
  float* depthRows = w.depth;
  // Tests that pass everywhere, and stencil and depth writes of one value (a clear drawn as a
  // rectangle): those writes are fills, and the colour is written untested.
  const StencilOp op = w.stencilPass;
  if (!J.textured && J.registerTests && !w.alphaTest && (!depthRows || w.ztest == CompareFunc::Always) &&
      (!stencilRows || (w.stencilComp == CompareFunc::Always && (!w.stencilWrites || op == StencilOp::Keep ||
                                                                 op == StencilOp::Zero || op == StencilOp::Replace)))) {
    const uint8_t value = op == StencilOp::Zero ? 0 : w.ref, writeMask = w.writeMask;
    for (int32_t r = 0; r < J.rows; ++r) {
      if (depthRows && w.zwrite) std::fill(depthRows + r * J.dstStride, depthRows + r * J.dstStride + n, w.fz);
      if (stencilRows && w.stencilWrites && op != StencilOp::Keep) {
        uint8_t* st = stencilRows + r * J.stencilStride;
        if (writeMask == 255)
          std::memset(st, value, size_t(n));
        else
          for (int32_t k = 0; k < n; ++k) st[k] = uint8_t((st[k] & ~writeMask) | (value & writeMask));
      }
    }
    stencilRows = nullptr;
    depthRows = nullptr;
    w.stencil = nullptr;
    w.depth = nullptr;
    if (!w.colour) return;
  }
  // One colour with no stencil or depth left: the alpha test is decided once, and a copy or an
  // over with all channels open is a fill.
  if (!J.textured && !w.stencil && !w.depth && !J.passRows) {
    const uint32_t a = J.flatBase >> 24;
    const bool passes =
        J.alphaPass ? J.alphaPass[a] : !w.alphaTest || ((a >= w.alphaLo && a <= w.alphaHi) != w.alphaOutside);
    if (!passes || !w.colour) return;
    if (w.keep == 0) {
      if constexpr (kBlend == SpanBlend::Replace) {
        FillRows(w.dst, J.dstStride, J.rows, n, J.flatBase);
        return;
      } else if constexpr (kBlend == SpanBlend::Over) {
        FillOverRows(w.dst, J.dstStride, J.rows, n, J.flatBase);
        return;
      } else if constexpr (kBlend == SpanBlend::Premultiplied) {
        for (int32_t k = 0; k < n; ++k) J.fragBuf[k] = J.flatBase;
        BlendRows({w.dst, J.dstStride, J.fragBuf, 0, n, J.rows, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, true});
        return;
      }
    }
  }
  if (!J.textured)
    for (int32_t k = 0; k < n; ++k) J.fragBuf[k] = J.flatBase;
  uint32_t* const dst = w.dst;
  const uint8_t* const maskStencil = J.registerTests ? nullptr : w.stencil;
  w.stencil = nullptr;
  // Texels that are the output, untested: written into the target as they are made.
  const uint8_t* const passRows = J.passRows;
  const bool direct = kBlend == SpanBlend::Replace && J.textured && !J.shade && J.registerTests && !stencilRows &&
                      !depthRows && !passRows && !w.alphaTest && w.keep == 0 && w.colour;
  // Untested over rows, whole rows at a time (the tests' buffer of passing fragments below is
  // filled only where there are tests).
  const bool overRows =
      J.registerTests && !stencilRows && !depthRows && !passRows && !w.alphaTest && w.keep == 0 && w.colour;
  const bool overAfterTests = J.registerTests && w.keep == 0 && w.colour;
  const bool prefetch = n <= 64 && J.rows > kAhead;
  // A row's over, made once: only its pointers change from row to row.
  const bool maskedOver = overAfterTests && passRows && !stencilRows && !depthRows && !w.alphaTest;
  OverRows rowOver{dst, 0, J.fragBuf, 0, n, 1, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, kBlend == SpanBlend::Premultiplied};
  // Untested texels under the other blends: each block straight from the texel row (or from the
  // row's shaded fragments, made as the per-row path makes them), the write's checks and tests
  // left out (the row's last few pixels still take the write).
  if constexpr (kBlend != SpanBlend::Replace && kBlend != SpanBlend::Over && kBlend != SpanBlend::Premultiplied &&
                kBlend != SpanBlend::General) {
    if (overRows && J.textured && ((!J.bilinear && J.contiguous) || J.shade)) {
      const int32_t full = n & ~7;
      for (int32_t r = 0; r < J.rows; ++r) {
        if (prefetch && r + kAhead < J.rows) PrefetchRow(dst + (r + kAhead) * J.dstStride, size_t(n) * 4);
        uint32_t* const out = dst + r * J.dstStride;
        const uint32_t* in = J.texBuf;
        if (J.bilinear)
          BilinearRowAny({J.texBuf, J.lo[r], J.hi[r], J.xa, J.xb, J.wx, J.wy[r], n, J.runs});
        else if (J.contiguous)
          in = J.lo[r] + J.xa[0];
        else
          GatherRow(J.texBuf, J.lo[r], J.xa, n, J.near);
        if (J.shade) {
          ShadeRowAny({J.fragBuf, nullptr, J.flatBase, in, n, J.mode, J.tint, J.tintAmount});
          in = J.fragBuf;
        }
        for (int32_t i = 0; i < full; i += 8) {
          U8x16 lo, hi;
          std::memcpy(&lo, in + i, 16);
          std::memcpy(&hi, in + i + 4, 16);
          if (Untouched<kBlend>(lo) && Untouched<kBlend>(hi)) continue;
          U32x8 sw, dw;
          std::memcpy(&sw, in + i, 32);
          std::memcpy(&dw, out + i, 32);
          dw = BlendPairs<kBlend>(sw, dw);
          std::memcpy(out + i, &dw, 32);
        }
        if (full < n) {
          w.dst = out + full;
          w.src = in + full;
          w.n = n - full;
          WriteRowT<kBlend>(w);
        }
      }
      return;
    }
  }
  // Tested over rows (the alpha interval, a stencil test without writes, the depth test and its
  // write) by the over's kernel, the tests in its registers: the whole job in one call when its
  // texels are the fragments, point-sampled (through the job's tables unless the rows are evenly
  // spaced and contiguous), else a row at a time.
  constexpr bool kOver = kBlend == SpanBlend::Over || kBlend == SpanBlend::Premultiplied;
  const bool testedOver = kWide && kOver && J.registerTests && w.keep == 0 && w.colour && !passRows &&
                          !w.stencilWrites && (depthRows || stencilRows || w.alphaTest);
  OverRows tested{dst, J.dstStride, J.fragBuf, 0, n, 1, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, kBlend == SpanBlend::Premultiplied};
  if (testedOver) {
    tested.alphaTest = w.alphaTest;
    tested.alphaOutside = w.alphaOutside;
    tested.alphaLo = w.alphaLo;
    tested.alphaHi = w.alphaHi;
    if (stencilRows) {
      // Compare(f, ref, v): v greater than ref is ref < v.
      const Outcomes o = OutcomesOf(w.stencilComp);
      tested.stencil = stencilRows;
      tested.stencilStride = J.stencilStride;
      tested.readMask = w.readMask;
      tested.readRef = w.readRef;
      tested.passGreater = o.less;
      tested.passEqual = o.equal;
      tested.passLess = o.greater;
    }
    if (depthRows) {
      const Outcomes o = OutcomesOf(w.ztest);
      tested.depth = depthRows;
      tested.depthStride = J.dstStride;
      tested.fz = w.fz;
      tested.zLess = o.less;
      tested.zEqual = o.equal;
      tested.zGreater = o.greater;
      tested.zUnordered = o.unordered;
      tested.zwrite = w.zwrite;
    }
    if constexpr (kOver && kWide) {
      ptrdiff_t step = 0;
      if (J.textured && !J.bilinear && !J.shade) {
        if (J.contiguous && EvenRows(J.lo, J.rows, step)) {
          tested.src = J.lo[0] + J.xa[0];
          tested.srcStride = step;
        } else {
          tested.srcRows = J.lo;
          tested.srcColumn = J.xa[0];
          if (!J.contiguous) {
            tested.columns = J.xa;
            tested.near = J.near;
          }
        }
        tested.rows = J.rows;
        OverRowsAvx2<false, kBlend == SpanBlend::Premultiplied>(tested);
        return;
      }
    }
  }
  // Untested over rows of point-sampled texels that are not one to one (a scaled copy): the whole
  // job in one call, each block gathered straight into the blend.
  if constexpr (kOver && kWide) {
    if (overRows && J.textured && !J.bilinear && !J.shade && !J.contiguous) {
      OverRows gathered{dst, J.dstStride, nullptr, 0, n, J.rows, 0xFFFFFFFFu, 0, 0xFFFFFFFFu,
                        kBlend == SpanBlend::Premultiplied};
      gathered.srcRows = J.lo;
      gathered.columns = J.xa;
      gathered.near = J.near;
      OverRowsAvx2<false, kBlend == SpanBlend::Premultiplied>(gathered);
      return;
    }
  }
  if constexpr (kOver && kWide) {
    if (overRows && J.textured && J.bilinear && !J.shade) {
      BilinearOverRowsAvx2<kBlend == SpanBlend::Premultiplied>(J);
      return;
    }
  }
  for (int32_t r = 0; r < J.rows; ++r) {
    if (prefetch && r + kAhead < J.rows) {
      const ptrdiff_t at = (r + kAhead) * J.dstStride;
      PrefetchRow(dst + at, size_t(n) * 4);
      if (depthRows) PrefetchRow(depthRows + at, size_t(n) * 4);
      if (stencilRows) PrefetchRow(stencilRows + (r + kAhead) * J.stencilStride, size_t(n));
      // The texels a point-sampled row reads lie between its first and last columns'.
      if (J.textured && !J.bilinear) {
        const int32_t a = J.xa[0], b = J.contiguous ? a + n - 1 : J.xa[n - 1];
        PrefetchRow<false>(J.lo[r + kAhead] + std::min(a, b), size_t(std::abs(b - a) + 1) * 4);
      }
    }
    const uint32_t* frags = J.fragBuf;
    if (direct) {
      uint32_t* out = dst + r * J.dstStride;
      if (J.bilinear)
        BilinearRowAny({out, J.lo[r], J.hi[r], J.xa, J.xb, J.wx, J.wy[r], n, J.runs});
      else if (J.contiguous)
        CopyRow(out, J.lo[r] + J.xa[0], n);
      else
        GatherRow(out, J.lo[r], J.xa, n, J.near);
      continue;
    }
    if (J.textured) {
      const uint32_t* texels = J.texBuf;
      if (J.bilinear) {
        BilinearRowAny({J.texBuf, J.lo[r], J.hi[r], J.xa, J.xb, J.wx, J.wy[r], n, J.runs});
      } else if (J.contiguous) {
        texels = J.lo[r] + J.xa[0];
      } else {
        const uint32_t* row = J.lo[r];
        GatherRow(J.texBuf, row, J.xa, n, J.near);
      }
      if (J.shade)
        ShadeRowAny({J.fragBuf, nullptr, J.flatBase, texels, n, J.mode, J.tint, J.tintAmount});
      else
        frags = texels;
    }
    w.dst = dst + r * J.dstStride;
    w.src = frags;
    if (passRows) w.mask = passRows + r * J.passStride;
    if constexpr (kBlend == SpanBlend::Over || kBlend == SpanBlend::Premultiplied) {
      constexpr bool kPre = kBlend == SpanBlend::Premultiplied;
      if constexpr (kWide) {
        if (testedOver) {
          tested.dst = w.dst;
          tested.src = frags;
          if (stencilRows) tested.stencil = stencilRows + r * J.stencilStride;
          if (depthRows) tested.depth = depthRows + r * J.dstStride;
          OverRowsAvx2<false, kPre>(tested);
          continue;
        }
      }
      if (overRows || (kWide && maskedOver)) {
        rowOver.dst = w.dst;
        rowOver.src = frags;
        rowOver.mask = overRows ? nullptr : w.mask;
        if constexpr (kWide)
          OverRowsAvx2<false, kPre>(rowOver);
        else
          BlendRows(rowOver);
        continue;
      }
    }
    if (J.registerTests) {
      if (stencilRows) w.stencil = stencilRows + r * J.stencilStride;
      if (depthRows) w.depth = depthRows + r * J.dstStride;
      if constexpr (kBlend == SpanBlend::Over || kBlend == SpanBlend::Premultiplied) {
        if (overAfterTests) {
          // The tests first, then the whole-row blend of what passed (into a buffer the
          // fragments are not in).
          w.passed = frags == J.fragBuf ? J.texBuf : J.fragBuf;
          WriteRowT<kBlend>(w);
          OverRows o{w.dst, 0, w.passed, 0, n, 1, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, kBlend == SpanBlend::Premultiplied};
          BlendRows(o);
          continue;
        }
      }
      WriteRowT<kBlend>(w);
      continue;
    }
    if (J.alphaPass || maskStencil) {
      uint8_t* m = J.maskBuf;
      if (J.alphaPass)
        for (int32_t k = 0; k < n; ++k) m[k] = J.alphaPass[frags[k] >> 24];
      else
        for (int32_t k = 0; k < n; ++k) m[k] = 1;
      if (maskStencil) StencilMask(m, maskStencil + r * J.stencilStride, n, w.stencilComp, w.readRef, w.readMask);
      if (passRows)
        for (int32_t k = 0; k < n; ++k) m[k] &= passRows[r * J.passStride + k];
      uint8_t any = 0;
      for (int32_t k = 0; k < n; ++k) any |= m[k];
      if (!any) continue;
      w.mask = m;
    }
    WriteRowT<kBlend>(w);
  }
}

template <bool kWide>
VMF_VEC_INLINE void RunRowsAny(const RowsJob& J) {
  switch (J.write.blend) {
    case SpanBlend::Replace:
      RunRowsT<SpanBlend::Replace, kWide>(J);
      return;
    case SpanBlend::Over:
      RunRowsT<SpanBlend::Over, kWide>(J);
      return;
    case SpanBlend::Premultiplied:
      RunRowsT<SpanBlend::Premultiplied, kWide>(J);
      return;
    case SpanBlend::Add:
      RunRowsT<SpanBlend::Add, kWide>(J);
      return;
    case SpanBlend::AddSrcAlpha:
      RunRowsT<SpanBlend::AddSrcAlpha, kWide>(J);
      return;
    case SpanBlend::Multiply:
      RunRowsT<SpanBlend::Multiply, kWide>(J);
      return;
    case SpanBlend::Scale:
      RunRowsT<SpanBlend::Scale, kWide>(J);
      return;
    case SpanBlend::Erase:
      RunRowsT<SpanBlend::Erase, kWide>(J);
      return;
    case SpanBlend::MultiplyOver:
      RunRowsT<SpanBlend::MultiplyOver, kWide>(J);
      return;
    case SpanBlend::MultiplyAdd:
      RunRowsT<SpanBlend::MultiplyAdd, kWide>(J);
      return;
    case SpanBlend::General:
      RunRowsT<SpanBlend::General, kWide>(J);
      return;
  }
}

// Whether a job is one colour with nothing left to test, copied or blended straight over with
// every channel open; `draw` is false when the alpha test or an over with nothing leaves the
// target as it is.
VMF_VEC_INLINE bool FlatUntested(const RowsJob& J, bool& draw) {
  const RowWrite& w = J.write;
  if (J.textured || w.stencil || w.depth || J.passRows || w.keep != 0 || !w.colour ||
      (w.blend != SpanBlend::Replace && w.blend != SpanBlend::Over))
    return false;
  const uint32_t a = J.flatBase >> 24;
  draw = (J.alphaPass ? J.alphaPass[a] : !w.alphaTest || ((a >= w.alphaLo && a <= w.alphaHi) != w.alphaOutside)) &&
         !(w.blend == SpanBlend::Over && a == 0);
  return true;
}

// Whether a job is one colour that covers what it meets (a copy, or an opaque over), every
// channel open, with nothing left to test but the plane's pass mask; `draw` is false when the
// alpha test fails.
VMF_VEC_INLINE bool FlatOpaqueMasked(const RowsJob& J, bool& draw) {
  const RowWrite& w = J.write;
  const uint32_t a = J.flatBase >> 24;
  if (J.textured || !J.passRows || !J.registerTests || w.stencil || w.depth || w.keep != 0 || !w.colour ||
      !(w.blend == SpanBlend::Replace || (w.blend == SpanBlend::Over && a == 255)))
    return false;
  draw = J.alphaPass ? J.alphaPass[a] : !w.alphaTest || ((a >= w.alphaLo && a <= w.alphaHi) != w.alphaOutside);
  return true;
}

// A job of texels read one to one from evenly spaced rows, untested but for the plane's mask of
// an over: the whole job in one pass, a copy or an over with the mask in the blend's registers
// (with AVX2); false for any other job.
VMF_VEC_INLINE bool OneToOneRows(const RowsJob& J) {
  ptrdiff_t step = 0;
  if (!OneToOneTakes(J) || !EvenRows(J.lo, J.rows, step)) return false;
  OneToOneRun(J, J.lo[0] + J.xa[0], step);
  return true;
}

}  // namespace engine::raster_detail
