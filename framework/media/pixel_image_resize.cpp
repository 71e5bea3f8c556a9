// The row-parallel resize: the source read once, each job writing its own slice of rows.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <emmintrin.h>

#include "engine/core/system_info.h"
#include "framework/media/pixel_image.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// Class-wide work state: one resize at a time.
struct ResizeWork {
  std::mutex call;   // held for a whole call
  std::mutex count;  // guards finished and the first failure
  // Packed as the texture keeps them (engine order). The jobs read the texture's own pixels in
  // place and write disjoint rows of the new ones.
  const uint32_t* source = nullptr;
  uint32_t* destination = nullptr;
  int64_t sourceLength = 0;
  int32_t sourceWidth = 0, sourceHeight = 0, destinationWidth = 0;
  float ratioX = 0, ratioY = 0;
  // Bilinear: each destination column's two source columns and the second one's weight, the same
  // on every row, so worked out once a call.
  std::vector<int32_t> left, right;
  std::vector<float> weight;
  int32_t finished = 0;
  std::exception_ptr failure;
  std::atomic<int32_t> lastJobs{0};
};

ResizeWork& Work() {
  static ResizeWork w;
  return w;
}

// A byte channel as Color(Color32) widens it: the same division, looked up.
const std::array<float, 256>& ByteToFloat() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int32_t i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
    return t;
  }();
  return table;
}

void PointRows(ResizeWork& w, int32_t first, int32_t end) {
  const uint32_t* src = w.source;
  const int64_t srcLength = w.sourceLength;
  const int32_t width = w.destinationWidth;
  const float ratioX = w.ratioX;
  for (int32_t y = first; y < end; ++y) {
    const int32_t base = static_cast<int32_t>(w.ratioY * static_cast<float>(y)) * w.sourceWidth;
    const float fbase = static_cast<float>(base);
    uint32_t* out = w.destination + static_cast<int64_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      int64_t i = static_cast<int64_t>(static_cast<float>(x) * ratioX + fbase);
      if (i >= srcLength) i = srcLength - 1;  // float rounding at the last column
      out[x] = src[i];
    }
  }
}

// Source rows widened to floats, four a pixel; the last two rows a job asked for are kept, as
// neighbouring destination rows mostly share them.
class WideRows {
 public:
  explicit WideRows(const ResizeWork& w) : w_(w) {
    for (auto& b : rows_) b.resize(static_cast<size_t>(w.sourceWidth) * 4);
  }
  const float* Get(int32_t row) {
    for (int32_t s = 0; s < 2; ++s)
      if (index_[s] == row) {
        recent_ = s;
        return rows_[s].data();
      }
    const int32_t s = 1 - recent_;
    const std::array<float, 256>& f = ByteToFloat();
    const uint32_t* in = w_.source + static_cast<int64_t>(row) * w_.sourceWidth;
    float* out = rows_[s].data();
    for (int32_t x = 0; x < w_.sourceWidth; ++x, out += 4) {
      const uint32_t p = in[x];
      out[0] = f[p & 255];
      out[1] = f[p >> 8 & 255];
      out[2] = f[p >> 16 & 255];
      out[3] = f[p >> 24];
    }
    index_[s] = row;
    recent_ = s;
    return rows_[s].data();
  }

 private:
  const ResizeWork& w_;
  std::vector<float> rows_[2];
  int32_t index_[2] = {-1, -1};
  int32_t recent_ = 0;
};

// PixelImage::LerpColor on the four channels at once, then Color.ToColor32: the same single
// float operations in the same order, so the same bytes.
void BilinearRows(ResizeWork& w, int32_t first, int32_t end) {
  WideRows wide(w);
  const int32_t lastY = w.sourceHeight - 1, width = w.destinationWidth;
  const int32_t* left = w.left.data();
  const int32_t* right = w.right.data();
  const float* weight = w.weight.data();
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(255.0f),
               half = _mm_set1_ps(0.5f);
  for (int32_t y = first; y < end; ++y) {
    const float fy = static_cast<float>(y) * w.ratioY;
    const int32_t yf = static_cast<int32_t>(std::floor(fy));
    // The +1 neighbours are clamped: the same result wherever the read is inside the source.
    const float* top = wide.Get(std::min(yf, lastY));
    const float* bottom = wide.Get(std::min(yf + 1, lastY));
    const __m128 ty = _mm_set1_ps(fy - static_cast<float>(yf));
    uint32_t* out = w.destination + static_cast<int64_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      const ptrdiff_t l = static_cast<ptrdiff_t>(left[x]) * 4, r = static_cast<ptrdiff_t>(right[x]) * 4;
      const __m128 tx = _mm_set1_ps(weight[x]);
      const __m128 a = _mm_loadu_ps(top + l), b = _mm_loadu_ps(top + r);
      const __m128 c = _mm_loadu_ps(bottom + l), d = _mm_loadu_ps(bottom + r);
      const __m128 upper = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), tx));
      const __m128 lower = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(d, c), tx));
      const __m128 v = _mm_add_ps(upper, _mm_mul_ps(_mm_sub_ps(lower, upper), ty));
      // ChannelToByte: max gives its second operand for NaN, so NaN and below 0 become 0, 1 and
      // above 255, the rest v * 255 + 0.5 truncated.
      const __m128 clamped = _mm_min_ps(_mm_max_ps(v, zero), one);
      const __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, scale), half));
      const __m128i words = _mm_packs_epi32(bytes, bytes);
      out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }
  }
}

// A job always counts itself finished and keeps the first failure for the caller.
void RunJob(ResizeWork& w, bool bilinear, int32_t first, int32_t end) {
  std::exception_ptr failure;
  try {
    if (bilinear)
      BilinearRows(w, first, end);
    else
      PointRows(w, first, end);
  } catch (...) {
    failure = std::current_exception();
  }
  std::lock_guard<std::mutex> g(w.count);
  ++w.finished;
  if (failure && !w.failure) w.failure = failure;
}

}  // namespace

engine::Color PixelImage::LerpColor(const engine::Color& a, const engine::Color& b, float t) {
  return engine::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

int32_t PixelImage::LastResizeJobs() { return Work().lastJobs.load(); }

void PixelImage::ResizeParallel(const rt::Ref<engine::Texture2D>& texture, int32_t W, int32_t H, bool bilinear) {
  if (!texture) rt::ThrowArgumentNull("texture");
  if (W < 1 || H < 1 || W > engine::Texture::kMaxSize || H > engine::Texture::kMaxSize)
    rt::ThrowArgumentOutOfRange("size");
  const int32_t tw = texture->width(), th = texture->height();
  // Bilinear reads a pixel to the right and a row below.
  if (bilinear && (tw < 2 || th < 2)) rt::ThrowArgument("a bilinear resize needs a source of at least 2 x 2");
  ResizeWork& w = Work();
  std::lock_guard<std::mutex> call(w.call);
  const engine::Surface& pixels = texture->Pixels();
  std::vector<uint32_t> destination(static_cast<size_t>(W) * static_cast<size_t>(H));
  w.source = pixels.pixels.data();
  w.sourceLength = static_cast<int64_t>(pixels.pixels.size());
  w.destination = destination.data();
  w.sourceWidth = tw;
  w.sourceHeight = th;
  w.destinationWidth = W;
  if (bilinear) {
    w.ratioX = 1.0f / (static_cast<float>(W) / static_cast<float>(tw - 1));
    w.ratioY = 1.0f / (static_cast<float>(H) / static_cast<float>(th - 1));
    w.left.resize(static_cast<size_t>(W));
    w.right.resize(static_cast<size_t>(W));
    w.weight.resize(static_cast<size_t>(W));
    for (int32_t x = 0; x < W; ++x) {
      const float fx = static_cast<float>(x) * w.ratioX;
      const int32_t xf = static_cast<int32_t>(std::floor(fx));
      w.left[static_cast<size_t>(x)] = std::min(xf, tw - 1);
      w.right[static_cast<size_t>(x)] = std::min(xf + 1, tw - 1);
      w.weight[static_cast<size_t>(x)] = fx - static_cast<float>(xf);
    }
  } else {
    w.ratioX = static_cast<float>(tw) / static_cast<float>(W);
    w.ratioY = static_cast<float>(th) / static_cast<float>(H);
  }
  const int32_t jobs = std::min(engine::SystemInfo::ProcessorCount(), H);
  w.lastJobs.store(jobs);
  w.finished = 0;
  w.failure = nullptr;
  if (jobs < 2) {
    RunJob(w, bilinear, 0, H);
  } else {
    const int32_t slice = H / jobs;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(jobs - 1));
    for (int32_t i = 0; i < jobs - 1; ++i)
      threads.emplace_back([&w, bilinear, i, slice] { RunJob(w, bilinear, i * slice, (i + 1) * slice); });
    RunJob(w, bilinear, (jobs - 1) * slice, H);
    for (std::thread& t : threads) t.join();
  }
  std::exception_ptr failure = w.failure;
  w.source = nullptr;
  w.destination = nullptr;
  w.failure = nullptr;
  if (failure) std::rethrow_exception(failure);
  texture->SetPixelData(W, H, std::move(destination));
  texture->Apply();
}

}  // namespace vmf
