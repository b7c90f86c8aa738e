// The benchmarks' report: the usual table, then every case as a multiple of one plain memcpy of a
// 640 x 480 16-bit frame (BM_FrameMemcpy) measured in the same run. With repetitions the fastest
// run of each case counts: the machine is shared, and slow runs are noise.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string name = run.run_name.str();
      const double t = run.GetAdjustedRealTime();
      bool found = false;
      for (auto& [n, best] : times_) {
        if (n == name) {
          best = std::min(best, t);
          found = true;
        }
      }
      if (!found) times_.emplace_back(name, t);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double base = 0;
    for (const auto& [name, t] : times_) {
      if (name == "BM_FrameMemcpy") base = t;
    }
    if (base <= 0) return;
    std::printf("\n%-36s %12s %10s\n", "case", "fastest", "x memcpy");
    for (const auto& [name, t] : times_) {
      std::printf("%-36s %9.1f us %10.2f\n", name.c_str(), t / 1000.0, t / base);
    }
  }

 private:
  std::vector<std::pair<std::string, double>> times_;
};

// The baseline every case is measured against.
inline void FrameMemcpy(benchmark::State& state) {
  static_assert(sizeof(std::uint16_t) == 2);
  std::vector<std::uint16_t> from(640 * 480, 0x1234);
  std::vector<std::uint16_t> to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::ClobberMemory();
  }
}

inline int RunWithRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
