// What the benchmarks that compare a game run by `./vantri run` with outside peers (curl,
// python3, a raw socket) share: running a command and timing it, running a bench package with
// this build, reading an HTTP head off a socket, and figures measured once reported as the one
// iteration of a manual-time benchmark.
//   std::string out = vantri_bench::runGame("http", {{"_rt_game_env_launch_option", launch}});
//   double ms = vantri_bench::timeMs([&] { vantri_bench::runCommand("curl -s ..."); });
//   void BM_GameGet(benchmark::State& s) { vantri_bench::reportMeasured(s, ms, ok); }
//   VANTRI_BENCH_MEASURED(BM_GameGet, benchmark::kMicrosecond);
//   VANTRI_BENCH_MEASURED_RATIO(BM_GameGet, BM_CurlGet);
#ifndef VANTRI_BENCH_SUPPORT_PEER_RUN_H
#define VANTRI_BENCH_SUPPORT_PEER_RUN_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/bench_ratio.h"

namespace vantri_bench {

// The standard output of a shell command.
std::string runCommand(const std::string& cmd);
// The wall-clock milliseconds `fn` takes.
double timeMs(const std::function<void()>& fn);
// The standard output of the game in bench/packages/<package>, run by `./vantri run` of this
// build (not rebuilt; 600 s at most) with `--option KEY='VALUE'` for each pair; its standard
// error is dropped.
std::string runGame(const std::string& package, const std::vector<std::pair<std::string, std::string>>& options);

// Reads up to the end of an HTTP head from `fd`; the head (without its blank line) goes to
// *head and the bytes after it stay in *in. False when the peer went first.
bool readHead(int fd, std::string* in, std::string* head);
// The head's Content-Length (0 when it has none).
size_t contentLength(const std::string& head);

// One iteration of `ms` milliseconds; skipped with "no figures" unless `ok`.
void reportMeasured(benchmark::State& state, double ms, bool ok);
// For a benchmark of figures measured in rounds: its repetition k reports round k's figure
// (`*next` counts the benchmark's repetitions); skipped with "no figures" unless `ok`.
void reportRound(benchmark::State& state, const std::vector<double>& ms, bool ok, size_t* next);

// The java command of the run command's JVM with the host's classes on its class path (for
// peers that run the JDK alone, as the host runs it): "java -cp '.../vantri_host.jar'".
std::string hostJava();

}  // namespace vantri_bench

// A benchmark whose figure was measured once, elsewhere: one iteration of manual time.
#define VANTRI_BENCH_MEASURED(fn, unit) BENCHMARK(fn)->Iterations(1)->UseManualTime()->Unit(unit)
// The ratio of two such benchmarks.
#define VANTRI_BENCH_MEASURED_RATIO(subject, baseline) \
  VANTRI_BENCH_RATIO(#subject "/iterations:1/manual_time", #baseline "/iterations:1/manual_time")
// A benchmark whose figure was measured `rounds` times, elsewhere (see reportRound): its ratios
// are those of the medians, named by the functions (VANTRI_BENCH_RATE_AT_LEAST("BM_A", "BM_B", x)).
#define VANTRI_BENCH_MEASURED_ROUNDS(fn, unit, rounds) \
  BENCHMARK(fn)->Iterations(1)->Repetitions(rounds)->UseManualTime()->Unit(unit)

#endif  // VANTRI_BENCH_SUPPORT_PEER_RUN_H
