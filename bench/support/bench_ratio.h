// Pairs a benchmark with the baseline that bounds it; after the run the pair's ratio
// (subject time / baseline time, per iteration, real time) is printed.
//   BENCHMARK(BM_Base64Decode);
//   BENCHMARK(BM_Memcpy);
//   VANTRI_BENCH_RATIO("BM_Base64Decode", "BM_Memcpy");
// The file then needs no main of its own: bench_ratio.cpp supplies it.
#ifndef VANTRI_BENCH_SUPPORT_BENCH_RATIO_H
#define VANTRI_BENCH_SUPPORT_BENCH_RATIO_H

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace vantri_bench {

int registerRatio(const char* subject, const char* baseline);
// Extra lines printed after the ratios (for figures measured outside Google Benchmark).
int registerEpilogue(std::function<void()> fn);

}  // namespace vantri_bench

#define VANTRI_BENCH_CONCAT_(a, b) a##b
#define VANTRI_BENCH_CONCAT(a, b) VANTRI_BENCH_CONCAT_(a, b)
#define VANTRI_BENCH_RATIO(subject, baseline)                        \
  static const int VANTRI_BENCH_CONCAT(vantri_ratio_, __LINE__) = \
      ::vantri_bench::registerRatio(subject, baseline)

#endif  // VANTRI_BENCH_SUPPORT_BENCH_RATIO_H
