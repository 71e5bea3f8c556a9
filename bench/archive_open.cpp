// Opening an archive: the table is read once, one map insertion per entry, so the time per
// entry stays flat from 100 to 10,000 entries (the reported complexity should be O(N)).
#include <benchmark/benchmark.h>

#include <string>

#include "framework/media/resource_archive.h"
#include "tools/archive_writer/archive_writer.h"

namespace {

rt::ByteArray Archive(int64_t entries) {
  vmf_tools::ArchiveWriter w;
  for (int64_t i = 0; i < entries; ++i) w.Add("images/part_" + std::to_string(i) + ".png", "payload");
  const std::vector<uint8_t> bytes = w.Build();
  return rt::ByteArray::FromVector(bytes);
}

void BM_OpenArchive(benchmark::State& state) {
  const rt::ByteArray bytes = Archive(state.range(0));
  for (auto _ : state) {
    auto archive = rt::New<vmf::ResourceArchive>(bytes);
    benchmark::DoNotOptimize(archive);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenArchive)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
