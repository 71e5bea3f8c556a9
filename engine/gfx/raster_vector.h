// The compiler-vector helpers of the row stages: loads, stores and lane arithmetic in 16-bit
// lanes, the tests on eight lanes, fills and copies of rows. Always inlined, so each unit builds
// them for its own instruction set.
#pragma once

#include <immintrin.h>

#include <cstring>

#include "engine/gfx/raster_rows.h"

// The span kernels' helpers take and return 32-byte vectors; they are always inlined, so no call
// passes one and the ABI note for builds without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine::raster_detail {

typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint16_t U16x16 __attribute__((vector_size(32)));
typedef uint32_t U32x4 __attribute__((vector_size(16)));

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
    else if constexpr (kBlend == SpanBlend::Erase)
      return U32x8(Div255v(y * ia));
    else if constexpr (kBlend == SpanBlend::MultiplyOver) {
      // x * y + y * ia reaches 2 * 255^2: the sum saturates, then clamps as the blend's does.
      const U16x16 t = x * y, sum = t + y * ia;
      const U16x16 sat = sum | U16x16(sum < t);
      return U32x8(Div255v(sat > 65025 ? U16x16{} + 65025 : sat));
    } else if constexpr (kBlend == SpanBlend::MultiplyAdd)
      return U32x8(Min255(y + Div255v(x * y)));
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
  if constexpr (kBlend == SpanBlend::Over || kBlend == SpanBlend::AddSrcAlpha || kBlend == SpanBlend::Erase)
    return AllAlpha(s, 0);
  else if constexpr (kBlend == SpanBlend::Premultiplied || kBlend == SpanBlend::Add ||
                     kBlend == SpanBlend::MultiplyOver || kBlend == SpanBlend::MultiplyAdd)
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
      CopyShort(d8, row + full, n - full);
      fill(d8);
      CopyShort(row + full, d8, n - full);
    }
  }
}

// One colour over rows of pixels, untested, its share of each channel and the rounding worked out
// once: FillOverRows' arithmetic, in blocks of eight and a last four, two and one, each a vector
// load and store of its own pixels (a tail gathered into a block in memory would wait on its own
// narrow stores; a filled shape's rows are mostly short).
struct OverFill {
  typedef uint16_t U16x8 __attribute__((vector_size(16)));
  uint32_t c, a;
  U16x16 srb, sga, ia;

  VMF_VEC_INLINE explicit OverFill(uint32_t colour) : c(colour), a(colour >> 24) {
    ia = U16x16{} + uint16_t(255 - a);
    srb = U16x16(U32x8{} + (c & 0x00FF00FFu)) * uint16_t(a) + 128;
    sga = U16x16(U32x8{} + ((c >> 8) & 0x00FF00FFu)) * uint16_t(a) + 128;
  }

  VMF_VEC_INLINE U32x8 Eight(const U32x8& d) const {
    const U32x8 m = U32x8{} + 0x00FF00FFu;
    U16x16 rb = srb + U16x16(d & m) * ia, ga = sga + U16x16((d >> 8) & m) * ia;
    rb = (rb + (rb >> 8)) >> 8;
    ga = (ga + (ga >> 8)) >> 8;
    return U32x8(rb) | (U32x8(ga) << 8);
  }
  VMF_VEC_INLINE U32x4 Four(const U32x4& d) const {
    const U32x4 m = U32x4{} + 0x00FF00FFu;
    const U16x8 ia4 = __builtin_shufflevector(ia, ia, 0, 1, 2, 3, 4, 5, 6, 7);
    const U16x8 srb4 = __builtin_shufflevector(srb, srb, 0, 1, 2, 3, 4, 5, 6, 7);
    const U16x8 sga4 = __builtin_shufflevector(sga, sga, 0, 1, 2, 3, 4, 5, 6, 7);
    U16x8 rb = srb4 + U16x8(d & m) * ia4, ga = sga4 + U16x8((d >> 8) & m) * ia4;
    rb = (rb + (rb >> 8)) >> 8;
    ga = (ga + (ga >> 8)) >> 8;
    return U32x4(rb) | (U32x4(ga) << 8);
  }

  // n pixels from `row`.
  VMF_VEC_INLINE void Span(uint32_t* row, int32_t n) const {
    if (a == 0) return;
    if (a == 255) {
      FillRows(row, 0, 1, n, c);
      return;
    }
    int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
      U32x8 d;
      std::memcpy(&d, row + k, 32);
      d = Eight(d);
      std::memcpy(row + k, &d, 32);
    }
    if (n & 4) {
      U32x4 d;
      std::memcpy(&d, row + k, 16);
      d = Four(d);
      std::memcpy(row + k, &d, 16);
      k += 4;
    }
    if (n & 2) {
      U32x4 d{};
      std::memcpy(&d, row + k, 8);
      d = Four(d);
      std::memcpy(row + k, &d, 8);
      k += 2;
    }
    if (n & 1) {
      U32x4 d{};
      d[0] = row[k];
      row[k] = Four(d)[0];
    }
  }
};

// A line asked for ahead of its use; an asm statement, as the compiler left the built-in
// prefetch out of the inlined column loop.
inline void Prefetch(const void* p) { asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p))); }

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

// Whether texel rows lie `step` pixels apart, each from the one before.
VMF_VEC_INLINE bool EvenRows(const uint32_t* const* lo, int32_t rows, ptrdiff_t& step) {
  step = rows > 1 ? lo[1] - lo[0] : 0;
  for (int32_t r = 2; r < rows; ++r)
    if (lo[r] - lo[r - 1] != step) return false;
  return true;
}

}  // namespace engine::raster_detail
