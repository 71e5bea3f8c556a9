#include "engine/gfx/tiled_plane.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

namespace engine {

namespace {

template <class T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A test's outcome for v against a stored value, as the per-fragment test reckons it.
template <class T, class P>
bool Passing(const P& p, T v, T stored) {
  return v < stored ? p.less : (v == stored ? p.equal : (v > stored ? p.greater : p.unordered));
}

// The bytes [off, off + n) of a tile row as a lane mask.
inline __m128i Columns(int32_t off, int32_t n) {
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_andnot_si128(_mm_cmpgt_epi8(_mm_set1_epi8(char(off)), lane),
                          _mm_cmpgt_epi8(_mm_set1_epi8(char(off + n)), lane));
}

// Index rows of a tile take `to` where `sel` rows (stride apart) are set, in the columns `cols`.
inline void SetIndices(uint8_t* idx, const uint8_t* sel, ptrdiff_t stride, int32_t rows, __m128i cols, uint8_t to) {
  const __m128i v = _mm_set1_epi8(char(to));
  for (int32_t r = 0; r < rows; ++r, idx += 16) {
    __m128i* p = reinterpret_cast<__m128i*>(idx);
    const __m128i m = sel ? _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sel + r * stride)), cols)
                          : cols;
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

}  // namespace

template <class T>
void TiledPlane<T>::Reset(int32_t width, int32_t height, T v) {
  w_ = width;
  h_ = height;
  tw_ = (width + kTile - 1) >> kShift;
  th_ = (height + kTile - 1) >> kShift;
  data_.assign(size_t(width) * size_t(height), T{});
  tiles_.assign(size_t(tw_) * size_t(th_), Tile{});
  values_.assign(tiles_.size(), Values{});
  index_.assign(tiles_.size(), Indices{});
  FillAll(v);
}

template <class T>
void TiledPlane<T>::Release() {
  data_.clear();
  data_.shrink_to_fit();
  tiles_.clear();
  values_.clear();
  index_.clear();
  pending_.clear();
  pending_.shrink_to_fit();
  wknown_ = false;
  w_ = h_ = tw_ = th_ = 0;
  stale_ = 0;
}

template <class T>
T* TiledPlane<T>::Exact() {
  if (data_.empty()) return nullptr;
  Settle();
  wknown_ = false;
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
  s.count = 1;
}

template <class T>
void TiledPlane<T>::FillAll(T v) {
  pending_.clear();
  for (size_t k = 0; k < tiles_.size(); ++k) SetStale(k, v);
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
  std::vector<Pending> waiting;
  waiting.swap(pending_);
  for (const Pending& f : waiting) FillTiles(f.x, f.y, f.w, f.h, f.v);
  waiting.clear();
  pending_.swap(waiting);  // keeps the room
}

// A stale tile's bounds from its values (some may no longer be used: the bounds still hold).
template <class T>
void TiledPlane<T>::Summarise(size_t k) {
  Tile& t = tiles_[k];
  const Values& s = values_[k];
  t.lo = t.hi = s.value[0];
  t.known = true;
  for (int32_t i = 0; i < s.count; ++i) {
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
  for (int32_t r = y0; r < y1; ++r) {
    T* row = Row(r) + x0;
    if (s.count == 1) {
      std::fill(row, row + (x1 - x0), s.value[0]);
      continue;
    }
    const uint8_t* idx = index_[k].data() + size_t(r - y0) * kTile;
    for (int32_t i = 0; i < x1 - x0; ++i) row[i] = s.value[idx[i]];
  }
  t.stale = false;
  --stale_;
}

template <class T>
int32_t TiledPlane<T>::IndexOf(size_t k, T v) {
  Values& s = values_[k];
  for (int32_t i = 0; i < s.count; ++i)
    if (SameBits(s.value[size_t(i)], v)) return i;
  Indices& index = index_[k];
  if (s.count == 1) index.fill(0);  // the indices start to mean something
  if (s.count == kValues) {
    // Entries no pixel uses any more go; the others keep their order.
    std::array<uint8_t, kValues> used{}, to{};
    for (uint8_t i : index) used[i] = 1;
    int32_t n = 0;
    for (int32_t i = 0; i < kValues; ++i)
      if (used[size_t(i)]) {
        to[size_t(i)] = uint8_t(n);
        s.value[size_t(n++)] = s.value[size_t(i)];
      }
    if (n == kValues) return -1;
    for (uint8_t& i : index) i = to[i];
    s.count = n;
    Summarise(k);  // the bounds may narrow
  }
  s.value[size_t(s.count++)] = v;
  Widen(tiles_[k], v);
  return s.count - 1;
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
  Settle();
  if (!stale_) return;
  ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) {
    if (tiles_[Index(tx, ty)].stale) MaterialiseTile(tx, ty);
  });
}

template <class T>
bool TiledPlane<T>::Bounds(int32_t x, int32_t y, int32_t w, int32_t h, T& lo, T& hi) {
  Settle();
  bool first = true, known = true;
  ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) {
    const Tile& t = tiles_[Index(tx, ty)];
    known = known && t.known;
    if (first || t.lo < lo) lo = t.lo;
    if (first || t.hi > hi) hi = t.hi;
    first = false;
  });
  return known;
}

template <class T>
void TiledPlane<T>::Fill(int32_t x, int32_t y, int32_t w, int32_t h, T v) {
  if (x <= 0 && y <= 0 && x + w >= w_ && y + h >= h_) {
    FillAll(v);
    return;
  }
  WidenWhole(v);
  if (pending_.size() >= kMaxPending) Settle();
  pending_.push_back({x, y, w, h, v});
}

template <class T>
void TiledPlane<T>::FillTiles(int32_t x, int32_t y, int32_t w, int32_t h, T v) {
  ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool whole) {
    FillTile(tx, ty, whole, std::max(x, tx << kShift), std::max(y, ty << kShift), std::min(x + w, (tx + 1) << kShift),
             std::min(y + h, (ty + 1) << kShift), v);
  });
}

template <class T>
void TiledPlane<T>::FillTile(int32_t tx, int32_t ty, bool whole, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             T v) {
  const size_t k = Index(tx, ty);
  if (whole) {
    SetStale(k, v);
    return;
  }
  Tile& t = tiles_[k];
  if (t.stale) {
    const int32_t index = IndexOf(k, v);
    if (index >= 0) {
      Values& s = values_[k];
      if (s.count == 1) return;  // v is the tile's one value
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
const uint8_t* TiledPlane<T>::Test(int32_t x, int32_t y, int32_t w, int32_t h, Passes p, T v, bool write,
                                   bool shuffle, ptrdiff_t& stride, bool& any) {
  Settle();
  const int32_t left = x & ~(kTile - 1);
  const ptrdiff_t ms = ptrdiff_t(((x + w - 1) >> kShift) - (left >> kShift) + 1) * kTile;
  if (mask_.size() < size_t(ms) * size_t(h)) mask_.resize(size_t(ms) * size_t(h));
  uint8_t* const base = mask_.data();
  bool passed = false;
  ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool whole) {
    const size_t k = Index(tx, ty);
    Tile& t = tiles_[k];
    const int32_t x0 = std::max(x, tx << kShift), x1 = std::min(x + w, (tx + 1) << kShift);
    const int32_t y0 = std::max(y, ty << kShift), y1 = std::min(y + h, (ty + 1) << kShift);
    const int32_t n = x1 - x0, off = x0 - (tx << kShift), rows = y1 - y0;
    uint8_t* const m0 = base + (y0 - y) * ms + ((tx << kShift) - left);
    const __m128i cols = Columns(off, n);
    bool tileAny = false;
    if (t.stale) {
      Values& s = values_[k];
      if (s.count == 1) {
        const bool pass = Passing(p, v, s.value[0]);
        const __m128i b = _mm_set1_epi8(pass ? char(0xFF) : 0);
        for (int32_t r = 0; r < rows; ++r) _mm_storeu_si128(reinterpret_cast<__m128i*>(m0 + r * ms), b);
        passed = passed || pass;
        if (write && pass) FillTile(tx, ty, whole, x0, y0, x1, y1, v);
        return;
      }
      alignas(16) uint8_t table[kValues] = {};
      for (int32_t e = 0; e < s.count; ++e) table[e] = Passing(p, v, s.value[size_t(e)]) ? 0xFF : 0;
      const uint8_t* const idx0 = index_[k].data() + size_t(y0 - (ty << kShift)) * kTile;
      tileAny = shuffle ? LookUpShuffled(m0, ms, idx0, rows, table, cols) : LookUp(m0, ms, idx0, rows, table, off, n);
      passed = passed || tileAny;
      if (!write || !tileAny) return;
      const int32_t at = IndexOf(k, v);
      if (at >= 0) {
        if (shuffle) {
          SetIndices(index_[k].data() + size_t(y0 - (ty << kShift)) * kTile, m0, ms, rows, cols, uint8_t(at));
        } else {
          for (int32_t r = 0; r < rows; ++r) {
            const uint8_t* m = m0 + r * ms;
            uint8_t* idx = index_[k].data() + size_t(y0 - (ty << kShift) + r) * kTile;
            for (int32_t i = off; i < off + n; ++i) idx[i] = uint8_t((idx[i] & ~m[i]) | (at & m[i]));
          }
        }
        return;
      }
      MaterialiseTile(tx, ty);  // no room for v: it goes into memory
      for (int32_t r = y0; r < y1; ++r) {
        const uint8_t* m = m0 + (r - y0) * ms + off;
        T* z = Row(r) + x0;
        for (int32_t i = 0; i < n; ++i)
          if (m[i]) z[i] = v;
      }
      Widen(t, v);
      return;
    }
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
    passed = passed || tileAny;
    if (write && tileAny) Widen(t, v);
  });
  any = passed;
  if (write && any) WidenWhole(v);
  stride = ms;
  return base + (x - left);
}

template <class T>
void TiledPlane<T>::Widen(int32_t x, int32_t y, int32_t w, int32_t h, T v) {
  Settle();
  WidenWhole(v);
  ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) { Widen(tiles_[Index(tx, ty)], v); });
}

template <class T>
void TiledPlane<T>::Forget(int32_t x, int32_t y, int32_t w, int32_t h) {
  Settle();
  wknown_ = false;
  ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) { tiles_[Index(tx, ty)].known = false; });
}

template class TiledPlane<float>;
template class TiledPlane<uint8_t>;

}  // namespace engine
