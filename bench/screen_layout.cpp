// The screen layout's per-frame pass in the steady state (a phone whose screen does not change):
// its time, and the heap allocations it makes, which should be none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/app/frame_panel.h"
#include "game/app/screen_layout.h"

namespace {
// Counts for the whole process, the benchmark library included, so only the difference of two
// readings means anything. Relaxed order is enough for a bare tally.
std::atomic<int64_t> g_allocations{0};
}  // namespace

// Replaces the global operator new for the program. The default array form calls it too, while
// direct malloc calls go uncounted.
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory, so a zero-size request
  // takes one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms must hand it back to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Gives the same answers on every call, so each pass after the first sees an unchanged screen.
class PhoneDevice : public game::LayoutDevice {
 public:
  bool HasScenes() override { return true; }
  int32_t CoreWidth() override { return 750; }
  int32_t CoreHeight() override { return 1334; }
  bool IsLandscape() override { return false; }
  int32_t PixelWidth() override { return 750; }
  int32_t PixelHeight() override { return 1334; }
  float ScalePercent(bool) override { return 312.5f; }
  int32_t BannerBand() override { return 0; }
  int32_t StatusBarHeight() override { return 40; }
  bool IsBusy() override { return false; }
  int32_t LogicalHeight() override { return 280; }
  int32_t ChosenMode() override { return mode; }
  bool IsFullScreen() override { return false; }
  void SetFullScreen(bool) override {}
  void Sleep(int32_t) override {}
  void RemovePooledItems(const rt::Ref<vmf::TouchLayer>&) override {}
  void RefreshBanner() override {}
  int32_t mode = 0;
};

void BM_RelayoutSteadyState(benchmark::State& state) {
  PhoneDevice device;
  device.mode = static_cast<int32_t>(state.range(0));
  auto layout = rt::New<game::ScreenLayout>(rt::New<vmf::TouchLayer>(), rt::New<game::FramePanel>(),
                                            rt::New<vmf::TouchLayer>());
  // The first layout runs before the baseline is read, which keeps its one-time allocations out of
  // the figure.
  layout->Relayout(device);
  const int64_t before = g_allocations.load();
  int64_t passes = 0;
  for (auto _ : state) {
    layout->Relayout(device);
    ++passes;
  }
  // A mean: 5 allocations in 1000 passes show as 0.005, so a rare one still leaves a trace.
  state.counters["allocations_per_pass"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(passes > 0 ? passes : 1);
}
BENCHMARK(BM_RelayoutSteadyState)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
