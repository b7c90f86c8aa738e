// The benchmarks' report: the usual table, then every case as a multiple of one plain memcpy of a
// 640 x 480 16-bit frame (BM_FrameMemcpy) measured in the same run, with its CPU time. With
// repetitions the fastest run of each case counts: the machine is shared, and slow runs are noise.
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
      const double t = run.GetAdjustedRealTime() * Nanoseconds(run.time_unit);
      const double cpu = run.GetAdjustedCPUTime() * Nanoseconds(run.time_unit);
      bool found = false;
      for (Best& best : times_) {
        if (best.name == name) {
          best.real = std::min(best.real, t);
          best.cpu = std::min(best.cpu, cpu);
          found = true;
        }
      }
      if (!found) times_.push_back(Best{name, t, cpu});
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double base = 0;
    for (const Best& best : times_) {
      if (best.name == "BM_FrameMemcpy") base = best.real;
    }
    if (base <= 0) return;
    std::printf("\n%-36s %12s %10s %12s\n", "case", "fastest", "x memcpy", "cpu");
    for (const Best& best : times_) {
      std::printf("%-36s %9.1f us %10.2f %9.1f us\n", best.name.c_str(), best.real / 1000.0,
                  best.real / base, best.cpu / 1000.0);
    }
  }

 private:
  struct Best {
    std::string name;
    double real = 0;  // nanoseconds
    double cpu = 0;   // nanoseconds of the process's CPU time (per thread unless asked)
  };
  static double Nanoseconds(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      default:
        return 1;
    }
  }
  std::vector<Best> times_;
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
