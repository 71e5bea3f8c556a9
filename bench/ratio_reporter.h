// The console reporter of the benchmarks that compare against a peer: after the usual table it
// prints one "label = ratio" line a pair (ours over theirs, adjusted real time; the medians with
// repetitions), skipping pairs that did not run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct RatioLine {
  std::string label, ours, theirs;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<RatioLine> lines) : lines_(std::move(lines)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With repetitions the median stands for the benchmark: a loaded machine makes the mean noisy.
      if (r.run_type != Run::RT_Aggregate)
        times_[r.benchmark_name()] = r.GetAdjustedRealTime();
      else if (r.aggregate_name == "median")
        times_[r.run_name.str()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const RatioLine& l : lines_) {
      auto a = times_.find(l.ours), b = times_.find(l.theirs);
      if (a != times_.end() && b != times_.end() && b->second > 0)
        std::printf("%s = %.2f\n", l.label.c_str(), a->second / b->second);
    }
  }

 private:
  std::vector<RatioLine> lines_;
  std::map<std::string, double> times_;
};

// The body of main for such a benchmark.
inline int RunWithRatios(int argc, char** argv, std::vector<RatioLine> lines) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(lines));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
