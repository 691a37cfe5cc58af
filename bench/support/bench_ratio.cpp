/*
 * Supplies main for a benchmark program: static initialisers in the benchmark's files queue ratio
 * pairs, the wish to interleave and epilogues before main starts. Google Benchmark then runs
 * through a reporter that keeps one time per benchmark name, and each queued pair is looked up in
 * those times and its quotient printed, with the epilogues last. An OUTSIDE verdict is only text
 * and leaves the exit code at 0.
 */
#include "support/bench_ratio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace vantri_bench {
namespace {

struct Ratio {
  std::string subject;
  std::string baseline;
  Limit kind;
  double limit;
};

// A function-local static is built on first call, so registrations from other files' static
// initialisers work whatever order those files initialise in.
std::vector<Ratio>& ratios() {
  static std::vector<Ratio> r;
  return r;
}

bool& interleaved() {
  static bool on = false;
  return on;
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
            // The time is in the benchmark's own display unit, so both sides of a pair need the
            // same unit.
            times_[name] = run.GetAdjustedRealTime();
            // Marks the name so that a later single run cannot overwrite its median.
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

int registerRatio(const char* subject, const char* baseline, Limit kind, double limit) {
  ratios().push_back(Ratio{subject, baseline, kind, limit});
  return 0;
}

int interleaveRepetitions() {
  interleaved() = true;
  return 0;
}

// The limit itself counts as within, and kNone accepts any value.
const char* verdict(double value, Limit kind, double limit) {
  bool within = kind == Limit::kAtMost ? value <= limit : kind == Limit::kAtLeast ? value >= limit : true;
  return within ? "within" : "OUTSIDE";
}

uint64_t median(std::vector<uint64_t>* samples) {
  if (samples->empty()) return 0;
  // For an even count this is the upper middle: 1, 2, 3, 4 gives index 2, so 3, where the double
  // overload averages to 2.5.
  auto mid = samples->begin() + static_cast<std::ptrdiff_t>(samples->size() / 2);
  std::nth_element(samples->begin(), mid, samples->end());
  return *mid;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int registerEpilogue(std::function<void()> fn) {
  epilogues().push_back(std::move(fn));
  return 0;
}

}  // namespace vantri_bench

int main(int argc, char** argv) {
  // Interleaving asked for by the file, unless the command line sets it.
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  bool given = false;
  // Matches the flag with any value, so an explicit =false also wins.
  for (int i = 1; i < argc; ++i) given = given || std::strstr(argv[i], "benchmark_enable_random_interleaving") != nullptr;
  if (vantri_bench::interleaved() && !given) args.insert(args.begin() + 1, interleave);
  // Keeps argv[argc] null, as on a real command line; args must not grow after this, since argv
  // points into it.
  args.push_back(nullptr);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vantri_bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  using vantri_bench::Limit;
  for (const auto& r : vantri_bench::ratios()) {
    auto s = t.find(r.subject);
    auto b = t.find(r.baseline);
    // Skips a pair when either name was filtered out or failed, and keeps zero out of the
    // divisions.
    if (s == t.end() || b == t.end() || b->second <= 0 || s->second <= 0) continue;
    if (r.kind == Limit::kAtLeast) {
      // Inverted because less time means a higher rate: baseline 80 and subject 100 give 0.800,
      // which meets a limit of 0.8.
      double rate = b->second / s->second;
      std::printf("rate %s / %s = %.3f (limit >= %.2f: %s)\n", r.subject.c_str(), r.baseline.c_str(), rate, r.limit,
                  vantri_bench::verdict(rate, r.kind, r.limit));
    } else if (r.kind == Limit::kAtMost) {
      double ratio = s->second / b->second;
      std::printf("ratio %s / %s = %.3f (limit <= %.2f: %s)\n", r.subject.c_str(), r.baseline.c_str(), ratio, r.limit,
                  vantri_bench::verdict(ratio, r.kind, r.limit));
    } else {
      std::printf("ratio %s / %s = %.3f\n", r.subject.c_str(), r.baseline.c_str(), s->second / b->second);
    }
  }
  for (auto& fn : vantri_bench::epilogues()) fn();
  benchmark::Shutdown();
  return 0;
}
