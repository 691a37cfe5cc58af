#include "support/bench_ratio.h"

#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace vantri_bench {
namespace {

std::vector<std::pair<std::string, std::string>>& ratios() {
  static std::vector<std::pair<std::string, std::string>> r;
  return r;
}

std::vector<std::function<void()>>& epilogues() {
  static std::vector<std::function<void()>> e;
  return e;
}

// Console output as usual, plus the real time per iteration of every run, by name; a benchmark
// run with repetitions is represented by its median.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") {
          // By full name and by function name (the name carries "/repeats:N" and the like).
          for (const std::string& name : {run.run_name.str(), run.run_name.function_name}) {
            times_[name] = run.GetAdjustedRealTime();
            medians_.insert(name);
          }
        }
      } else if (!medians_.count(run.benchmark_name())) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
  }
  const std::map<std::string, double>& times() const { return times_; }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

int registerRatio(const char* subject, const char* baseline) {
  ratios().emplace_back(subject, baseline);
  return 0;
}

int registerEpilogue(std::function<void()> fn) {
  epilogues().push_back(std::move(fn));
  return 0;
}

}  // namespace vantri_bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vantri_bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  for (const auto& r : vantri_bench::ratios()) {
    auto s = t.find(r.first);
    auto b = t.find(r.second);
    if (s == t.end() || b == t.end() || b->second <= 0) continue;
    std::printf("ratio %s / %s = %.3f\n", r.first.c_str(), r.second.c_str(), s->second / b->second);
  }
  for (auto& fn : vantri_bench::epilogues()) fn();
  benchmark::Shutdown();
  return 0;
}
