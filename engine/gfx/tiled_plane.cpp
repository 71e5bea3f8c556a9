#include "engine/gfx/tiled_plane.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

template <class T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Bounds of the first count values; false when there is none or one is NaN. A value outside
// known bounds is new without a search.
template <class T, size_t N>
bool ValueBounds(const std::array<T, N>& value, int32_t count, T& lo, T& hi) {
  bool known = count > 0;
  for (int32_t i = 0; i < count; ++i) {
    const T u = value[size_t(i)];
    known = known && u == u;
    lo = i == 0 || u < lo ? u : lo;
    hi = i == 0 || u > hi ? u : hi;
  }
  return known;
}

// The bounds after u joins count values; a NaN leaves them unknown.
template <class T>
void WidenBounds(T u, int32_t count, bool& known, T& lo, T& hi) {
  if (count == 0) {
    lo = hi = u;
    known = u == u;
  } else if (known) {
    known = u == u;
    lo = u < lo ? u : lo;
    hi = u > hi ? u : hi;
  }
}

// A test's outcome for v against a stored value, as the per-fragment test reckons it.
template <class T, class P>
bool Passing(const P& p, T v, T stored) {
  return v < stored ? p.less : (v == stored ? p.equal : (v > stored ? p.greater : p.unordered));
}

// The outcomes of v against sixteen stored values, 0xFF where it passes.
template <class P>
void PassTable(const P& p, float v, const float* stored, uint8_t* table) {
  const __m128 f = _mm_set1_ps(v);
  const __m128 less = _mm_castsi128_ps(_mm_set1_epi32(p.less ? -1 : 0));
  const __m128 equal = _mm_castsi128_ps(_mm_set1_epi32(p.equal ? -1 : 0));
  const __m128 greater = _mm_castsi128_ps(_mm_set1_epi32(p.greater ? -1 : 0));
  const __m128 unordered = _mm_castsi128_ps(_mm_set1_epi32(p.unordered ? -1 : 0));
  __m128i q[4];
  for (int32_t i = 0; i < 4; ++i) {
    const __m128 z = _mm_loadu_ps(stored + 4 * i);
    const __m128 o =
        _mm_or_ps(_mm_or_ps(_mm_and_ps(_mm_cmplt_ps(f, z), less), _mm_and_ps(_mm_cmpeq_ps(f, z), equal)),
                  _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(f, z), greater), _mm_and_ps(_mm_cmpunord_ps(f, z), unordered)));
    q[i] = _mm_castps_si128(o);
  }
  _mm_store_si128(reinterpret_cast<__m128i*>(table),
                  _mm_packs_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3])));
}

template <class P>
void PassTable(const P& p, uint8_t v, const uint8_t* stored, uint8_t* table) {
  for (int32_t e = 0; e < 16; ++e) table[e] = Passing(p, v, stored[e]) ? 0xFF : 0;
}

// The bytes [off, off + n) of a tile row as a lane mask.
inline __m128i Columns(int32_t off, int32_t n) {
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_andnot_si128(_mm_cmpgt_epi8(_mm_set1_epi8(char(off)), lane),
                          _mm_cmpgt_epi8(_mm_set1_epi8(char(off + n)), lane));
}

// Every index byte of a tile at e, in vector stores the next loads of these rows can take their
// bytes from (a string store, which the compiler would make of the loop, leaves them waiting for
// memory: the empty asm hides the value from it).
inline void FillIndices(uint8_t* idx, uint8_t e) {
  __m128i v = _mm_set1_epi8(char(e));
  __asm__("" : "+x"(v));
  for (int32_t r = 0; r < 16; ++r) _mm_store_si128(reinterpret_cast<__m128i*>(idx + 16 * r), v);
}

// Index rows of a tile take `to` where `sel` rows (stride apart) are set, in the columns `cols`.
inline void SetIndices(uint8_t* idx, const uint8_t* sel, ptrdiff_t stride, int32_t rows, __m128i cols, uint8_t to) {
  const __m128i v = _mm_set1_epi8(char(to));
  for (int32_t r = 0; r < rows; ++r, idx += 16) {
    __m128i* p = reinterpret_cast<__m128i*>(idx);
    const __m128i m =
        sel ? _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sel + r * stride)), cols) : cols;
    _mm_store_si128(p, _mm_or_si128(_mm_andnot_si128(m, _mm_load_si128(p)), _mm_and_si128(m, v)));
  }
}

// Mask rows (whole tile rows, stride apart) from a tile's index rows through its palette's pass
// table, a row in one byte shuffle; whether any of the columns `cols` passes.
__attribute__((target("ssse3"))) bool LookUpShuffled(uint8_t* m, ptrdiff_t stride, const uint8_t* idx, int32_t rows,
                                                     const uint8_t* table, __m128i cols) {
  const __m128i t = _mm_load_si128(reinterpret_cast<const __m128i*>(table));
  __m128i any = _mm_setzero_si128();
  for (int32_t r = 0; r < rows; ++r, idx += 16, m += stride) {
    const __m128i out = _mm_shuffle_epi8(t, _mm_load_si128(reinterpret_cast<const __m128i*>(idx)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m), out);
    any = _mm_or_si128(any, out);
  }
  return _mm_movemask_epi8(_mm_and_si128(any, cols)) != 0;
}

// The same a byte at a time over the columns [off, off + n).
bool LookUp(uint8_t* m, ptrdiff_t stride, const uint8_t* idx, int32_t rows, const uint8_t* table, int32_t off,
            int32_t n) {
  uint8_t any = 0;
  for (int32_t r = 0; r < rows; ++r, idx += 16, m += stride)
    for (int32_t i = off; i < off + n; ++i) any |= m[i] = table[idx[i]];
  return any != 0;
}

// The first of the `count` values with v's bits, -1 when none; the palette's unused entries are read too.
int32_t Find(const float* values, int32_t count, float v) {
  int32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const __m128i b = _mm_set1_epi32(bits);
  uint32_t m = 0;
  for (int32_t i = 0; i < 4; ++i)
    m |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(
             _mm_cmpeq_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(values + 4 * i)), b))))
         << (4 * i);
  m &= (1u << count) - 1u;
  return m ? __builtin_ctz(m) : -1;
}

int32_t Find(const uint8_t* values, int32_t count, uint8_t v) {
  uint32_t m = uint32_t(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(values)), _mm_set1_epi8(char(v)))));
  m &= (1u << count) - 1u;
  return m ? __builtin_ctz(m) : -1;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

bool& WideAllowed() {
  static bool allowed = true;
  return allowed;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && WideAllowed();
}

// A fill's rectangle within the tile at (bx, by), of vw x vh pixels inside the buffer, as a
// layer of its value.
template <class L, class F>
inline L InTile(const F& f, int32_t bx, int32_t by, int32_t vw, int32_t vh) {
  return {std::max(f.x - bx, 0), std::max(f.y - by, 0), std::min(f.x + f.w - bx, vw), std::min(f.y + f.h - by, vh),
          f.v, 0};
}

// A tile's waiting fills `fills` (into `pending`), last first, claim its pixels: those that claim
// some become layers (their rectangles in the tile, their rows narrowed to those they claim);
// `keep` takes the pixels left unclaimed, a bit a column a row, and `full` whether none is. The
// tile's 16 rows of claims are one register.
template <class F, class L>
__attribute__((target("avx2"))) size_t ClaimAvx2(const F* pending, const uint32_t* fills, size_t m, int32_t bx,
                                                 int32_t by, int32_t vw, int32_t vh, L* layers, uint16_t* keep,
                                                 bool& full) {
  const __m256i lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m256i ones = _mm256_set1_epi32(-1), zero = _mm256_setzero_si256();
  __m256i c = _mm256_or_si256(_mm256_set1_epi16(short(~((1u << vw) - 1u))),
                              _mm256_cmpgt_epi16(lane, _mm256_set1_epi16(short(vh - 1))));
  size_t nl = 0;
  full = false;
  for (size_t j = m; j-- > 0;) {
    L a = InTile<L>(pending[fills[j]], bx, by, vw, vh);
    const int32_t x0 = a.x0, x1 = a.x1, y0 = a.y0, y1 = a.y1;
    const __m256i fm = _mm256_and_si256(_mm256_set1_epi16(short(((1u << (x1 - x0)) - 1u) << x0)),
                                        _mm256_and_si256(_mm256_cmpgt_epi16(lane, _mm256_set1_epi16(short(y0 - 1))),
                                                         _mm256_cmpgt_epi16(_mm256_set1_epi16(short(y1)), lane)));
    const __m256i fresh = _mm256_andnot_si256(c, fm);
    if (_mm256_testz_si256(fresh, fresh)) continue;
    // Two bits a row where it claims pixels: the later fills paint over the others.
    const uint32_t rows = ~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi16(fresh, zero)));
    a.y0 = __builtin_ctz(rows) >> 1;
    a.y1 = (32 - __builtin_clz(rows)) >> 1;
    layers[nl++] = a;
    c = _mm256_or_si256(c, fm);
    if (_mm256_testc_si256(c, ones)) {
      full = true;
      break;
    }
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(keep), _mm256_xor_si256(c, ones));
  return nl;
}

// A tile's index bytes `from` with the layers painted over them, first (the last in `layers`)
// to last, into `to`: the tile stays in registers throughout.
template <class L>
__attribute__((target("avx2"))) void PaintAvx2(const uint8_t* from, uint8_t* to, const L* layers, size_t nl) {
  __m256i r[8];
  for (int32_t i = 0; i < 8; ++i) r[i] = _mm256_load_si256(reinterpret_cast<const __m256i*>(from) + i);
  const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7,
                                        8, 9, 10, 11, 12, 13, 14, 15);
  // The row of each byte in the first register; the others' are two more each.
  const __m256i row = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                       1, 1, 1, 1, 1, 1);
  const __m256i two = _mm256_set1_epi8(2);
  for (size_t l = nl; l-- > 0;) {
    const L& a = layers[l];
    const __m256i cols = _mm256_andnot_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(char(a.x0)), lane),
                                             _mm256_cmpgt_epi8(_mm256_set1_epi8(char(a.x1)), lane));
    const __m256i top = _mm256_set1_epi8(char(a.y0 - 1)), bottom = _mm256_set1_epi8(char(a.y1));
    const __m256i v = _mm256_set1_epi8(char(a.entry));
    __m256i rows = row;
    for (int32_t i = 0; i < 8; ++i, rows = _mm256_add_epi8(rows, two)) {
      const __m256i m = _mm256_and_si256(
          cols, _mm256_and_si256(_mm256_cmpgt_epi8(rows, top), _mm256_cmpgt_epi8(bottom, rows)));
      r[i] = _mm256_blendv_epi8(r[i], v, m);
    }
  }
  for (int32_t i = 0; i < 8; ++i) _mm256_store_si256(reinterpret_cast<__m256i*>(to) + i, r[i]);
}

// The same in two registers.
template <class F, class L>
size_t Claim(const F* pending, const uint32_t* fills, size_t m, int32_t bx, int32_t by, int32_t vw, int32_t vh,
             L* layers, uint16_t* keep, bool& full) {
  // The claimed pixels, a bit a column in 16-bit lanes a row; those outside the buffer start so.
  const __m128i lane0 = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), lane1 = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i outside = _mm_set1_epi16(short(~((1u << vw) - 1u)));
  const __m128i below = _mm_set1_epi16(short(vh - 1));
  __m128i c0 = _mm_or_si128(outside, _mm_cmpgt_epi16(lane0, below));
  __m128i c1 = _mm_or_si128(outside, _mm_cmpgt_epi16(lane1, below));
  const __m128i ones = _mm_set1_epi32(-1), zero = _mm_setzero_si128();
  size_t nl = 0;
  full = false;
  for (size_t j = m; j-- > 0;) {
    L a = InTile<L>(pending[fills[j]], bx, by, vw, vh);
    const int32_t x0 = a.x0, x1 = a.x1, y0 = a.y0, y1 = a.y1;
    const __m128i cols = _mm_set1_epi16(short(((1u << (x1 - x0)) - 1u) << x0));
    const __m128i top = _mm_set1_epi16(short(y0 - 1)), bottom = _mm_set1_epi16(short(y1));
    const __m128i f0 = _mm_and_si128(cols, _mm_and_si128(_mm_cmpgt_epi16(lane0, top), _mm_cmplt_epi16(lane0, bottom)));
    const __m128i f1 = _mm_and_si128(cols, _mm_and_si128(_mm_cmpgt_epi16(lane1, top), _mm_cmplt_epi16(lane1, bottom)));
    const __m128i fresh = _mm_or_si128(_mm_andnot_si128(c0, f0), _mm_andnot_si128(c1, f1));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(fresh, zero)) == 0xFFFF) continue;
    // Only the rows where it claims pixels: the later fills paint over the others.
    const uint32_t rows = ~uint32_t(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(_mm_andnot_si128(c0, f0), zero),
                                                                      _mm_cmpeq_epi16(_mm_andnot_si128(c1, f1), zero)))) &
                          0xFFFFu;
    a.y0 = __builtin_ctz(rows);
    a.y1 = 32 - __builtin_clz(rows);
    layers[nl++] = a;
    c0 = _mm_or_si128(c0, f0);
    c1 = _mm_or_si128(c1, f1);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(c0, c1), ones)) == 0xFFFF) {
      full = true;
      break;
    }
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(keep), _mm_xor_si128(c0, ones));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(keep + 8), _mm_xor_si128(c1, ones));
  return nl;
}

// Which palette entries (a bit each) a tile's index rows use where the `keep` rows (a bit a
// column) are set.
__attribute__((target("ssse3"))) uint32_t UsedShuffled(const uint8_t* idx, const uint16_t* keep) {
  const __m128i bitLo = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, char(128), 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i bitHi = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, char(128));
  const __m128i spread = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
  const __m128i column = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, char(128), 1, 2, 4, 8, 16, 32, 64, char(128));
  const __m128i none = _mm_set1_epi8(char(0x80));  // shuffles to nothing
  __m128i lo = _mm_setzero_si128(), hi = lo;
  for (int32_t r = 0; r < 16; ++r, idx += 16) {
    if (!keep[r]) continue;
    const __m128i bits = _mm_shuffle_epi8(_mm_cvtsi32_si128(keep[r]), spread);
    const __m128i k = _mm_cmpeq_epi8(_mm_and_si128(bits, column), column);
    const __m128i i = _mm_or_si128(_mm_and_si128(k, _mm_load_si128(reinterpret_cast<const __m128i*>(idx))),
                                   _mm_andnot_si128(k, none));
    lo = _mm_or_si128(lo, _mm_shuffle_epi8(bitLo, i));
    hi = _mm_or_si128(hi, _mm_shuffle_epi8(bitHi, i));
  }
  __m128i both = _mm_unpacklo_epi8(_mm_or_si128(lo, _mm_srli_si128(lo, 8)), _mm_or_si128(hi, _mm_srli_si128(hi, 8)));
  both = _mm_or_si128(both, _mm_srli_si128(both, 8));
  both = _mm_or_si128(both, _mm_srli_si128(both, 4));
  both = _mm_or_si128(both, _mm_srli_si128(both, 2));
  return uint32_t(_mm_cvtsi128_si32(both)) & 0xFFFFu;
}

uint32_t UsedEntries(const uint8_t* idx, const uint16_t* keep, bool shuffle) {
  if (shuffle) return UsedShuffled(idx, keep);
  uint32_t used = 0;
  for (int32_t r = 0; r < 16; ++r)
    for (uint32_t b = keep[r]; b; b &= b - 1) used |= 1u << idx[r * 16 + __builtin_ctz(b)];
  return used;
}

// Every index byte of a tile through the table `to`.
__attribute__((target("ssse3"))) void RemapShuffled(uint8_t* idx, const uint8_t* to) {
  const __m128i t = _mm_load_si128(reinterpret_cast<const __m128i*>(to));
  for (int32_t r = 0; r < 16; ++r, idx += 16) {
    __m128i* p = reinterpret_cast<__m128i*>(idx);
    _mm_store_si128(p, _mm_shuffle_epi8(t, _mm_load_si128(p)));
  }
}

void Remap(uint8_t* idx, const uint8_t* to, bool shuffle) {
  if (shuffle) return RemapShuffled(idx, to);
  for (int32_t i = 0; i < 256; ++i) idx[i] = to[idx[i]];
}

// The palette entries (0-7 in `lo`, 8-15 in `hi`) of eight index bytes.
__attribute__((target("avx2"), always_inline)) inline __m256 EightEntries(__m256 lo, __m256 hi, const uint8_t* p) {
  int64_t bytes;
  std::memcpy(&bytes, p, 8);
  const __m256i e = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(bytes));
  return _mm256_blendv_ps(_mm256_permutevar8x32_ps(lo, e), _mm256_permutevar8x32_ps(hi, e),
                          _mm256_castsi256_ps(_mm256_cmpgt_epi32(e, _mm256_set1_epi32(7))));
}

// A whole-width tile's rows (`stride` apart) from its palette, a row of indices in registers.
__attribute__((target("avx2"))) void MaterialiseWide(float* row, size_t stride, int32_t rows, const float* value,
                                                      int32_t count, const uint8_t* idx) {
  if (count == 1) {
    const __m256 v = _mm256_set1_ps(value[0]);
    for (int32_t r = 0; r < rows; ++r, row += stride) {
      _mm256_storeu_ps(row, v);
      _mm256_storeu_ps(row + 8, v);
    }
    return;
  }
  const __m256 lo = _mm256_loadu_ps(value), hi = _mm256_loadu_ps(value + 8);
  for (int32_t r = 0; r < rows; ++r, row += stride, idx += 16) {
    _mm256_storeu_ps(row, EightEntries(lo, hi, idx));
    _mm256_storeu_ps(row + 8, EightEntries(lo, hi, idx + 8));
  }
}

__attribute__((target("avx2"))) void MaterialiseWide(uint8_t* row, size_t stride, int32_t rows, const uint8_t* value,
                                                      int32_t count, const uint8_t* idx) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value));
  for (int32_t r = 0; r < rows; ++r, row += stride, idx += 16) {
    const __m128i out = count == 1 ? _mm_shuffle_epi8(v, _mm_setzero_si128())
                                   : _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(idx)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row), out);
  }
}

// The rows of a whole-width tile from its palette, in registers; false where the plain loop is
// left to do it (no AVX2).
template <class T>
bool MaterialiseWhole(T* row, size_t stride, int32_t rows, const T* value, int32_t count, const uint8_t* idx) {
  if (!HasAvx2()) return false;
  MaterialiseWide(row, stride, rows, value, count, idx);
  return true;
}

}  // namespace

template <class T>
void TiledPlane<T>::UseWideForTests(bool on) {
  WideAllowed() = on;
}

template <class T>
void TiledPlane<T>::Reset(int32_t width, int32_t height, T v) {
  w_ = width;
  h_ = height;
  tw_ = (width + kTile - 1) >> kShift;
  th_ = (height + kTile - 1) >> kShift;
  data_.Reset(size_t(width) * size_t(height));
  tiles_.assign(size_t(tw_) * size_t(th_), Tile{});
  values_.assign(tiles_.size(), Values{});
  index_.Reset(tiles_.size());
  allKnown_ = false;
  FillAll(v);
}

template <class T>
void TiledPlane<T>::Release() {
  data_.Clear();
  tiles_.clear();
  values_.clear();
  index_.Clear();
  pending_.clear();
  pending_.shrink_to_fit();
  pendingTiles_ = 0;
  binEnd_.clear();
  binEnd_.shrink_to_fit();
  bins_.clear();
  bins_.shrink_to_fit();
  wknown_ = false;
  w_ = h_ = tw_ = th_ = 0;
  stale_ = 0;
  allKnown_ = false;
  TouchNone();
}

template <class T>
T* TiledPlane<T>::Exact() {
  if (data_.empty()) return nullptr;
  Settle();
  wknown_ = false;
  allKnown_ = false;  // the caller may write anything through the buffer
  for (int32_t ty = 0; ty < th_; ++ty)
    for (int32_t tx = 0; tx < tw_; ++tx) {
      Tile& t = tiles_[Index(tx, ty)];
      if (t.stale) MaterialiseTile(tx, ty);
      t.known = false;
    }
  return data_.data();
}

template <class T>
void TiledPlane<T>::SetStale(size_t k, T v) {
  Tile& t = tiles_[k];
  if (!t.stale) ++stale_;
  t.stale = true;
  t.lo = t.hi = v;
  t.known = v == v;  // a NaN depth bounds nothing
  Values& s = values_[k];
  s.value[0] = v;
  t.count = 1;
}

template <class T>
void TiledPlane<T>::FillAll(T v) {
  pending_.clear();
  pendingTiles_ = 0;
  if (allKnown_ && std::memcmp(&v, &allValue_, sizeof(T)) == 0) {
    // A tile of the box still at v alone is left as it is: its palette is not written again.
    for (int32_t ty = uy0_; ty < std::min(uy1_, th_); ++ty)
      for (int32_t tx = ux0_; tx < std::min(ux1_, tw_); ++tx) {
        const size_t k = Index(tx, ty);
        const Tile& t = tiles_[k];
        if (!(t.stale && t.count == 1 && t.known && SameBits(t.lo, v) && SameBits(t.hi, v))) SetStale(k, v);
      }
  } else {
    for (size_t k = 0; k < tiles_.size(); ++k) SetStale(k, v);
  }
  allValue_ = v;
  allKnown_ = true;
  TouchNone();
  wlo_ = whi_ = v;
  wknown_ = v == v;
}

template <class T>
void TiledPlane<T>::WidenWhole(T v) {
  if (!wknown_) return;
  if (!(v == v)) {
    wknown_ = false;
    return;
  }
  if (v < wlo_) wlo_ = v;
  if (v > whi_) whi_ = v;
}

template <class T>
void TiledPlane<T>::Settle() {
  if (pending_.empty()) return;
  if (pending_.size() == 1) {
    // One fill (a draw's depth write read back by the next draw) needs no bins: its tiles take it in turn.
    const Pending f = pending_[0];
    Touch(f.x, f.y, f.w, f.h);
    const int32_t tx0 = f.x >> kShift, tx1 = (f.x + f.w - 1) >> kShift;
    const int32_t ty0 = f.y >> kShift, ty1 = (f.y + f.h - 1) >> kShift;
    for (int32_t ty = ty0; ty <= ty1; ++ty)
      for (int32_t tx = tx0; tx <= tx1; ++tx) {
        const size_t k = Index(tx, ty);
        if (tx < tx1) {
          const uint8_t* next = index_[k + 1].data();
          for (int32_t line = 0; line < kTile * kTile; line += 64) __builtin_prefetch(next + line, 1);
          __builtin_prefetch(&values_[k + 1], 1);
        }
        SettleOne(k, tx, ty, f);
      }
    pending_.clear();
    pendingTiles_ = 0;
    return;
  }
  // Counted into bins over the tiles the fills meet, each bin in the fills' order.
  int32_t bx0 = tw_, bx1 = 0, by0 = th_, by1 = 0;
  for (const Pending& f : pending_) {
    bx0 = std::min(bx0, f.x >> kShift);
    bx1 = std::max(bx1, (f.x + f.w - 1) >> kShift);
    by0 = std::min(by0, f.y >> kShift);
    by1 = std::max(by1, (f.y + f.h - 1) >> kShift);
  }
  TouchTiles(bx0, by0, bx1 + 1, by1 + 1);
  const int32_t bw = bx1 - bx0 + 1;
  const size_t nb = size_t(bw) * size_t(by1 - by0 + 1);
  // A fill's row of up to kRun tiles takes kRun steps without branches (those past its end add
  // nothing), which the bins' slack past the last allows.
  constexpr int32_t kRun = 4;
  binEnd_.assign(nb + kRun, 0);
  uint32_t* const at = binEnd_.data();
  // g(first bin of a row, tiles in the row) over the fill's rows of tiles.
  auto forRows = [&](const Pending& f, auto&& g) {
    const int32_t tx0 = (f.x >> kShift) - bx0, nx = ((f.x + f.w - 1) >> kShift) - bx0 - tx0 + 1;
    const int32_t ty0 = (f.y >> kShift) - by0, ty1 = ((f.y + f.h - 1) >> kShift) - by0;
    for (int32_t ty = ty0; ty <= ty1; ++ty) g(size_t(ty) * size_t(bw) + size_t(tx0), nx);
  };
  for (const Pending& f : pending_)
    forRows(f, [&](size_t b, int32_t nx) {
      uint32_t* const a = at + b + 1;
      if (nx > kRun) {
        for (int32_t i = 0; i < nx; ++i) ++a[i];
        return;
      }
      for (int32_t i = 0; i < kRun; ++i) a[i] += uint32_t(i < nx);
    });
  for (size_t b = 0; b < nb; ++b) at[b + 1] += at[b];
  // One slot past the bins takes the steps past a row's end.
  const uint32_t spare = at[nb];
  if (bins_.size() < size_t(spare) + 1) bins_.resize(size_t(spare) + 1);
  uint32_t* const bins = bins_.data();
  // at[b] moves from where bin b starts to where it ends, the start of the next.
  for (size_t j = 0; j < pending_.size(); ++j)
    forRows(pending_[j], [&](size_t b, int32_t nx) {
      uint32_t* const a = at + b;
      if (nx > kRun) {
        for (int32_t i = 0; i < nx; ++i) bins[a[i]++] = uint32_t(j);
        return;
      }
      for (int32_t i = 0; i < kRun; ++i) {
        bins[i < nx ? a[i] : spare] = uint32_t(j);
        a[i] += uint32_t(i < nx);
      }
    });
  for (int32_t ty = by0; ty <= by1; ++ty)
    for (int32_t tx = bx0; tx <= bx1; ++tx) {
      const size_t b = size_t(ty - by0) * size_t(bw) + size_t(tx - bx0);
      const uint32_t first = b ? at[b - 1] : 0;
      if (at[b] == first) continue;
      const size_t k = Index(tx, ty);
      if (k + 1 < tiles_.size()) {
        // The next tile's palette and indices, asked for while this one is worked out.
        const uint8_t* next = index_[k + 1].data();
        for (int32_t line = 0; line < kTile * kTile; line += 64) __builtin_prefetch(next + line, 1);
        __builtin_prefetch(&values_[k + 1], 1);
      }
      SettleTile(k, tx, ty, bins_.data() + first, at[b] - first);
    }
  pending_.clear();
  pendingTiles_ = 0;
}

template <class T>
void TiledPlane<T>::SettleTile(size_t k, int32_t tx, int32_t ty, const uint32_t* fills, size_t m) {
  const int32_t bx = tx << kShift, by = ty << kShift;
  const int32_t vw = std::min(kTile, w_ - bx), vh = std::min(kTile, h_ - by);
  // The fills that claim pixels, last first, and their rectangles in the tile.
  struct Layer {
    int32_t x0, y0, x1, y1;
    T v;
    int32_t entry;
  };
  std::array<Layer, kTile * kTile> layers;
  bool full = false;
  alignas(32) uint16_t keep[kTile];
  size_t nl = HasAvx2() ? ClaimAvx2(pending_.data(), fills, m, bx, by, vw, vh, layers.data(), keep, full)
                        : Claim(pending_.data(), fills, m, bx, by, vw, vh, layers.data(), keep, full);
  Tile& t = tiles_[k];
  Values& s = values_[k];
  if (full && nl == 1) {
    SetStale(k, layers[0].v);
    return;
  }
  // The entries the tile keeps: while stale, those the unclaimed pixels still use.
  uint32_t used = 0;
  if (t.stale && !full) {
    if (t.count == 1) {
      used = 1;
    } else {
      used = UsedEntries(index_[k].data(), keep, HasSsse3());
    }
  }
  // The new values after the kept ones, each once.
  std::array<T, kValues> value;
  int32_t count = 0;
  for (int32_t i = 0; i < t.count && t.stale && !full; ++i)
    if (used >> i & 1) value[size_t(count++)] = s.value[size_t(i)];
  T lo{}, hi{};
  bool known = ValueBounds(value, count, lo, hi);
  bool room = true;
  for (size_t l = 0; l < nl && room; ++l) {
    const T u = layers[l].v;
    int32_t e = count;
    if (!known || !(u < lo || u > hi)) {
      e = 0;
      while (e < count && !SameBits(value[size_t(e)], u)) ++e;
    }
    if (e == count) {
      WidenBounds(u, count, known, lo, hi);
      if (count == kValues) {
        room = false;
        break;
      }
      value[size_t(count++)] = layers[l].v;
    }
    layers[l].entry = e;
  }
  if (!room || !(t.stale || full)) {
    // In memory, the fills from first to last.
    if (t.stale) {
      if (full) {
        t.stale = false;
        --stale_;
      } else {
        MaterialiseTile(tx, ty);
      }
    }
    for (size_t l = nl; l-- > 0;) {
      const Layer& a = layers[l];
      for (int32_t r = by + a.y0; r < by + a.y1; ++r) std::fill(Row(r) + bx + a.x0, Row(r) + bx + a.x1, a.v);
    }
    if (full) {
      t.lo = t.hi = layers[0].v;
      t.known = true;
    }
    for (size_t l = 0; l < nl; ++l) Widen(t, layers[l].v);
    return;
  }
  if (!t.stale) {
    t.stale = true;
    ++stale_;
  }
  // Painted in a copy on the stack, whose rows the next fill's loads find at once, and stored once.
  Indices index;
  if (full) {
    FillIndices(index.data(), uint8_t(layers[nl - 1].entry));  // every pixel outside the later fills is the first's
    --nl;
  } else if (t.count == 1) {
    FillIndices(index.data(), 0);
  } else if (used != (1u << t.count) - 1u) {
    // Entries no pixel keeps go; the claimed pixels take new ones below.
    alignas(16) uint8_t to[kValues] = {};
    for (int32_t i = 0, n = 0; i < t.count; ++i)
      if (used >> i & 1) to[i] = uint8_t(n++);
    index = index_[k];
    Remap(index.data(), to, HasSsse3());
  } else {
    index = index_[k];
  }
  if (HasAvx2()) {
    PaintAvx2(index.data(), index_[k].data(), layers.data(), nl);
  } else {
    for (size_t l = nl; l-- > 0;) {
      const Layer& a = layers[l];
      SetIndices(index.data() + size_t(a.y0) * kTile, nullptr, 0, a.y1 - a.y0, Columns(a.x0, a.x1 - a.x0),
                 uint8_t(a.entry));
    }
    index_[k] = index;
  }
  s.value = value;
  t.count = uint8_t(count);
  t.lo = lo;
  t.hi = hi;
  t.known = known;
}

// SettleTile for one fill, to the same palette and indices: its rectangle is the tile's one
// layer, so there is nothing to claim, and only its rows are painted.
template <class T>
void TiledPlane<T>::SettleOne(size_t k, int32_t tx, int32_t ty, const Pending& f) {
  const int32_t bx = tx << kShift, by = ty << kShift;
  const int32_t vw = std::min(kTile, w_ - bx), vh = std::min(kTile, h_ - by);
  const int32_t x0 = std::max(f.x - bx, 0), y0 = std::max(f.y - by, 0);
  const int32_t x1 = std::min(f.x + f.w - bx, vw), y1 = std::min(f.y + f.h - by, vh);
  const T u = f.v;
  if (x0 == 0 && y0 == 0 && x1 == vw && y1 == vh) {
    SetStale(k, u);
    return;
  }
  Tile& t = tiles_[k];
  Values& s = values_[k];
  auto inMemory = [&] {
    for (int32_t r = by + y0; r < by + y1; ++r) std::fill(Row(r) + bx + x0, Row(r) + bx + x1, u);
    Widen(t, u);
  };
  if (!t.stale) {
    inMemory();
    return;
  }
  const bool shuffle = HasSsse3();
  uint8_t* const idx = index_[k].data();
  // The entries the unclaimed pixels use, and the kept values in their order.
  uint32_t used = 1;
  if (t.count > 1) {
    alignas(32) uint16_t keep[kTile];
    const uint16_t valid = uint16_t((1u << vw) - 1u), cut = uint16_t(valid & ~(((1u << (x1 - x0)) - 1u) << x0));
    for (int32_t r = 0; r < kTile; ++r) keep[r] = r >= vh ? 0 : (r >= y0 && r < y1 ? cut : valid);
    used = UsedEntries(idx, keep, shuffle);
  }
  const int32_t before = t.count;
  alignas(sizeof(T) * kValues) std::array<T, kValues> value{};
  int32_t count = 0;
  for (int32_t i = 0; i < before; ++i)
    if (used >> i & 1) value[size_t(count++)] = s.value[size_t(i)];
  T lo{}, hi{};
  bool known = ValueBounds(value, count, lo, hi);
  int32_t e = count;
  if (!known || !(u < lo || u > hi)) {
    e = Find(value.data(), count, u);
    if (e < 0) e = count;
  }
  if (e == count) {
    if (count == kValues) {
      // No room: u goes into memory.
      MaterialiseTile(tx, ty);
      inMemory();
      return;
    }
    WidenBounds(u, count, known, lo, hi);
    value[size_t(count++)] = u;
  }
  s.value = value;
  if (before == 1) {
    FillIndices(idx, 0);
  } else if (used != (1u << before) - 1u) {
    alignas(16) uint8_t to[kValues] = {};
    for (int32_t i = 0, n = 0; i < before; ++i)
      if (used >> i & 1) to[i] = uint8_t(n++);
    Remap(idx, to, shuffle);
  }
  SetIndices(idx + size_t(y0) * kTile, nullptr, 0, y1 - y0, Columns(x0, x1 - x0), uint8_t(e));
  t.count = uint8_t(count);
  t.lo = lo;
  t.hi = hi;
  t.known = known;
}

// A stale tile's bounds from its values (some may no longer be used: the bounds still hold).
template <class T>
void TiledPlane<T>::Summarise(size_t k) {
  Tile& t = tiles_[k];
  const Values& s = values_[k];
  t.lo = t.hi = s.value[0];
  t.known = true;
  for (int32_t i = 0; i < t.count; ++i) {
    const T v = s.value[size_t(i)];
    if (!(v == v)) t.known = false;
    if (v < t.lo) t.lo = v;
    if (v > t.hi) t.hi = v;
  }
}

template <class T>
void TiledPlane<T>::Widen(Tile& t, T v) {
  if (!t.known) return;
  if (!(v == v)) {
    t.known = false;
    return;
  }
  if (v < t.lo) t.lo = v;
  if (v > t.hi) t.hi = v;
}

template <class T>
void TiledPlane<T>::MaterialiseTile(int32_t tx, int32_t ty) {
  const size_t k = Index(tx, ty);
  Tile& t = tiles_[k];
  const Values& s = values_[k];
  const int32_t x0 = tx << kShift, x1 = std::min(w_, x0 + kTile);
  const int32_t y0 = ty << kShift, y1 = std::min(h_, y0 + kTile);
  t.stale = false;
  --stale_;
  if (x1 - x0 == kTile && MaterialiseWhole(Row(y0) + x0, size_t(w_), y1 - y0, s.value.data(), t.count,
                                           index_[k].data()))
    return;
  for (int32_t r = y0; r < y1; ++r) {
    T* row = Row(r) + x0;
    if (t.count == 1) {
      std::fill(row, row + (x1 - x0), s.value[0]);
      continue;
    }
    const uint8_t* idx = index_[k].data() + size_t(r - y0) * kTile;
    for (int32_t i = 0; i < x1 - x0; ++i) row[i] = s.value[idx[i]];
  }
}

template <class T>
int32_t TiledPlane<T>::IndexOf(size_t k, T v, bool shuffle) {
  Values& s = values_[k];
  Tile& t = tiles_[k];
  // Outside the tile's bounds no entry has v's bits.
  if (!t.known || !(v < t.lo || v > t.hi)) {
    const int32_t at = Find(s.value.data(), t.count, v);
    if (at >= 0) return at;
  }
  Indices& index = index_[k];
  if (t.count == 1) FillIndices(index.data(), 0);  // the indices start to mean something
  if (t.count == kValues) {
    // Entries no pixel uses any more go; the others keep their order.
    static constexpr uint16_t kAll[kTile] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                             0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const uint32_t used = UsedEntries(index.data(), kAll, shuffle);
    if (used == 0xFFFFu) return -1;
    alignas(16) uint8_t to[kValues] = {};
    int32_t n = 0;
    for (int32_t i = 0; i < kValues; ++i)
      if (used >> i & 1) {
        to[i] = uint8_t(n);
        s.value[size_t(n++)] = s.value[size_t(i)];
      }
    Remap(index.data(), to, shuffle);
    t.count = uint8_t(n);
    Summarise(k);  // the bounds may narrow
  }
  s.value[size_t(t.count++)] = v;
  Widen(tiles_[k], v);
  return t.count - 1;
}

template <class T>
template <class F>
void TiledPlane<T>::ForTiles(int32_t x, int32_t y, int32_t w, int32_t h, F&& f) const {
  const int32_t tx0 = x >> kShift, tx1 = (x + w - 1) >> kShift;
  const int32_t ty0 = y >> kShift, ty1 = (y + h - 1) >> kShift;
  for (int32_t ty = ty0; ty <= ty1; ++ty) {
    // Tiles at the buffer's right and top edges are smaller.
    const bool rowsWhole = y <= (ty << kShift) && y + h >= std::min(h_, (ty + 1) << kShift);
    for (int32_t tx = tx0; tx <= tx1; ++tx)
      f(tx, ty, rowsWhole && x <= (tx << kShift) && x + w >= std::min(w_, (tx + 1) << kShift));
  }
}

template <class T>
void TiledPlane<T>::Materialise(int32_t x, int32_t y, int32_t w, int32_t h) {
  Touch(x, y, w, h);
  Settle();
  if (!stale_) return;
  ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) {
    if (tiles_[Index(tx, ty)].stale) MaterialiseTile(tx, ty);
  });
}

template <class T>
bool TiledPlane<T>::Bounds(int32_t x, int32_t y, int32_t w, int32_t h, T& lo, T& hi) {
  // A few waiting fills widen the tiles' bounds where they meet the rectangle instead of
  // settling: the values there are among the tiles' and the fills'.
  const bool unsettled = !pending_.empty() && pending_.size() <= kBoundsPending;
  if (!unsettled) Settle();
  const int32_t tx0 = x >> kShift, nx = ((x + w - 1) >> kShift) - tx0 + 1;
  const int32_t ty0 = y >> kShift, ty1 = (y + h - 1) >> kShift;
  const Tile* row = &tiles_[Index(tx0, ty0)];
  T l = row->lo, u = row->hi;
  // The bounds mean nothing once a tile's are unknown.
  for (int32_t ty = ty0; ty <= ty1; ++ty, row += tw_)
    for (int32_t i = 0; i < nx; ++i) {
      const Tile& t = row[i];
      if (!t.known) return false;
      l = t.lo < l ? t.lo : l;
      u = t.hi > u ? t.hi : u;
    }
  if (unsettled) {
    // Tiles are whole: a fill meets the rectangle's tiles when it meets their box.
    const int32_t bx0 = tx0 << kShift, bx1 = (tx0 + nx) << kShift;
    const int32_t by0 = ty0 << kShift, by1 = (ty1 + 1) << kShift;
    for (const Pending& f : pending_)
      if (f.x < bx1 && f.x + f.w > bx0 && f.y < by1 && f.y + f.h > by0) {
        if (!(f.v == f.v)) return false;  // a NaN bounds nothing
        l = f.v < l ? f.v : l;
        u = f.v > u ? f.v : u;
      }
  }
  lo = l;
  hi = u;
  return true;
}

template <class T>
void TiledPlane<T>::Fill(int32_t x, int32_t y, int32_t w, int32_t h, T v) {
  if (x <= 0 && y <= 0 && x + w >= w_ && y + h >= h_) {
    FillAll(v);
    return;
  }
  WidenWhole(v);
  const size_t tiles =
      size_t(((x + w - 1) >> kShift) - (x >> kShift) + 1) * size_t(((y + h - 1) >> kShift) - (y >> kShift) + 1);
  if (pending_.size() >= kMaxPending || pendingTiles_ + tiles > kMaxPendingTiles) Settle();
  pendingTiles_ += tiles;
  pending_.push_back({x, y, w, h, v});
}

template <class T>
void TiledPlane<T>::FillTile(int32_t tx, int32_t ty, bool whole, int32_t x0, int32_t y0, int32_t x1, int32_t y1, T v,
                             bool shuffle) {
  const size_t k = Index(tx, ty);
  if (whole) {
    SetStale(k, v);
    return;
  }
  Tile& t = tiles_[k];
  if (t.stale) {
    const int32_t index = IndexOf(k, v, shuffle);
    if (index >= 0) {
      if (t.count == 1) return;  // v is the tile's one value
      SetIndices(index_[k].data() + size_t(y0 - (ty << kShift)) * kTile, nullptr, 0, y1 - y0,
                 Columns(x0 - (tx << kShift), x1 - x0), uint8_t(index));
      return;
    }
    MaterialiseTile(tx, ty);  // a seventeenth value
  }
  for (int32_t r = y0; r < y1; ++r) std::fill(Row(r) + x0, Row(r) + x1, v);
  Widen(t, v);
}

template <class T>
bool TiledPlane<T>::StaleIn(int32_t x, int32_t y, int32_t w, int32_t h) {
  Settle();
  if (!stale_) return false;
  bool any = false;
  ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) { any = any || tiles_[Index(tx, ty)].stale; });
  return any;
}

// The mask's rows hold whole tile rows, so a tile's part of a row is one 16-byte store.
template <class T>
const uint8_t* TiledPlane<T>::Test(int32_t x, int32_t y, int32_t w, int32_t h, Passes p, T v, bool write, bool shuffle,
                                   ptrdiff_t& stride, bool& any) {
  Touch(x, y, w, h);
  Settle();
  const int32_t tx0 = x >> kShift, tx1 = (x + w - 1) >> kShift;
  const int32_t ty0 = y >> kShift, ty1 = (y + h - 1) >> kShift;
  const ptrdiff_t ms = ptrdiff_t(tx1 - tx0 + 1) * kTile;
  if (mask_.size() < size_t(ms) * size_t(h)) mask_.resize(size_t(ms) * size_t(h));
  uint8_t* const base = mask_.data();
  // Palettes and index rows asked for at once, ahead of the tiles' turns.
  for (int32_t ty = ty0; ty <= ty1; ++ty) {
    const int32_t r0 = std::max(y, ty << kShift) - (ty << kShift),
                  r1 = std::min(y + h, (ty + 1) << kShift) - (ty << kShift);
    for (int32_t tx = tx0; tx <= tx1; ++tx) {
      const size_t k = Index(tx, ty);
      __builtin_prefetch(&values_[k]);
      for (int32_t r = r0 & ~3; r < r1; r += 4) __builtin_prefetch(index_[k].data() + r * kTile);
    }
  }
  bool passed = false;
  for (int32_t ty = ty0; ty <= ty1; ++ty) {
    const int32_t y0 = std::max(y, ty << kShift), y1 = std::min(y + h, (ty + 1) << kShift), rows = y1 - y0;
    // Tiles at the buffer's right and top edges are smaller.
    const bool rowsWhole = y <= (ty << kShift) && y + h >= std::min(h_, (ty + 1) << kShift);
    const size_t firstRow = size_t(y0 - (ty << kShift)) * kTile;
    uint8_t* const mrow = base + (y0 - y) * ms;
    for (int32_t tx = tx0; tx <= tx1; ++tx) {
      const size_t k = Index(tx, ty);
      Tile& t = tiles_[k];
      const int32_t x0 = std::max(x, tx << kShift), x1 = std::min(x + w, (tx + 1) << kShift);
      const int32_t n = x1 - x0, off = x0 - (tx << kShift);
      uint8_t* const m0 = mrow + ((tx - tx0) << kShift);
      const int32_t decided = Decided(k, p, v);
      if (decided >= 0) {
        const __m128i b = _mm_set1_epi8(decided ? char(0xFF) : 0);
        for (int32_t r = 0; r < rows; ++r) _mm_storeu_si128(reinterpret_cast<__m128i*>(m0 + r * ms), b);
        passed = passed || decided;
        if (write && decided) {
          const bool whole = rowsWhole && x <= (tx << kShift) && x + w >= std::min(w_, (tx + 1) << kShift);
          FillTile(tx, ty, whole, x0, y0, x1, y1, v, shuffle);
        }
        continue;
      }
      if (!t.stale) {
        passed = TestInMemory(k, x0, y0, x1, y1, m0, ms, p, v, write) || passed;
        continue;
      }
      alignas(16) uint8_t table[kValues];
      PassTable(p, v, values_[k].value.data(), table);
      uint8_t* const idx0 = index_[k].data() + firstRow;
      const __m128i cols = Columns(off, n);
      const bool tileAny =
          shuffle ? LookUpShuffled(m0, ms, idx0, rows, table, cols) : LookUp(m0, ms, idx0, rows, table, off, n);
      passed = passed || tileAny;
      if (!write || !tileAny) continue;
      const int32_t at = IndexOf(k, v, shuffle);
      if (at < 0) {
        MaterialiseTile(tx, ty);  // no room for v: it goes into memory
        WriteInMemory(k, x0, y0, x1, y1, m0, ms, v);
      } else if (shuffle) {
        SetIndices(idx0, m0, ms, rows, cols, uint8_t(at));
      } else {
        for (int32_t r = 0; r < rows; ++r) {
          const uint8_t* m = m0 + r * ms;
          uint8_t* idx = idx0 + size_t(r) * kTile;
          for (int32_t i = off; i < off + n; ++i) idx[i] = uint8_t((idx[i] & ~m[i]) | (at & m[i]));
        }
      }
    }
  }
  any = passed;
  if (write && any) WidenWhole(v);
  stride = ms;
  return base + (x - (tx0 << kShift));
}

template <class T>
int32_t TiledPlane<T>::Decided(size_t k, Passes p, T v) const {
  const Tile& t = tiles_[k];
  if (!(v == v)) return p.unordered;
  if (t.known) {
    const bool below = v < t.hi, within = t.lo <= v && v <= t.hi, above = v > t.lo;
    if ((!below | p.less) & (!within | p.equal) & (!above | p.greater)) return 1;
    if ((!below | !p.less) & (!within | !p.equal) & (!above | !p.greater)) return 0;
    return -1;
  }
  if (t.stale && t.count == 1) return Passing(p, v, values_[k].value[0]);
  return -1;
}

template <class T>
const typename TiledPlane<T>::Part* TiledPlane<T>::Parts(int32_t x, int32_t y, int32_t w, int32_t h, Passes p, T v,
                                                         bool write, bool shuffle, size_t& count) {
  Touch(x, y, w, h);
  Settle();
  const int32_t tx0 = x >> kShift, tx1 = (x + w - 1) >> kShift;
  const int32_t ty0 = y >> kShift, ty1 = (y + h - 1) >> kShift;
  const size_t most = size_t(tx1 - tx0 + 1) * size_t(ty1 - ty0 + 1);
  if (parts_.size() < most) parts_.resize(most);
  Part* q = parts_.data();
  bool any = false;
  for (int32_t ty = ty0; ty <= ty1; ++ty) {
    const int32_t y0 = std::max(y, ty << kShift), y1 = std::min(y + h, (ty + 1) << kShift);
    for (int32_t tx = tx0; tx <= tx1; ++tx) {
      const size_t k = Index(tx, ty);
      const int32_t decided = Decided(k, p, v);
      if (decided == 0) continue;
      any = true;
      q->x0 = std::max(x, tx << kShift);
      q->x1 = std::min(x + w, (tx + 1) << kShift);
      q->y0 = y0;
      q->y1 = y1;
      q->decided = decided;
      q->index = nullptr;
      q->values = nullptr;
      q->entry = 0;
      Tile& t = tiles_[k];
      if (t.stale && write && t.known && t.count < kValues && (v < t.lo || v > t.hi)) {
        // A value the palette has room for and cannot hold yet (outside its bounds), as IndexOf adds it.
        if (t.count == 1) FillIndices(index_[k].data(), 0);  // the indices start to mean something
        values_[k].value[t.count] = v;
        q->entry = t.count++;
        if (v < t.lo) t.lo = v;
        if (v > t.hi) t.hi = v;
      } else if (t.stale && write) {
        const int32_t at = IndexOf(k, v, shuffle);
        if (at < 0)
          MaterialiseTile(tx, ty);  // no room for v: it goes into memory
        else
          q->entry = uint8_t(at);
      }
      if (!t.stale) {
        q->values = Row(y0) + q->x0;
        if (write) Widen(t, v);
      } else {
        // A tile of one value has no index bytes until v joins it; its test is decided.
        if (t.count > 1) q->index = index_[k].data() + size_t(y0 - (ty << kShift)) * kTile;
        if (decided < 0)
          PassTable(p, v, values_[k].value.data(), q->table);
        else
          _mm_store_si128(reinterpret_cast<__m128i*>(q->table), _mm_set1_epi8(char(0xFF)));
      }
      ++q;
    }
  }
  if (write && any) WidenWhole(v);
  count = size_t(q - parts_.data());
  return parts_.data();
}

// v into memory where the mask rows from m0 (stride ms) pass, over the part [x0, x1) x [y0, y1)
// of materialised tile k.
template <class T>
void TiledPlane<T>::WriteInMemory(size_t k, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* m0,
                                  ptrdiff_t ms, T v) {
  for (int32_t r = y0; r < y1; ++r) {
    const uint8_t* m = m0 + (r - y0) * ms + (x0 & (kTile - 1));
    T* z = Row(r) + x0;
    for (int32_t i = 0; i < x1 - x0; ++i)
      if (m[i]) z[i] = v;
  }
  Widen(tiles_[k], v);
}

// Test's part of materialised tile k, a pixel at a time; whether it passes somewhere.
template <class T>
bool TiledPlane<T>::TestInMemory(size_t k, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t* m0,
                                 ptrdiff_t ms, Passes p, T v, bool write) {
  const int32_t n = x1 - x0, off = x0 & (kTile - 1);
  bool tileAny = false;
  for (int32_t r = y0; r < y1; ++r) {
    uint8_t* m = m0 + (r - y0) * ms + off;
    T* z = Row(r) + x0;
    uint8_t rowAny = 0;
    for (int32_t i = 0; i < n; ++i) rowAny |= m[i] = Passing(p, v, z[i]) ? 0xFF : 0;
    if (write && rowAny)
      for (int32_t i = 0; i < n; ++i)
        if (m[i]) z[i] = v;
    tileAny = tileAny || rowAny;
  }
  if (write && tileAny) Widen(tiles_[k], v);
  return tileAny;
}

template <class T>
void TiledPlane<T>::Widen(int32_t x, int32_t y, int32_t w, int32_t h, T v) {
  Touch(x, y, w, h);
  Settle();
  WidenWhole(v);
  ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) { Widen(tiles_[Index(tx, ty)], v); });
}

template <class T>
void TiledPlane<T>::Forget(int32_t x, int32_t y, int32_t w, int32_t h) {
  Touch(x, y, w, h);
  Settle();
  wknown_ = false;
  ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) { tiles_[Index(tx, ty)].known = false; });
}

template class TiledPlane<float>;
template class TiledPlane<uint8_t>;

}  // namespace engine
