/*
 * Keeps the process-wide switches and counters for pictures that could not be drawn, as atomics so
 * that threads can report without a lock.
 */
#include "framework/draw/missing_art.h"

#include <atomic>

#include "framework/app/log.h"

namespace vmf::missing_art {

namespace {
std::atomic<bool> enabled{false};
std::atomic<int64_t> count{0};
std::atomic<int64_t> nullImages{0};
std::atomic<bool> nullImageLines{true};
}  // namespace

void SetEnabled(bool on) { enabled = on; }
bool Enabled() { return enabled; }

void Note(const std::string& what) {
  // While disabled a miss is neither logged nor counted, so Count covers enabled stretches alone.
  if (!enabled) return;
  ++count;
  Log::Print(rt::String::FromUtf8(std::string(kMarker) + what));
}

int64_t Count() { return count; }
void ResetCount() { count = 0; }

// Relaxed order is enough, as no other data is published through this counter.
void NoteNullImage() { nullImages.fetch_add(1, std::memory_order_relaxed); }
int64_t NullImages() { return nullImages; }
void SetNullImageLines(bool on) { nullImageLines = on; }
bool NullImageLines() { return nullImageLines; }
void ResetNullImages() { nullImages = 0; }

}  // namespace vmf::missing_art
