// The per-frame boxes of a loaded sprite set, in time linear in its keys rather than in
// layers x frames. A layer gives each frame either one of its keys (at the key's frame) or the
// interpolation of two neighbouring keys, whose x and y move in a straight line over the frames
// between them. Keys are evaluated one by one; the frames between two keys go into one lower (or
// upper) envelope of lines per box edge, so a damaged set of thousands of layers whose keys lie a
// whole loop apart costs what its bytes cost, not layers x frames.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/media/sprite_set.h"
#include "runtime/intmath.h"

namespace vmf {

namespace {

using namespace key_field;

// Interpolation runs this short are cheaper evaluated frame by frame than put in an envelope.
constexpr int32_t kDirectSpan = 256;

// A box edge along a run of frames, 4096 times its value: floor(at(d) / 4096) is the edge at d.
// No step reaches the lowest slope, which marks an empty place.
struct Line {
  static constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
  int64_t slope = kNone, base = 0;
  bool Set() const { return slope != kNone; }
  int64_t At(int64_t d) const { return slope * d + base; }
};

// Line segments over frames [0, n), answering the lowest (or highest) at a frame (a Li Chao
// tree). Its recursion goes no deeper than log2 of the frame count (at most 16 levels).
class Envelope {
 public:
  Envelope(int32_t frames, bool upper) : frames_(frames), upper_(upper), nodes_(2 * std::bit_ceil(static_cast<size_t>(frames))) {}

  void Add(int32_t from, int32_t to, const Line& line) { Add(1, 0, frames_ - 1, from, to, line); }

  bool Query(int32_t d, int64_t& out) const {
    bool any = false;
    size_t node = 1;
    int32_t lo = 0, hi = frames_ - 1;
    for (;;) {
      if (nodes_[node].Set()) {
        const int64_t v = nodes_[node].At(d);
        if (!any || Better(v, out)) out = v;
        any = true;
      }
      if (lo == hi) return any;
      const int32_t mid = lo + (hi - lo) / 2;
      if (d <= mid) {
        node = 2 * node, hi = mid;
      } else {
        node = 2 * node + 1, lo = mid + 1;
      }
    }
  }

 private:
  bool Better(int64_t a, int64_t b) const { return upper_ ? a > b : a < b; }

  void Add(size_t node, int32_t lo, int32_t hi, int32_t from, int32_t to, const Line& line) {
    if (to < lo || hi < from) return;
    if (from <= lo && hi <= to) return Insert(node, lo, hi, line);
    const int32_t mid = lo + (hi - lo) / 2;
    Add(2 * node, lo, mid, from, to, line);
    Add(2 * node + 1, mid + 1, hi, from, to, line);
  }

  void Insert(size_t node, int32_t lo, int32_t hi, Line line) {
    for (;;) {
      Line& held = nodes_[node];
      if (!held.Set()) {
        held = line;
        return;
      }
      const int32_t mid = lo + (hi - lo) / 2;
      const bool left = Better(line.At(lo), held.At(lo));
      const bool middle = Better(line.At(mid), held.At(mid));
      if (middle) std::swap(held, line);
      if (lo == hi) return;
      if (left != middle) {
        node = 2 * node, hi = mid;
      } else {
        node = 2 * node + 1, lo = mid + 1;
      }
    }
  }

  int32_t frames_;
  bool upper_;
  std::vector<Line> nodes_;
};

struct Extent {
  bool any = false;
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  void Take(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!any) {
      *this = {true, x0, y0, x1, y1};
      return;
    }
    minX = std::min(minX, x0), minY = std::min(minY, y0);
    maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
  }
};

bool Skipped(int32_t kind) { return kind == -9 || kind == -8 || kind == -1; }

// The interpolated value of a field between keys a and b, as a line over frames: the key
// lookup's fixed-point step with its rounding toward zero. No product here leaves 32 bits for
// 16-bit fields, so the line's 64-bit values are the lookup's exactly.
Line FieldLine(int32_t va, int32_t vb, int32_t fa, int32_t fb, int32_t offset) {
  const int32_t step = rt::DivOrZero(rt::MulWrap(rt::SubWrap(vb, va), 4096), fb - fa);
  Line line;
  line.slope = step;
  line.base = (static_cast<int64_t>(va) + offset) * 4096 + (step < 0 ? 4095 : 0) - static_cast<int64_t>(step) * fa;
  return line;
}

int32_t Edge(const Line& line, int32_t d) { return static_cast<int32_t>(line.At(d) >> 12); }

}  // namespace

std::vector<int32_t> SpriteSet::ComputeFrameExtents(int32_t frames) {
  // Per frame: any, min x, min y, max x, max y.
  std::vector<Extent> extents(static_cast<size_t>(frames));
  const int32_t layers = GetLayerCount();
  const KeyTables& keys = *keys_;
  const int32_t total = static_cast<int32_t>(keys.keyFrames.size());
  std::vector<Envelope> envelopes;  // min x, min y, max x, max y; made for the first long run
  SpriteKeyRecord a{}, b{};
  for (int32_t layer = 0; layer < layers; ++layer) {
    const int32_t lo = keys.layerStarts[static_cast<size_t>(layer)];
    const int32_t hi = (layer + 1 < layers ? keys.layerStarts[static_cast<size_t>(layer) + 1] : total) - 1;
    auto frameAt = [&](int32_t k) { return static_cast<int32_t>(keys.keyFrames[static_cast<size_t>(k)]); };
    for (int32_t k = lo; k <= hi; ++k) {
      const int32_t fa = frameAt(k);
      // The key's own frame, through the lookup the drawing uses; equal frames are taken once.
      // Frame ids from 10000 on stand for mirrored frames, so a frame that far (a loop longer
      // than ids reach) takes its first key as it is.
      if (fa >= 0 && fa < frames && (k == lo || fa != frameAt(k - 1))) {
        const SpriteKeyRecord* r = &a;
        if (fa < 10000)
          r = GetLayerKey(fa, layer);
        else
          DecodeKey(k, a, false);
        if (r && !Skipped((*r)[kKind]))
          extents[static_cast<size_t>(fa)].Take((*r)[kX], (*r)[kY], rt::AddWrap((*r)[kX], (*r)[kW]),
                                                 rt::AddWrap((*r)[kY], (*r)[kH]));
      }
      if (k == hi) break;
      const int32_t fb = frameAt(k + 1);
      // The frames strictly between two keys of rising frames take their interpolation.
      const int32_t from = std::max(fa + 1, 0), to = std::min(fb - 1, frames - 1);
      if (fb <= fa || from > to) continue;
      DecodeKey(k, a, false);
      if (Skipped(a[kKind])) continue;
      DecodeKey(k + 1, b, false);
      const Line lines[4] = {FieldLine(a[kX], b[kX], fa, fb, 0), FieldLine(a[kY], b[kY], fa, fb, 0),
                             FieldLine(a[kX], b[kX], fa, fb, a[kW]), FieldLine(a[kY], b[kY], fa, fb, a[kH])};
      if (to - from < kDirectSpan) {
        for (int32_t d = from; d <= to; ++d)
          extents[static_cast<size_t>(d)].Take(Edge(lines[0], d), Edge(lines[1], d), Edge(lines[2], d),
                                                Edge(lines[3], d));
        continue;
      }
      if (envelopes.empty())
        for (int32_t e = 0; e < 4; ++e) envelopes.emplace_back(frames, e >= 2);
      for (int32_t e = 0; e < 4; ++e) envelopes[static_cast<size_t>(e)].Add(from, to, lines[e]);
    }
  }
  std::vector<int32_t> out(static_cast<size_t>(frames) * 5);
  for (int32_t f = 0; f < frames; ++f) {
    Extent& e = extents[static_cast<size_t>(f)];
    if (!envelopes.empty()) {
      int64_t v[4];
      bool any = true;
      for (int32_t i = 0; i < 4 && any; ++i) any = envelopes[static_cast<size_t>(i)].Query(f, v[i]);
      if (any) e.Take(static_cast<int32_t>(v[0] >> 12), static_cast<int32_t>(v[1] >> 12),
                      static_cast<int32_t>(v[2] >> 12), static_cast<int32_t>(v[3] >> 12));
    }
    int32_t* o = &out[static_cast<size_t>(f) * 5];
    o[0] = e.any ? 1 : 0, o[1] = e.minX, o[2] = e.minY, o[3] = e.maxX, o[4] = e.maxY;
  }
  return out;
}

}  // namespace vmf
