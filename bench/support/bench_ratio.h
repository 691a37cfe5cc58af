// Pairs a benchmark with the baseline that bounds it; after the run the pair's ratio
// (subject time / baseline time, per iteration, real time; the median when the benchmarks ran
// with repetitions) is printed.
//   BENCHMARK(BM_Base64Decode)->Repetitions(5);
//   BENCHMARK(BM_Memcpy)->Repetitions(5);
//   VANTRI_BENCH_RATIO("BM_Base64Decode", "BM_Memcpy");
//   VANTRI_BENCH_RATIO_AT_MOST("BM_Base64Decode", "BM_Memcpy", 1.5);  // the line names the limit
//   VANTRI_BENCH_RATE_AT_LEAST("BM_Looper", "BM_BareQueue", 0.8);     // items/s over items/s
//   VANTRI_BENCH_INTERLEAVE();   // repetitions of different benchmarks run in shuffled turns
// The file then needs no main of its own: bench_ratio.cpp supplies it.
#ifndef VANTRI_BENCH_SUPPORT_BENCH_RATIO_H
#define VANTRI_BENCH_SUPPORT_BENCH_RATIO_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantri_bench {

// kNone prints the time ratio alone; kAtMost bounds the time ratio from above; kAtLeast bounds
// the rate ratio (baseline time / subject time, equal work per iteration) from below.
enum class Limit { kNone, kAtMost, kAtLeast };

int registerRatio(const char* subject, const char* baseline, Limit kind = Limit::kNone, double limit = 0);
// Extra lines printed after the ratios (for figures measured outside Google Benchmark).
int registerEpilogue(std::function<void()> fn);
// Runs the repetitions of this file's benchmarks interleaved in random order (unless the
// command line says otherwise), so that a slow spell of a shared machine falls on all of them.
int interleaveRepetitions();

// "within" or "OUTSIDE" for a value against its limit, for lines printed by epilogues.
const char* verdict(double value, Limit kind, double limit);
// The median of the samples (0 for none); the vector is reordered.
uint64_t median(std::vector<uint64_t>* samples);
double median(std::vector<double> values);

}  // namespace vantri_bench

#define VANTRI_BENCH_CONCAT_(a, b) a##b
#define VANTRI_BENCH_CONCAT(a, b) VANTRI_BENCH_CONCAT_(a, b)
#define VANTRI_BENCH_RATIO(subject, baseline)                        \
  static const int VANTRI_BENCH_CONCAT(vantri_ratio_, __LINE__) = \
      ::vantri_bench::registerRatio(subject, baseline)
#define VANTRI_BENCH_RATIO_AT_MOST(subject, baseline, limit)        \
  static const int VANTRI_BENCH_CONCAT(vantri_ratio_, __LINE__) = \
      ::vantri_bench::registerRatio(subject, baseline, ::vantri_bench::Limit::kAtMost, limit)
#define VANTRI_BENCH_RATE_AT_LEAST(subject, baseline, limit)        \
  static const int VANTRI_BENCH_CONCAT(vantri_ratio_, __LINE__) = \
      ::vantri_bench::registerRatio(subject, baseline, ::vantri_bench::Limit::kAtLeast, limit)
#define VANTRI_BENCH_INTERLEAVE()                                         \
  static const int VANTRI_BENCH_CONCAT(vantri_interleave_, __LINE__) = \
      ::vantri_bench::interleaveRepetitions()

#endif  // VANTRI_BENCH_SUPPORT_BENCH_RATIO_H
