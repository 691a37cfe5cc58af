// Round trips of a text message between the game's script thread and its worker (each side's
// engine handles it: game _postMessage, worker _handleMessage, worker _postMessage, game
// _handleMessage) against the same ping-pong between two bare message loopers without
// engines (the limit). Items per second = round trips per second. Five interleaved repetitions
// of each give the ratio of their medians; the limit (at most 1.2) is judged on paired batches:
// both rigs live side by side on the same two processors and short batches of each alternate, so
// that a shared machine's slow and fast spells, and the scheduler's placing of the threads, fall
// on both alike; five rounds, the median of the rounds' ratios.
//   ./vantri bench worker
#include <sched.h>
#include <uv.h>

#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageLooper.h"
#include "support/bench_game.h"
#include "support/bench_ratio.h"

namespace {

constexpr int kRoundTrips = 2000;  // per iteration
constexpr uint16_t kRun = 0x7E20;  // bench only: start a batch of round trips on the game thread

vantri_bench::Batches& g_done = vantri_bench::batches();

// ---- the subject: a game package with one echoing worker --------------------------------

void onRegistration(const char* name) {
  if (std::strcmp(name, "jsb_rt_register_worker") == 0) vantri_bench::installRunHooks(kRun);
}

struct GameRig : vantri_bench::GameRig {
  GameRig()
      : vantri_bench::GameRig("worker-bench", onRegistration, [](vantri_test::TempDir& temp) {
          temp.write("core/rt-script/_jsb-runtime.js", "");
          temp.write("core/rt-script/_jsb-worker.js", "");
          temp.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\", \"workers\": \"workers\"}");
          temp.write("pkg/workers/echo.js", "worker._handleMessage = function (t) { worker._postMessage(t); };");
          temp.write("pkg/game.js",
                     "var left = 0, w = rt.createWorker('workers/echo.js');"
                     "w._handleMessage = function (t) { if (--left > 0) w._postMessage(t); else __benchDone(); };"
                     "function run(n) { left = n; w._postMessage('ping'); }");
        }) {}
};

void BM_GameWorkerRoundTrip(benchmark::State& state) {
  GameRig rig;
  int target = g_done.count();
  for (auto _ : state) {
    rig.game->postMessage(1, Message(kRun, 0, kRoundTrips));
    g_done.waitFor(++target);
  }
  state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_GameWorkerRoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();

// ---- the limit: two looper threads bouncing a message, no engines ------------------------

class Bouncer : public MessageHandler {
 public:
  using MessageHandler::MessageHandler;
  void handleMessage(Message& msg) override {
    if (msg.what == kRun) left = static_cast<int>(msg.arg2);
    if (left <= 0) return;
    if (isStarter && --left == 0) {
      g_done.signal();
      return;
    }
    Message next(1);
    next.str = "ping";
    peer->post(std::move(next));
  }
  Bouncer* peer = nullptr;
  bool isStarter = false;
  int left = 1;
};

struct LooperPair {
  LooperPair() {
    for (int i = 0; i < 2; ++i) {
      std::mutex m;
      std::condition_variable cv;
      bool ready = false;
      threads[i] = std::thread([this, i, &m, &cv, &ready] {
        MessageLooper* looper = MessageLooper::prepare();
        looper->setLoopModel(new MessageLooper::LoopModel(looper));
        loopers[i] = looper;
        bouncers[i] = new Bouncer(looper);
        {
          std::lock_guard<std::mutex> l(m);
          ready = true;
          cv.notify_all();
        }
        looper->loopModel()->run();
        delete bouncers[i];
        MessageLooper::release();
      });
      std::unique_lock<std::mutex> l(m);
      cv.wait(l, [&] { return ready; });
    }
    bouncers[0]->peer = bouncers[1];
    bouncers[1]->peer = bouncers[0];
    bouncers[0]->isStarter = true;
    bouncers[1]->left = INT_MAX;
  }
  ~LooperPair() {
    for (int i = 0; i < 2; ++i) MessageLooper::quit(loopers[i]);
    for (auto& t : threads) t.join();
  }
  std::thread threads[2];
  MessageLooper* loopers[2] = {nullptr, nullptr};
  Bouncer* bouncers[2] = {nullptr, nullptr};
};

void BM_LooperRoundTrip(benchmark::State& state) {
  LooperPair pair;
  int target = g_done.count();
  for (auto _ : state) {
    // The starter counts a round trip each time the message comes back to it.
    pair.bouncers[0]->post(Message(kRun, 0, kRoundTrips + 1));
    g_done.waitFor(++target);
  }
  state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_LooperRoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();

}  // namespace

VANTRI_BENCH_INTERLEAVE();
VANTRI_BENCH_RATIO("BM_GameWorkerRoundTrip", "BM_LooperRoundTrip");

constexpr int kRounds = 5;
constexpr int kPairsPerRound = 20;
constexpr int kBatch = 200;  // round trips
constexpr double kLimit = 1.2;

// Confines the calling thread, and the threads it starts from now on, to two processors it may
// use: the one it runs on and the next. False (nothing changed) when it may use only one.
bool confineToTwoProcessors() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return false;
  int first = sched_getcpu();
  if (first < 0 || !CPU_ISSET(first, &allowed)) return false;
  int second = -1;
  for (int i = 1; i < CPU_SETSIZE && second < 0; ++i) {
    int c = (first + i) % CPU_SETSIZE;
    if (CPU_ISSET(c, &allowed)) second = c;
  }
  cpu_set_t two;
  CPU_ZERO(&two);
  CPU_SET(first, &two);
  CPU_SET(second, &two);
  return sched_setaffinity(0, sizeof two, &two) == 0;
}

const int kPaired = vantri_bench::registerEpilogue([] {
  confineToTwoProcessors();
  GameRig rig;
  LooperPair pair;
  int target = g_done.count();
  const auto game = [&] {
    uint64_t t0 = uv_hrtime();
    rig.game->postMessage(1, Message(kRun, 0, kBatch));
    g_done.waitFor(++target);
    return static_cast<double>(uv_hrtime() - t0);
  };
  const auto looper = [&] {
    uint64_t t0 = uv_hrtime();
    pair.bouncers[0]->post(Message(kRun, 0, kBatch + 1));
    g_done.waitFor(++target);
    return static_cast<double>(uv_hrtime() - t0);
  };
  std::vector<double> ratios, gameUs, looperUs;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<double> g, l;
    for (int i = 0; i < kPairsPerRound; ++i) {
      // Either goes first in turn.
      if (i % 2 == 0) {
        g.push_back(game());
        l.push_back(looper());
      } else {
        l.push_back(looper());
        g.push_back(game());
      }
    }
    double mg = vantri_bench::median(g), ml = vantri_bench::median(l);
    gameUs.push_back(mg / kBatch / 1000.0);
    looperUs.push_back(ml / kBatch / 1000.0);
    if (ml > 0) ratios.push_back(mg / ml);
  }
  double ratio = vantri_bench::median(ratios);
  std::printf("paired round trips (%d rounds): worker %.2f us, looper %.2f us, ratio %.3f (limit <= %.2f: %s)\n",
              kRounds, vantri_bench::median(gameUs), vantri_bench::median(looperUs), ratio, kLimit,
              vantri_bench::verdict(ratio, vantri_bench::Limit::kAtMost, kLimit));
});
