// The row kernels built for AVX2: over rows eight pixels a turn with their tests in registers,
// bilinear rows, flat rectangles, and the jobs' loops. The arithmetic is the baseline's.
#include "engine/gfx/raster_row_kernels.h"

namespace engine::raster_detail {

namespace {

// The same eight at a time on processors with AVX2; the arithmetic, and so every pixel, is the
// same. The lanes unpack and pack within their own halves, so pixels keep their places. A row's
// last few pixels go through masked loads and stores (masked-off lanes have no alpha).
struct Avx2Consts {
  __m256i zero, c128, c255, c257, alphaBits, keep, add, mod;
  // Tested rows: the stencil comparison's operands and results, the alpha interval, the depth
  // test's depth and results.
  __m256i readMask, readRef, greater, equal, less, alphaLo, alphaHi, outside;
  __m256i zLess, zEqual, zGreater, zUnordered;
  __m256 fz;
  // The stencil comparison a byte a lane (StencilPassBytes): the read mask, the reference as it
  // is and with its top bit flipped (unsigned order by signed compares), and the results.
  __m128i readMask8, readRef8, readRefFlipped8, greater8, equal8, less8;
  bool stencil, cut, alpha, depth, zwrite, zLEqual;
};

// The tests of a tested block as constants of its kernel (`fixed`), so that the common shapes'
// blocks have no choices in them; otherwise they are read from Avx2Consts. `above`: the alpha
// test passes alphas from alphaLo up (the interval reaches 255, nothing outside it passes).
struct Shape {
  bool fixed = false, stencil = false, alpha = false, depth = false, zwrite = false, zLEqual = false, cut = false,
       above = false;
};

// Fewer than eight bytes as the low bytes of a word, in registers: bytes copied into a word in
// memory and read back as one would wait for the stores.
__attribute__((always_inline)) inline int64_t LoadFewBytes(const uint8_t* p, int32_t count) {
  uint64_t out = 0;
  int shift = 0;
  if (count & 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    out = v;
    p += 4;
    shift = 32;
  }
  if (count & 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    out |= uint64_t(v) << shift;
    p += 2;
    shift += 16;
  }
  if (count & 1) out |= uint64_t(*p) << shift;
  return int64_t(out);
}

// Lanes of the block that pass the tests, within `mask`: the stencil bytes at `stp` (`count` of
// them), the alpha interval, then the depths at `zp`, which take the fragments' depth where all
// pass.
template <bool kPartial, Shape kS = Shape{}>
__attribute__((target("avx2"), always_inline)) inline __m256i TestedLanesAvx2(const Avx2Consts& k, __m256i s,
                                                                              const uint8_t* stp, float* zp,
                                                                              int32_t count, __m256i mask) {
  const bool stencil = kS.fixed ? kS.stencil : k.stencil, alpha = kS.fixed ? kS.alpha : k.alpha;
  const bool depth = kS.fixed ? kS.depth : k.depth, zwrite = kS.fixed ? kS.zwrite : k.zwrite;
  const bool zLEqual = kS.fixed ? kS.zLEqual : k.zLEqual;
  __m256i ok = mask;
  if (stencil) {
    int64_t bytes = 0;
    if (kPartial)
      bytes = LoadFewBytes(stp, count);
    else
      std::memcpy(&bytes, stp, 8);
    const __m256i v = _mm256_and_si256(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(bytes)), k.readMask);
    const __m256i pass = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi32(v, k.readRef), k.greater),
                                                         _mm256_and_si256(_mm256_cmpeq_epi32(v, k.readRef), k.equal)),
                                         _mm256_and_si256(_mm256_cmpgt_epi32(k.readRef, v), k.less));
    ok = _mm256_and_si256(ok, pass);
  }
  if (alpha && kS.above) {
    // alphaLo - 1 in k.alphaLo.
    ok = _mm256_and_si256(ok, _mm256_cmpgt_epi32(_mm256_srli_epi32(s, 24), k.alphaLo));
  } else if (alpha) {
    const __m256i a = _mm256_srli_epi32(s, 24);
    const __m256i out = _mm256_or_si256(_mm256_cmpgt_epi32(k.alphaLo, a), _mm256_cmpgt_epi32(a, k.alphaHi));
    ok = _mm256_and_si256(ok, _mm256_xor_si256(_mm256_xor_si256(out, k.outside), _mm256_set1_epi32(-1)));
  }
  if (depth) {
    if (_mm256_testz_si256(ok, ok)) return ok;
    const __m256 z = kPartial ? _mm256_maskload_ps(zp, mask) : _mm256_loadu_ps(zp);
    __m256i pass;
    if (zLEqual) {
      pass = _mm256_castps_si256(_mm256_cmp_ps(k.fz, z, _CMP_LE_OQ));
    } else {
      const __m256i lt = _mm256_castps_si256(_mm256_cmp_ps(k.fz, z, _CMP_LT_OQ));
      const __m256i eq = _mm256_castps_si256(_mm256_cmp_ps(k.fz, z, _CMP_EQ_OQ));
      const __m256i gt = _mm256_castps_si256(_mm256_cmp_ps(k.fz, z, _CMP_GT_OQ));
      const __m256i un = _mm256_castps_si256(_mm256_cmp_ps(k.fz, z, _CMP_UNORD_Q));
      pass = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(lt, k.zLess), _mm256_and_si256(eq, k.zEqual)),
                             _mm256_or_si256(_mm256_and_si256(gt, k.zGreater), _mm256_and_si256(un, k.zUnordered)));
    }
    ok = _mm256_and_si256(ok, pass);
    if (zwrite) {
      if (kPartial)
        _mm256_maskstore_ps(zp, ok, k.fz);
      else
        _mm256_storeu_ps(zp, _mm256_blendv_ps(z, k.fz, _mm256_castsi256_ps(ok)));
    }
  }
  return ok;
}

// How a block is tested: not at all, by the stencil and alpha tests, or by a row of mask bytes
// alone (at `stp`).
enum class BlockTest { None, Tested, Masked };

template <bool kMod, bool kPartial, bool kPre, BlockTest kTest = BlockTest::None, Shape kS = Shape{}>
__attribute__((target("avx2"), always_inline)) inline void OverBlockAvx2(const Avx2Consts& k, uint32_t* dp,
                                                                         const uint32_t* sp, __m256i mask,
                                                                         bool opaqueKept, const uint8_t* stp = nullptr,
                                                                         int32_t count = 8, float* zp = nullptr,
                                                                         const __m256i* given = nullptr) {
  if constexpr (kTest == BlockTest::Masked) {
    // A block the mask shuts everywhere is not read; one it opens everywhere needs no lanes.
    int64_t bytes = 0;
    if (kPartial)
      bytes = LoadFewBytes(stp, count);
    else
      std::memcpy(&bytes, stp, 8);
    if (bytes == 0) return;
    if (bytes != -1)
      mask = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(bytes)), k.zero), mask);
  }
  __m256i s = given      ? *given
              : kPartial ? _mm256_maskload_epi32(reinterpret_cast<const int*>(sp), mask)
                         : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp));
  if (!kS.fixed) s = _mm256_or_si256(_mm256_and_si256(s, k.keep), k.add);
  if constexpr (kTest == BlockTest::Masked) {
    s = _mm256_and_si256(s, mask);  // shut lanes go over with nothing, which leaves them as they are
  } else if constexpr (kTest == BlockTest::Tested) {
    const __m256i ok = TestedLanesAvx2<kPartial, kS>(k, s, stp, zp, count, mask);
    if (_mm256_testz_si256(ok, ok)) return;
    if (kS.fixed ? kS.cut : k.cut) {
      // No blend and no modulation (FlatRows sees to it): passing lanes are stored as they
      // come. A whole block is stored plainly, its failing lanes read back first; masked stores
      // are slow on some processors, so only a row's last pixels take one.
      if constexpr (kPartial) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dp), ok, s);
      } else if (_mm256_movemask_epi8(ok) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), s);
      } else {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), _mm256_blendv_epi8(d, s, ok));
      }
      return;
    }
    if (!kMod && !kPre) {
      // Lanes that are kept or covered whole (a cut-out): a blend of the two, no arithmetic, and
      // no choice between whole and partial cover, which a cut-out's edges would mispredict (a
      // row's last pixels: the covered ones stored alone).
      const __m256i sa = _mm256_and_si256(s, k.alphaBits);
      const __m256i covered = _mm256_and_si256(ok, _mm256_cmpeq_epi32(sa, k.alphaBits));
      const __m256i kept = _mm256_or_si256(_mm256_cmpeq_epi32(ok, k.zero), _mm256_cmpeq_epi32(sa, k.zero));
      if (_mm256_movemask_epi8(_mm256_or_si256(covered, kept)) == -1) {
        if constexpr (kPartial) {
          _mm256_maskstore_epi32(reinterpret_cast<int*>(dp), covered, s);
        } else {
          const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), _mm256_blendv_epi8(d, s, covered));
        }
        return;
      }
    }
    s = _mm256_and_si256(s, ok);  // failing lanes go over with nothing, which leaves them as they are
  }
  const __m256i sa = _mm256_and_si256(s, k.alphaBits);
  if (kPre ? _mm256_testz_si256(s, s) : _mm256_testz_si256(sa, sa)) return;
  const bool opaque = opaqueKept && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, k.alphaBits)) == -1;
  __m256i slo = _mm256_unpacklo_epi8(s, k.zero), shi = _mm256_unpackhi_epi8(s, k.zero);
  if (kMod) {
    slo = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(slo, k.mod), k.c128), k.c257);
    shi = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(shi, k.mod), k.c128), k.c257);
  }
  __m256i out;
  if (opaque) {
    out = kMod ? _mm256_packus_epi16(slo, shi) : s;
  } else {
    const __m256i d = kPartial ? _mm256_maskload_epi32(reinterpret_cast<const int*>(dp), mask)
                               : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
    const __m256i alo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xFF), 0xFF);
    const __m256i ahi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xFF), 0xFF);
    const __m256i dlo = _mm256_unpacklo_epi8(d, k.zero), dhi = _mm256_unpackhi_epi8(d, k.zero);
    if (kPre) {
      const __m256i rlo = _mm256_mullo_epi16(dlo, _mm256_sub_epi16(k.c255, alo));
      const __m256i rhi = _mm256_mullo_epi16(dhi, _mm256_sub_epi16(k.c255, ahi));
      out = _mm256_packus_epi16(_mm256_add_epi16(slo, _mm256_mulhi_epu16(_mm256_add_epi16(rlo, k.c128), k.c257)),
                                _mm256_add_epi16(shi, _mm256_mulhi_epu16(_mm256_add_epi16(rhi, k.c128), k.c257)));
    } else {
      const __m256i rlo =
          _mm256_add_epi16(_mm256_mullo_epi16(slo, alo), _mm256_mullo_epi16(dlo, _mm256_sub_epi16(k.c255, alo)));
      const __m256i rhi =
          _mm256_add_epi16(_mm256_mullo_epi16(shi, ahi), _mm256_mullo_epi16(dhi, _mm256_sub_epi16(k.c255, ahi)));
      out = _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(rlo, k.c128), k.c257),
                                _mm256_mulhi_epu16(_mm256_add_epi16(rhi, k.c128), k.c257));
    }
  }
  if (kPartial)
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dp), mask, out);
  else
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), out);
}

// Rows of gathered texels (the columns GatherRow reads, with `near`), eight at a time straight
// into the blend: a scaled copy or a tested one without the row of texels between.
template <bool kMod, bool kPre, BlockTest kTest>
__attribute__((target("avx2"), always_inline)) inline void GatheredRowsAvx2(const Avx2Consts& k, const OverRows& r,
                                                                            bool opaqueKept) {
  const int32_t n = r.n, rows = r.rows, full = n & ~7, tail = n & 7;
  const ptrdiff_t dstStride = r.dstStride;
  uint32_t* dst = r.dst;
  const __m256i all = _mm256_set1_epi32(-1);
  const __m256i tailMask = _mm256_cmpgt_epi32(_mm256_set1_epi32(tail), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const bool ahead = n <= 64 && rows > kAhead;
  const uint8_t* st = kTest == BlockTest::Tested ? r.stencil : nullptr;
  const ptrdiff_t stStride = r.stencilStride;
  float* zp = kTest == BlockTest::Tested ? r.depth : nullptr;
  const ptrdiff_t zStride = r.depthStride;
  const int32_t* const xs = r.columns;
  const int32_t* const near = r.near;
  const int32_t lo = std::min(xs[0], xs[n - 1]), span = std::abs(xs[n - 1] - xs[0]) + 1;
  for (int32_t row = 0; row < rows; ++row, dst += dstStride, st += st ? stStride : 0, zp += zp ? zStride : 0) {
    if (ahead && row + kAhead < rows) {
      PrefetchRow(dst + kAhead * dstStride, size_t(n) * 4);
      PrefetchRow<false>(r.srcRows[row + kAhead] + lo, size_t(span) * 4);
      if (zp) PrefetchRow(zp + kAhead * zStride, size_t(n) * 4);
    }
    const uint32_t* const texels = r.srcRows[row];
    for (int32_t i = 0; i < full; i += 8) {
      const int32_t base = near ? near[i / 8] : -1;
      __m256i s;
      if (base >= 0) {
        const __m256i at =
            _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs + i)), _mm256_set1_epi32(base));
        s = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + base)), at);
      } else {
        s = _mm256_setr_epi32(int32_t(texels[xs[i]]), int32_t(texels[xs[i + 1]]), int32_t(texels[xs[i + 2]]),
                              int32_t(texels[xs[i + 3]]), int32_t(texels[xs[i + 4]]), int32_t(texels[xs[i + 5]]),
                              int32_t(texels[xs[i + 6]]), int32_t(texels[xs[i + 7]]));
      }
      OverBlockAvx2<kMod, false, kPre, kTest>(k, dst + i, nullptr, all, opaqueKept, st ? st + i : nullptr, 8,
                                              zp ? zp + i : nullptr, &s);
    }
    if (tail) {
      alignas(32) uint32_t few[8] = {};
      for (int32_t q = 0; q < tail; ++q) few[q] = texels[xs[full + q]];
      const __m256i s = _mm256_load_si256(reinterpret_cast<const __m256i*>(few));
      OverBlockAvx2<kMod, true, kPre, kTest>(k, dst + full, nullptr, tailMask, opaqueKept, st ? st + full : nullptr,
                                             tail, zp ? zp + full : nullptr, &s);
    }
  }
}

// The stencil test of eight bytes at once: 0xFF where a byte passes.
__attribute__((target("avx2"), always_inline)) inline int64_t StencilPassBytes(const Avx2Consts& k, int64_t bytes) {
  const __m128i v = _mm_and_si128(_mm_cvtsi64_si128(bytes), k.readMask8);
  const __m128i flipped = _mm_xor_si128(v, _mm_set1_epi8(int8_t(0x80)));
  const __m128i gt = _mm_and_si128(_mm_cmpgt_epi8(flipped, k.readRefFlipped8), k.greater8);
  const __m128i lt = _mm_and_si128(_mm_cmpgt_epi8(k.readRefFlipped8, flipped), k.less8);
  const __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(v, k.readRef8), k.equal8);
  return _mm_cvtsi128_si64(_mm_or_si128(_mm_or_si128(gt, lt), eq));
}

// Rows tested by the stencil alone: each block's bytes become a pass mask first, so a block that
// fails everywhere reads no texels and one that passes everywhere blends as an untested one. The
// stencil rows a few ahead are asked for with the target's.
template <bool kMod, bool kPre>
__attribute__((target("avx2"), always_inline)) inline void StencilRowsAvx2(const Avx2Consts& k, const OverRows& r,
                                                                           bool opaqueKept) {
  const int32_t n = r.n, rows = r.rows, full = n & ~7, tail = n & 7;
  const ptrdiff_t dstStride = r.dstStride, srcStride = r.srcStride, stStride = r.stencilStride;
  uint32_t* dst = r.dst;
  const uint32_t* src = r.src;
  const uint8_t* st = r.stencil;
  const __m256i all = _mm256_set1_epi32(-1);
  const __m256i tailMask = _mm256_cmpgt_epi32(_mm256_set1_epi32(tail), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const int64_t tailBytes = int64_t((uint64_t(1) << (8 * tail)) - 1);
  const bool ahead = n <= 64 && rows > kAhead;
  const uint32_t* const* const srcRows = r.srcRows;
  const int32_t srcColumn = r.srcColumn;
  for (int32_t row = 0; row < rows; ++row, dst += dstStride, src += srcStride, st += stStride) {
    if (srcRows) src = srcRows[row] + srcColumn;
    if (ahead && row + kAhead < rows) {
      PrefetchRow(dst + kAhead * dstStride, size_t(n) * 4);
      PrefetchRow<false>(srcRows ? srcRows[row + kAhead] + srcColumn : src + kAhead * srcStride, size_t(n) * 4);
      PrefetchRow<false>(st + kAhead * stStride, size_t(n));
    }
    for (int32_t i = 0; i < full; i += 8) {
      int64_t bytes;
      std::memcpy(&bytes, st + i, 8);
      const int64_t pass = StencilPassBytes(k, bytes);
      if (pass == 0) continue;
      if (pass == -1)
        OverBlockAvx2<kMod, false, kPre>(k, dst + i, src + i, all, opaqueKept);
      else
        OverBlockAvx2<kMod, false, kPre, BlockTest::Masked>(k, dst + i, src + i, all, opaqueKept,
                                                            reinterpret_cast<const uint8_t*>(&pass));
    }
    if (tail) {
      const int64_t pass = StencilPassBytes(k, LoadFewBytes(st + full, tail)) & tailBytes;
      if (pass != 0)
        OverBlockAvx2<kMod, true, kPre, BlockTest::Masked>(k, dst + full, src + full, tailMask, opaqueKept,
                                                           reinterpret_cast<const uint8_t*>(&pass), tail);
    }
  }
}

// Tested rows read straight from their texel rows (src, srcStride, or through srcRows).
template <bool kMod, bool kPre, Shape kS = Shape{}>
__attribute__((target("avx2"), always_inline)) inline void TestedRowsAvx2(const Avx2Consts& k, const OverRows& r,
                                                                          bool opaqueKept) {
  const int32_t n = r.n, rows = r.rows, full = n & ~7, tail = n & 7;
  const ptrdiff_t dstStride = r.dstStride, srcStride = r.srcStride;
  uint32_t* dst = r.dst;
  const uint32_t* src = r.src;
  const __m256i all = _mm256_set1_epi32(-1);
  const __m256i tailMask = _mm256_cmpgt_epi32(_mm256_set1_epi32(tail), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const bool ahead = n <= 64 && rows > kAhead;
  const uint8_t* st = kS.fixed && !kS.stencil ? nullptr : r.stencil;
  const ptrdiff_t stStride = r.stencilStride;
  float* zp = kS.fixed && !kS.depth ? nullptr : r.depth;
  const ptrdiff_t zStride = r.depthStride;
  const uint32_t* const* const srcRows = r.srcRows;
  const int32_t srcColumn = r.srcColumn;
  for (int32_t row = 0; row < rows;
       ++row, dst += dstStride, src += srcStride, st += st ? stStride : 0, zp += zp ? zStride : 0) {
    if (srcRows) src = srcRows[row] + srcColumn;
    if (ahead && row + kAhead < rows) {
      PrefetchRow(dst + kAhead * dstStride, size_t(n) * 4);
      PrefetchRow<false>(srcRows ? srcRows[row + kAhead] + srcColumn : src + kAhead * srcStride, size_t(n) * 4);
      if (zp) PrefetchRow(zp + kAhead * zStride, size_t(n) * 4);
    }
    for (int32_t i = 0; i < full; i += 8)
      OverBlockAvx2<kMod, false, kPre, BlockTest::Tested, kS>(k, dst + i, src + i, all, opaqueKept,
                                                              st ? st + i : nullptr, 8, zp ? zp + i : nullptr);
    if (tail)
      OverBlockAvx2<kMod, true, kPre, BlockTest::Tested, kS>(k, dst + full, src + full, tailMask, opaqueKept,
                                                             st ? st + full : nullptr, tail, zp ? zp + full : nullptr);
  }
}

}  // namespace

template <bool kMod, bool kPre>
__attribute__((target("avx2"))) void OverRowsAvx2(const OverRows& r) {
  Avx2Consts k;
  k.zero = _mm256_setzero_si256();
  k.c128 = _mm256_set1_epi16(128);
  k.c255 = _mm256_set1_epi16(255);
  k.c257 = _mm256_set1_epi16(257);
  k.alphaBits = _mm256_set1_epi32(int32_t(0xFF000000u));
  k.keep = _mm256_set1_epi32(int32_t(r.keep));
  k.add = _mm256_set1_epi32(int32_t(r.add));
  k.mod = _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(r.mod)), k.zero);
  const bool opaqueKept = !kMod || (r.mod >> 24) == 255;
  // Locals, so the stores through the rows cannot be taken to change them.
  const int32_t n = r.n, rows = r.rows, full = n & ~7, tail = n & 7;
  const ptrdiff_t dstStride = r.dstStride, srcStride = r.srcStride;
  uint32_t* dst = r.dst;
  const uint32_t* src = r.src;
  const __m256i all = _mm256_set1_epi32(-1);
  const __m256i tailMask = _mm256_cmpgt_epi32(_mm256_set1_epi32(tail), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const bool ahead = n <= 64 && rows > kAhead;
  if (r.mask && !r.stencil && !r.cut && !r.alphaTest && !r.depth) {
    const uint8_t* mk = r.mask;
    const ptrdiff_t mkStride = r.maskStride;
    for (int32_t row = 0; row < rows; ++row, dst += dstStride, src += srcStride, mk += mkStride) {
      if (ahead && row + kAhead < rows) PrefetchRow(dst + kAhead * dstStride, size_t(n) * 4);
      for (int32_t i = 0; i < full; i += 8)
        OverBlockAvx2<kMod, false, kPre, BlockTest::Masked>(k, dst + i, src + i, all, opaqueKept, mk + i);
      if (tail)
        OverBlockAvx2<kMod, true, kPre, BlockTest::Masked>(k, dst + full, src + full, tailMask, opaqueKept, mk + full,
                                                           tail);
    }
    return;
  }
  if (r.Tested()) {
    k.stencil = r.stencil != nullptr;
    k.cut = r.cut;
    k.alpha = r.cut || r.alphaTest;
    k.depth = r.depth != nullptr;
    k.zwrite = r.zwrite;
    k.fz = _mm256_set1_ps(r.fz);
    k.zLess = _mm256_set1_epi32(r.zLess ? -1 : 0);
    k.zEqual = _mm256_set1_epi32(r.zEqual ? -1 : 0);
    k.zGreater = _mm256_set1_epi32(r.zGreater ? -1 : 0);
    k.zUnordered = _mm256_set1_epi32(r.zUnordered ? -1 : 0);
    k.zLEqual = r.zLess && r.zEqual && !r.zGreater && !r.zUnordered;
    k.readMask = _mm256_set1_epi32(r.readMask);
    k.readRef = _mm256_set1_epi32(r.readRef);
    k.greater = _mm256_set1_epi32(r.passGreater ? -1 : 0);
    k.equal = _mm256_set1_epi32(r.passEqual ? -1 : 0);
    k.less = _mm256_set1_epi32(r.passLess ? -1 : 0);
    k.alphaLo = _mm256_set1_epi32(r.alphaLo);
    k.alphaHi = _mm256_set1_epi32(r.alphaHi);
    k.outside = _mm256_set1_epi32(r.alphaOutside ? -1 : 0);
    if (r.columns) {
      GatheredRowsAvx2<kMod, kPre, BlockTest::Tested>(k, r, opaqueKept);
      return;
    }
    if (r.stencil && !r.cut && !r.alphaTest && !r.depth && !r.mask) {
      k.readMask8 = _mm_set1_epi8(int8_t(r.readMask));
      k.readRef8 = _mm_set1_epi8(int8_t(r.readRef));
      k.readRefFlipped8 = _mm_set1_epi8(int8_t(r.readRef ^ 0x80));
      k.greater8 = _mm_set1_epi8(r.passGreater ? -1 : 0);
      k.equal8 = _mm_set1_epi8(r.passEqual ? -1 : 0);
      k.less8 = _mm_set1_epi8(r.passLess ? -1 : 0);
      StencilRowsAvx2<kMod, kPre>(k, r, opaqueKept);
      return;
    }
    // The game's cut-outs (the alpha test from a threshold up, the depth test and its write) and
    // the plain cut-out (the alpha test alone, stored without a blend) as kernels of their own.
    if (!kMod && !kPre && !r.stencil && r.keep == 0xFFFFFFFFu && r.add == 0 && r.alphaHi == 255 && !r.alphaOutside &&
        r.alphaLo > 0 && k.alpha) {
      k.alphaLo = _mm256_set1_epi32(r.alphaLo - 1);
      if (!r.cut && r.depth && r.zwrite && k.zLEqual) {
        TestedRowsAvx2<false, false, Shape{true, false, true, true, true, true, false, true}>(k, r, opaqueKept);
        return;
      }
      if (r.cut && !r.depth) {
        TestedRowsAvx2<false, false, Shape{true, false, true, false, false, false, true, true}>(k, r, opaqueKept);
        return;
      }
      k.alphaLo = _mm256_set1_epi32(r.alphaLo);
    }
    TestedRowsAvx2<kMod, kPre>(k, r, opaqueKept);
    return;
  }
  if (r.columns) {
    GatheredRowsAvx2<kMod, kPre, BlockTest::None>(k, r, opaqueKept);
    return;
  }
  for (int32_t row = 0; row < rows; ++row, dst += dstStride, src += srcStride) {
    if (ahead && row + kAhead < rows) {
      PrefetchRow(dst + kAhead * dstStride, size_t(n) * 4);
      if (srcStride != 0) PrefetchRow<false>(src + kAhead * srcStride, size_t(n) * 4);
    }
    for (int32_t i = 0; i < full; i += 8) OverBlockAvx2<kMod, false, kPre>(k, dst + i, src + i, all, opaqueKept);
    if (tail) OverBlockAvx2<kMod, true, kPre>(k, dst + full, src + full, tailMask, opaqueKept);
  }
}
template void OverRowsAvx2<false, false>(const OverRows& r);
template void OverRowsAvx2<false, true>(const OverRows& r);
template void OverRowsAvx2<true, false>(const OverRows& r);
template void OverRowsAvx2<true, true>(const OverRows& r);

__attribute__((target("avx2"), noinline)) void CopyRowsWide(uint32_t* out, ptrdiff_t stride, const uint32_t* in,
                                                             ptrdiff_t step, int32_t n, int32_t rows) {
  CopyRowsVec(out, stride, in, step, n, rows);
}

namespace {

// A block where the pass mask's bytes (0xFF or 0) open some lanes: those take `s`, the others
// keep the target's pixel.
__attribute__((target("avx2"), always_inline)) inline void MaskedBlock(uint32_t* dp, __m256i s, int64_t bytes) {
  const __m256i open = _mm256_cvtepi8_epi32(_mm_cvtsi64_si128(bytes));
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), _mm256_blendv_epi8(d, s, open));
}

// Rows under a pass mask: `source(r, i)` gives the eight pixels from column i. Whole blocks the
// mask opens are stored plainly, shut ones left unread; a row's last few pixels go one by one.
template <class Source>
__attribute__((target("avx2"), always_inline)) inline void MaskedRowsAvx2(uint32_t* out, ptrdiff_t stride,
                                                                          const uint8_t* mk, ptrdiff_t mkStride,
                                                                          int32_t n, int32_t rows, Source&& source) {
  const int32_t full = n & ~7;
  const bool ahead = n <= 64 && rows > kAhead;
  for (int32_t r = 0; r < rows; ++r, out += stride, mk += mkStride) {
    if (ahead && r + kAhead < rows) PrefetchRow(out + kAhead * stride, size_t(n) * 4);
    for (int32_t i = 0; i < full; i += 8) {
      int64_t bytes;
      std::memcpy(&bytes, mk + i, 8);
      if (bytes == 0) continue;
      const __m256i s = source(r, i);
      if (bytes == -1)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), s);
      else
        MaskedBlock(out + i, s, bytes);
    }
    for (int32_t i = full; i < n; ++i)
      if (mk[i]) out[i] = source.One(r, i);
  }
}

}  // namespace

__attribute__((target("avx2"), noinline)) void CopyRowsMaskedWide(uint32_t* out, ptrdiff_t stride, const uint32_t* in,
                                                                   ptrdiff_t step, const uint8_t* mask,
                                                                   ptrdiff_t maskStride, int32_t n, int32_t rows) {
  struct {
    const uint32_t* in;
    ptrdiff_t step;
    __attribute__((target("avx2"), always_inline)) __m256i operator()(int32_t r, int32_t i) const {
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + r * step + i));
    }
    uint32_t One(int32_t r, int32_t i) const { return in[r * step + i]; }
  } source{in, step};
  MaskedRowsAvx2(out, stride, mask, maskStride, n, rows, source);
}

__attribute__((target("avx2"), noinline)) void FillRowsMaskedWide(uint32_t* out, ptrdiff_t stride, uint32_t c,
                                                                   const uint8_t* mask, ptrdiff_t maskStride, int32_t n,
                                                                   int32_t rows) {
  struct {
    __m256i v;
    uint32_t c;
    __attribute__((target("avx2"), always_inline)) __m256i operator()(int32_t, int32_t) const { return v; }
    uint32_t One(int32_t, int32_t) const { return c; }
  } source{_mm256_set1_epi32(int32_t(c)), c};
  MaskedRowsAvx2(out, stride, mask, maskStride, n, rows, source);
}

__attribute__((target("avx2"), noinline)) void ShadeRowWide(const RowShade& r) { ShadeRowVec(r); }

namespace {

// Lanes [from, to) of eight.
__attribute__((target("avx2"), always_inline)) inline __m256i LanesBetween(int32_t from, int32_t to) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(from), lane),
                             _mm256_cmpgt_epi32(_mm256_set1_epi32(to), lane));
}

// Sixteen lanes of 0 or -1, in two registers, as sixteen bytes in their order.
__attribute__((target("avx2"), always_inline)) inline __m128i LaneBytes(__m256i a, __m256i b) {
  return _mm_packs_epi16(_mm_packs_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1)),
                         _mm_packs_epi32(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1)));
}

// The depth test of fz against eight stored depths, as the per-fragment test reckons it; its
// operands copied out of Avx2Consts, so that a kernel keeps them in registers across its stores.
struct DepthTest {
  __m256 fz;
  __m256i less, equal, greater, unordered;
  bool lequal;

  __attribute__((target("avx2"), always_inline)) __m256i operator()(__m256 z) const {
    if (lequal) return _mm256_castps_si256(_mm256_cmp_ps(fz, z, _CMP_LE_OQ));
    const __m256i lt = _mm256_castps_si256(_mm256_cmp_ps(fz, z, _CMP_LT_OQ));
    const __m256i eq = _mm256_castps_si256(_mm256_cmp_ps(fz, z, _CMP_EQ_OQ));
    const __m256i gt = _mm256_castps_si256(_mm256_cmp_ps(fz, z, _CMP_GT_OQ));
    const __m256i un = _mm256_castps_si256(_mm256_cmp_ps(fz, z, _CMP_UNORD_Q));
    return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(lt, less), _mm256_and_si256(eq, equal)),
                           _mm256_or_si256(_mm256_and_si256(gt, greater), _mm256_and_si256(un, unordered)));
  }
};

__attribute__((target("avx2"), always_inline)) inline DepthTest DepthTestOf(const Avx2Consts& k) {
  return {k.fz, k.zLess, k.zEqual, k.zGreater, k.zUnordered, k.zLEqual};
}

constexpr Shape kUntested{true};

// What a half's alpha test and its cut-out's check read, in registers: the stores through the
// rows cannot be taken to change them.
struct CutoutConsts {
  __m256i alphaLo, alphaHi, outside, alphaBits;
};

// One half of a tile's row (eight lanes from dp and sp, `valid` of them in the part): the texels'
// alpha test within the depth test's lanes `pass`, then the over of those that pass; the lanes
// that passed both. kTexels, kInside: the eight texels, the eight pixels lie inside their rows,
// so lanes outside the part are read (and pixels written back as they are: masked stores are
// slow on some processors). kAbove: the test passes alphas from alphaLo (at least 1) up.
template <bool kTexels, bool kInside, bool kPre, bool kAbove>
__attribute__((target("avx2"), always_inline)) inline __m256i CutoutHalf(const Avx2Consts& k, CutoutConsts t,
                                                                         uint32_t* dp, const uint32_t* sp,
                                                                         __m256i valid, __m256i pass) {
  const __m256i s = kTexels ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp))
                            : _mm256_maskload_epi32(reinterpret_cast<const int*>(sp), valid);
  const __m256i a = _mm256_srli_epi32(s, 24);
  __m256i ok;
  if (kAbove) {
    ok = _mm256_cmpgt_epi32(a, t.alphaLo);  // alphaLo - 1 in alphaLo
  } else {
    const __m256i out = _mm256_or_si256(_mm256_cmpgt_epi32(t.alphaLo, a), _mm256_cmpgt_epi32(a, t.alphaHi));
    ok = _mm256_xor_si256(out, t.outside);  // outside inverted: -1 passes the inside
  }
  ok = _mm256_and_si256(_mm256_and_si256(ok, pass), valid);
  if (_mm256_testz_si256(ok, ok)) return ok;
  if (!kPre) {
    // Every passing lane covered whole or left as it is (a cut-out's texels): a blend of the two.
    const __m256i sa = _mm256_and_si256(s, t.alphaBits);
    const __m256i opaque = _mm256_cmpeq_epi32(sa, t.alphaBits);
    if (_mm256_testc_si256(kAbove ? opaque : _mm256_or_si256(opaque, _mm256_cmpeq_epi32(sa, _mm256_setzero_si256())),
                           ok)) {
      const __m256i covered = _mm256_and_si256(ok, opaque);
      if (kInside) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), _mm256_blendv_epi8(d, s, covered));
      } else {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dp), covered, s);
      }
      return ok;
    }
  }
  OverBlockAvx2<false, !kInside, kPre, BlockTest::Tested, kUntested>(k, dp, nullptr, ok, true, nullptr, 8, nullptr,
                                                                      &s);
  return ok;
}

// A tile's part of a cut-out, row by row: each row's sixteen lanes from the tile's first column
// (kTexels, kInside: inside the texels' and the target's rows), its depth test against the
// tile's palette (an index row through its pass table) or its values in memory, unless the
// tile's bounds decided it, and the write of the depth where both tests pass.
template <bool kTexels, bool kInside, bool kPre, bool kAbove>
__attribute__((target("avx2"))) void CutoutPartAvx2(const Avx2Consts& k, const CutoutTiles& c,
                                                    const TiledPlane<float>::Part& q) {
  const int32_t off = q.x0 & (TiledPlane<float>::kTile - 1), end = off + (q.x1 - q.x0);
  const int32_t col = q.x0 - off - c.x;  // the rectangle's column of the tile's first
  const __m256i valid0 = LanesBetween(off, end), valid1 = LanesBetween(off - 8, end - 8);
  const bool half0 = off < 8, half1 = end > 8;
  const __m256i all = _mm256_set1_epi32(-1);
  // Locals, so the stores through the rows cannot be taken to change them.
  const ptrdiff_t width = c.width;
  const uint32_t* const* const srcRows = c.srcRows + (q.y0 - c.y);
  const int32_t srcColumn = c.srcColumn + col, rows = q.y1 - q.y0;
  uint32_t* dp = c.dst + (q.y0 - c.y) * width + col;
  uint8_t* idx = q.index;
  float* zp = q.values ? q.values - off : nullptr;
  const bool lookUp = q.decided < 0, write = c.zwrite;
  const __m128i table = _mm_load_si128(reinterpret_cast<const __m128i*>(q.table));
  const __m128i entry = _mm_set1_epi8(char(q.entry));
  const CutoutConsts t{k.alphaLo, k.alphaHi, k.outside, k.alphaBits};
  const DepthTest depthTest = DepthTestOf(k);
  const __m256 fz = k.fz;
  for (int32_t r = 0; r < rows; ++r, dp += width) {
    const uint32_t* sp = srcRows[r] + srcColumn;
    __m256i pass0 = all, pass1 = all;
    __m128i ib = _mm_setzero_si128();
    __m256 z0 = _mm256_setzero_ps(), z1 = z0;
    if (idx) {
      ib = _mm_load_si128(reinterpret_cast<const __m128i*>(idx));
      if (lookUp) {
        const __m128i pb = _mm_shuffle_epi8(table, ib);
        pass0 = _mm256_cvtepi8_epi32(pb);
        pass1 = _mm256_cvtepi8_epi32(_mm_srli_si128(pb, 8));
      }
    } else if (zp) {
      z0 = kInside ? _mm256_loadu_ps(zp) : _mm256_maskload_ps(zp, valid0);
      z1 = kInside ? _mm256_loadu_ps(zp + 8) : _mm256_maskload_ps(zp + 8, valid1);
      if (lookUp) {
        pass0 = depthTest(z0);
        pass1 = depthTest(z1);
      }
    }
    const __m256i ok0 =
        half0 ? CutoutHalf<kTexels, kInside, kPre, kAbove>(k, t, dp, sp, valid0, pass0) : _mm256_setzero_si256();
    const __m256i ok1 =
        half1 ? CutoutHalf<kTexels, kInside, kPre, kAbove>(k, t, dp + 8, sp + 8, valid1, pass1)
              : _mm256_setzero_si256();
    if (write && idx) {
      _mm_store_si128(reinterpret_cast<__m128i*>(idx), _mm_blendv_epi8(ib, entry, LaneBytes(ok0, ok1)));
    } else if (write && zp) {
      if (kInside) {
        _mm256_storeu_ps(zp, _mm256_blendv_ps(z0, fz, _mm256_castsi256_ps(ok0)));
        _mm256_storeu_ps(zp + 8, _mm256_blendv_ps(z1, fz, _mm256_castsi256_ps(ok1)));
      } else {
        _mm256_maskstore_ps(zp, ok0, fz);
        _mm256_maskstore_ps(zp + 8, ok1, fz);
      }
    }
    if (idx) idx += TiledPlane<float>::kTile;
    if (zp) zp += width;
  }
}

// The over of a cut-out's sixteen texels (s0, s1) onto pixels d where the lanes ok0, ok1 pass: a
// plain select of texel or pixel when every passing texel is opaque, else the blend.
__attribute__((target("avx2"), always_inline)) inline void CutoutOver16(const Avx2Consts& k, __m256i alphaBits,
                                                                        uint32_t* d, __m256i s0, __m256i s1,
                                                                        __m256i ok0, __m256i ok1) {
  if (_mm256_testz_si256(_mm256_or_si256(_mm256_andnot_si256(s0, ok0), _mm256_andnot_si256(s1, ok1)), alphaBits)) {
    const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    const __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(d0, s0, ok0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 8), _mm256_blendv_epi8(d1, s1, ok1));
  } else {
    OverBlockAvx2<false, false, false, BlockTest::Tested, kUntested>(k, d, nullptr, ok0, true, nullptr, 8, nullptr,
                                                                     &s0);
    OverBlockAvx2<false, false, false, BlockTest::Tested, kUntested>(k, d + 8, nullptr, ok1, true, nullptr, 8, nullptr,
                                                                     &s1);
  }
}

// Where a tile's part keeps its depths: nowhere (its one value decided the test and takes no
// write), in the palette's index rows, or in memory.
enum class PartDepths { None, Index, Values };

// The game's cut-out over a tile's part whose sixteen pixels lie inside the target's row (an
// over, the alpha test from a threshold up): both halves of a row at once, with no choice but
// one, whether every passing texel is opaque, which makes the row a blend of texels and pixels;
// the lanes outside the part or failing a test take the pixel back as it is. kTexels: the
// sixteen texels lie inside their row too, else only the part's are read. kLookUp: the depth
// test is each pixel's (the tile's bounds did not decide it); kWrite: the depth is written where
// both tests pass.
template <bool kTexels, PartDepths kDepths, bool kLookUp, bool kWrite>
__attribute__((target("avx2"))) void CutoutPartInside(const Avx2Consts& k, const CutoutTiles& c,
                                                      const TiledPlane<float>::Part& q) {
  const int32_t off = q.x0 & (TiledPlane<float>::kTile - 1), end = off + (q.x1 - q.x0);
  const int32_t col = q.x0 - off - c.x;
  const __m256i valid0 = LanesBetween(off, end), valid1 = LanesBetween(off - 8, end - 8);
  // Locals, so the stores through the rows cannot be taken to change them.
  const ptrdiff_t width = c.width;
  const uint32_t* const* rows = c.srcRows + (q.y0 - c.y);
  const uint32_t* const* const last = rows + (q.y1 - q.y0);
  const int32_t srcColumn = c.srcColumn + col;
  uint32_t* dp = c.dst + (q.y0 - c.y) * width + col;
  uint8_t* idx = q.index;
  float* zp = q.values ? q.values - off : nullptr;
  const __m128i table = _mm_load_si128(reinterpret_cast<const __m128i*>(q.table));
  const __m128i entry = _mm_set1_epi8(char(q.entry));
  const __m256i alphaLo = k.alphaLo, alphaBits = k.alphaBits;
  const __m256 fz = k.fz;
  const DepthTest depthTest = DepthTestOf(k);
  do {
    const uint32_t* sp = *rows + srcColumn;
    const __m256i s0 = kTexels ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp))
                               : _mm256_maskload_epi32(reinterpret_cast<const int*>(sp), valid0);
    const __m256i s1 = kTexels ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + 8))
                               : _mm256_maskload_epi32(reinterpret_cast<const int*>(sp + 8), valid1);
    // alphaLo - 1 in alphaLo.
    __m256i ok0 = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_srli_epi32(s0, 24), alphaLo), valid0);
    __m256i ok1 = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_srli_epi32(s1, 24), alphaLo), valid1);
    __m128i ib = _mm_setzero_si128();
    __m256 z0 = _mm256_setzero_ps(), z1 = z0;
    if constexpr (kDepths == PartDepths::Index) {
      ib = _mm_load_si128(reinterpret_cast<const __m128i*>(idx));
      if constexpr (kLookUp) {
        const __m128i pb = _mm_shuffle_epi8(table, ib);
        ok0 = _mm256_and_si256(ok0, _mm256_cvtepi8_epi32(pb));
        ok1 = _mm256_and_si256(ok1, _mm256_cvtepi8_epi32(_mm_srli_si128(pb, 8)));
      }
    } else if constexpr (kDepths == PartDepths::Values) {
      z0 = _mm256_loadu_ps(zp);
      z1 = _mm256_loadu_ps(zp + 8);
      if constexpr (kLookUp) {
        ok0 = _mm256_and_si256(ok0, depthTest(z0));
        ok1 = _mm256_and_si256(ok1, depthTest(z1));
      }
    }
    CutoutOver16(k, alphaBits, dp, s0, s1, ok0, ok1);
    if constexpr (kWrite && kDepths == PartDepths::Index)
      _mm_store_si128(reinterpret_cast<__m128i*>(idx), _mm_blendv_epi8(ib, entry, LaneBytes(ok0, ok1)));
    if constexpr (kWrite && kDepths == PartDepths::Values) {
      _mm256_storeu_ps(zp, _mm256_blendv_ps(z0, fz, _mm256_castsi256_ps(ok0)));
      _mm256_storeu_ps(zp + 8, _mm256_blendv_ps(z1, fz, _mm256_castsi256_ps(ok1)));
    }
    ++rows;
    dp += width;
    if constexpr (kDepths == PartDepths::Index) idx += TiledPlane<float>::kTile;
    if constexpr (kDepths == PartDepths::Values) zp += width;
  } while (rows != last);
}

template <bool kTexels, PartDepths kDepths>
__attribute__((target("avx2"), always_inline)) inline void CutoutPartInsideT(const Avx2Consts& k, const CutoutTiles& c,
                                                                           const TiledPlane<float>::Part& q) {
  if (q.decided < 0)
    c.zwrite ? CutoutPartInside<kTexels, kDepths, true, true>(k, c, q)
             : CutoutPartInside<kTexels, kDepths, true, false>(k, c, q);
  else
    c.zwrite ? CutoutPartInside<kTexels, kDepths, false, true>(k, c, q)
             : CutoutPartInside<kTexels, kDepths, false, false>(k, c, q);
}

template <bool kTexels>
__attribute__((target("avx2"), always_inline)) inline void CutoutPartInsideD(const Avx2Consts& k, const CutoutTiles& c,
                                                                           const TiledPlane<float>::Part& q) {
  if (q.index)
    CutoutPartInsideT<kTexels, PartDepths::Index>(k, c, q);
  else if (q.values)
    CutoutPartInsideT<kTexels, PartDepths::Values>(k, c, q);
  else
    CutoutPartInside<kTexels, PartDepths::None, false, false>(k, c, q);
}

// One chunk of a band's row: the sixteen columns of part q in row r of its tile, lanes v0, v1.
__attribute__((target("avx2"), always_inline)) inline void CutoutBandChunk(
    const Avx2Consts& k, __m256i alphaLo, __m256i alphaBits, uint32_t* d, const uint32_t* sp,
    const TiledPlane<float>::Part& q, ptrdiff_t r, __m256i v0, __m256i v1, bool masked, bool lookUp) {
  constexpr int32_t kTile = TiledPlane<float>::kTile;
  uint8_t* idx = q.index + r * kTile;
  __m256i s0, s1;
  if (masked) {
    s0 = _mm256_maskload_epi32(reinterpret_cast<const int*>(sp), v0);
    s1 = _mm256_maskload_epi32(reinterpret_cast<const int*>(sp + 8), v1);
  } else {
    s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp));
    s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + 8));
  }
  const __m128i ib = _mm_load_si128(reinterpret_cast<const __m128i*>(idx));
  // alphaLo - 1 in alphaLo.
  __m256i ok0 = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_srli_epi32(s0, 24), alphaLo), v0);
  __m256i ok1 = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_srli_epi32(s1, 24), alphaLo), v1);
  if (lookUp) {
    const __m128i pb = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(q.table)), ib);
    ok0 = _mm256_and_si256(ok0, _mm256_cvtepi8_epi32(pb));
    ok1 = _mm256_and_si256(ok1, _mm256_cvtepi8_epi32(_mm_srli_si128(pb, 8)));
  }
  CutoutOver16(k, alphaBits, d, s0, s1, ok0, ok1);
  _mm_store_si128(reinterpret_cast<__m128i*>(idx),
                  _mm_blendv_epi8(ib, _mm_set1_epi8(char(q.entry)), LaneBytes(ok0, ok1)));
}

// The game's cut-out (as CutoutPartInside) over a band: the parts [b, e) of one row of tiles, side
// by side, each with its palette's index rows and the depth's write, their sixteen columns inside
// the target's row. Row by row across the band, so the target, the texels and the index rows are
// read in address order rather than a tile's sixteen rows at a time. The middle chunks' texels lie
// inside the rectangle's; the first and the last chunk read only their part's unless all sixteen
// lie inside the texture. kLookUp: some part's test is its pixels' (a part whose bounds decided
// it passes every entry of its table).
template <bool kLookUp>
__attribute__((target("avx2"))) void CutoutBandIndex(const Avx2Consts& k, const CutoutTiles& c,
                                                     const TiledPlane<float>::Part* b,
                                                     const TiledPlane<float>::Part* e) {
  constexpr int32_t kTile = TiledPlane<float>::kTile;
  const TiledPlane<float>::Part* const last = e - 1;
  const int32_t off = b->x0 & (kTile - 1), end = ((last->x1 - 1) & (kTile - 1)) + 1;
  const int32_t col = b->x0 - off - c.x;
  // The first and the last chunk's lanes (one chunk: both bounds in it).
  const bool one = b == last;
  const int32_t chunks = int32_t(e - b), firstEnd = one ? end : kTile;
  const __m256i all = _mm256_set1_epi32(-1);
  const __m256i f0 = LanesBetween(off, firstEnd), f1 = LanesBetween(off - 8, firstEnd - 8);
  const __m256i l0 = LanesBetween(0, end), l1 = LanesBetween(-8, end - 8);
  const int32_t texel = c.srcColumn + col, lastTexel = texel + (chunks - 1) * kTile;
  const bool maskFirst = texel < 0 || texel + kTile > c.texels;
  const bool maskLast = lastTexel < 0 || lastTexel + kTile > c.texels;
  const ptrdiff_t width = c.width;
  const int32_t rows = b->y1 - b->y0;
  const uint32_t* const* srcRows = c.srcRows + (b->y0 - c.y);
  uint32_t* dp = c.dst + (b->y0 - c.y) * width + col;
  const __m256i alphaLo = k.alphaLo, alphaBits = k.alphaBits;
  for (ptrdiff_t r = 0; r < rows; ++r, dp += width) {
    const uint32_t* sp = srcRows[r] + texel;
    const uint32_t* lp = sp + (chunks - 1) * kTile;
    // Texels of the rows beside this one are read whole where the texture has them: only the
    // part's lanes are used.
    CutoutBandChunk(k, alphaLo, alphaBits, dp, sp, *b, r, f0, f1, maskFirst && !(sp >= c.first && sp + kTile <= c.end),
                    kLookUp);
    if (one) continue;
    for (int32_t i = 1; i < chunks - 1; ++i)
      CutoutBandChunk(k, alphaLo, alphaBits, dp + i * kTile, sp + i * kTile, b[i], r, all, all, false, kLookUp);
    CutoutBandChunk(k, alphaLo, alphaBits, dp + (chunks - 1) * kTile, lp, *last, r, l0, l1,
                    maskLast && !(lp >= c.first && lp + kTile <= c.end), kLookUp);
  }
}

// One part on its own.
template <bool kPre, bool kAbove>
__attribute__((target("avx2"), always_inline)) inline void CutoutPart(const Avx2Consts& k, const CutoutTiles& c,
                                                                      const TiledPlane<float>::Part& q) {
  constexpr int32_t kTile = TiledPlane<float>::kTile;
  // The tile's sixteen columns in the target's row, and the texels under them in theirs.
  const int32_t first = q.x0 - (q.x0 & (kTile - 1)), texel = c.srcColumn + first - c.x;
  const bool texels = texel >= 0 && texel + kTile <= c.texels;
  if (first + kTile > c.width) {
    CutoutPartAvx2<false, false, kPre, kAbove>(k, c, q);
  } else if constexpr (!kPre && kAbove) {
    texels ? CutoutPartInsideD<true>(k, c, q) : CutoutPartInsideD<false>(k, c, q);
  } else {
    texels ? CutoutPartAvx2<true, true, kPre, kAbove>(k, c, q) : CutoutPartAvx2<false, true, kPre, kAbove>(k, c, q);
  }
}

template <bool kPre, bool kAbove>
__attribute__((target("avx2"))) void CutoutTilesT(const Avx2Consts& k, const CutoutTiles& c) {
  constexpr int32_t kTile = TiledPlane<float>::kTile;
  const TiledPlane<float>::Part* const p = c.parts;
  for (size_t i = 0; i < c.count;) {
    size_t j = i + 1;
    if constexpr (!kPre && kAbove) {
      // A band: this part and those side by side after it in its row of tiles.
      if (c.zwrite && p[i].index) {
        bool lookUp = p[i].decided < 0;
        for (; j < c.count && p[j].y0 == p[i].y0 && p[j].index && p[j].x0 == p[j - 1].x1; ++j)
          lookUp |= p[j].decided < 0;
        if (p[j - 1].x0 - (p[j - 1].x0 & (kTile - 1)) + kTile <= c.width) {
          lookUp ? CutoutBandIndex<true>(k, c, p + i, p + j) : CutoutBandIndex<false>(k, c, p + i, p + j);
          i = j;
          continue;
        }
      }
    }
    for (; i < j; ++i) CutoutPart<kPre, kAbove>(k, c, p[i]);
  }
}

}  // namespace

__attribute__((target("avx2"), noinline)) void CutoutTilesAvx2(const CutoutTiles& c) {
  Avx2Consts k;
  k.stencil = k.cut = k.alpha = k.depth = k.zwrite = false;
  k.zero = _mm256_setzero_si256();
  k.c128 = _mm256_set1_epi16(128);
  k.c255 = _mm256_set1_epi16(255);
  k.c257 = _mm256_set1_epi16(257);
  k.alphaBits = _mm256_set1_epi32(int32_t(0xFF000000u));
  k.keep = _mm256_set1_epi32(-1);
  k.add = k.zero;
  k.fz = _mm256_set1_ps(c.fz);
  k.zLess = _mm256_set1_epi32(c.zLess ? -1 : 0);
  k.zEqual = _mm256_set1_epi32(c.zEqual ? -1 : 0);
  k.zGreater = _mm256_set1_epi32(c.zGreater ? -1 : 0);
  k.zUnordered = _mm256_set1_epi32(c.zUnordered ? -1 : 0);
  k.zLEqual = c.zLess && c.zEqual && !c.zGreater && !c.zUnordered;
  k.alphaLo = _mm256_set1_epi32(int32_t(c.alphaLo) - 1);
  k.alphaHi = _mm256_set1_epi32(c.alphaHi);
  // The general test's lanes come out inverted (-1 outside the interval): flipped back unless
  // the outside passes.
  k.outside = _mm256_set1_epi32(c.alphaOutside ? 0 : -1);
  const bool above = c.alphaHi == 255 && !c.alphaOutside;
  if (!above) k.alphaLo = _mm256_set1_epi32(c.alphaLo);
  if (c.premultiplied)
    above ? CutoutTilesT<true, true>(k, c) : CutoutTilesT<true, false>(k, c);
  else
    above ? CutoutTilesT<false, true>(k, c) : CutoutTilesT<false, false>(k, c);
}

namespace {

// The same arithmetic with AVX2 intrinsics, eight columns a turn: each block of four widens as it
// loads, and two blocks narrow with one pack. Blocks whose columns all read one pair of texels
// (a one-texel texture, a clamped edge) load each texel once. A block: four columns from k on,
// their channels in 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i BilinearBlockAvx2(const RowBilinear& r, int32_t k,
                                                                               __m256i wyPair) {
  const uint32_t* const lo = r.lo;
  const uint32_t* const hi = r.hi;
  __m128i q00, q10, q01, q11;
  if (r.runs && r.runs[k / 4]) {
    const int32_t x = r.xa[k];
    q00 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo + x));
    q10 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo + x + 1));
    q01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi + x));
    q11 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi + x + 1));
  } else {
    const int32_t* const xa = r.xa + k;
    const int32_t* const xb = r.xb + k;
    const __m128i ia = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xa));
    const __m128i ib = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xb));
    const __m128i same =
        _mm_and_si128(_mm_cmpeq_epi32(ia, _mm_shuffle_epi32(ia, 0)), _mm_cmpeq_epi32(ib, _mm_shuffle_epi32(ib, 0)));
    if (_mm_movemask_epi8(same) == 0xFFFF) {
      q00 = _mm_set1_epi32(int32_t(lo[xa[0]]));
      q10 = _mm_set1_epi32(int32_t(lo[xb[0]]));
      q01 = _mm_set1_epi32(int32_t(hi[xa[0]]));
      q11 = _mm_set1_epi32(int32_t(hi[xb[0]]));
    } else {
      q00 = _mm_setr_epi32(int32_t(lo[xa[0]]), int32_t(lo[xa[1]]), int32_t(lo[xa[2]]), int32_t(lo[xa[3]]));
      q10 = _mm_setr_epi32(int32_t(lo[xb[0]]), int32_t(lo[xb[1]]), int32_t(lo[xb[2]]), int32_t(lo[xb[3]]));
      q01 = _mm_setr_epi32(int32_t(hi[xa[0]]), int32_t(hi[xa[1]]), int32_t(hi[xa[2]]), int32_t(hi[xa[3]]));
      q11 = _mm_setr_epi32(int32_t(hi[xb[0]]), int32_t(hi[xb[1]]), int32_t(hi[xb[2]]), int32_t(hi[xb[3]]));
    }
  }
  const __m256i wb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.wx + 4 * k));
  const __m256i wa = _mm256_sub_epi16(_mm256_set1_epi16(256), wb);
  const __m256i top = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(q00), wa),
                                       _mm256_mullo_epi16(_mm256_cvtepu8_epi16(q10), wb));
  const __m256i bottom = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(q01), wa),
                                          _mm256_mullo_epi16(_mm256_cvtepu8_epi16(q11), wb));
  // Then the rows, (top wyTop + bottom wy + 32768) >> 16 in 32-bit lanes by one multiply-add of
  // each channel's pair: the signed multiply takes top and bottom less 32768, and the sum gets
  // 32768 times the weights (256) back with the rounding.
  const __m256i bias = _mm256_set1_epi16(int16_t(0x8000));
  const __m256i t = _mm256_xor_si256(top, bias), b = _mm256_xor_si256(bottom, bias);
  const __m256i back = _mm256_set1_epi32(32768 * 256 + 32768);
  const __m256i rowsLo =
      _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(t, b), wyPair), back), 16);
  const __m256i rowsHi =
      _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(t, b), wyPair), back), 16);
  return _mm256_packus_epi32(rowsLo, rowsHi);
}

}  // namespace

__attribute__((target("avx2"))) void BilinearRowWide(const RowBilinear& r) {
  // Each channel's pair of row weights: the top row's in the low half, as the unpacks pair them.
  const __m256i wyPair = _mm256_set1_epi32(int32_t(r.wy << 16 | (256 - r.wy)));
  uint32_t* const out = r.out;
  const int32_t n = r.n;
  int32_t k = 0;
  // The pack interleaves the two blocks' halves; the permute puts the pixels back in order.
  for (; k + 8 <= n; k += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                        _mm256_permute4x64_epi64(_mm256_packus_epi16(BilinearBlockAvx2(r, k, wyPair),
                                                                     BilinearBlockAvx2(r, k + 4, wyPair)),
                                                 0xD8));
  if (k + 4 <= n) {
    const __m256i p =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(BilinearBlockAvx2(r, k, wyPair), _mm256_setzero_si256()), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm256_castsi256_si128(p));
    k += 4;
  }
  for (; k < n; ++k) out[k] = BilinearTexel(r, k);
}

namespace {

// Half of EvenBilinearAvx2's columns, their channels in 16-bit lanes: the columns, then the rows,
// as BilinearBlockAvx2 works them.
__attribute__((target("avx2"), always_inline)) inline __m256i EvenBilinearHalf(__m256i q00, __m256i q10, __m256i q01,
                                                                              __m256i q11, __m256i wa, __m256i wb,
                                                                              __m256i wyPair) {
  const __m256i top = _mm256_add_epi16(_mm256_mullo_epi16(q00, wa), _mm256_mullo_epi16(q10, wb));
  const __m256i bottom = _mm256_add_epi16(_mm256_mullo_epi16(q01, wa), _mm256_mullo_epi16(q11, wb));
  const __m256i bias = _mm256_set1_epi16(int16_t(0x8000));
  const __m256i back = _mm256_set1_epi32(32768 * 256 + 32768);
  const __m256i t = _mm256_xor_si256(top, bias), b = _mm256_xor_si256(bottom, bias);
  const __m256i rowsLo =
      _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(t, b), wyPair), back), 16);
  const __m256i rowsHi =
      _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(t, b), wyPair), back), 16);
  return _mm256_packus_epi32(rowsLo, rowsHi);
}

// Eight columns reading texels x, x + 1 .. from `lo` and `hi` (x at `lo`, `hi`), each with the
// next texel's weight `wb` (wa = 256 - wb). The unpacks and the pack stay in their halves, so the
// pixels come out in order.
__attribute__((target("avx2"), always_inline)) inline __m256i EvenBilinearAvx2(const uint32_t* lo, const uint32_t* hi,
                                                                              __m256i wa, __m256i wb, __m256i wyPair) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i p00 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo));
  const __m256i p10 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + 1));
  const __m256i p01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi));
  const __m256i p11 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + 1));
  const __m256i first = EvenBilinearHalf(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p10, zero),
                                         _mm256_unpacklo_epi8(p01, zero), _mm256_unpacklo_epi8(p11, zero), wa, wb,
                                         wyPair);
  const __m256i second = EvenBilinearHalf(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p10, zero),
                                          _mm256_unpackhi_epi8(p01, zero), _mm256_unpackhi_epi8(p11, zero), wa, wb,
                                          wyPair);
  return _mm256_packus_epi16(first, second);
}

}  // namespace

template <bool kPre>
__attribute__((target("avx2"))) void BilinearOverRowsAvx2(const RowsJob& J) {
  Avx2Consts k;
  k.zero = _mm256_setzero_si256();
  k.c128 = _mm256_set1_epi16(128);
  k.c255 = _mm256_set1_epi16(255);
  k.c257 = _mm256_set1_epi16(257);
  k.alphaBits = _mm256_set1_epi32(int32_t(0xFF000000u));
  k.keep = _mm256_set1_epi32(-1);
  k.add = k.zero;
  const int32_t n = J.n, rows = J.rows, full = n & ~7, tail = n & 7;
  const ptrdiff_t stride = J.dstStride;
  uint32_t* dst = J.write.dst;
  const __m256i all = _mm256_set1_epi32(-1);
  const __m256i tailMask = _mm256_cmpgt_epi32(_mm256_set1_epi32(tail), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const bool ahead = n <= 64 && rows > kAhead;
  RowBilinear r{nullptr, nullptr, nullptr, J.xa, J.xb, J.wx, 0, n, J.runs};
  // A draw moved by part of a texel and not scaled: its whole blocks [evenLo, evenHi) each read
  // neighbouring texels from their first column's on, all with one weight (where an edge is
  // clamped, its block is not one of them).
  int32_t evenLo = 0, evenHi = 0;
  uint16_t weight = 0;
  for (int32_t i = 0; i < full; i += 8) {
    bool even = evenHi == 0 || J.wx[4 * i] == weight;
    for (int32_t c = i; c < i + 8 && even; ++c)
      even = J.xa[c] == J.xa[i] + (c - i) && J.xb[c] == J.xa[c] + 1 && J.wx[4 * c] == J.wx[4 * i];
    if (!even && evenHi > 0) break;
    if (!even) continue;
    if (evenHi == 0) {
      evenLo = i;
      weight = J.wx[4 * i];
    }
    evenHi = i + 8;
  }
  const __m256i wb = _mm256_set1_epi16(int16_t(weight)), wa = _mm256_sub_epi16(_mm256_set1_epi16(256), wb);
  for (int32_t row = 0; row < rows; ++row, dst += stride) {
    if (ahead && row + kAhead < rows) PrefetchRow(dst + kAhead * stride, size_t(n) * 4);
    r.lo = J.lo[row];
    r.hi = J.hi[row];
    r.wy = J.wy[row];
    const __m256i wyPair = _mm256_set1_epi32(int32_t(r.wy << 16 | (256 - r.wy)));
    for (int32_t i = 0; i < full; i += 8) {
      const __m256i s = i >= evenLo && i < evenHi
                            ? EvenBilinearAvx2(r.lo + J.xa[i], r.hi + J.xa[i], wa, wb, wyPair)
                            : _mm256_permute4x64_epi64(_mm256_packus_epi16(BilinearBlockAvx2(r, i, wyPair),
                                                                           BilinearBlockAvx2(r, i + 4, wyPair)),
                                                       0xD8);
      OverBlockAvx2<false, false, kPre>(k, dst + i, nullptr, all, true, nullptr, 8, nullptr, &s);
    }
    if (tail) {
      // As BilinearRowWide ends a row: a block of four where there is one, then one by one.
      alignas(32) uint32_t few[8] = {};
      int32_t q = 0;
      if (tail >= 4) {
        const __m256i p = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(BilinearBlockAvx2(r, full, wyPair), _mm256_setzero_si256()), 0xD8);
        _mm_store_si128(reinterpret_cast<__m128i*>(few), _mm256_castsi256_si128(p));
        q = 4;
      }
      for (; q < tail; ++q) few[q] = BilinearTexel(r, full + q);
      const __m256i s = _mm256_load_si256(reinterpret_cast<const __m256i*>(few));
      OverBlockAvx2<false, true, kPre>(k, dst + full, nullptr, tailMask, true, nullptr, tail, nullptr, &s);
    }
  }
}
template void BilinearOverRowsAvx2<false>(const RowsJob& J);
template void BilinearOverRowsAvx2<true>(const RowsJob& J);

namespace {

// Such a job in registers: a fill, or the colour's share of each channel worked out once and
// Over's sums eight pixels a turn (the high half of t * 257 is Div255's (t + (t >> 8)) >> 8).
__attribute__((target("avx2"), always_inline)) inline bool FlatRowsAvx2(const RowsJob& J) {
  bool draw = false;
  if (FlatOpaqueMasked(J, draw)) {
    if (draw) FillRowsMaskedWide(J.write.dst, J.dstStride, J.flatBase, J.passRows, J.passStride, J.n, J.rows);
    return true;
  }
  if (!FlatUntested(J, draw)) return false;
  if (!draw) return true;
  const uint32_t c = J.flatBase, a = c >> 24;
  uint32_t* row = J.write.dst;
  const ptrdiff_t stride = J.dstStride;
  const int32_t n = J.n, rows = J.rows, full = n & ~7;
  // A narrow rectangle's rows lie far apart, beyond the processor's own prefetching.
  constexpr int32_t kRowsAhead = 3;
  const bool ahead = n <= 64 && rows > kRowsAhead;
  auto ask = [&](int32_t r) VMF_LAMBDA_INLINE {
    if (ahead && r + kRowsAhead < rows) {
      const char* p = reinterpret_cast<const char*>(row + kRowsAhead * stride);
      for (int32_t b = 0; b < 4 * n; b += 64) Prefetch(p + b);
      Prefetch(p + 4 * n - 1);
    }
  };
  if (J.write.blend == SpanBlend::Replace || a == 255) {
    const __m256i v = _mm256_set1_epi32(int32_t(c));
    for (int32_t r = 0; r < rows; ++r, row += stride) {
      ask(r);
      if (n >= 8) {
        for (int32_t i = 0; i < full; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), v);
        if (full < n) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + n - 8), v);  // overlaps: same colour
      } else {
        for (int32_t i = 0; i < n; ++i) row[i] = c;
      }
    }
    return true;
  }
  const __m256i lanes = _mm256_set1_epi32(0x00FF00FF), c257 = _mm256_set1_epi16(257);
  const __m256i ia = _mm256_set1_epi16(int16_t(255 - a));
  const __m256i srb = _mm256_set1_epi32(int32_t((c & 0x00FF00FFu) * a + 0x00800080u));
  const __m256i sga = _mm256_set1_epi32(int32_t(((c >> 8) & 0x00FF00FFu) * a + 0x00800080u));
  for (int32_t r = 0; r < rows; ++r, row += stride) {
    ask(r);
    for (int32_t i = 0; i < full; i += 8) {
      __m256i* p = reinterpret_cast<__m256i*>(row + i);
      const __m256i d = _mm256_loadu_si256(p);
      const __m256i rb =
          _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, lanes), ia), srb), c257);
      const __m256i ga =
          _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), ia), sga), c257);
      _mm256_storeu_si256(p, _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8)));
    }
    for (int32_t i = full; i < n; ++i) row[i] = Over(c, row[i]);
  }
  return true;
}

}  // namespace

// The general job out of line, so a flat one does not pay for its frame.
__attribute__((target("avx2"), noinline)) void RunRowsWide(const RowsJob& j) { RunRowsAny<true>(j); }
__attribute__((target("avx2"))) void RunRowsAvx2(const RowsJob& j) {
  if (!FlatRowsAvx2(j) && !OneToOneRows(j)) RunRowsWide(j);
}

__attribute__((target("avx2"))) void WriteRowAvx2(const RowWrite& w) { WriteRowAny(w); }
__attribute__((target("avx2"))) void ShadeRowAvx2(const RowShade& r) { ShadeRowAny(r); }
__attribute__((target("avx2"))) void BilinearRowAvx2(const RowBilinear& r) { BilinearRowAny(r); }

}  // namespace engine::raster_detail
