// The profiler's sections stay in the code permanently, so Begin/End must cost next to nothing
// while measuring is off, and little while it is on.
#include "framework/app/frame_profiler.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SectionWhileOff(benchmark::State& state) {
  vmf::FrameProfiler::set_Active(false);
  const rt::String name = "section";
  for (auto _ : state) {
    benchmark::DoNotOptimize(vmf::FrameProfiler::Begin(name));
    vmf::FrameProfiler::End();
  }
}
BENCHMARK(BM_SectionWhileOff);

void BM_NestedSectionsWhileOn(benchmark::State& state) {
  vmf::FrameProfiler::set_Mode(1);
  vmf::FrameProfiler::set_Active(true);
  const rt::String outer = "outer", inner = "inner";
  int64_t n = 0;
  for (auto _ : state) {
    vmf::FrameProfiler::Begin(outer);
    vmf::FrameProfiler::Begin(inner);
    vmf::FrameProfiler::End();
    vmf::FrameProfiler::End();
    if (++n % 1000 == 0) vmf::FrameProfiler::Flush();
  }
  vmf::FrameProfiler::set_Active(false);
}
BENCHMARK(BM_NestedSectionsWhileOn);

}  // namespace

BENCHMARK_MAIN();
