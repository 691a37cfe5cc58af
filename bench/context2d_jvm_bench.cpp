// The 2D context through the whole stack (script -> binding -> native context -> JNI -> the
// host's Java2D on the Bitmap stand-in): a game frame of 10,000 fillRect and 1,000 fillText
// calls on a 1280 x 720 canvas,
//   beside the same frame drawn directly with Java2D in the JVM on the same bitmap (the limit,
//   com.vantri.game.testing.Context2DDirect), and
//   beside the same frame drawn by @napi-rs/canvas under Node (the peer, bench/tools/
//   context2d_peer.js; skipped when node or the package, which tools/setup.sh installs into
//   third_party/npm, is absent).
// Prints, from the median of several repetitions, each side's frame time and calls per second
// and the ratios game/limit and game/peer. The JVM is the JVM tests' but without -Xcheck:jni,
// which copies every array that native code takes as critical: Java2D's software loops would
// copy the whole bitmap twice for each shape (the tests keep the check).
//   ./vantri bench context2d_jvm
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "support/jvm_device_game.h"

namespace {

constexpr int kRects = 10000;
constexpr int kTexts = 1000;
constexpr int kCalls = kRects + kTexts;
constexpr int kRepetitions = 7;
constexpr int kWarmFrames = 30;  // before each side's first repetition: the JIT settles

constexpr const char* kGame =
    "var rt = loadRuntime(), canvas = rt.createCanvas(); canvas.width = 1280; canvas.height = 720;"
    "var ctx = canvas.getContext('2d'); ctx.font = '16px sans-serif';"
    "function frame() {"
    "  ctx.fillStyle = '#3a7';"
    "  for (var i = 0; i < 10000; ++i) ctx.fillRect((i * 7) % 1270, (i * 13) % 710, 10, 10);"
    "  ctx.fillStyle = '#fff';"
    "  for (var j = 0; j < 1000; ++j) ctx.fillText('Score 1234', (j * 37) % 1200, 20 + (j * 11) % 700);"
    "  return 'done';"
    "}";

struct Game : vantri_bench::JvmDeviceGame {
  jclass direct = nullptr;
  jmethodID frame = nullptr;
  std::vector<double> gameMs;   // mean frame of each repetition
  std::vector<double> limitMs;

  static vantri::jvm::Config jvmConfig() {
    vantri::jvm::Config c;
    c.checkJni = false;
    return c;
  }
  Game() : JvmDeviceGame("bench-context2d", kGame, "{}", "play", jvmConfig()) {
    if (!ready) return;
    ready = false;
    direct = vantri::jvm::findClass(e, "com/vantri/game/testing/Context2DDirect");
    if (direct == nullptr) return;
    e->CallStaticVoidMethod(direct, e->GetStaticMethodID(direct, "catchBitmap", "()V"));
    if (e->ExceptionCheck()) return;
    const std::string locked = driver.eval("ctx.getImageData(0, 0, 1, 1).width");
    const bool caught = e->CallStaticBooleanMethod(direct, e->GetStaticMethodID(direct, "release", "()Z"));
    if (e->ExceptionCheck()) return;
    frame = e->GetStaticMethodID(direct, "frame", "(IILjava/lang/String;)V");
    ready = locked == "1" && caught && frame != nullptr && !e->ExceptionCheck();
  }
};

// The mean frame of one repetition, in ms.
double meanMs(std::chrono::steady_clock::time_point start, benchmark::State& state) {
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / static_cast<double>(state.iterations());
}

Game& game() {
  static Game* g = new Game();
  return *g;
}

void BM_GameFrame(benchmark::State& state) {
  Game& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  if (g.gameMs.empty()) {
    for (int i = 0; i < kWarmFrames; ++i) g.driver.eval("frame()");
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (g.driver.eval("frame()") != "done") return state.SkipWithError("the frame failed");
  }
  g.gameMs.push_back(meanMs(start, state));
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_Java2DDirect(benchmark::State& state) {
  Game& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  jstring text = g.e->NewStringUTF("Score 1234");
  for (int i = 0; i < (g.limitMs.empty() ? kWarmFrames : 0); ++i) {
    g.e->CallStaticVoidMethod(g.direct, g.frame, kRects, kTexts, text);
    if (g.e->ExceptionCheck()) return state.SkipWithError("the direct frame threw");
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g.e->CallStaticVoidMethod(g.direct, g.frame, kRects, kTexts, text);
    if (g.e->ExceptionCheck()) return state.SkipWithError("the direct frame threw");
  }
  g.limitMs.push_back(meanMs(start, state));
  g.e->DeleteLocalRef(text);
  state.SetItemsProcessed(state.iterations() * kCalls);
}

// The peer's median frame in ms (of kRepetitions runs of 20 frames), or a negative value when
// it cannot run here.
double peerFrameMs() {
  const std::string modules = std::string(VANTRI_SOURCE_DIR) + "/third_party/npm/node_modules";
  if (system("command -v node >/dev/null 2>&1") != 0) return -1;
  if (access((modules + "/@napi-rs/canvas").c_str(), F_OK) != 0) return -2;
  const std::string command = "NODE_PATH='" + modules + "' node '" + VANTRI_SOURCE_DIR +
                              "/bench/tools/context2d_peer.js' 20 " + std::to_string(kRepetitions) + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -3;
  char line[64] = {0};
  const bool read = fgets(line, sizeof line, p) != nullptr;
  const int status = pclose(p);
  if (!read || status != 0) return -3;
  return atof(line);
}

void printSide(const char* name, double ms) {
  printf("%-28s %8.2f ms a frame, %9.0f calls/s\n", name, ms, kCalls * 1000.0 / ms);
}

const int kEnd = vantri_bench::registerEpilogue([] {
  Game& g = game();
  const double ours = vantri_bench::median(g.gameMs);
  const double limit = vantri_bench::median(g.limitMs);
  const double peer = peerFrameMs();
  printf("medians of %d repetitions, %d calls a frame:\n", kRepetitions, kCalls);
  if (ours > 0) printSide("game (script -> Java2D)", ours);
  if (limit > 0) printSide("limit (Java2D directly)", limit);
  if (peer == -1) {
    printf("peer @napi-rs/canvas: skipped (no node here)\n");
  } else if (peer == -2) {
    printf("peer @napi-rs/canvas: skipped (not installed; tools/setup.sh puts it in third_party/npm)\n");
  } else if (peer < 0) {
    printf("peer @napi-rs/canvas: skipped (it did not run)\n");
  } else {
    printSide("peer (@napi-rs/canvas)", peer);
  }
  if (ours > 0 && limit > 0) printf("ratio game/limit = %.2f\n", ours / limit);
  if (ours > 0 && peer > 0) printf("ratio game/peer = %.2f\n", ours / peer);
  g.end();
  fflush(stdout);
  fflush(stderr);
  _exit(0);
});

}  // namespace

// The game draws on its own thread: timed by the clock, not this thread's CPU time. Fixed
// iterations, so that every call of a benchmark is one repetition; the repetitions of the two
// take turns, so that a busy spell of the machine falls on both.
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(kRepetitions);
BENCHMARK(BM_Java2DDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Repetitions(kRepetitions);
VANTRI_BENCH_INTERLEAVE();
