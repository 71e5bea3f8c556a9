// Loading a sprite set from its bytes, 16 KB to 4 MB, for two shapes: a sound set (eight keys a
// layer over a 120-frame loop) and the damaged shape whose frame boxes used to cost layers x
// frames (keys spread over the whole 32,767-frame loop, up to 32,767 layers). Both must stay
// linear in the size: the bytes-per-second column stays level down each shape's rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/media/sprite_set.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace {

using vmf_tools::SpriteKey;
using vmf_tools::SpriteSetWriter;

constexpr int32_t kKeyBytes = 18;  // a version-1 image key with its flags byte

SpriteKey Key(int32_t frame, int32_t x, int32_t y) {
  SpriteKey k;
  k.frame = frame, k.kind = 1, k.x = x, k.y = y, k.w = 24, k.h = 20;
  return k;
}

std::vector<uint8_t> Build(int64_t size, bool damaged) {
  SpriteSetWriter w;
  w.frameCount = damaged ? 32767 : 120;
  int32_t keys = 8;
  if (damaged) keys = std::max<int32_t>(2, static_cast<int32_t>((size / 32767 - 2 + kKeyBytes - 1) / kKeyBytes));
  const int32_t layers = static_cast<int32_t>(std::min<int64_t>(32767, size / (2 + kKeyBytes * keys)));
  for (int32_t l = 0; l < layers; ++l) {
    auto& layer = w.AddLayer();
    for (int32_t k = 0; k < keys; ++k) {
      const int32_t frame = damaged ? static_cast<int32_t>(int64_t{32766} * k / (keys - 1)) : k * 15;
      // Boxes stay within the compact range, as a sound set's do.
      layer.keys.push_back(Key(frame, (l * 7 + k * 13) % 80 - 40, (l * 5 + k * 11) % 60 - 30));
    }
  }
  return w.Build();
}

void BM_LoadSpriteSet(benchmark::State& state) {
  const bool damaged = state.range(1) != 0;
  const std::vector<uint8_t> bytes = Build(state.range(0), damaged);
  const rt::ByteArray data = rt::ByteArray::FromVector(bytes);
  for (auto _ : state) {
    auto set = rt::New<vmf::SpriteSet>(data);
    benchmark::DoNotOptimize(set.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * data.Length());
  state.SetLabel(damaged ? "damaged" : "sound");
  state.counters["bytes"] = static_cast<double>(data.Length());
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t damaged : {0, 1})
    for (int64_t kb : {16, 64, 256, 1024, 4096}) b->Args({kb * 1024, damaged});
}

BENCHMARK(BM_LoadSpriteSet)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
