// Console reporter that keeps each benchmark's real times so a program can
// compare medians at the end, and the default flags that make those medians
// worth comparing. Shared by the benchmarks that time ours against a peer.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pel_bench {

// The median of `v` (not empty).
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The machine's 1, 5 and 15 minute load averages, as /proc/loadavg has them.
inline std::string load_average() {
  FILE* f = std::fopen("/proc/loadavg", "r");
  char buf[64] = {};
  if (f) {
    if (!std::fgets(buf, sizeof buf, f)) buf[0] = 0;
    std::fclose(f);
  }
  std::string s(buf);
  return s.substr(0, s.find(' ', s.find(' ', s.find(' ') + 1) + 1));
}

// Shows the runs as usual and keeps their real times: the medians of the
// repetitions when they were computed, else the median of the runs seen.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      std::string key = run.run_name.function_name + "/" + run.run_name.args;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[key] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        times_[key].push_back(run.GetAdjustedRealTime());
    }
  }

  // 0 when the benchmark did not run or failed.
  double median(const std::string& key) const {
    if (auto m = medians_.find(key); m != medians_.end()) return m->second;
    auto t = times_.find(key);
    if (t == times_.end() || t->second.empty()) return 0;
    return pel_bench::median(t->second);
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> times_;
};

// The machine's speed drifts over a run, so unless the command line chooses
// repetitions or interleaving itself, the benchmarks run interleaved in random
// order, `repetitions` times each, showing only the aggregates.
inline std::vector<char*> interleaved_args(int argc, char** argv, int repetitions) {
  std::vector<char*> args(argv, argv + argc);
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--benchmark_repetitions") || arg.starts_with("--benchmark_enable_random_interleaving"))
      return args;
  }
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static std::string repeat;
  repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
  static char aggregates[] = "--benchmark_display_aggregates_only=true";
  args.insert(args.begin() + 1, {interleave, repeat.data(), aggregates});
  return args;
}

// A benchmark program's main: the runs interleaved and repeated as above,
// shown through `reporter`, then `summary` (the ratios against the peer).
template <class Reporter, class Summary>
int run_main(int argc, char** argv, int repetitions, Reporter& reporter, Summary summary) {
  std::vector<char*> args = interleaved_args(argc, argv, repetitions);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  summary();
  benchmark::Shutdown();
  return 0;
}

}  // namespace pel_bench
