// The frame cycle of a real game (the Android game system, its graphic context over EGL on
// Mesa, the desktop core scripts), drawing through the tests' stand-in of the WebGL bindings:
// - BM_FirstPresentedFrame: from constructing the game system (what nativeConstruct does) to
//   the end-frame report of the first presented frame of a game that clears the screen in its
//   first animation frame (median of the repetitions);
// - after the runs: 600 frame intervals at 60 Hz, as the main thread hears the reports, against
//   the 16.67 ms grid (the limit): their root-mean-square deviation from it, printed as the
//   ratio to the grid, with the mean, the smallest and the largest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "support/bench_ratio.h"
#include "support/frame_rig.h"

namespace {

constexpr int kIntervals = 600;
constexpr double kGridMs = 1000.0 / 60;

const char kFirstFrameGame[] =
    "var gl = loadRuntime().createCanvas().getContext('webgl');"
    "requestAnimationFrame(function () { gl.clearColor(0, 0, 1, 1); gl.clear(gl.COLOR_BUFFER_BIT); });";
const char kEveryFrameGame[] =
    "var gl = loadRuntime().createCanvas().getContext('webgl');"
    "function frame() { gl.clearColor(1, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); }"
    "requestAnimationFrame(frame);";

// The game systems: 1280x720 at 60 Hz, pumped every 200 us for 30 s at most.
constexpr int kWidth = 1280, kHeight = 720, kRefreshRate = 60;
constexpr std::chrono::seconds kPumpLimit(30);
constexpr std::chrono::microseconds kPumpTurn(200);

std::unique_ptr<vantri_bench::FrameRig> g_rig;  // removed with its folder after the last measurement

vantri_bench::FrameRig& rig() {
  if (!g_rig) g_rig = std::make_unique<vantri_bench::FrameRig>("frame-bench");
  return *g_rig;
}

std::vector<double> g_firstFrameMs;

void BM_FirstPresentedFrame(benchmark::State& state) {
  vantri_bench::FrameRig& r = rig();
  r.dir.write("pkg/game.js", kFirstFrameGame);
  for (auto _ : state) {
    std::vector<uint64_t> reports;
    const uint64_t start = rt_clock_monotonic_ns();
    std::unique_ptr<GameSystemAndroidImpl> gs = r.construct(&reports, kWidth, kHeight, kRefreshRate);
    if (!gs->changeState(GameSystem::PLAYING) || !r.pumpUntil(reports, 1, kPumpLimit, kPumpTurn)) {
      state.SkipWithError("no frame was presented");
      r.end(std::move(gs));
      return;
    }
    const double seconds = static_cast<double>(reports.front() - start) / 1e9;
    state.SetIterationTime(seconds);
    g_firstFrameMs.push_back(seconds * 1000);
    r.end(std::move(gs));
  }
}
BENCHMARK(BM_FirstPresentedFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

const int kEpilogue = vantri_bench::registerEpilogue([] {
  if (!g_firstFrameMs.empty()) {
    std::vector<double> v = g_firstFrameMs;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    std::printf("construct to first presented frame: median %.1f ms over %zu runs\n", v[v.size() / 2], v.size());
  }
  vantri_bench::FrameRig& r = rig();
  r.dir.write("pkg/game.js", kEveryFrameGame);
  std::vector<uint64_t> reports;
  reports.reserve(kIntervals + 2);
  std::unique_ptr<GameSystemAndroidImpl> gs = r.construct(&reports, kWidth, kHeight, kRefreshRate);
  // The first report ends the start-up; the intervals are counted from it.
  if (!gs->changeState(GameSystem::PLAYING) || !r.pumpUntil(reports, kIntervals + 1, kPumpLimit, kPumpTurn)) {
    std::printf("frame intervals: the game did not present %d frames\n", kIntervals + 1);
    r.end(std::move(gs));
    g_rig.reset();
    return;
  }
  r.end(std::move(gs));
  g_rig.reset();
  double sum = 0, squares = 0, least = 1e9, most = 0;
  for (int i = 1; i <= kIntervals; ++i) {
    const double ms = static_cast<double>(reports[i] - reports[i - 1]) / 1e6;
    sum += ms;
    squares += (ms - kGridMs) * (ms - kGridMs);
    least = std::min(least, ms);
    most = std::max(most, ms);
  }
  const double rms = std::sqrt(squares / kIntervals);
  std::printf(
      "frame intervals at 60 Hz (%d): mean %.3f ms, min %.3f, max %.3f; deviation from the %.2f ms grid "
      "%.3f ms (rms), ratio to the grid %.3f\n",
      kIntervals, sum / kIntervals, least, most, kGridMs, rms, rms / kGridMs);
});

}  // namespace
