// The row kernels for the baseline processor (SSE2), and the over rows' choice of kernel.
#include <emmintrin.h>

#include "engine/gfx/raster_row_kernels.h"

namespace engine::raster_detail {

namespace {

// Tested rows one pixel at a time, for processors without AVX2.
void TestedRowsScalar(const OverRows& r) {
  const bool mod = r.mod != 0xFFFFFFFFu;
  for (int32_t row = 0; row < r.rows; ++row) {
    const uint32_t* sp = r.src + row * r.srcStride;
    uint32_t* dp = r.dst + row * r.dstStride;
    const uint8_t* st = r.stencil ? r.stencil + row * r.stencilStride : nullptr;
    const uint8_t* mk = r.mask ? r.mask + row * r.maskStride : nullptr;
    float* zp = r.depth ? r.depth + row * r.depthStride : nullptr;
    for (int32_t i = 0; i < r.n; ++i) {
      if (mk && !mk[i]) continue;
      uint32_t f = (sp[i] & r.keep) | r.add;
      if (mod) f = Modulate(f, r.mod);
      if ((r.cut || r.alphaTest) && !r.AlphaOk(f)) continue;
      if ((st && !r.StencilOk(st[i])) || (zp && !r.DepthOk(zp[i]))) continue;
      if (zp && r.zwrite) zp[i] = r.fz;
      if (r.cut) {
        dp[i] = f;
        continue;
      }
      dp[i] = r.premultiplied ? PremultipliedOver(f, dp[i]) : Over(f, dp[i]);
    }
  }
}

// Four at a time with SSE2. Blocks of fully transparent or fully opaque fragments skip the
// arithmetic, whose result they already know (premultiplied: transparent is all zero).
template <bool kMod, bool kPre>
void OverRowsSse2(const OverRows& r) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c128 = _mm_set1_epi16(128);
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i c257 = _mm_set1_epi16(257);
  const __m128i alphaBits = _mm_set1_epi32(int32_t(0xFF000000u));
  const __m128i keepv = _mm_set1_epi32(int32_t(r.keep)), addv = _mm_set1_epi32(int32_t(r.add));
  const __m128i modv = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(r.mod)), zero);
  // With modulation an opaque texel stays opaque only under an opaque modulating colour.
  const bool opaqueKept = !kMod || (r.mod >> 24) == 255;
  // (t + (t >> 8)) >> 8 with t = x + 128 is exactly the high half of t * 257.
  auto div255 = [&](__m128i x) { return _mm_mulhi_epu16(_mm_add_epi16(x, c128), c257); };
  const bool ahead = r.n <= 64 && r.rows > kAhead;
  for (int32_t row = 0; row < r.rows; ++row) {
    const uint32_t* sp = r.src + row * r.srcStride;
    uint32_t* dp = r.dst + row * r.dstStride;
    if (ahead && row + kAhead < r.rows) PrefetchRow(dp + kAhead * r.dstStride, size_t(r.n) * 4);
    int32_t i = 0;
    for (; i + 4 <= r.n; i += 4) {
      __m128i s = _mm_or_si128(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + i)), keepv), addv);
      const __m128i sa = _mm_and_si128(s, alphaBits);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(kPre ? s : sa, zero)) == 0xFFFF) continue;
      const bool opaque = opaqueKept && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaBits)) == 0xFFFF;
      __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
      if (kMod) {
        slo = div255(_mm_mullo_epi16(slo, modv));
        shi = div255(_mm_mullo_epi16(shi, modv));
        if (opaque) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), _mm_packus_epi16(slo, shi));
          continue;
        }
      } else if (opaque) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), s);
        continue;
      }
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + i));
      const __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
      const __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
      const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
      __m128i rlo, rhi;
      if (kPre) {
        // s + (d (255 - a) + 127) / 255, saturated by the pack: one and oneminussrcalpha exactly.
        rlo = _mm_add_epi16(slo, div255(_mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo))));
        rhi = _mm_add_epi16(shi, div255(_mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi))));
      } else {
        rlo = div255(_mm_add_epi16(_mm_mullo_epi16(slo, alo), _mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo))));
        rhi = div255(_mm_add_epi16(_mm_mullo_epi16(shi, ahi), _mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi))));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), _mm_packus_epi16(rlo, rhi));
    }
    for (; i < r.n; ++i) {
      const uint32_t f = (sp[i] & r.keep) | r.add;
      dp[i] =
          kPre ? PremultipliedOver(kMod ? Modulate(f, r.mod) : f, dp[i]) : Over(kMod ? Modulate(f, r.mod) : f, dp[i]);
    }
  }
}

}  // namespace

template <bool kPre>
void BlendRowsT(const OverRows& r) {
  const bool avx2 = Avx2Allowed() && HasAvx2();
  const bool useMod = r.mod != 0xFFFFFFFFu;
  // A mask with other tests is rare enough for the plain loop.
  if (r.Tested() && (!avx2 || (r.mask && (r.stencil || r.cut || r.alphaTest || r.depth)))) {
    TestedRowsScalar(r);
    return;
  }
  if (avx2) {
    if (useMod)
      OverRowsAvx2<true, kPre>(r);
    else
      OverRowsAvx2<false, kPre>(r);
  } else if (useMod) {
    OverRowsSse2<true, kPre>(r);
  } else {
    OverRowsSse2<false, kPre>(r);
  }
}

void BlendRows(const OverRows& r) {
  if (r.premultiplied)
    BlendRowsT<true>(r);
  else
    BlendRowsT<false>(r);
}

__attribute__((noinline)) void CopyRowsPlain(uint32_t* out, ptrdiff_t stride, const uint32_t* in, ptrdiff_t step,
                                             int32_t n, int32_t rows) {
  CopyRowsVec(out, stride, in, step, n, rows);
}

__attribute__((noinline)) void ShadeRowPlain(const RowShade& r) { ShadeRowVec(r); }

void RunRowsBase(const RowsJob& j) {
  if (!OneToOneRows(j)) RunRowsAny<false>(j);
}

void WriteRowBase(const RowWrite& w) { WriteRowAny(w); }
void ShadeRowBase(const RowShade& r) { ShadeRowAny(r); }
void BilinearRowBase(const RowBilinear& r) { BilinearRowAny(r); }

}  // namespace engine::raster_detail
