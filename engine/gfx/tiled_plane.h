// A depth or stencil buffer kept per tile of 16 x 16 pixels: a tile is either stale (every pixel
// holds the tile's one value, which memory does not have yet) or materialised, and keeps bounds of
// its values while they are known. Fills over whole tiles only change the summary; a draw that
// reads or writes part of a stale tile fills that tile first, so a tile is written at most once
// per fill. Tests over a rectangle whose bounds decide them need not read the buffer at all.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

template <class T>
class TiledPlane {
 public:
  static constexpr int32_t kShift = 4, kTile = 1 << kShift;

  // Every pixel at v, nothing in memory yet.
  void Reset(int32_t width, int32_t height, T v) {
    w_ = width;
    h_ = height;
    tw_ = (width + kTile - 1) >> kShift;
    th_ = (height + kTile - 1) >> kShift;
    data_.assign(size_t(width) * size_t(height), T{});
    tiles_.assign(size_t(tw_) * size_t(th_), Tile{});
    FillAll(v);
  }
  void Release() {
    data_.clear();
    data_.shrink_to_fit();
    tiles_.clear();
    w_ = h_ = tw_ = th_ = 0;
    stale_ = 0;
  }
  bool Empty() const { return data_.empty(); }

  // The memory as it is: only the rasteriser's, which materialises what it touches first.
  T* Raw() { return data_.empty() ? nullptr : data_.data(); }
  // The exact buffer for anyone: every tile materialised, and its bounds forgotten, since the
  // caller may write anything through it.
  T* Exact() {
    if (data_.empty()) return nullptr;
    for (int32_t ty = 0; ty < th_; ++ty)
      for (int32_t tx = 0; tx < tw_; ++tx) {
        Tile& t = At(tx, ty);
        if (t.stale) MaterialiseTile(tx, ty);
        t.known = false;
      }
    return data_.data();
  }
  bool AnyStale() const { return stale_ > 0; }

  void FillAll(T v) {
    for (Tile& t : tiles_) t = Stale(v);
    stale_ = int32_t(tiles_.size());
  }

  // Rectangles below lie inside the buffer and are not empty.
  void Materialise(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!stale_) return;
    ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) {
      if (At(tx, ty).stale) MaterialiseTile(tx, ty);
    });
  }
  void MaterialisePixel(int32_t x, int32_t y) {
    if (!stale_) return;
    const int32_t tx = x >> kShift, ty = y >> kShift;
    if (At(tx, ty).stale) MaterialiseTile(tx, ty);
  }

  // The bounds of the values over the rectangle; false when some tile's are not known.
  bool Bounds(int32_t x, int32_t y, int32_t w, int32_t h, T& lo, T& hi) const {
    bool first = true, known = true;
    ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) {
      const Tile& t = tiles_[size_t(ty) * size_t(tw_) + size_t(tx)];
      if (!t.known) {
        known = false;
        return;
      }
      if (first || t.lo < lo) lo = t.lo;
      if (first || t.hi > hi) hi = t.hi;
      first = false;
    });
    return known;
  }

  // Every pixel of the rectangle at v: tiles it covers become stale at v, the others take v in
  // memory (a stale tile already at v stays as it is).
  void Fill(int32_t x, int32_t y, int32_t w, int32_t h, T v) {
    ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool whole) {
      Tile& t = At(tx, ty);
      if (whole) {
        if (!t.stale) ++stale_;
        t = Stale(v);
        return;
      }
      if (t.stale && SameBits(t.value, v)) return;
      if (t.stale) MaterialiseTile(tx, ty);
      const int32_t x0 = std::max(x, tx << kShift), x1 = std::min(x + w, (tx + 1) << kShift);
      const int32_t y0 = std::max(y, ty << kShift), y1 = std::min(y + h, (ty + 1) << kShift);
      for (int32_t r = y0; r < y1; ++r) std::fill(Row(r) + x0, Row(r) + x1, v);
      Widen(t, v);
    });
  }

  // The rectangle (materialised) is about to take values v in places: its tiles' bounds grow.
  void Widen(int32_t x, int32_t y, int32_t w, int32_t h, T v) {
    ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) { Widen(At(tx, ty), v); });
  }
  // The rectangle (materialised) is about to take any values.
  void Forget(int32_t x, int32_t y, int32_t w, int32_t h) {
    ForTiles(x, y, w, h, [&](int32_t tx, int32_t ty, bool) { At(tx, ty).known = false; });
  }
  void WidenPixel(int32_t x, int32_t y, T v) { Widen(At(x >> kShift, y >> kShift), v); }

 private:
  struct Tile {
    T value{}, lo{}, hi{};
    bool stale = false, known = false;
  };

  static bool SameBits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
  // A value unequal to itself (a NaN depth) bounds nothing.
  static Tile Stale(T v) { return Tile{v, v, v, true, v == v}; }
  static void Widen(Tile& t, T v) {
    if (!t.known) return;
    if (!(v == v)) {
      t.known = false;
      return;
    }
    if (v < t.lo) t.lo = v;
    if (v > t.hi) t.hi = v;
  }

  Tile& At(int32_t tx, int32_t ty) { return tiles_[size_t(ty) * size_t(tw_) + size_t(tx)]; }
  T* Row(int32_t y) { return data_.data() + size_t(y) * size_t(w_); }

  void MaterialiseTile(int32_t tx, int32_t ty) {
    Tile& t = At(tx, ty);
    const int32_t x0 = tx << kShift, x1 = std::min(w_, x0 + kTile);
    const int32_t y0 = ty << kShift, y1 = std::min(h_, y0 + kTile);
    for (int32_t r = y0; r < y1; ++r) std::fill(Row(r) + x0, Row(r) + x1, t.value);
    t.stale = false;
    --stale_;
  }

  // Calls f(tx, ty, whole) for the tiles the rectangle meets; whole: it covers all the tile's
  // pixels (tiles at the buffer's right and top edges are smaller).
  template <class F>
  void ForTiles(int32_t x, int32_t y, int32_t w, int32_t h, F&& f) const {
    const int32_t tx0 = x >> kShift, tx1 = (x + w - 1) >> kShift;
    const int32_t ty0 = y >> kShift, ty1 = (y + h - 1) >> kShift;
    for (int32_t ty = ty0; ty <= ty1; ++ty) {
      const bool rowsWhole = y <= (ty << kShift) && y + h >= std::min(h_, (ty + 1) << kShift);
      for (int32_t tx = tx0; tx <= tx1; ++tx)
        f(tx, ty, rowsWhole && x <= (tx << kShift) && x + w >= std::min(w_, (tx + 1) << kShift));
    }
  }

  int32_t w_ = 0, h_ = 0, tw_ = 0, th_ = 0;
  std::vector<T> data_;
  std::vector<Tile> tiles_;
  int32_t stale_ = 0;  // tiles whose memory is not written
};

}  // namespace engine
