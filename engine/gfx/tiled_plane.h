// A depth or stencil buffer kept per tile of 16 x 16 pixels: a tile is either stale (its pixels
// hold up to sixteen values, a palette, with an index byte per pixel saying which once there is
// more than one, and memory does not have them yet) or materialised, and keeps bounds of its values
// while they are known. Fills of a stale tile's values only change the summary; a draw that must
// read or write the memory of a stale tile fills that tile first, so a tile is written at most once
// per fill. Tests over a rectangle whose bounds decide them need not read the buffer at all. Fills
// of parts of the plane wait in a list until something needs the tiles, so a run of draws whose
// tests the plane's bounds as a whole decide, each at its own depth, costs nothing until the next
// clear drops them.
// A full palette drops its unused values; it fits one cache line. Waiting fills settle a tile at a
// time, last to first, so a palette takes only the values its pixels end at; a lone fill (a draw's
// depth write that the next draw reads) goes into its tiles without the list. Bounds over a
// rectangle while fills wait are the tiles' widened by the waiting fills that meet it, without
// settling. A clear to the last clear's value sets only the tiles changed since (a fill it drops while it
// waits changed none) that are not at that value alone. A depth test left alone to decide a rectangle is
// answered as a pass mask over stale tiles without materialising them (each tile row's indices shuffled
// through the palette's outcomes), its depth write going into the palettes. DepthBuffer()/StencilBuffer() of
// the target materialise everything and forget the bounds, so outside readers and writers see exact buffers.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/zeroed_array.h"

namespace engine {

template <class T>
class TiledPlane {
 public:
  static constexpr int32_t kShift = 4, kTile = 1 << kShift, kValues = 16;

  // Every pixel at v, nothing in memory yet.
  void Reset(int32_t width, int32_t height, T v);
  void Release();
  bool Empty() const { return data_.empty(); }

  // The memory as it is: only the rasteriser's, which materialises what it touches first.
  T* Raw() { return data_.empty() ? nullptr : data_.data(); }
  // The exact buffer for anyone: every tile materialised, and its bounds forgotten, since the
  // caller may write anything through it.
  T* Exact();
  bool AnyStale() const { return stale_ > 0 || !pending_.empty(); }

  void FillAll(T v);

  // Rectangles below lie inside the buffer and are not empty.
  void Materialise(int32_t x, int32_t y, int32_t w, int32_t h);
  void MaterialisePixel(int32_t x, int32_t y) {
    Touch(x, y, 1, 1);
    if (!pending_.empty()) Settle();
    if (!stale_) return;
    const size_t k = Index(x >> kShift, y >> kShift);
    if (tiles_[k].stale) MaterialiseTile(x >> kShift, y >> kShift);
  }

  // The bounds of the values over the rectangle; false when some tile's are not known.
  bool Bounds(int32_t x, int32_t y, int32_t w, int32_t h, T& lo, T& hi);
  // Bounds of every value in the plane, at once; false when not known.
  bool WholeBounds(T& lo, T& hi) const {
    lo = wlo_;
    hi = whi_;
    return wknown_;
  }

  // Every pixel of the rectangle at v. Over part of the plane the fill waits; when the tiles take
  // it, those it covers become stale at v, stale ones it meets take v among their values while
  // they have room, and the others take v in memory.
  void Fill(int32_t x, int32_t y, int32_t w, int32_t h, T v);

  // The rectangle (materialised) is about to take values v in places: its tiles' bounds grow.
  void Widen(int32_t x, int32_t y, int32_t w, int32_t h, T v);
  // The rectangle (materialised) is about to take any values.
  void Forget(int32_t x, int32_t y, int32_t w, int32_t h);
  // Which orderings of a fragment's value against the stored one pass its test: below, equal,
  // above, and unordered (a NaN among floats).
  struct Passes {
    bool less, equal, greater, unordered;
  };
  // Whether some tile under the rectangle is stale.
  bool StaleIn(int32_t x, int32_t y, int32_t w, int32_t h);
  // The test of the one value v over the rectangle against the plane: the returned rows (`stride`
  // bytes apart, valid until the next call) hold 0xFF where it passes and 0 where not, and `any`
  // says whether it passes somewhere. With `write`, v goes where it passes; stale tiles stay stale
  // while their palettes have room. `shuffle`: the processor has SSSE3's byte shuffles.
  const uint8_t* Test(int32_t x, int32_t y, int32_t w, int32_t h, Passes p, T v, bool write, bool shuffle,
                      ptrdiff_t& stride, bool& any);

  // A tile's part of a rectangle, for a caller that tests one value v against the plane and
  // writes it itself, pixel by pixel (a cut-out's depth test, whose alpha test decides where it
  // writes): where the part lies, whether the tile's bounds decide the test there, and where its
  // values are.
  struct Part {
    int32_t x0, y0, x1, y1;  // the part, in the plane
    int32_t decided;         // 1: v passes throughout, -1: each pixel's value says
    uint8_t* index;          // stale: the index row of y0 (a tile row's kTile bytes after it), else null
    T* values;               // in memory: the value at (x0, y0), rows `width` values apart
    uint8_t entry;           // stale, with the write: v's palette entry
    alignas(16) uint8_t table[kValues];  // stale: 0xFF for the entries v passes (all where decided)
  };
  // The `count` parts where v may pass (tiles whose bounds fail it everywhere are left out), in
  // rows of tiles. With `write`, a stale tile has v in its palette to write (one without room is
  // materialised) and the bounds take v as if every pixel did; valid until the next call.
  const Part* Parts(int32_t x, int32_t y, int32_t w, int32_t h, Passes p, T v, bool write, bool shuffle,
                    size_t& count);
  int32_t Width() const { return w_; }

  // Whether settling fills may use AVX2 where the processor has it (both planes; for tests of
  // the plain paths).
  static void UseWideForTests(bool on);

  void WidenPixel(int32_t x, int32_t y, T v) {
    Touch(x, y, 1, 1);
    if (!pending_.empty()) Settle();
    Widen(tiles_[Index(x >> kShift, y >> kShift)], v);
    WidenWhole(v);
  }

 private:
  // What tests read, apart from what only fills and materialising read.
  struct Tile {
    T lo{}, hi{};
    bool stale = false, known = false;
    uint8_t count = 0;  // of a stale tile's palette
  };
  struct Pending {
    int32_t x, y, w, h;
    T v;
  };
  // Beyond this many waiting fills the tiles take them.
  static constexpr size_t kMaxPending = size_t(1) << 14;
  // ... or beyond this many tiles under them, which bounds Settle's bins.
  static constexpr size_t kMaxPendingTiles = size_t(1) << 18;
  // Bounds over a rectangle look through at most this many waiting fills rather than settle them.
  static constexpr size_t kBoundsPending = 4096;
  // A stale tile's palette; its index bytes (a row of kTile bytes per tile row, in `index_`)
  // mean something only while count > 1, so a tile turned to one value writes no index bytes.
  // A palette is one cache line (its count is the tile's), which a test's look-up misses at most once.
  struct alignas(sizeof(T) * kValues) Values {
    std::array<T, kValues> value{};
  };
  // On cache lines of their own: four lines a tile.
  struct alignas(64) Indices : std::array<uint8_t, kTile * kTile> {};

  // The tiles a rectangle's change reaches join those the next FillAll must set again (a fill
  // joins them when it settles: one that a FillAll drops while it waits changed no tile).
  void Touch(int32_t x, int32_t y, int32_t w, int32_t h) {
    TouchTiles(x >> kShift, y >> kShift, ((x + w - 1) >> kShift) + 1, ((y + h - 1) >> kShift) + 1);
  }
  void TouchTiles(int32_t tx0, int32_t ty0, int32_t tx1, int32_t ty1) {
    ux0_ = std::min(ux0_, tx0);
    uy0_ = std::min(uy0_, ty0);
    ux1_ = std::max(ux1_, tx1);
    uy1_ = std::max(uy1_, ty1);
  }
  void TouchNone() {
    ux0_ = uy0_ = INT32_MAX;
    ux1_ = uy1_ = 0;
  }
  size_t Index(int32_t tx, int32_t ty) const { return size_t(ty) * size_t(tw_) + size_t(tx); }
  T* Row(int32_t y) { return data_.data() + size_t(y) * size_t(w_); }
  void SetStale(size_t k, T v);
  void Summarise(size_t k);
  static void Widen(Tile& t, T v);
  void MaterialiseTile(int32_t tx, int32_t ty);
  // The waiting fills into the tiles: binned by tile, each tile takes its fills last to first, so
  // only the values its pixels end at enter it.
  void Settle();
  // Tile k's waiting fills (numbers into pending_, in order).
  void SettleTile(size_t k, int32_t tx, int32_t ty, const uint32_t* fills, size_t m);
  // The same for the one waiting fill f.
  void SettleOne(size_t k, int32_t tx, int32_t ty, const Pending& f);
  // v over the part [x0, x1) x [y0, y1) of tile (tx, ty) (`whole`: all of it).
  void FillTile(int32_t tx, int32_t ty, bool whole, int32_t x0, int32_t y0, int32_t x1, int32_t y1, T v, bool shuffle);
  // The palette index of v in stale tile k, added if new (dropping unused entries when full);
  // -1 when there is no room. `shuffle` as for Test.
  int32_t IndexOf(size_t k, T v, bool shuffle);
  void WidenWhole(T v);
  // Test's outcome of v over tile k when its bounds decide it (1 passes, 0 fails), else -1.
  int32_t Decided(size_t k, Passes p, T v) const;
  // Test's rarer paths, out of its loop.
  void WriteInMemory(size_t k, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* m0, ptrdiff_t ms, T v);
  bool TestInMemory(size_t k, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t* m0, ptrdiff_t ms, Passes p,
                    T v, bool write);
  template <class F>
  void ForTiles(int32_t x, int32_t y, int32_t w, int32_t h, F&& f) const;

  int32_t w_ = 0, h_ = 0, tw_ = 0, th_ = 0;
  // Zero pages until tiles are materialised into them: a target nobody draws on costs no writes.
  ZeroedArray<T> data_;
  std::vector<Tile> tiles_;
  std::vector<Values> values_;
  ZeroedArray<Indices> index_;
  int32_t stale_ = 0;  // tiles whose memory is not written
  std::vector<Pending> pending_;
  size_t pendingTiles_ = 0;              // tiles under the waiting fills, counted once a fill
  std::vector<uint32_t> binEnd_, bins_;  // Settle's fills by tile
  std::vector<uint8_t> mask_;            // Test's rows
  std::vector<Part> parts_;              // Parts' answer
  T wlo_{}, whi_{};
  bool wknown_ = false;
  // The tiles changed since the last FillAll, as a box of tiles [ux0_, ux1_) x [uy0_, uy1_): the
  // others are as that fill (of `allValue_`, when `allKnown_`) left them, so a clear to the same
  // value sets only the box (a target much larger than what is drawn on it clears in its time).
  int32_t ux0_ = INT32_MAX, uy0_ = INT32_MAX, ux1_ = 0, uy1_ = 0;
  T allValue_{};
  bool allKnown_ = false;
};

extern template class TiledPlane<float>;
extern template class TiledPlane<uint8_t>;

}  // namespace engine
