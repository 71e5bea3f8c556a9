#include "engine/host_sdl/frame_blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

// One pixel's R G B A bytes as the window's word.
uint32_t ToWindow(const uint8_t* from, WindowPixels layout) {
  uint32_t v;
  std::memcpy(&v, from, 4);
  return layout == WindowPixels::Rgba ? v : (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
}

#if defined(__SSE2__)
// Four pixels' R G B A bytes as 0xAARRGGBB words: the same masks and shifts as one.
__m128i SwapRedBlue(__m128i v) {
  const __m128i ag = _mm_set1_epi32(static_cast<int32_t>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
  return _mm_or_si128(_mm_and_si128(v, ag), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                                         _mm_slli_epi32(_mm_and_si128(v, low), 16)));
}
#endif

// A row of R G B A bytes as the window's words.
void ConvertRow(const uint8_t* from, uint8_t* to, int32_t n, WindowPixels layout) {
  if (layout == WindowPixels::Rgba) {
    std::memcpy(to, from, static_cast<size_t>(n) * 4);
    return;
  }
  int32_t x = 0;
#if defined(__SSE2__)
  for (; x + 4 <= n; x += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * x),
                     SwapRedBlue(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x))));
#endif
  for (; x < n; ++x) {
    const uint32_t v = ToWindow(from + 4 * x, layout);
    std::memcpy(to + 4 * x, &v, 4);
  }
}

// A row of R G B A bytes as the window's words, each pixel `scale` times over (2, 3 or 4): the
// words of a whole scale straight from registers, no column table.
void ConvertRowScaled(const uint8_t* from, uint8_t* to, int32_t n, WindowPixels layout, int32_t scale) {
  int32_t x = 0;
#if defined(__SSE2__)
  const bool swap = layout == WindowPixels::Argb;
  auto put = [&to](int32_t at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * at), v); };
  for (; x + 4 <= n; x += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
    if (swap) v = SwapRedBlue(v);
    const int32_t at = x * scale;
    if (scale == 2) {
      put(at, _mm_unpacklo_epi32(v, v));
      put(at + 4, _mm_unpackhi_epi32(v, v));
    } else if (scale == 3) {
      put(at, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0)));
      put(at + 4, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1)));
      put(at + 8, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2)));
    } else {
      put(at, _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0)));
      put(at + 4, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1)));
      put(at + 8, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 2, 2)));
      put(at + 12, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3)));
    }
  }
#endif
  for (; x < n; ++x) {
    const uint32_t v = ToWindow(from + 4 * x, layout);
    for (int32_t k = 0; k < scale; ++k) std::memcpy(to + 4 * (x * scale + k), &v, 4);
  }
}

// The frame spans more than a core's own cache and is read against its order in memory (bottom-up,
// a row at a time), which the hardware's prefetch does not follow: the row after next is asked for
// while this one converts.
void PrefetchRow(const uint8_t* row, int32_t width) {
  for (int32_t i = 0; i < width * 4; i += 64) __builtin_prefetch(row + i);
}

// A place at least this big spans more than the caches hold: a store that misses them reads its
// line from memory before writing it, so its rows are written with streaming stores instead.
constexpr size_t kStreamBytes = size_t{16} << 20;

// A row into the window with streaming stores where the row's 16-byte blocks lie.
void StreamRow(uint8_t* to, const uint8_t* from, size_t bytes) {
#if defined(__SSE2__)
  const size_t head = std::min(bytes, (16 - (reinterpret_cast<uintptr_t>(to) & 15)) & 15);
  std::memcpy(to, from, head);
  size_t k = head;
  for (; k + 16 <= bytes; k += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
  std::memcpy(to + k, from + k, bytes - k);
#else
  std::memcpy(to, from, bytes);
#endif
}

// The first and last pixels at which a row changed; first is the row's width when none did.
struct Span {
  int32_t first, last;
};
#if defined(__x86_64__) || defined(__i386__)
bool& WideAllowed() {
  static bool allowed = true;
  return allowed;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && WideAllowed();
}

// Eight pixels of the frame as the window's words, and their compare with the window's.
template <bool kSwap>
__attribute__((target("avx2"))) inline __m256i WordsAvx2(const uint8_t* from) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  if (!kSwap) return v;
  return _mm256_shuffle_epi8(v, _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5,
                                                 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
}
__attribute__((target("avx2"))) inline __m256i SameAvx2(const uint8_t* to, __m256i v) {
  return _mm256_cmpeq_epi32(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to)));
}
// Eight pixels at `at` whose compare `eq` has lanes unequal: written, and marked in `s`.
__attribute__((target("avx2"))) inline void PutAvx2(uint8_t* to, int32_t at, __m256i v, __m256i eq, Span& s,
                                                    int32_t n) {
  const auto m = ~static_cast<uint32_t>(_mm256_movemask_epi8(eq));
  if (m == 0) return;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 4 * at), v);
  if (s.first == n) s.first = at + __builtin_ctz(m) / 4;
  s.last = at + (31 - __builtin_clz(m)) / 4;
}

// WriteDifferences below in 32-byte words, red and blue moved by one byte shuffle: a third of the
// instructions per pixel compared.
template <bool kSwap>
__attribute__((target("avx2"))) Span WriteDifferencesAvx2(const uint8_t* from, uint8_t* to, int32_t n) {
  Span s{n, -1};
  int32_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m256i v0 = WordsAvx2<kSwap>(from + 4 * x), v1 = WordsAvx2<kSwap>(from + 4 * x + 32);
    const __m256i e0 = SameAvx2(to + 4 * x, v0), e1 = SameAvx2(to + 4 * x + 32, v1);
    if (_mm256_movemask_epi8(_mm256_and_si256(e0, e1)) == -1) continue;
    PutAvx2(to, x, v0, e0, s, n);
    PutAvx2(to, x + 8, v1, e1, s, n);
  }
  for (; x + 8 <= n; x += 8) {
    const __m256i v = WordsAvx2<kSwap>(from + 4 * x);
    PutAvx2(to, x, v, SameAvx2(to + 4 * x, v), s, n);
  }
  for (; x < n; ++x) {
    const uint32_t v = ToWindow(from + 4 * x, kSwap ? WindowPixels::Argb : WindowPixels::Rgba);
    if (std::memcmp(to + 4 * x, &v, 4) == 0) continue;
    std::memcpy(to + 4 * x, &v, 4);
    if (s.first == n) s.first = x;
    s.last = x;
  }
  return s;
}
#endif

// The pixels of a frame row that differ from `to`, the window's words of the row shown before,
// written into it, and their span. Sixteen pixels are compared a step (most rows are unchanged),
// and only the blocks that differ are written.
Span WriteDifferences(const uint8_t* from, uint8_t* to, int32_t n, WindowPixels layout) {
#if defined(__x86_64__) || defined(__i386__)
  if (HasAvx2())
    return layout == WindowPixels::Argb ? WriteDifferencesAvx2<true>(from, to, n)
                                        : WriteDifferencesAvx2<false>(from, to, n);
#endif
  Span s{n, -1};
  auto mark = [&s, n](int32_t first, int32_t last) {
    if (s.first == n) s.first = first;
    s.last = last;
  };
  int32_t x = 0;
#if defined(__SSE2__)
  const bool swap = layout == WindowPixels::Argb;
  auto word = [from, swap](int32_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * at));
    return swap ? SwapRedBlue(v) : v;
  };
  auto same = [to](int32_t at, __m128i v) {
    return _mm_cmpeq_epi32(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + 4 * at)));
  };
  // Four pixels whose compare `eq` has lanes unequal: written, and marked.
  auto put = [to, &mark](int32_t at, __m128i v, __m128i eq) {
    const unsigned m = ~static_cast<unsigned>(_mm_movemask_epi8(eq)) & 0xFFFFu;
    if (m == 0) return;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * at), v);
    mark(at + __builtin_ctz(m) / 4, at + (31 - __builtin_clz(m)) / 4);
  };
  for (; x + 16 <= n; x += 16) {
    const __m128i v0 = word(x), v1 = word(x + 4), v2 = word(x + 8), v3 = word(x + 12);
    const __m128i e0 = same(x, v0), e1 = same(x + 4, v1), e2 = same(x + 8, v2), e3 = same(x + 12, v3);
    if (_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3))) == 0xFFFF) continue;
    put(x, v0, e0);
    put(x + 4, v1, e1);
    put(x + 8, v2, e2);
    put(x + 12, v3, e3);
  }
  for (; x + 4 <= n; x += 4) {
    const __m128i v = word(x);
    put(x, v, same(x, v));
  }
#endif
  for (; x < n; ++x) {
    const uint32_t v = ToWindow(from + 4 * x, layout);
    if (std::memcmp(to + 4 * x, &v, 4) == 0) continue;
    std::memcpy(to + 4 * x, &v, 4);
    mark(x, x);
  }
  return s;
}

// The rectangles of a frame's changes, found in bands of rows by `row(y)` (the span of row y that
// changed, which it writes where the last frame is held): each band's spans as one rectangle, a
// band whose columns are the band's above extending that one's.
template <class Row>
void CollectBands(std::vector<PixelPlace>& parts, int32_t w, int32_t h, Row row) {
  int32_t lastBand = -1;  // the band the last rectangle reaches down to
  for (int32_t band = 0; band < h; band += FrameChanges::kBandRows) {
    int32_t left = w, right = -1, top = -1, bottom = -1;
    for (int32_t y = band, end = std::min(h, band + FrameChanges::kBandRows); y < end; ++y) {
      const Span s = row(y);
      if (s.first == w) continue;
      left = std::min(left, s.first);
      right = std::max(right, s.last);
      if (top < 0) top = y;
      bottom = y;
    }
    if (top < 0) continue;
    const PixelPlace r{left, top, right - left + 1, bottom - top + 1};
    // The rows between two bands' changes are unchanged, so the window may take them again.
    if (lastBand == band - FrameChanges::kBandRows && parts.back().x == r.x && parts.back().w == r.w)
      parts.back().h = r.y + r.h - parts.back().y;
    else
      parts.push_back(r);
    lastBand = band;
  }
}

// A frame row, the row after next asked for from memory while this one is compared.
const uint8_t* FrameRow(const FrameImage& frame, int32_t y) {
  const uint8_t* row = frame.rgba + static_cast<ptrdiff_t>(y) * frame.stride;
  if (y + 2 < frame.height) PrefetchRow(row + 2 * static_cast<ptrdiff_t>(frame.stride), frame.width);
  return row;
}

}  // namespace

void BlitFrame(const FrameImage& frame, uint8_t* to, ptrdiff_t pitch, WindowPixels layout, PixelPlace place) {
  if (!frame.rgba || frame.width <= 0 || frame.height <= 0 || place.w <= 0 || place.h <= 0) return;
  const size_t rowBytes = static_cast<size_t>(place.w) * 4;
  const bool sameWidth = place.w == frame.width;
  // A whole scale of 2 to 4 (the nearest column of x is x / scale then).
  const int32_t wholeScale = place.w % frame.width == 0 ? place.w / frame.width : 0;
  const bool whole = wholeScale >= 2 && wholeScale <= 4;
  // A narrower or wider place: each of its columns reads the nearest frame column of the row
  // converted once.
  thread_local std::vector<int32_t> columns;
  thread_local std::vector<uint8_t> converted;
  if (!sameWidth && !whole) {
    columns.resize(static_cast<size_t>(place.w));
    for (int32_t x = 0; x < place.w; ++x)
      columns[static_cast<size_t>(x)] = static_cast<int32_t>(int64_t{2 * x + 1} * frame.width / (int64_t{2} * place.w));
    converted.resize(static_cast<size_t>(frame.width) * 4);
  }
  int32_t lastSource = -1;
  const uint8_t* lastRow = nullptr;
  if (whole && rowBytes * static_cast<size_t>(place.h) >= kStreamBytes) {
    // Each frame row converted once into a row of the cache, then streamed to its window rows.
    thread_local std::vector<uint8_t> wide;
    wide.resize(rowBytes);
    for (int32_t y = 0; y < place.h; ++y) {
      const auto sy = static_cast<int32_t>(int64_t{2 * y + 1} * frame.height / (int64_t{2} * place.h));
      if (sy != lastSource) {
        const uint8_t* source = frame.rgba + static_cast<ptrdiff_t>(sy) * frame.stride;
        if (sy + 2 < frame.height) PrefetchRow(source + 2 * static_cast<ptrdiff_t>(frame.stride), frame.width);
        ConvertRowScaled(source, wide.data(), frame.width, layout, wholeScale);
        lastSource = sy;
      }
      StreamRow(to + static_cast<ptrdiff_t>(place.y + y) * pitch + static_cast<ptrdiff_t>(place.x) * 4, wide.data(),
                rowBytes);
    }
#if defined(__SSE2__)
    _mm_sfence();  // the streamed stores are seen before whatever shows the window
#endif
    return;
  }
  for (int32_t y = 0; y < place.h; ++y) {
    const auto sy = static_cast<int32_t>(int64_t{2 * y + 1} * frame.height / (int64_t{2} * place.h));
    uint8_t* row = to + static_cast<ptrdiff_t>(place.y + y) * pitch + static_cast<ptrdiff_t>(place.x) * 4;
    if (sy == lastSource) {  // a row repeated by the scale: a copy of the one above
      std::memcpy(row, lastRow, rowBytes);
      continue;
    }
    const uint8_t* source = frame.rgba + static_cast<ptrdiff_t>(sy) * frame.stride;
    if (sy + 2 < frame.height) PrefetchRow(source + 2 * static_cast<ptrdiff_t>(frame.stride), frame.width);
    if (sameWidth) {
      ConvertRow(source, row, frame.width, layout);
    } else if (whole) {
      ConvertRowScaled(source, row, frame.width, layout, wholeScale);
    } else {
      ConvertRow(source, converted.data(), frame.width, layout);
      for (int32_t x = 0; x < place.w; ++x)
        std::memcpy(row + 4 * x, converted.data() + 4 * columns[static_cast<size_t>(x)], 4);
    }
    lastSource = sy;
    lastRow = row;
  }
}

int32_t WholeScale(const FrameImage& frame, PixelPlace place) {
  if (frame.width <= 0 || frame.height <= 0 || place.w <= 0 || place.w % frame.width != 0) return 0;
  const int32_t scale = place.w / frame.width;
  return int64_t{place.h} == int64_t{frame.height} * scale ? scale : 0;
}

void BlitFrameParts(const FrameImage& frame, const std::vector<PixelPlace>& parts, uint8_t* to, ptrdiff_t pitch,
                    WindowPixels layout, PixelPlace place) {
  const int32_t scale = WholeScale(frame, place);
  if (scale == 0 || !frame.rgba) return;
  for (const PixelPlace& r : parts) {
    const int32_t x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int32_t x1 = std::min(r.x + r.w, frame.width), y1 = std::min(r.y + r.h, frame.height);
    if (x1 <= x0 || y1 <= y0) continue;
    // At a whole scale a part of the frame maps onto its own squares, so it is a frame of its own.
    FrameImage part;
    part.width = x1 - x0;
    part.height = y1 - y0;
    part.stride = frame.stride;
    part.rgba = frame.rgba + static_cast<ptrdiff_t>(y0) * frame.stride + static_cast<ptrdiff_t>(x0) * 4;
    BlitFrame(part, to, pitch, layout,
              PixelPlace{place.x + x0 * scale, place.y + y0 * scale, part.width * scale, part.height * scale});
  }
}

const std::vector<PixelPlace>& FrameChanges::Find(const FrameImage& frame) {
  parts_.clear();
  if (!frame.rgba || frame.width <= 0 || frame.height <= 0) {
    Forget();
    return parts_;
  }
  const int32_t w = frame.width, h = frame.height;
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  if (w != width_ || h != height_) {
    kept_.resize(rowBytes * static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y)
      std::memcpy(kept_.data() + static_cast<size_t>(y) * rowBytes, frame.rgba + static_cast<ptrdiff_t>(y) * frame.stride,
                  rowBytes);
    width_ = w;
    height_ = h;
    parts_.push_back(PixelPlace{0, 0, w, h});
    return parts_;
  }
  CollectBands(parts_, w, h, [&](int32_t y) {
    return WriteDifferences(FrameRow(frame, y), kept_.data() + static_cast<size_t>(y) * rowBytes, w,
                            WindowPixels::Rgba);
  });
  return parts_;
}

void FrameChanges::UseWideCompareForTests(bool on) {
#if defined(__x86_64__) || defined(__i386__)
  WideAllowed() = on;
#else
  (void)on;
#endif
}

const std::vector<PixelPlace>& FrameChanges::FindInWindow(const FrameImage& frame, uint8_t* to, ptrdiff_t pitch,
                                                          WindowPixels layout, PixelPlace place) {
  Forget();
  std::vector<uint8_t>().swap(kept_);  // the window holds the frame instead
  parts_.clear();
  if (!frame.rgba || WholeScale(frame, place) != 1) {
    BlitFrame(frame, to, pitch, layout, place);
    if (frame.rgba && frame.width > 0 && frame.height > 0)
      parts_.push_back(PixelPlace{0, 0, frame.width, frame.height});
    return parts_;
  }
  CollectBands(parts_, frame.width, frame.height, [&](int32_t y) {
    return WriteDifferences(FrameRow(frame, y),
                            to + static_cast<ptrdiff_t>(place.y + y) * pitch + ptrdiff_t{place.x} * 4, frame.width,
                            layout);
  });
  return parts_;
}

}  // namespace engine
