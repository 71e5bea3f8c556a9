#include "engine/gfx/raster.h"

#include <immintrin.h>

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

// The span kernels' helpers take and return 32-byte vectors; they are always inlined, so no call
// passes one and the ABI note for builds without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine {

namespace {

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
// the target's rows a few ahead are asked for while one is drawn.
constexpr int32_t kAhead = 3;
inline __attribute__((always_inline)) void PrefetchRow(const void* p, size_t bytes) {
  const char* c = static_cast<const char*>(p);
  for (size_t k = 0; k < bytes; k += 64) __builtin_prefetch(c + k, 1);
  __builtin_prefetch(c + bytes - 1, 1);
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

  bool Tested() const { return stencil || cut || mask; }
  bool StencilOk(uint8_t s) const {
    const uint8_t v = uint8_t(s & readMask);
    return v > readRef ? passGreater : (v == readRef ? passEqual : passLess);
  }
  bool AlphaOk(uint32_t f) const {
    const uint32_t a = f >> 24;
    return (a >= alphaLo && a <= alphaHi) != alphaOutside;
  }
};

// Tested rows one pixel at a time, for processors without AVX2.
void TestedRowsScalar(const OverRows& r) {
  const bool mod = r.mod != 0xFFFFFFFFu;
  for (int32_t row = 0; row < r.rows; ++row) {
    const uint32_t* sp = r.src + row * r.srcStride;
    uint32_t* dp = r.dst + row * r.dstStride;
    const uint8_t* st = r.stencil ? r.stencil + row * r.stencilStride : nullptr;
    const uint8_t* mk = r.mask ? r.mask + row * r.maskStride : nullptr;
    for (int32_t i = 0; i < r.n; ++i) {
      if ((st && !r.StencilOk(st[i])) || (mk && !mk[i])) continue;
      uint32_t f = (sp[i] & r.keep) | r.add;
      if (mod) f = Modulate(f, r.mod);
      if (r.cut) {
        if (r.AlphaOk(f)) dp[i] = f;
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

// The same eight at a time on processors with AVX2; the arithmetic, and so every pixel, is the
// same. The lanes unpack and pack within their own halves, so pixels keep their places. A row's
// last few pixels go through masked loads and stores (masked-off lanes have no alpha).
struct Avx2Consts {
  __m256i zero, c128, c255, c257, alphaBits, keep, add, mod;
  // Tested rows: the stencil comparison's operands and results, the alpha interval.
  __m256i readMask, readRef, greater, equal, less, alphaLo, alphaHi, outside;
  bool stencil, cut;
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
// them), then for a cut-out the alpha interval.
template <bool kPartial>
__attribute__((target("avx2"), always_inline)) inline __m256i TestedLanesAvx2(const Avx2Consts& k, __m256i s,
                                                                              const uint8_t* stp, int32_t count,
                                                                              __m256i mask) {
  __m256i ok = mask;
  if (k.stencil) {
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
  if (k.cut) {
    const __m256i a = _mm256_srli_epi32(s, 24);
    const __m256i out = _mm256_or_si256(_mm256_cmpgt_epi32(k.alphaLo, a), _mm256_cmpgt_epi32(a, k.alphaHi));
    ok = _mm256_and_si256(ok, _mm256_xor_si256(_mm256_xor_si256(out, k.outside), _mm256_set1_epi32(-1)));
  }
  return ok;
}

// How a block is tested: not at all, by the stencil and alpha tests, or by a row of mask bytes
// alone (at `stp`).
enum class BlockTest { None, Tested, Masked };

template <bool kMod, bool kPartial, bool kPre, BlockTest kTest = BlockTest::None>
__attribute__((target("avx2"), always_inline)) inline void OverBlockAvx2(const Avx2Consts& k, uint32_t* dp,
                                                                         const uint32_t* sp, __m256i mask,
                                                                         bool opaqueKept, const uint8_t* stp = nullptr,
                                                                         int32_t count = 8) {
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
  __m256i s = kPartial ? _mm256_maskload_epi32(reinterpret_cast<const int*>(sp), mask)
                       : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp));
  s = _mm256_or_si256(_mm256_and_si256(s, k.keep), k.add);
  if constexpr (kTest == BlockTest::Masked) {
    s = _mm256_and_si256(s, mask);  // shut lanes go over with nothing, which leaves them as they are
  } else if constexpr (kTest == BlockTest::Tested) {
    const __m256i ok = TestedLanesAvx2<kPartial>(k, s, stp, count, mask);
    if (_mm256_testz_si256(ok, ok)) return;
    if (k.cut) {
      // No blend and no modulation (FlatRows sees to it): passing lanes are stored as they
      // come, the others left unread.
      _mm256_maskstore_epi32(reinterpret_cast<int*>(dp), ok, s);
      return;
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
  if (r.mask && !r.stencil && !r.cut) {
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
    k.readMask = _mm256_set1_epi32(r.readMask);
    k.readRef = _mm256_set1_epi32(r.readRef);
    k.greater = _mm256_set1_epi32(r.passGreater ? -1 : 0);
    k.equal = _mm256_set1_epi32(r.passEqual ? -1 : 0);
    k.less = _mm256_set1_epi32(r.passLess ? -1 : 0);
    k.alphaLo = _mm256_set1_epi32(r.alphaLo);
    k.alphaHi = _mm256_set1_epi32(r.alphaHi);
    k.outside = _mm256_set1_epi32(r.alphaOutside ? -1 : 0);
    const uint8_t* st = r.stencil;
    const ptrdiff_t stStride = r.stencilStride;
    for (int32_t row = 0; row < rows; ++row, dst += dstStride, src += srcStride, st += st ? stStride : 0) {
      for (int32_t i = 0; i < full; i += 8)
        OverBlockAvx2<kMod, false, kPre, BlockTest::Tested>(k, dst + i, src + i, all, opaqueKept,
                                                            st ? st + i : nullptr);
      if (tail)
        OverBlockAvx2<kMod, true, kPre, BlockTest::Tested>(k, dst + full, src + full, tailMask, opaqueKept,
                                                           st ? st + full : nullptr, tail);
    }
    return;
  }
  for (int32_t row = 0; row < rows; ++row, dst += dstStride, src += srcStride) {
    if (ahead && row + kAhead < rows) PrefetchRow(dst + kAhead * dstStride, size_t(n) * 4);
    for (int32_t i = 0; i < full; i += 8) OverBlockAvx2<kMod, false, kPre>(k, dst + i, src + i, all, opaqueKept);
    if (tail) OverBlockAvx2<kMod, true, kPre>(k, dst + full, src + full, tailMask, opaqueKept);
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool& Avx2Allowed() {
  static bool allowed = true;
  return allowed;
}

template <bool kPre>
void BlendRowsT(const OverRows& r) {
  const bool avx2 = Avx2Allowed() && HasAvx2();
  const bool useMod = r.mod != 0xFFFFFFFFu;
  // A mask with other tests is rare enough for the plain loop.
  if (r.Tested() && (!avx2 || (r.mask && (r.stencil || r.cut)))) {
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

// ---- Row kernels of the span paths -------------------------------------------------------------
// Four or eight pixels at a time in 16-bit lanes through the compiler's vector types; each kernel
// is built twice, for the baseline processor and for AVX2, and the wider one is picked at run
// time. The integer arithmetic is the per-fragment path's, so both give the same bytes.

typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint16_t U16x16 __attribute__((vector_size(32)));
typedef uint32_t U32x4 __attribute__((vector_size(16)));

#define VMF_VEC_INLINE inline __attribute__((always_inline))
#define VMF_LAMBDA_INLINE __attribute__((always_inline))

VMF_VEC_INLINE U8x16 Load4(const uint32_t* p) {
  U8x16 v;
  std::memcpy(&v, p, 16);
  return v;
}
VMF_VEC_INLINE void Store4(uint32_t* p, U8x16 v) { std::memcpy(p, &v, 16); }
typedef uint8_t U8x32 __attribute__((vector_size(32)));
// Two blocks of four with one store.
VMF_VEC_INLINE void Store8(uint32_t* p, U8x16 lo, U8x16 hi) {
  const U8x32 v = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                          20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  std::memcpy(p, &v, 32);
}
VMF_VEC_INLINE U16x16 Widen(U8x16 v) { return __builtin_convertvector(v, U16x16); }
VMF_VEC_INLINE U8x16 Narrow(U16x16 v) { return __builtin_convertvector(v, U8x16); }
VMF_VEC_INLINE U16x16 Div255v(U16x16 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}
VMF_VEC_INLINE U16x16 Min255(U16x16 x) { return x > 255 ? U16x16{} + 255 : x; }

typedef uint32_t U32x8 __attribute__((vector_size(32)));
VMF_VEC_INLINE U8x16 Splat(uint32_t p) {
  U32x4 v = U32x4{} + p;
  U8x16 out;
  std::memcpy(&out, &v, 16);
  return out;
}
VMF_VEC_INLINE U8x16 Bits(U32x4 v) {
  U8x16 out;
  std::memcpy(&out, &v, 16);
  return out;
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
  General,        // any other factors or operation: the per-fragment blend on each pixel
};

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
  return SpanBlend::General;
}

uint32_t Blend(const PipelineDesc& p, uint32_t src, uint32_t dst);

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

typedef float F32x8 __attribute__((vector_size(32)));

// Eight bytes into the low bytes of eight lanes and back, through unpacks and packs (the
// compiler's own conversions take them apart a byte at a time).
VMF_VEC_INLINE U32x8 Join(U32x4 lo, U32x4 hi) { return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7); }
VMF_VEC_INLINE U32x8 LoadBytes8(const uint8_t* p) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i x = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  return Join(U32x4(_mm_unpacklo_epi16(x, zero)), U32x4(_mm_unpackhi_epi16(x, zero)));
}
VMF_VEC_INLINE void StoreBytes8(uint8_t* p, U32x8 v) {
  const U32x4 lo = __builtin_shufflevector(v, v, 0, 1, 2, 3), hi = __builtin_shufflevector(v, v, 4, 5, 6, 7);
  const __m128i w = _mm_packs_epi32(__m128i(lo), __m128i(hi));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(w, w));
}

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

// The same on eight lanes: the common functions directly, the others through their outcomes as
// lane masks, without a jump per block.
struct LaneCompare {
  CompareFunc f;
  U32x8 less, equal, greater, unordered;
  explicit LaneCompare(CompareFunc func) : f(func) {
    const Outcomes o = OutcomesOf(f);
    less = U32x8{} - uint32_t(o.less);
    equal = U32x8{} - uint32_t(o.equal);
    greater = U32x8{} - uint32_t(o.greater);
    unordered = U32x8{} - uint32_t(o.unordered);
  }
  template <class V>
  VMF_VEC_INLINE U32x8 operator()(V a, V b) const {
    if (f == CompareFunc::LEqual) return U32x8(a <= b);
    if (f == CompareFunc::Equal) return U32x8(a == b);
    if (f == CompareFunc::Less) return U32x8(a < b);
    const U32x8 lt = U32x8(a < b), eq = U32x8(a == b), gt = U32x8(a > b);
    return (lt & less) | (eq & equal) | (gt & greater) | (~(lt | eq | gt) & unordered);
  }
};

// Clears the bytes of `m` whose stencil values fail their comparison with `readRef`; the
// function is a template argument, so each loop is compiled without a choice per byte.
template <CompareFunc kF>
VMF_VEC_INLINE void StencilMaskT(uint8_t* m, const uint8_t* st, int32_t n, uint8_t readRef, uint8_t readMask) {
  for (int32_t k = 0; k < n; ++k) m[k] = uint8_t(m[k] & uint8_t(Compare(kF, readRef, uint8_t(st[k] & readMask))));
}

VMF_VEC_INLINE void StencilMask(uint8_t* m, const uint8_t* st, int32_t n, CompareFunc f, uint8_t readRef,
                                uint8_t readMask) {
  switch (f) {
    case CompareFunc::Never:
      std::fill(m, m + n, uint8_t(0));
      return;
    case CompareFunc::Less:
      return StencilMaskT<CompareFunc::Less>(m, st, n, readRef, readMask);
    case CompareFunc::Equal:
      return StencilMaskT<CompareFunc::Equal>(m, st, n, readRef, readMask);
    case CompareFunc::LEqual:
      return StencilMaskT<CompareFunc::LEqual>(m, st, n, readRef, readMask);
    case CompareFunc::Greater:
      return StencilMaskT<CompareFunc::Greater>(m, st, n, readRef, readMask);
    case CompareFunc::NotEqual:
      return StencilMaskT<CompareFunc::NotEqual>(m, st, n, readRef, readMask);
    case CompareFunc::GEqual:
      return StencilMaskT<CompareFunc::GEqual>(m, st, n, readRef, readMask);
    case CompareFunc::Always:
      return;
  }
}

// ApplyStencilOp on eight stencil values (in the low bytes of their lanes).
VMF_VEC_INLINE U32x8 StencilOpv(StencilOp op, U32x8 s, uint32_t ref) {
  switch (op) {
    case StencilOp::Keep:
      return s;
    case StencilOp::Zero:
      return U32x8{};
    case StencilOp::Replace:
      return U32x8{} + ref;
    case StencilOp::IncrSat:
      return s + (U32x8(s < 255) & 1u);
    case StencilOp::DecrSat:
      return s - (U32x8(s > 0) & 1u);
    case StencilOp::Invert:
      return ~s & 255u;
    case StencilOp::IncrWrap:
      return (s + 1) & 255u;
    case StencilOp::DecrWrap:
      return (s - 1) & 255u;
  }
  return s;
}

// Eight pixels with their channels in pairs: red and blue, green and alpha, each pair a 32-bit
// lane of two 16-bit halves, so the arithmetic needs no widening across register halves.
template <SpanBlend kBlend>
VMF_VEC_INLINE U32x8 BlendPairs(U32x8 s, U32x8 d) {
  const U32x8 m = U32x8{} + 0x00FF00FFu;
  const U32x8 a32 = s >> 24;
  const U16x16 a = U16x16(a32 | (a32 << 16)), ia = 255 - a;
  auto half = [&](U32x8 sh, U32x8 dh) VMF_LAMBDA_INLINE {
    const U16x16 x = U16x16(sh), y = U16x16(dh);
    if constexpr (kBlend == SpanBlend::Over)
      return U32x8(Div255v(x * a + y * ia));
    else if constexpr (kBlend == SpanBlend::Premultiplied)
      return U32x8(Min255(x + Div255v(y * ia)));
    else if constexpr (kBlend == SpanBlend::Add)
      return U32x8(Min255(x + y));
    else if constexpr (kBlend == SpanBlend::AddSrcAlpha)
      return U32x8(Min255(y + Div255v(x * a)));
    else if constexpr (kBlend == SpanBlend::Multiply)
      return U32x8(Div255v(x * y));
    else if constexpr (kBlend == SpanBlend::Scale)
      return U32x8(Div255v(x * a));
    else
      return sh;
  };
  const U32x8 rb = half(s & m, d & m), ga = half((s >> 8) & m, (d >> 8) & m);
  return rb | (ga << 8);
}

// Whether a block of four leaves the target as it is (all alpha 0 over), or is stored as it
// comes (all opaque over). Tested in the vector registers: lanes read back through memory stall.
VMF_VEC_INLINE bool AllAlpha(U8x16 s, int32_t alpha) {
  const __m128i a = _mm_and_si128(__m128i(s), _mm_set1_epi32(int32_t(0xFF000000u)));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(int32_t(uint32_t(alpha) << 24)))) == 0xFFFF;
}

template <SpanBlend kBlend>
VMF_VEC_INLINE bool Untouched(U8x16 s) {
  if constexpr (kBlend == SpanBlend::Over || kBlend == SpanBlend::AddSrcAlpha)
    return AllAlpha(s, 0);
  else if constexpr (kBlend == SpanBlend::Premultiplied || kBlend == SpanBlend::Add)
    return _mm_movemask_epi8(_mm_cmpeq_epi32(__m128i(s), _mm_setzero_si128())) == 0xFFFF;
  else
    return false;
}

template <SpanBlend kBlend>
VMF_VEC_INLINE bool Opaque(U8x16 s) {
  if constexpr (kBlend == SpanBlend::Over || kBlend == SpanBlend::Premultiplied)
    return AllAlpha(s, 255);
  else
    return false;
}

// A plain loop: std::fill is not inlined into the AVX2 builds and costs a call a row.
VMF_VEC_INLINE void FillRows(uint32_t* dst, ptrdiff_t stride, int32_t rows, int32_t n, uint32_t c) {
  for (int32_t r = 0; r < rows; ++r)
    for (uint32_t *p = dst + r * stride, *end = p + n; p < end; ++p) *p = c;
}

// One colour over a rectangle, untested: the colour's share of each channel and the rounding are
// worked out once for every pixel.
VMF_VEC_INLINE void FillOverRows(uint32_t* dst, ptrdiff_t stride, int32_t rows, int32_t n, uint32_t c) {
  const uint32_t a = c >> 24;
  if (a == 0) return;
  if (a == 255) {
    FillRows(dst, stride, rows, n, c);
    return;
  }
  const U32x8 m = U32x8{} + 0x00FF00FFu;
  const U16x16 ia = U16x16{} + uint16_t(255 - a);
  const U16x16 srb = U16x16(U32x8{} + (c & 0x00FF00FFu)) * uint16_t(a) + 128;
  const U16x16 sga = U16x16(U32x8{} + ((c >> 8) & 0x00FF00FFu)) * uint16_t(a) + 128;
  auto fill = [&](uint32_t* dp) VMF_LAMBDA_INLINE {
    U32x8 d;
    std::memcpy(&d, dp, 32);
    U16x16 rb = srb + U16x16(d & m) * ia, ga = sga + U16x16((d >> 8) & m) * ia;
    rb = (rb + (rb >> 8)) >> 8;
    ga = (ga + (ga >> 8)) >> 8;
    const U32x8 out = U32x8(rb) | (U32x8(ga) << 8);
    std::memcpy(dp, &out, 32);
  };
  const int32_t full = n & ~7;
  // Rows of a narrow rectangle lie far apart, beyond the processor's own prefetching: the row a
  // few ahead is asked for while one is blended.
  constexpr int32_t kRowsAhead = 3;
  const bool prefetch = n <= 64 && rows > kRowsAhead;
  for (int32_t r = 0; r < rows; ++r) {
    uint32_t* row = dst + r * stride;
    if (prefetch && r + kRowsAhead < rows) {
      const char* ahead = reinterpret_cast<const char*>(row + kRowsAhead * stride);
      for (int32_t b = 0; b < 4 * n; b += 64) __builtin_prefetch(ahead + b, 1);
      __builtin_prefetch(ahead + 4 * n - 1, 1);
    }
    for (int32_t i = 0; i < full; i += 8) fill(row + i);
    if (full < n) {
      uint32_t d8[8] = {};
      std::copy(row + full, row + n, d8);
      fill(d8);
      std::copy(d8, d8 + (n - full), row + full);
    }
  }
}

// A line asked for ahead of its use; an asm statement, as the compiler left the built-in
// prefetch out of the inlined column loop.
inline void Prefetch(const void* p) { asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p))); }

// Fewer than eight items in at most three moves of fixed size: a row's last pixels, without a
// library call each.
template <class T>
VMF_VEC_INLINE void CopyShort(T* to, const T* from, int32_t n) {
  if (n & 4) {
    std::memcpy(to, from, 4 * sizeof(T));
    to += 4;
    from += 4;
  }
  if (n & 2) {
    std::memcpy(to, from, 2 * sizeof(T));
    to += 2;
    from += 2;
  }
  if (n & 1) *to = *from;
}

// A row of texels into the target (apart), eight at a time, the last eight overlapping the ones
// before: a short row without a library call.
VMF_VEC_INLINE void CopyRow(uint32_t* to, const uint32_t* from, int32_t n) {
  if (n < 8) {
    CopyShort(to, from, n);
    return;
  }
  U32x8 v;
  for (int32_t k = 0; k + 8 < n; k += 8) {
    std::memcpy(&v, from + k, 32);
    std::memcpy(to + k, &v, 32);
  }
  std::memcpy(&v, from + n - 8, 32);
  std::memcpy(to + n - 8, &v, 32);
}

// Rows of texels into the target as they are. Out of line, in a frame of its own: inlined into
// the row loop, its pointers and counts were kept on the stack.
VMF_VEC_INLINE void CopyRowsVec(uint32_t* out, ptrdiff_t stride, const uint32_t* in, ptrdiff_t step, int32_t n,
                                int32_t rows) {
  const bool prefetch = n <= 64 && rows > kAhead;
  for (int32_t r = 0; r < rows; ++r, out += stride, in += step) {
    if (prefetch && r + kAhead < rows) PrefetchRow(out + kAhead * stride, size_t(n) * 4);
    CopyRow(out, in, n);
  }
}
__attribute__((target("avx2"), noinline)) void CopyRowsWide(uint32_t* out, ptrdiff_t stride, const uint32_t* in,
                                                             ptrdiff_t step, int32_t n, int32_t rows) {
  CopyRowsVec(out, stride, in, step, n, rows);
}
__attribute__((noinline)) void CopyRowsPlain(uint32_t* out, ptrdiff_t stride, const uint32_t* in, ptrdiff_t step,
                                             int32_t n, int32_t rows) {
  CopyRowsVec(out, stride, in, step, n, rows);
}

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
    case SpanBlend::General:
      WriteRowT<SpanBlend::General>(w);
      return;
  }
}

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

// Built once per instruction set and called, not inlined into every row loop.
__attribute__((target("avx2"), noinline)) void ShadeRowWide(const RowShade& r) { ShadeRowVec(r); }
__attribute__((noinline)) void ShadeRowPlain(const RowShade& r) { ShadeRowVec(r); }

VMF_VEC_INLINE void ShadeRowAny(const RowShade& r) {
  if (Avx2Allowed() && HasAvx2())
    ShadeRowWide(r);
  else
    ShadeRowPlain(r);
}

// Later stages read their input eight pixels at a time; a vector load covering several smaller
// stores cannot take the data from the store queue and waits for memory, so every stage writes
// whole blocks of eight with one store.
// Blocks of eight whose columns lie within eight texels (`near` from xs's start: the first of
// those texels, or -1) read them with one load and pick theirs in registers, `xs` less the
// first being the picks (scales of one and above, mirrored or not).
typedef int32_t I32x8 __attribute__((vector_size(32)));
// Lanes of `v` by index (0 to 7).
VMF_VEC_INLINE U32x8 Pick(U32x8 v, I32x8 index) {
#if defined(__clang__)
  U32x8 out;
  for (int q = 0; q < 8; ++q) out[q] = v[index[q] & 7];
  return out;
#else
  return __builtin_shuffle(v, U32x8(index));
#endif
}
VMF_VEC_INLINE void GatherRow(uint32_t* out, const uint32_t* row, const int32_t* xs, int32_t n,
                              const int32_t* near = nullptr) {
  int32_t k = 0;
  for (; k + 8 <= n; k += 8) {
    U32x8 v;
    if (near && near[k / 8] >= 0) {
      I32x8 x;
      std::memcpy(&x, xs + k, 32);
      std::memcpy(&v, row + near[k / 8], 32);
      v = Pick(v, x - near[k / 8]);
    } else {
      v = U32x8{row[xs[k]],     row[xs[k + 1]], row[xs[k + 2]], row[xs[k + 3]],
                row[xs[k + 4]], row[xs[k + 5]], row[xs[k + 6]], row[xs[k + 7]]};
    }
    std::memcpy(out + k, &v, 32);
  }
  for (; k < n; ++k) out[k] = row[xs[k]];
}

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

VMF_VEC_INLINE void BilinearRowAny(const RowBilinear& r) {
  if (Avx2Allowed() && HasAvx2())
    BilinearRowWide(r);
  else
    BilinearRowVec(r);
}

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

// Whether texel rows lie `step` pixels apart, each from the one before.
VMF_VEC_INLINE bool EvenRows(const uint32_t* const* lo, int32_t rows, ptrdiff_t& step) {
  step = rows > 1 ? lo[1] - lo[0] : 0;
  for (int32_t r = 2; r < rows; ++r)
    if (lo[r] - lo[r - 1] != step) return false;
  return true;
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
  for (int32_t r = 0; r < J.rows; ++r) {
    if (prefetch && r + kAhead < J.rows) {
      const ptrdiff_t at = (r + kAhead) * J.dstStride;
      PrefetchRow(dst + at, size_t(n) * 4);
      if (depthRows) PrefetchRow(depthRows + at, size_t(n) * 4);
      if (stencilRows) PrefetchRow(stencilRows + (r + kAhead) * J.stencilStride, size_t(n));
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

// Such a job in registers: a fill, or the colour's share of each channel worked out once and
// Over's sums eight pixels a turn (the high half of t * 257 is Div255's (t + (t >> 8)) >> 8).
__attribute__((target("avx2"), always_inline)) inline bool FlatRowsAvx2(const RowsJob& J) {
  bool draw = false;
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

// Whether OneToOneRows takes a job whose rows are evenly spaced.
VMF_VEC_INLINE bool OneToOneTakes(const RowsJob& J) {
  const RowWrite& w = J.write;
  if (!J.textured || J.bilinear || !J.contiguous || J.shade || !J.registerTests || w.stencil || w.depth ||
      w.alphaTest || w.keep != 0 || !w.colour || J.rows < 1 || J.n < 1)
    return false;
  const bool wide = Avx2Allowed() && HasAvx2();
  const bool over = w.blend == SpanBlend::Over || w.blend == SpanBlend::Premultiplied;
  return (over && (!J.passRows || wide)) || (w.blend == SpanBlend::Replace && !J.passRows);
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
  } else if (wide) {
    CopyRowsWide(w.dst, J.dstStride, first, step, J.n, J.rows);
  } else {
    CopyRowsPlain(w.dst, J.dstStride, first, step, J.n, J.rows);
  }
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

// The general job out of line, so a flat one does not pay for its frame.
__attribute__((target("avx2"), noinline)) void RunRowsWide(const RowsJob& j) { RunRowsAny<true>(j); }
__attribute__((target("avx2"))) void RunRowsAvx2(const RowsJob& j) {
  if (!FlatRowsAvx2(j) && !OneToOneRows(j)) RunRowsWide(j);
}
void RunRowsBase(const RowsJob& j) {
  if (!OneToOneRows(j)) RunRowsAny<false>(j);
}

__attribute__((target("avx2"))) void WriteRowAvx2(const RowWrite& w) { WriteRowAny(w); }
void WriteRowBase(const RowWrite& w) { WriteRowAny(w); }
__attribute__((target("avx2"))) void ShadeRowAvx2(const RowShade& r) { ShadeRowAny(r); }
void ShadeRowBase(const RowShade& r) { ShadeRowAny(r); }
__attribute__((target("avx2"))) void BilinearRowAvx2(const RowBilinear& r) { BilinearRowAny(r); }
void BilinearRowBase(const RowBilinear& r) { BilinearRowAny(r); }

bool& SpanPathsAllowed() {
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

SpanScratch& Scratch() {
  static thread_local SpanScratch s;
  return s;
}

struct Plane {
  double a0 = 0, dx = 0, dy = 0;
  double At(double x, double y) const { return a0 + dx * x + dy * y; }
};

uint8_t ApplyStencilOp(StencilOp op, uint8_t s, uint8_t ref) {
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

uint32_t Factor(BlendFactor f, uint32_t s, uint32_t d, uint32_t sa, uint32_t da) {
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

uint32_t Blend(const PipelineDesc& p, uint32_t src, uint32_t dst) {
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

bool IsOver(const PipelineDesc& p) {
  return p.blend && p.op == BlendOp::Add && p.src == BlendFactor::SrcAlpha && p.dst == BlendFactor::OneMinusSrcAlpha &&
         p.srcAlpha == BlendFactor::SrcAlpha && p.dstAlpha == BlendFactor::OneMinusSrcAlpha;
}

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
  for (uint32_t a = lo; a <= hi; ++a) {
    const bool pass = J.alphaPass ? J.alphaPass[a] : (a >= w.alphaLo && a <= w.alphaHi) != w.alphaOutside;
    all = all && pass;
    none = none && !pass;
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
  auto look = [&](bool whole) {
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
  auto decided = [&] {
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
  int32_t firstColumn = 0;  // OneToOneRect's column table
  // The colour last made flat, and its bytes.
  Color lastColor = Color(NAN, NAN, NAN, NAN);
  uint32_t lastColor32 = 0;
  // The row jobs' shared part (JobBase); jobStencil: the jobs read the stencil.
  mutable bool jobReady = false, jobStencil = false;
  mutable RowsJob jobBase;

  void Setup(RenderTexture& t, const ResolvedPass& p, const TapList* tapList) {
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
  }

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
  void PrepareColumns(int32_t x0, int32_t x1) {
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
  void FlatRows(int32_t j0, int32_t rows, int32_t i0, int32_t n, const uint32_t* src, ptrdiff_t srcStride) const {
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

  void Span(int32_t j, int32_t i0, int32_t i1) const {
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
  void SpanRow(int32_t j, int32_t i0, int32_t n) const {
    SpanScratch& sc = *scratch;
    if (sc.frags.size() < size_t(n)) {
      sc.base.resize(size_t(n));
      sc.texels.resize(size_t(n));
      sc.frags.resize(size_t(n));
      sc.mask.resize(size_t(n));
    }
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
    const bool textured = d->texture != TextureMode::None;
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

  // A copy of the shared job sixteen bytes at a time: a string move's start-up costs more than
  // the copy itself, and the fields read straight after come from plain stores.
  static VMF_VEC_INLINE void CopyJob(RowsJob& to, const RowsJob& from) {
    static_assert(std::is_trivially_copyable_v<RowsJob>);
    constexpr size_t kChunks = sizeof(RowsJob) / 16, kRest = sizeof(RowsJob) % 16;
    auto* d = reinterpret_cast<unsigned char*>(&to);
    const auto* s = reinterpret_cast<const unsigned char*>(&from);
    [&]<size_t... k>(std::index_sequence<k...>) VMF_LAMBDA_INLINE {
      (std::memcpy(d + 16 * k, s + 16 * k, 16), ...);
    }(std::make_index_sequence<kChunks>{});
    if constexpr (kRest != 0) std::memcpy(d + 16 * kChunks, s + 16 * kChunks, kRest);
  }

  // What every rectangle's row job of the pass shares, made when the first one needs it.
  const RowsJob& JobBase() const {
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
  bool JobAllowed(int32_t j0, int32_t j1, int32_t i0, int32_t i1) const {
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
  void StartJob(RowsJob& J, int32_t j0, int32_t rows, int32_t i0, int32_t n) const {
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
  void EvenRowTable(RowsJob& J, const uint32_t* first, ptrdiff_t step) const {
    SpanScratch& sc = *scratch;
    sc.lo.resize(size_t(J.rows));
    // Through a local pointer: stores into the vector's elements could alias its own.
    const uint32_t** out = sc.lo.data();
    for (int32_t r = 0; r < J.rows; ++r) out[r] = first + step * r;
    J.lo = out;
  }

  // Runs a built job (`i0`, `j0`: its first pixel) after the tiles have settled what they decide.
  void RunJob(RowsJob& J, int32_t j0, int32_t i0) const {
    if (DecideByTiles(J, *target, i0, j0)) RunDecided(J, j0, i0);
  }

  void RunDecided(const RowsJob& J, int32_t j0, int32_t i0) const {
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
  bool RectRows(int32_t j0, int32_t j1, int32_t i0, int32_t i1) const {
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
  bool OneToOneRect(int32_t j0, int32_t j1, int32_t i0, int32_t i1) {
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
  void ColumnRows(const RowsJob& J, int32_t j0, int32_t i) const {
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
  void FlatColumn(uint32_t* px, ptrdiff_t stride, int32_t rows, uint32_t c) const {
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

  // The row's tests: the alpha test, then stencil and depth with their stencil writes. Fills `m`
  // with 1 where the colour is written; null when nothing is.
  const uint8_t* TestRow(int32_t j, int32_t i0, int32_t n, const uint32_t* frags, uint8_t* m) const {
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
};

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

void FillTriangle(Shading& s, const PixelRect& clip, RasterVertex a, RasterVertex b, RasterVertex c) {
  int64_t X[3] = {RoundFixed(a.x * 256.0), RoundFixed(b.x * 256.0), RoundFixed(c.x * 256.0)};
  int64_t Y[3] = {RoundFixed(a.y * 256.0), RoundFixed(b.y * 256.0), RoundFixed(c.y * 256.0)};
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area == 0) return;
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
  int32_t j0 = int32_t(std::max<int64_t>(clip.y, FloorDiv(minY - 128, 256)));
  int32_t j1 = int32_t(std::min<int64_t>(clip.y + clip.height, FloorDiv(maxY - 128, 256) + 2));
  const int32_t ci0 = int32_t(std::max<int64_t>(clip.x, FloorDiv(minX - 128, 256)));
  const int32_t ci1 = int32_t(std::min<int64_t>(clip.x + clip.width, FloorDiv(maxX - 128, 256) + 2));
  s.PrepareColumns(ci0, ci1);
  for (int32_t j = j0; j < j1; ++j) {
    const int64_t py = int64_t(j) * 256 + 128;
    int64_t lo = ci0, hi = ci1;
    for (int k = 0; k < 3 && lo < hi; ++k) {
      // E(i) = 256 A i + K >= 0; a float estimate of the bound, corrected exactly.
      const int64_t K = 128 * A[k] + B[k] * py + C[k];
      const int64_t a = 256 * A[k];
      if (a > 0) {
        int64_t i = int64_t(std::ceil(-double(K) / double(a)));
        while (a * (i - 1) + K >= 0) --i;
        while (a * i + K < 0) ++i;
        lo = std::max(lo, i);
      } else if (a < 0) {
        int64_t i = int64_t(std::floor(double(K) / double(-a)));
        while (a * (i + 1) + K >= 0) ++i;
        while (a * i + K < 0) --i;
        hi = std::min(hi, i + 1);
      } else if (K < 0) {
        hi = lo;
      }
    }
    if (lo < hi) s.Span(j, int32_t(lo), int32_t(hi));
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
  if (!pass.desc || !Usable(a) || !Usable(b) || !Usable(c)) return;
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
  if (!pass.desc || !Usable(a) || !Usable(b)) return;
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
