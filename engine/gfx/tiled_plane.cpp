#include "engine/gfx/tiled_plane.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace engine {

namespace {

template <class T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A whole row of a tile's sixteen depths from its two bit rows, four lanes a turn: bits picked by
// masks and values chosen by selects, which move the values' bits as they are.
void PickRow(float* row, uint32_t b0, uint32_t b1, const float* value) {
  typedef int32_t I4 __attribute__((vector_size(16)));
  typedef float F4 __attribute__((vector_size(16)));
  const F4 v0 = F4{} + value[0], v1 = F4{} + value[1], v2 = F4{} + value[2], v3 = F4{} + value[3];
  const I4 lo = I4{} + int32_t(b0), hi = I4{} + int32_t(b1);
  for (int32_t q = 0; q < 4; ++q) {
    const I4 bit = I4{1, 2, 4, 8} << (4 * q);
    const I4 m0 = (lo & bit) != 0, m1 = (hi & bit) != 0;
    const F4 out = m1 ? (m0 ? v3 : v2) : (m0 ? v1 : v0);
    std::memcpy(row + 4 * q, &out, 16);
  }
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
  FillAll(v);
}

template <class T>
void TiledPlane<T>::Release() {
  data_.clear();
  data_.shrink_to_fit();
  tiles_.clear();
  values_.clear();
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
  s.bit0 = {};
  s.bit1 = {};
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
  Values& s = values_[k];
  const int32_t x0 = tx << kShift, x1 = std::min(w_, x0 + kTile);
  const int32_t y0 = ty << kShift, y1 = std::min(h_, y0 + kTile);
  for (int32_t r = y0; r < y1; ++r) {
    T* row = Row(r);
    const uint32_t b0 = s.bit0[size_t(r - y0)], b1 = s.bit1[size_t(r - y0)];
    if (!(b0 | b1)) {
      std::fill(row + x0, row + x1, s.value[0]);
      continue;
    }
    if constexpr (std::is_same_v<T, float>) {
      if (x1 - x0 == kTile) {
        PickRow(row + x0, b0, b1, s.value.data());
        continue;
      }
    }
    for (int32_t i = x0; i < x1; ++i) {
      const uint32_t sh = uint32_t(i - x0);
      row[i] = s.value[((b0 >> sh) & 1) | (((b1 >> sh) & 1) << 1)];
    }
  }
  t.stale = false;
  --stale_;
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
    const size_t k = Index(tx, ty);
    if (whole) {
      SetStale(k, v);
      return;
    }
    Tile& t = tiles_[k];
    const int32_t x0 = std::max(x, tx << kShift), x1 = std::min(x + w, (tx + 1) << kShift);
    const int32_t y0 = std::max(y, ty << kShift), y1 = std::min(y + h, (ty + 1) << kShift);
    if (t.stale) {
      Values& s = values_[k];
      int32_t index = 0;
      while (index < s.count && !SameBits(s.value[size_t(index)], v)) ++index;
      if (index == s.count && s.count < kValues) {
        s.value[size_t(s.count++)] = v;
        Summarise(k);
      }
      if (index < s.count) {
        // The part's pixels as bits of the rows.
        const uint16_t bits = uint16_t(((1u << (x1 - x0)) - 1) << (x0 - (tx << kShift)));
        for (int32_t r = y0 - (ty << kShift); r < y1 - (ty << kShift); ++r) {
          uint16_t& b0 = s.bit0[size_t(r)];
          uint16_t& b1 = s.bit1[size_t(r)];
          b0 = uint16_t((b0 & ~bits) | (index & 1 ? bits : 0));
          b1 = uint16_t((b1 & ~bits) | (index & 2 ? bits : 0));
        }
        return;
      }
      MaterialiseTile(tx, ty);  // a fifth value
    }
    for (int32_t r = y0; r < y1; ++r) std::fill(Row(r) + x0, Row(r) + x1, v);
    Widen(t, v);
  });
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
