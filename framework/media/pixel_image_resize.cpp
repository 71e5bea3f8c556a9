// The row-parallel resize: the source read once, each job writing its own slice of rows.
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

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
  // Packed as the texture keeps them: the jobs widen to float and narrow again as the texture's
  // float calls do, without a float copy of either picture.
  rt::Array<engine::Color32> source, destination;
  int32_t sourceWidth = 0, sourceHeight = 0, destinationWidth = 0;
  float ratioX = 0, ratioY = 0;
  int32_t finished = 0;
  std::exception_ptr failure;
  std::atomic<int32_t> lastJobs{0};
};

ResizeWork& Work() {
  static ResizeWork w;
  return w;
}

void PointRows(ResizeWork& w, int32_t first, int32_t end) {
  const engine::Color32* src = w.source.Data();
  engine::Color32* dst = w.destination.Data();
  const int64_t srcLength = w.source.Length();
  for (int32_t y = first; y < end; ++y) {
    const int32_t base = static_cast<int32_t>(w.ratioY * static_cast<float>(y)) * w.sourceWidth;
    for (int32_t x = 0; x < w.destinationWidth; ++x) {
      int64_t i = static_cast<int64_t>(static_cast<float>(x) * w.ratioX + static_cast<float>(base));
      if (i >= srcLength) i = srcLength - 1;  // float rounding at the last column
      dst[static_cast<int64_t>(y) * w.destinationWidth + x] = src[i];
    }
  }
}

void BilinearRows(ResizeWork& w, int32_t first, int32_t end) {
  const engine::Color32* src = w.source.Data();
  engine::Color32* dst = w.destination.Data();
  const int32_t sw = w.sourceWidth, lastX = sw - 1, lastY = w.sourceHeight - 1;
  for (int32_t y = first; y < end; ++y) {
    const float fy = static_cast<float>(y) * w.ratioY;
    const int32_t yf = static_cast<int32_t>(std::floor(fy));
    // The +1 neighbours are clamped: the same result wherever the read is inside the source.
    const int64_t y1 = static_cast<int64_t>(std::min(yf, lastY)) * sw;
    const int64_t y2 = static_cast<int64_t>(std::min(yf + 1, lastY)) * sw;
    const float ty = fy - static_cast<float>(yf);
    for (int32_t x = 0; x < w.destinationWidth; ++x) {
      const float fx = static_cast<float>(x) * w.ratioX;
      const int32_t xf = static_cast<int32_t>(std::floor(fx));
      const int32_t x1 = std::min(xf, lastX), x2 = std::min(xf + 1, lastX);
      const float tx = fx - static_cast<float>(xf);
      const engine::Color top = PixelImage::LerpColor(engine::Color(src[y1 + x1]), engine::Color(src[y1 + x2]), tx);
      const engine::Color bottom =
          PixelImage::LerpColor(engine::Color(src[y2 + x1]), engine::Color(src[y2 + x2]), tx);
      dst[static_cast<int64_t>(y) * w.destinationWidth + x] = PixelImage::LerpColor(top, bottom, ty).ToColor32();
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
  if (W < 1 || H < 1) rt::ThrowArgumentOutOfRange("size");
  const int32_t tw = texture->width(), th = texture->height();
  // Bilinear reads a pixel to the right and a row below.
  if (bilinear && (tw < 2 || th < 2)) rt::ThrowArgument("a bilinear resize needs a source of at least 2 x 2");
  ResizeWork& w = Work();
  std::lock_guard<std::mutex> call(w.call);
  w.source = texture->GetPixels32();
  w.destination = rt::Array<engine::Color32>(W * H);
  w.sourceWidth = tw;
  w.sourceHeight = th;
  w.destinationWidth = W;
  if (bilinear) {
    w.ratioX = 1.0f / (static_cast<float>(W) / static_cast<float>(tw - 1));
    w.ratioY = 1.0f / (static_cast<float>(H) / static_cast<float>(th - 1));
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
  rt::Array<engine::Color32> result = w.destination;
  w.source = nullptr;
  w.destination = nullptr;
  w.failure = nullptr;
  if (failure) std::rethrow_exception(failure);
  texture->Resize(W, H);
  texture->SetPixels32(result);
  texture->Apply();
}

}  // namespace vmf
