// Accelerometer samples through the whole stack, against the bare message post that bounds
// them:
//   samples from the host's module   its thread calls nativeAccelerometerChange as fast as it
//                                    can; each sample is gated, scaled, posted to the game
//                                    thread and handed to the game's _onAccelerometerChange
//   bare posts (the limit)           the same number of messages posted from one thread to the
//                                    game thread's dispatcher, whose handler drops them
// Each iteration ends when the game thread has taken all of them: a probe question asked after
// the last post is answered only after it (the thread takes its messages in order).
// The game runs in a real JVM with the desktop host's UI thread (the JVM tests' fixture,
// -Xcheck:jni included).
//   ./vantri bench accelerometer_jvm
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "support/bench_ratio.h"
#include "support/jvm_device_game.h"

namespace {

constexpr int kSamplesPerIteration = 10000;

// One game with the host's device modules, counting the samples its callback receives.
vantri_bench::JvmDeviceGame& game() {
  static auto* g = new vantri_bench::JvmDeviceGame(
      "bench-accelerometer",
      "var rt = loadRuntime(), samples = 0, sum = 0;"
      "rt._onAccelerometerChange = function (x, y, z) { ++samples; sum += x + y + z; };",
      "{}", "play");
  return *g;
}

void BM_HostSamplesToTheGamesCallback(benchmark::State& state) {
  vantri_bench::JvmDeviceGame& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  JNIEnv* e = g.e;
  jmethodID burst = e->GetMethodID(g.recorderClass, "burst", "(I)V");
  int64_t expected = 0;
  if (g.driver.eval("samples = 0") != "0") return state.SkipWithError("the game did not answer");
  for (auto _ : state) {
    e->CallVoidMethod(g.recorder, burst, kSamplesPerIteration);
    if (e->ExceptionCheck()) {
      e->ExceptionClear();
      return state.SkipWithError("burst failed");
    }
    expected += kSamplesPerIteration;
    std::string got = g.driver.eval("samples");
    if (got != std::to_string(expected)) {
      fprintf(stderr, "samples %s of %lld\n", got.c_str(), static_cast<long long>(expected));
      return state.SkipWithError("samples were lost");
    }
  }
  state.SetItemsProcessed(state.iterations() * kSamplesPerIteration);
}

void BM_BareCrossThreadPost(benchmark::State& state) {
  vantri_bench::JvmDeviceGame& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  JNIEnv* e = g.e;
  jmethodID post = e->GetStaticMethodID(g.driver.cls(), "postDropped", "(JI)V");
  jlong handle = g.driver.handle();
  for (auto _ : state) {
    e->CallStaticVoidMethod(g.driver.cls(), post, handle, kSamplesPerIteration);
    if (e->ExceptionCheck()) {
      e->ExceptionClear();
      return state.SkipWithError("postDropped failed");
    }
    if (g.driver.eval("1") != "1") return state.SkipWithError("the game thread did not answer");
  }
  state.SetItemsProcessed(state.iterations() * kSamplesPerIteration);
}

// The JVM's threads outlive main: the game is ended, its folder removed, and the process left
// with _exit once the ratios are out.
const int kEnd = vantri_bench::registerEpilogue([] {
  game().end();
  fflush(stdout);
  fflush(stderr);
  _exit(0);
});

}  // namespace

// The work runs on the host's and the game's threads: timed by the clock.
BENCHMARK(BM_HostSamplesToTheGamesCallback)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareCrossThreadPost)->Unit(benchmark::kMillisecond)->UseRealTime();
VANTRI_BENCH_RATIO("BM_HostSamplesToTheGamesCallback/real_time", "BM_BareCrossThreadPost/real_time");
