// Recording a console line into the v-console beside snprintf of the same line into a fixed
// buffer, the formatted write that bounds it (the buffer is reused; nothing is allocated): five
// interleaved repetitions each, their medians at most 1.2 apart.
//   ./vantri bench vconsole
#include <cstdio>
#include <string>
#include <vector>

#include "js-bindings/rt-debuggable/VConsole.h"
#include "support/bench_ratio.h"

namespace {

const std::string kMessage = "player 42 scored 1337 points at level caf\xC3\xA9 7, time 12.5 s";

void BM_VConsoleRecord(benchmark::State& state) {
  VConsole vc;
  vc.allocate();
  // Nobody takes the lines: the full buffer discards them and starts again, as the baseline.
  for (auto _ : state) vc.record("log", kMessage);
}

void BM_FormatLine(benchmark::State& state) {
  std::vector<char> buffer(1 << 20);
  size_t used = 0;
  for (auto _ : state) {
    if (buffer.size() - used < 1100) used = 0;
    used += static_cast<size_t>(
        std::snprintf(buffer.data() + used, buffer.size() - used, "console.%s('%s')", "log", kMessage.c_str()));
    benchmark::DoNotOptimize(buffer.data());
  }
}

}  // namespace

BENCHMARK(BM_VConsoleRecord)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_FormatLine)->Repetitions(5)->DisplayAggregatesOnly();
VANTRI_BENCH_INTERLEAVE();
VANTRI_BENCH_RATIO_AT_MOST("BM_VConsoleRecord", "BM_FormatLine", 1.2);
