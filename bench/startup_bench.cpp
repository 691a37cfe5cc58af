// Start-up, end and memory of a game run by `./vantri run` (this build, not rebuilt) beside the
// same game under Node on the same machine (bench/tools/startup_peer.js; the Canvas 2D game's
// peer draws with @napi-rs/canvas from third_party/npm, which tools/setup.sh installs):
//   - the first console line: from the process's start to the line on its standard output;
//   - a game that exits at once: the whole process, and the run's own closing line (the time
//     from the game's end to the process's end);
//   - peak RSS of a small game (a line, a timer, an exit) and of a Canvas 2D game (the 2D bench's
//     frame 30 times at 1280 x 720), and that game's frame time beside the same run on the JVM's
//     default heap sizing (the G1 collector, a 64th of the memory to start with).
// Every figure is the median of five runs, the run command's and Node's in turn; each ratio is
// printed beside its goal.
//   ./vantri bench startup
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "support/peer_run.h"

namespace {

constexpr int kRuns = 5;
constexpr double kTimeGoal = 2.5;        // at most this many times Node's
constexpr double kEndGoalMs = 20;        // from the game's end to the process's end
constexpr double kHelloGoalMiB = 64;     // peak RSS of the small game
constexpr double kCanvasGoalMiB = 160;   // peak RSS of the Canvas 2D game
constexpr double kFrameGoal = 1.05;      // frame time beside the JVM's default sizing (noise allowed)

struct Run {
  bool ok = false;
  double firstLineMs = 0;  // 0 when nothing was printed
  double totalMs = 0;
  double peakMiB = 0;
  std::string out;
  std::string err;
};

// Runs `argv` with `env` added, its standard output read as it comes; stderr to `errFile`.
Run spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& errFile) {
  Run r;
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return r;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFd[1], STDOUT_FILENO);
    FILE* err = fopen(errFile.c_str(), "w");
    if (err != nullptr) dup2(fileno(err), STDERR_FILENO);
    close(pipeFd[0]);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(pipeFd[1]);
  if (pid < 0) {
    close(pipeFd[0]);
    return r;
  }
  char buf[4096];
  ssize_t n;
  while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) {
    if (r.firstLineMs == 0 && std::string(buf, static_cast<size_t>(n)).find('\n') != std::string::npos) {
      r.firstLineMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    r.out.append(buf, static_cast<size_t>(n));
  }
  close(pipeFd[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.totalMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  r.peakMiB = usage.ru_maxrss / 1024.0;  // kilobytes: the largest of the process and what it waited for
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (FILE* f = fopen(errFile.c_str(), "r")) {
    while ((n = static_cast<ssize_t>(fread(buf, 1, sizeof buf, f))) > 0) r.err.append(buf, static_cast<size_t>(n));
    fclose(f);
  }
  return r;
}

const std::string kSrc = VANTRI_SOURCE_DIR;
const std::string kErr = "/tmp/vantri-startup-bench-" + std::to_string(getpid()) + ".err";

Run runGame(const std::string& package, const std::string& javaOpts = "") {
  std::vector<std::string> env = {"VANTRI_RUN_NO_BUILD=1", "VANTRI_BUILD_DIR=" + std::string(VANTRI_BINARY_DIR),
                                  "VANTRI_LOG_STDERR=0"};
  if (!javaOpts.empty()) env.push_back("VANTRI_JAVA_OPTS=" + javaOpts);
  return spawn({kSrc + "/vantri", "run", kSrc + "/bench/packages/" + package, "--seconds", "60"}, env, kErr);
}

Run runNode(const std::string& which) {
  return spawn({"node", kSrc + "/bench/tools/startup_peer.js", which},
               {"NODE_PATH=" + kSrc + "/third_party/npm/node_modules"}, kErr);
}

// The figure of the run's closing line ("... ends N ms after the game's end"), or -1.
double closingLineMs(const std::string& err) {
  size_t at = err.rfind("[vantri run] the process ends ");
  return at == std::string::npos ? -1 : std::atof(err.c_str() + at + 30);
}

// The mean frame milliseconds the Canvas 2D game printed ("frame N"), or -1.
double frameMs(const std::string& out) {
  size_t at = out.rfind("frame ");
  return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 6);
}

struct Figures {
  std::vector<double> gameFirst, nodeFirst, gameExit, nodeExit, gameEnd;
  std::vector<double> gameHello, nodeHello, gameCanvas, nodeCanvas, frame, defaultFrame, defaultCanvas;
  bool node = false, canvasPeer = false, ok = true;
};

Figures measure() {
  Figures f;
  f.node = system("command -v node >/dev/null 2>&1") == 0;
  f.canvasPeer = f.node && access((kSrc + "/third_party/npm/node_modules/@napi-rs/canvas").c_str(), F_OK) == 0;
  // The JVM's own sizing: G1 (which also leaves out the run command's class archive) starting at
  // a 64th of the memory, with its default free ratios.
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  std::string defaults = "-XX:+UseG1GC -Xms" + std::to_string(pages / 64 * pageSize / 1048576) +
                         "m -XX:MinHeapFreeRatio=40 -XX:MaxHeapFreeRatio=70";
  runGame("startup-exit");  // warm the file cache
  if (f.node) runNode("exit");
  for (int i = 0; i < kRuns; ++i) {
    Run g = runGame("startup-exit");
    f.ok = f.ok && g.ok && g.firstLineMs > 0;
    f.gameFirst.push_back(g.firstLineMs);
    f.gameExit.push_back(g.totalMs);
    f.gameEnd.push_back(closingLineMs(g.err));
    Run h = runGame("startup-hello");
    f.ok = f.ok && h.ok;
    f.gameHello.push_back(h.peakMiB);
    Run c = runGame("startup-canvas");
    f.ok = f.ok && c.ok;
    f.gameCanvas.push_back(c.peakMiB);
    f.frame.push_back(frameMs(c.out));
    Run d = runGame("startup-canvas", defaults);
    f.defaultCanvas.push_back(d.peakMiB);
    f.defaultFrame.push_back(frameMs(d.out));
    if (f.node) {
      Run n = runNode("exit");
      f.nodeFirst.push_back(n.firstLineMs);
      f.nodeExit.push_back(n.totalMs);
      f.nodeHello.push_back(runNode("hello").peakMiB);
    }
    if (f.canvasPeer) f.nodeCanvas.push_back(runNode("canvas").peakMiB);
  }
  unlink(kErr.c_str());
  if (!f.ok) std::fprintf(stderr, "startup bench: a run of the run command failed\n");
  return f;
}

const Figures& figures() {
  static const Figures f = measure();
  return f;
}

double med(const std::vector<double>& v) {
  return vantri_bench::median(v);
}

void BM_GameFirstConsoleLine(benchmark::State& s) {
  vantri_bench::reportMeasured(s, med(figures().gameFirst), figures().ok);
}
void BM_NodeFirstConsoleLine(benchmark::State& s) {
  vantri_bench::reportMeasured(s, med(figures().nodeFirst), figures().node);
}
void BM_GameExitAtOnce(benchmark::State& s) {
  vantri_bench::reportMeasured(s, med(figures().gameExit), figures().ok);
}
void BM_NodeExitAtOnce(benchmark::State& s) {
  vantri_bench::reportMeasured(s, med(figures().nodeExit), figures().node);
}
VANTRI_BENCH_MEASURED(BM_GameFirstConsoleLine, benchmark::kMillisecond);
VANTRI_BENCH_MEASURED(BM_NodeFirstConsoleLine, benchmark::kMillisecond);
VANTRI_BENCH_MEASURED(BM_GameExitAtOnce, benchmark::kMillisecond);
VANTRI_BENCH_MEASURED(BM_NodeExitAtOnce, benchmark::kMillisecond);

void line(const char* what, double value, const char* unit, double peer, const char* peerName,
          vantri_bench::Limit kind, double goal, bool ratio) {
  double shown = ratio ? value / peer : value;
  std::printf("%-34s %8.1f %-3s", what, value, unit);
  if (peer > 0) std::printf(" (%s %.1f %s)", peerName, peer, unit);
  if (ratio) {
    std::printf(": %.2fx, goal at most %.2fx: %s\n", shown, goal, vantri_bench::verdict(shown, kind, goal));
  } else {
    std::printf(": goal at most %.0f %s: %s\n", goal, unit, vantri_bench::verdict(shown, kind, goal));
  }
}

const int kEpilogue = vantri_bench::registerEpilogue([] {
  const Figures& f = figures();
  using vantri_bench::Limit;
  std::printf("startup: medians of %d runs; Node %s\n", kRuns, f.node ? "beside" : "skipped (no node here)");
  if (f.node) {
    line("first console line", med(f.gameFirst), "ms", med(f.nodeFirst), "node", Limit::kAtMost, kTimeGoal, true);
    line("a game that exits at once", med(f.gameExit), "ms", med(f.nodeExit), "node", Limit::kAtMost, kTimeGoal,
         true);
  }
  line("game's end to the process's end", med(f.gameEnd), "ms", 0, "", Limit::kAtMost, kEndGoalMs, false);
  line("peak RSS, small game", med(f.gameHello), "MiB", f.node ? med(f.nodeHello) : 0, "node", Limit::kAtMost,
       kHelloGoalMiB, false);
  line("peak RSS, Canvas 2D game", med(f.gameCanvas), "MiB", f.canvasPeer ? med(f.nodeCanvas) : 0,
       "node + @napi-rs/canvas", Limit::kAtMost, kCanvasGoalMiB, false);
  std::printf("%-34s %8.1f MiB on the JVM's default sizing\n", "", med(f.defaultCanvas));
  line("Canvas 2D frame", med(f.frame), "ms", med(f.defaultFrame), "JVM default sizing", Limit::kAtMost, kFrameGoal,
       true);
});

}  // namespace
