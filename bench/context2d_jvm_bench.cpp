// The 2D context through the whole stack (script -> binding -> native context -> JNI -> the
// host's Java2D on the Bitmap stand-in): a game frame (bench/tools/context2d_frame.js: 10,000
// fillRect in 16 colour texts, a new fillStyle for each, 1,000 fillText and a one-pixel
// getImageData) on a 1280 x 720 canvas,
//   beside the same frame drawn directly with Java2D in the JVM on the same bitmap (the limit,
//   com.vantri.game.testing.Context2DDirect),
//   beside the same frame drawn by @napi-rs/canvas under Node (a peer, bench/tools/
//   context2d_peer.js; skipped when node or the package, which tools/setup.sh installs into
//   third_party/npm, is absent), and
//   beside the same frame drawn by headless Chromium's software canvas (a peer, bench/tools/
//   context2d_peer.html; the browser is $VANTRI_CHROMIUM, else chromium on PATH, which
//   `./vantri bench` installs when it can; skipped when there is none).
// Prints, from the median of several repetitions, each side's frame time and calls per second
// and the ratios game/limit and game/peer, each peer's beside its goal. The JVM is the JVM
// tests' but without -Xcheck:jni, which copies every array that native code takes as critical:
// Java2D's software loops would copy the whole bitmap twice for each shape (the tests keep the
// check).
//   ./vantri bench context2d_jvm
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/CSSColor.h"
#include "support/bench_ratio.h"
#include "support/jvm_device_game.h"

namespace {

constexpr int kRects = 10000;
constexpr int kTexts = 1000;
constexpr int kCalls = kRects + kTexts;
constexpr int kRepetitions = 7;
constexpr int kWarmFrames = 30;  // before each side's first repetition: the JIT settles
constexpr double kChromiumGoal = 0.9;  // game/peer, at most
constexpr double kNapiGoal = 0.5;

std::string frameScript() {
  std::ifstream in(std::string(VANTRI_SOURCE_DIR) + "/bench/tools/context2d_frame.js");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string gameScript() {
  return frameScript() +
         "var rt = loadRuntime(), canvas = rt.createCanvas(); canvas.width = 1280; canvas.height = 720;"
         "var ctx = canvas.getContext('2d'); ctx.font = '16px sans-serif';"
         "function frame() { return context2dFrame(ctx) === 1 ? 'done' : 'no pixel'; }";
}

// The frame's colour texts as the runtime reads them, as ARGB words for Java2D.
std::vector<int32_t> argbOf(const std::string& lines) {
  std::vector<int32_t> out;
  std::istringstream in(lines);
  for (std::string text; std::getline(in, text);) {
    const CSSColor c = parse_css_color(text);
    const auto alpha = static_cast<uint32_t>(std::lround(c.a * 255.0f));
    out.push_back(static_cast<int32_t>(alpha << 24 | static_cast<uint32_t>(c.r) << 16 |
                                       static_cast<uint32_t>(c.g) << 8 | c.b));
  }
  return out;
}

struct Game : vantri_bench::JvmDeviceGame {
  jclass direct = nullptr;
  jmethodID frame = nullptr;
  jintArray colours = nullptr;  // global reference
  std::vector<double> gameMs;   // mean frame of each repetition
  std::vector<double> limitMs;

  static vantri::jvm::Config jvmConfig() {
    vantri::jvm::Config c;
    c.checkJni = false;
    return c;
  }
  Game() : JvmDeviceGame("bench-context2d", gameScript(), "{}", "play", jvmConfig()) {
    if (!ready) return;
    ready = false;
    direct = vantri::jvm::findClass(e, "com/vantri/game/testing/Context2DDirect");
    if (direct == nullptr) return;
    e->CallStaticVoidMethod(direct, e->GetStaticMethodID(direct, "catchBitmap", "()V"));
    if (e->ExceptionCheck()) return;
    const std::string locked = driver.eval("ctx.getImageData(0, 0, 1, 1).width");
    const bool caught = e->CallStaticBooleanMethod(direct, e->GetStaticMethodID(direct, "release", "()Z"));
    if (e->ExceptionCheck()) return;
    frame = e->GetStaticMethodID(direct, "frame", "(II[ILjava/lang/String;)V");
    const std::vector<int32_t> argb = argbOf(driver.eval("context2dColours.join('\\n')"));
    jintArray local = e->NewIntArray(static_cast<jsize>(argb.size()));
    if (local == nullptr || e->ExceptionCheck()) return;
    e->SetIntArrayRegion(local, 0, static_cast<jsize>(argb.size()), argb.data());
    colours = static_cast<jintArray>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    ready = locked == "1" && caught && frame != nullptr && argb.size() == 16 && !e->ExceptionCheck();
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
    g.e->CallStaticVoidMethod(g.direct, g.frame, kRects, kTexts, g.colours, text);
    if (g.e->ExceptionCheck()) return state.SkipWithError("the direct frame threw");
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g.e->CallStaticVoidMethod(g.direct, g.frame, kRects, kTexts, g.colours, text);
    if (g.e->ExceptionCheck()) return state.SkipWithError("the direct frame threw");
  }
  g.limitMs.push_back(meanMs(start, state));
  g.e->DeleteLocalRef(text);
  state.SetItemsProcessed(state.iterations() * kCalls);
}

// The median frame in ms that a peer's command prints (the first number of its output after
// `marker`), or -3 when it did not run.
double peerRun(const std::string& command, const std::string& marker) {
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -3;
  std::string out;
  char chunk[4096];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, p)) > 0;) out.append(chunk, n);
  const int status = pclose(p);
  const size_t at = out.find(marker);
  if (status != 0 || at == std::string::npos) return -3;
  return atof(out.c_str() + at + marker.size());
}

// @napi-rs/canvas under Node: its median frame in ms (of kRepetitions runs of 20 frames), or a
// negative value when it cannot run here.
double napiFrameMs() {
  const std::string modules = std::string(VANTRI_SOURCE_DIR) + "/third_party/npm/node_modules";
  if (system("command -v node >/dev/null 2>&1") != 0) return -1;
  if (access((modules + "/@napi-rs/canvas").c_str(), F_OK) != 0) return -2;
  return peerRun("NODE_PATH='" + modules + "' node '" + VANTRI_SOURCE_DIR + "/bench/tools/context2d_peer.js' 20 " +
                     std::to_string(kRepetitions) + " 2>/dev/null",
                 "");
}

// The headless browser: $VANTRI_CHROMIUM, else chromium on PATH; empty when there is none.
std::string chromiumPath(std::string* from) {
  const char* set = getenv("VANTRI_CHROMIUM");
  if (set != nullptr && *set != '\0') {
    *from = "VANTRI_CHROMIUM";
    return access(set, X_OK) == 0 ? set : "";
  }
  *from = "PATH";
  FILE* p = popen("command -v chromium 2>/dev/null", "r");
  if (p == nullptr) return "";
  char line[4096] = {0};
  const bool read = fgets(line, sizeof line, p) != nullptr;
  pclose(p);
  std::string path = read ? line : "";
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

// Headless Chromium's software canvas: its median frame in ms, or -3 when it did not run. A
// new, empty profile for each run, removed after it; no sandbox only for root, which it needs.
double chromiumFrameMs(const std::string& chromium) {
  char profile[] = "/tmp/vantri-bench-chromium-XXXXXX";
  if (mkdtemp(profile) == nullptr) return -3;
  std::string command = "timeout 180 '" + chromium +
                        "' --headless --disable-gpu --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync --user-data-dir='" +
                        profile + "'";
  if (geteuid() == 0) command += " --no-sandbox";
  command += " --dump-dom 'file://" + std::string(VANTRI_SOURCE_DIR) + "/bench/tools/context2d_peer.html?20," +
             std::to_string(kRepetitions) + "' 2>/dev/null";
  const double ms = peerRun(command, "<pre id=\"result\">frame ms ");
  system(("rm -rf '" + std::string(profile) + "'").c_str());
  return ms;
}

void printSide(const char* name, double ms) {
  printf("%-28s %8.2f ms a frame, %9.0f calls/s\n", name, ms, kCalls * 1000.0 / ms);
}

void printGoal(const char* name, double ours, double peer, double goal) {
  if (ours <= 0 || peer <= 0) return;
  const double ratio = ours / peer;
  printf("ratio game/%s = %.2f (at most %.2f: %s)\n", name, ratio, goal,
         vantri_bench::verdict(ratio, vantri_bench::Limit::kAtMost, goal));
}

const int kEnd = vantri_bench::registerEpilogue([] {
  Game& g = game();
  const double ours = vantri_bench::median(g.gameMs);
  const double limit = vantri_bench::median(g.limitMs);
  const double napi = napiFrameMs();
  std::string from;
  const std::string chromium = chromiumPath(&from);
  const double browser = chromium.empty() ? -1 : chromiumFrameMs(chromium);
  printf("medians of %d repetitions, %d calls a frame:\n", kRepetitions, kCalls);
  if (ours > 0) printSide("game (script -> Java2D)", ours);
  if (limit > 0) printSide("limit (Java2D directly)", limit);
  if (napi == -1) {
    printf("peer @napi-rs/canvas: skipped (no node here)\n");
  } else if (napi == -2) {
    printf("peer @napi-rs/canvas: skipped (not installed; tools/setup.sh puts it in third_party/npm)\n");
  } else if (napi < 0) {
    printf("peer @napi-rs/canvas: skipped (it did not run)\n");
  } else {
    printSide("peer (@napi-rs/canvas)", napi);
  }
  if (chromium.empty()) {
    printf("peer headless Chromium: skipped (no chromium %s; `./vantri bench` installs Debian's when it can)\n",
           from == "PATH" ? "on PATH and VANTRI_CHROMIUM unset" : "at VANTRI_CHROMIUM");
  } else if (browser < 0) {
    printf("peer headless Chromium: skipped (%s from %s did not run)\n", chromium.c_str(), from.c_str());
  } else {
    printSide("peer (headless Chromium)", browser);
    printf("  (Chromium: %s, from %s)\n", chromium.c_str(), from.c_str());
  }
  if (ours > 0 && limit > 0) printf("ratio game/limit = %.2f\n", ours / limit);
  printGoal("Chromium", ours, browser, kChromiumGoal);
  printGoal("@napi-rs/canvas", ours, napi, kNapiGoal);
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
