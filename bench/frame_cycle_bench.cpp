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
#include <string>
#include <thread>
#include <vector>

#include "android/GameSystemAndroidImpl.h"
#include "graphics/GraphicContext.h"
#include "graphics/draw_probe.h"
#include "js-bindings/jsb_rt_registrations.h"
#include "runtime/clock/rt_clock.h"
#include "runtime/message/MessageLooper.h"
#include "support/bench_ratio.h"
#include "support/common/temp_dir.h"
#include "vantri/platform/native_window.h"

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

// One package folder and the main looper, made once.
struct Rig {
  vantri_test::TempDir dir{"frame-bench"};
  MessageLooper* main = nullptr;
  Rig() {
    jsb_rt_install_registrations();
    vantri::game_probe::install();
    vantri::draw_probe::install();
    main = MessageLooper::prepareMain();
    main->setLoopModel(new MessageLooper::LoopModel(main));
    for (const char* d : {"pkg", "user", "temp"}) dir.write(std::string(d) + "/.keep", "");
    dir.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
  }
  // Constructs the game system over the package, with a 1280x720 window and a report recorder.
  std::unique_ptr<GameSystemAndroidImpl> construct(std::vector<uint64_t>* reports) {
    GameEnv env;
    const std::string root = dir.path();
    env.configPath = root + "/pkg/game.json";
    env.packageDir = root + "/pkg";
    env.userDataDir = root + "/user";
    env.tempDir = root + "/temp";
    env.coreAssetsDir = std::string(VANTRI_SOURCE_DIR) + "/host/assets";
    env.entryScripts = {"game.js"};
    env.displayRefreshRate = 60;
    auto gs = std::make_unique<GameSystemAndroidImpl>(env);
    ANativeWindow* window = vantri::platform::NativeWindow::create(1280, 720);
    gs->graphicContext()->setSurface(window, 1280, 720);
    ANativeWindow_release(window);
    gs->graphicContext()->addEndFrameCallback(
        "bench", [reports](unsigned long, unsigned int) { reports->push_back(rt_clock_monotonic_ns()); });
    return gs;
  }
  // Delivers the main thread's messages until `n` reports have come (false after 30 s).
  bool pumpUntil(const std::vector<uint64_t>& reports, size_t n) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (reports.size() < n && std::chrono::steady_clock::now() < until) {
      MessageLooper::drain(main);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return reports.size() >= n;
  }
  void end(std::unique_ptr<GameSystemAndroidImpl> gs) {
    gs->changeState(GameSystem::UNAVAILABLE);
    gs.reset();
    MessageLooper::drain(main);
  }
};

std::unique_ptr<Rig> g_rig;  // removed with its folder after the last measurement

Rig& rig() {
  if (!g_rig) g_rig = std::make_unique<Rig>();
  return *g_rig;
}

std::vector<double> g_firstFrameMs;

void BM_FirstPresentedFrame(benchmark::State& state) {
  Rig& r = rig();
  r.dir.write("pkg/game.js", kFirstFrameGame);
  for (auto _ : state) {
    std::vector<uint64_t> reports;
    const uint64_t start = rt_clock_monotonic_ns();
    std::unique_ptr<GameSystemAndroidImpl> gs = r.construct(&reports);
    if (!gs->changeState(GameSystem::PLAYING) || !r.pumpUntil(reports, 1)) {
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
  Rig& r = rig();
  r.dir.write("pkg/game.js", kEveryFrameGame);
  std::vector<uint64_t> reports;
  reports.reserve(kIntervals + 2);
  std::unique_ptr<GameSystemAndroidImpl> gs = r.construct(&reports);
  // The first report ends the start-up; the intervals are counted from it.
  if (!gs->changeState(GameSystem::PLAYING) || !r.pumpUntil(reports, kIntervals + 1)) {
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
  std::printf("frame intervals at 60 Hz (%d): mean %.3f ms, min %.3f, max %.3f; deviation from the %.2f ms grid "
              "%.3f ms (rms), ratio to the grid %.3f\n",
              kIntervals, sum / kIntervals, least, most, kGridMs, rms, rms / kGridMs);
});

}  // namespace
