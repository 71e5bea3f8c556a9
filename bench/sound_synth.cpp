// The synthesis of the game's sounds, as the data build runs it: every score of data/sounds read
// and rendered. "audio_x" is the seconds of audio made per second of work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/audio_synth/synth.h"

namespace {

std::vector<std::pair<std::string, std::string>> Scores() {
  std::vector<std::pair<std::string, std::string>> scores;
  for (const auto& e : std::filesystem::directory_iterator(std::string(VMF_SOURCE_DIR) + "/data/sounds"))
    if (e.path().extension() == ".score") {
      std::ifstream f(e.path(), std::ios::binary);
      scores.emplace_back(e.path().string(), std::string(std::istreambuf_iterator<char>(f), {}));
    }
  return scores;
}

void BM_RenderEveryScore(benchmark::State& state) {
  const auto scores = Scores();
  double seconds = 0;
  for (auto _ : state) {
    seconds = 0;
    for (const auto& [name, text] : scores) {
      const vmf_tools::Score score = vmf_tools::ParseScore(name, text);
      const std::vector<int16_t> samples = vmf_tools::RenderScore(score);
      benchmark::DoNotOptimize(samples.data());
      seconds += static_cast<double>(samples.size()) / score.rate;
    }
  }
  state.counters["scores"] = static_cast<double>(scores.size());
  state.counters["audio_x"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderEveryScore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
