// Deferred fills: images whose texture a factory makes later on the main thread, paced so that
// the fills of one frame take about 10 ms of it.
#include <atomic>
#include <mutex>

#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/media/pixel_image.h"

namespace vmf {

namespace {

constexpr int32_t kStartDelay = 50;
// Compared with the summed fill times: after fills of 4, 4 and 3 ms the sum is 11, so workers
// reaching the check sleep in kBackOff steps until ClearFrameWorkTime sets it to 0.
constexpr int32_t kFrameBudget = 10;
constexpr int32_t kBackOff = 10;

std::atomic<int64_t>& FrameWork() {
  static std::atomic<int64_t> ms{0};
  return ms;
}

std::mutex& FillLock() {
  static std::mutex m;
  return m;
}

}  // namespace

int64_t PixelImage::GetFrameWorkTime() { return FrameWork().load(); }
// Fills only add to the sum, so without this reset the waiting workers would never leave their
// loop.
void PixelImage::ClearFrameWorkTime() { FrameWork().store(0); }

rt::Ref<PixelImage> PixelImage::CreateDeferred(const ImageFactory& factory) {
  auto image = rt::New<PixelImage>();
  image->StartDeferredFill(factory);
  return image;
}

// A field left out here keeps its old value in a deferred image, so a new member needs a line
// above the texture.
void PixelImage::CopyFrom(const PixelImage& o) {
  owner_ = o.owner_;
  tag_ = o.tag_;
  width_ = o.width_, height_ = o.height_;
  format_ = o.format_;
  requestedFormat_ = o.requestedFormat_, requestedFilter_ = o.requestedFilter_;
  encoded_ = o.encoded_;
  partTableData_ = o.partTableData_;
  name_ = o.name_, paletteName_ = o.paletteName_;
  slotA_ = o.slotA_, slotB_ = o.slotB_;
  reloadable_ = o.reloadable_;
  heldByHand_ = o.heldByHand_;
  expiryFrames_ = o.expiryFrames_;
  logicalWidth_ = o.logicalWidth_, logicalHeight_ = o.logicalHeight_;
  partBytes_ = o.partBytes_, partShorts_ = o.partShorts_;
  indexBytes_ = o.indexBytes_, indexShorts_ = o.indexShorts_;
  partColumns_ = o.partColumns_, partRows_ = o.partRows_, partsPerCell_ = o.partsPerCell_;
  rowKeys_ = o.rowKeys_, keyOverflow_ = o.keyOverflow_;
  partImages_ = o.partImages_;
  cellWidth_ = o.cellWidth_, cellHeight_ = o.cellHeight_;
  lastUsed_ = o.lastUsed_;
  colorKey_ = o.colorKey_;
  released_ = o.released_;
  madeInMemory_ = o.madeInMemory_;
  joinedByHand_ = o.joinedByHand_;
  alpha_ = o.alpha_;
  opacity_ = o.opacity_;
  RenderQueueOffset = o.RenderQueueOffset;
  atlasSlot_ = o.atlasSlot_;
  // Last: drawing checks the texture, so the image is drawable only once complete.
  texture_ = o.texture_;
}

// The worker holds its own reference to the image and its own copy of the factory, so both outlive
// the caller's.
rt::Ref<WorkerThread> PixelImage::StartDeferredFill(const ImageFactory& factory) {
  rt::Ref<PixelImage> target = SelfRef();
  auto worker = rt::New<WorkerThread>([target, factory] {
    WorkerThread::Sleep(kStartDelay);
    while (FrameWork().load() >= kFrameBudget) WorkerThread::Sleep(kBackOff);
    // Held until the elapsed time is added, so fills run one at a time. The clock starts after the
    // lock, which keeps waiting for other workers out of the sum.
    std::lock_guard<std::mutex> lock(FillLock());
    const int64_t t0 = SystemCalls::NowMillis();
    std::exception_ptr failure;
    try {
      RunOnMain([&] {
        rt::Ref<PixelImage> made = factory();
        // A null result is no error: the image just stays unfilled.
        if (made) target->CopyFrom(*made);
      });
    } catch (...) {
      // Kept rather than thrown at once, so that a failed fill still counts its time before the
      // rethrow.
      failure = std::current_exception();
    }
    const int64_t elapsed = SystemCalls::NowMillis() - t0;
    if (elapsed >= 1) FrameWork().fetch_add(elapsed);
    if (failure) std::rethrow_exception(failure);
  });
  worker->Start();
  return worker;
}

}  // namespace vmf
