// Local storage through the whole stack (script -> binding -> JNI -> the host's
// ModuleLocalStorageJNI -> its store file), each beside the work that bounds it:
//   setItem on a 9 MB store            vs  setItem on a store of ten items: a change costs the
//                                           same whatever the store holds (the limit);
//   setItem round trips from a script  vs  an atomic replace of the small store's file (a new
//                                           file, fsync, rename, directory fsync) done here, what
//                                           every change once cost;
//   getItem from a script              vs  a bare JNI call that returns a Java string.
// The game runs in a real JVM with the desktop host's UI thread (the JVM tests' fixture,
// -Xcheck:jni included, which both sides of each pair pay).
//   ./vantri bench local_storage_jvm
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "support/jvm_device_game.h"

namespace {

constexpr int kSetsPerIteration = 20;
constexpr int kGetsPerIteration = 1000;
constexpr int kKeys = 10;
constexpr int kValueBytes = 1024;
// The large store: this many more items of kValueBytes (about 9 MB of the 10 MB limit).
constexpr int kLargeStoreItems = 8800;

// One game with the host's local storage over a store of kKeys values of kValueBytes.
struct Game : vantri_bench::JvmDeviceGame {
  std::string store;

  Game()
      : JvmDeviceGame("bench-storage", "var value = 'v'.repeat(" + std::to_string(kValueBytes) + ");", "{}", "start") {
    if (!ready) return;
    // Filled, then changed a few thousand times so that the host's code runs compiled when the
    // runs begin.
    std::string fill = driver.eval("(function () { for (var i = 0; i < 3000; ++i) localStorage.setItem('k' + (i % " +
                                   std::to_string(kKeys) + "), value); return localStorage.length; })()");
    store = folder.root + "/user/.vantri-local-storage";
    ready = fill == std::to_string(kKeys);
  }
};

Game& game() {
  static Game* g = new Game();
  return *g;
}

// The store file's bytes as the host last wrote them.
std::string storeBytes() {
  std::string out;
  if (FILE* f = fopen(game().store.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
  }
  return out;
}

void scriptSetItems(benchmark::State& state) {
  Game& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  const std::string loop = "(function () { for (var i = 0; i < " + std::to_string(kSetsPerIteration) +
                           "; ++i) localStorage.setItem('k' + (i % " + std::to_string(kKeys) +
                           "), value); return 'done'; })()";
  for (auto _ : state) {
    if (g.driver.eval(loop) != "done") return state.SkipWithError("setItem failed");
  }
  state.SetItemsProcessed(state.iterations() * kSetsPerIteration);
}

void BM_ScriptSetItem(benchmark::State& state) {
  scriptSetItems(state);
}

// The same once the store holds about 9 MB (filled once, before the first run).
void BM_ScriptSetItemLargeStore(benchmark::State& state) {
  static const bool filled = [] {
    Game& g = game();
    return g.ready && g.driver.eval("(function () { for (var i = 0; i < " + std::to_string(kLargeStoreItems) +
                                    "; ++i) if (!localStorage.setItem('large' + i, value)) return 'refused ' + i;"
                                    " return 'filled'; })()") == "filled";
  }();
  if (!filled) return state.SkipWithError("the store could not be filled");
  scriptSetItems(state);
}

// What every setItem of the host does to the store file, with the same bytes.
void BM_AtomicReplace(benchmark::State& state) {
  Game& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  const std::string bytes = storeBytes();
  const std::string dir = g.folder.root + "/temp";
  const std::string target = dir + "/store";
  unsigned counter = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSetsPerIteration; ++i) {
      std::string tmp = dir + "/store.tmp-" + std::to_string(++counter) + "-" + std::to_string(rand());
      int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0) {
        return state.SkipWithError("temporary file");
      }
      close(fd);
      if (rename(tmp.c_str(), target.c_str()) != 0) return state.SkipWithError("rename");
      int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (d < 0 || fsync(d) != 0) return state.SkipWithError("directory");
      close(d);
    }
  }
  unlink(target.c_str());
  state.SetItemsProcessed(state.iterations() * kSetsPerIteration);
}

void BM_ScriptGetItem(benchmark::State& state) {
  Game& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  const std::string loop = "(function () { var n = 0; for (var i = 0; i < " + std::to_string(kGetsPerIteration) +
                           "; ++i) n += localStorage.getItem('k3').length; return n > 0 ? 'done' : 'empty'; })()";
  for (auto _ : state) {
    if (g.driver.eval(loop) != "done") return state.SkipWithError("getItem failed");
  }
  state.SetItemsProcessed(state.iterations() * kGetsPerIteration);
}

// One JNI call that returns a Java string of the value's length (String.toString on it),
// checked for an exception as every call of the runtime is.
void BM_BareJniString(benchmark::State& state) {
  Game& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  JNIEnv* e = g.e;
  jstring value = e->NewStringUTF(std::string(kValueBytes, 'v').c_str());
  jclass cls = e->GetObjectClass(value);
  jmethodID toString = e->GetMethodID(cls, "toString", "()Ljava/lang/String;");
  for (auto _ : state) {
    for (int i = 0; i < kGetsPerIteration; ++i) {
      jobject s = e->CallObjectMethod(value, toString);
      if (e->ExceptionCheck()) return state.SkipWithError("toString threw");
      benchmark::DoNotOptimize(s);
      e->DeleteLocalRef(s);
    }
  }
  e->DeleteLocalRef(cls);
  e->DeleteLocalRef(value);
  state.SetItemsProcessed(state.iterations() * kGetsPerIteration);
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

// The script's work runs on the game's thread: timed by the clock, not this thread's CPU time.
BENCHMARK(BM_ScriptSetItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_AtomicReplace)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly();
VANTRI_BENCH_RATIO("BM_ScriptSetItem", "BM_AtomicReplace");
// Registered after the small store's runs: the large store is filled on its first run.
BENCHMARK(BM_ScriptSetItemLargeStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly();
VANTRI_BENCH_RATIO_AT_MOST("BM_ScriptSetItemLargeStore", "BM_ScriptSetItem", 1.5);
BENCHMARK(BM_ScriptGetItem)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareJniString)->Unit(benchmark::kMicrosecond)->UseRealTime();
VANTRI_BENCH_RATIO("BM_ScriptGetItem/real_time", "BM_BareJniString/real_time");
