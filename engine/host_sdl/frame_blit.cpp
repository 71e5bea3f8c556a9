#include "engine/host_sdl/frame_blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// A row of R G B A bytes as the window's words.
void ConvertRow(const uint8_t* from, uint8_t* to, int32_t n, WindowPixels layout) {
  if (layout == WindowPixels::Rgba) {
    std::memcpy(to, from, static_cast<size_t>(n) * 4);
    return;
  }
  int32_t x = 0;
#if defined(__SSE2__)
  // Four pixels at a time: the same masks and shifts as one.
  const __m128i ag = _mm_set1_epi32(static_cast<int32_t>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
  for (; x + 4 <= n; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
    const __m128i r = _mm_and_si128(_mm_srli_epi32(v, 16), low), b = _mm_slli_epi32(_mm_and_si128(v, low), 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * x), _mm_or_si128(_mm_and_si128(v, ag), _mm_or_si128(r, b)));
  }
#endif
  for (; x < n; ++x) {
    uint32_t v;
    std::memcpy(&v, from + 4 * x, 4);
    v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    std::memcpy(to + 4 * x, &v, 4);
  }
}

// A row of R G B A bytes as the window's words, each pixel `scale` times over (2, 3 or 4): the
// words of a whole scale straight from registers, no column table.
void ConvertRowScaled(const uint8_t* from, uint8_t* to, int32_t n, WindowPixels layout, int32_t scale) {
  int32_t x = 0;
#if defined(__SSE2__)
  const __m128i ag = _mm_set1_epi32(static_cast<int32_t>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
  const bool swap = layout == WindowPixels::Argb;
  auto put = [&to](int32_t at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * at), v); };
  for (; x + 4 <= n; x += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
    if (swap)
      v = _mm_or_si128(_mm_and_si128(v, ag),
                       _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low), _mm_slli_epi32(_mm_and_si128(v, low), 16)));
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
    uint32_t v;
    std::memcpy(&v, from + 4 * x, 4);
    if (layout == WindowPixels::Argb) v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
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

// The first pixel from the left at which two rows of `n` pixels differ, or n.
int32_t FirstDifference(const uint8_t* a, const uint8_t* b, int32_t n) {
  int32_t x = 0;
#if defined(__SSE2__)
  auto same = [a, b](int32_t at) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * at)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * at)));
  };
  // Most rows are unchanged: sixteen pixels a step until one differs.
  for (; x + 16 <= n; x += 16) {
    const __m128i all = _mm_and_si128(_mm_and_si128(same(x), same(x + 4)), _mm_and_si128(same(x + 8), same(x + 12)));
    if (_mm_movemask_epi8(all) != 0xFFFF) break;
  }
  for (; x + 4 <= n; x += 4)
    if (const int m = ~_mm_movemask_epi8(same(x)) & 0xFFFF) return x + __builtin_ctz(static_cast<unsigned>(m)) / 4;
#endif
  for (; x < n; ++x)
    if (std::memcmp(a + 4 * x, b + 4 * x, 4) != 0) return x;
  return n;
}

// The last pixel at which the rows differ, given the first.
int32_t LastDifference(const uint8_t* a, const uint8_t* b, int32_t first, int32_t n) {
  int32_t x = n;  // the pixels from x on are the same
#if defined(__SSE2__)
  auto same = [a, b](int32_t at) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * at)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * at)));
  };
  for (; x - 16 >= first; x -= 16) {
    const __m128i all =
        _mm_and_si128(_mm_and_si128(same(x - 16), same(x - 12)), _mm_and_si128(same(x - 8), same(x - 4)));
    if (_mm_movemask_epi8(all) != 0xFFFF) break;
  }
  for (; x - 4 >= first; x -= 4)
    if (const int m = ~_mm_movemask_epi8(same(x - 4)) & 0xFFFF)
      return x - 4 + (31 - __builtin_clz(static_cast<unsigned>(m))) / 4;
#endif
  for (; x > first; --x)
    if (std::memcmp(a + 4 * (x - 1), b + 4 * (x - 1), 4) != 0) return x - 1;
  return first;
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
  int32_t lastBand = -1;  // the band the last rectangle reaches down to
  for (int32_t band = 0; band < h; band += kBandRows) {
    int32_t left = w, right = -1, top = -1, bottom = -1;
    for (int32_t y = band, end = std::min(h, band + kBandRows); y < end; ++y) {
      const uint8_t* row = frame.rgba + static_cast<ptrdiff_t>(y) * frame.stride;
      uint8_t* kept = kept_.data() + static_cast<size_t>(y) * rowBytes;
      if (y + 2 < h) PrefetchRow(row + 2 * static_cast<ptrdiff_t>(frame.stride), w);
      const int32_t first = FirstDifference(row, kept, w);
      if (first == w) continue;
      const int32_t last = LastDifference(row, kept, first, w);
      std::memcpy(kept + 4 * first, row + 4 * first, static_cast<size_t>(last - first + 1) * 4);
      left = std::min(left, first);
      right = std::max(right, last);
      if (top < 0) top = y;
      bottom = y;
    }
    if (top < 0) continue;
    const PixelPlace r{left, top, right - left + 1, bottom - top + 1};
    // The rows between two bands' changes are unchanged, so the window may take them again.
    if (lastBand == band - kBandRows && parts_.back().x == r.x && parts_.back().w == r.w)
      parts_.back().h = r.y + r.h - parts_.back().y;
    else
      parts_.push_back(r);
    lastBand = band;
  }
  return parts_;
}

}  // namespace engine
