// Messages between two threads: a handler on a libuv looper against a bare mutex + condition
// variable queue doing the same work (the limit). Throughput: one sender posts a burst, the
// receiver counts it; five repetitions of each, interleaved, compared by their medians (rate at
// least 0.8 of the bare queue's). Latency: one message in flight at a time, looper and bare queue
// sampled in turn so that both see the same machine; five rounds, the median of the rounds'
// ratios of median post-to-handle times (at most 1.2).
//   ./vantri bench message
#include <uv.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageLooper.h"
#include "support/bench_ratio.h"

namespace {

constexpr int kBurst = 20000;
constexpr int kLatencyRounds = 5;
constexpr int kLatencySamplesPerRound = 4000;  // of each
constexpr double kRateLimit = 0.8;
constexpr double kLatencyLimit = 1.2;

// ---- the subject: a looper thread with one counting handler --------------------------------

class Counter : public MessageHandler {
 public:
  using MessageHandler::MessageHandler;
  void handleMessage(Message& msg) override {
    if (msg.arg3 != 0) latencies.push_back(uv_hrtime() - msg.arg3);
    handled.fetch_add(1, std::memory_order_release);
  }
  std::atomic<int64_t> handled{0};
  std::vector<uint64_t> latencies;  // receiver thread only, read after join
};

struct LooperRig {
  LooperRig() {
    std::atomic<bool> ready{false};
    thread = std::thread([this, &ready] {
      looper = MessageLooper::prepare();
      looper->setLoopModel(new MessageLooper::LoopModel(looper));
      counter = new Counter(looper);
      ready.store(true);
      looper->loopModel()->run();
      delete counter;
      MessageLooper::release();
    });
    while (!ready.load()) std::this_thread::yield();
  }
  ~LooperRig() {
    MessageLooper::quit(looper);
    thread.join();
  }
  std::thread thread;
  MessageLooper* looper = nullptr;
  Counter* counter = nullptr;
};

// ---- the limit: a bare queue with its own thread --------------------------------------------

struct Item {
  uint16_t what;
  uint32_t arg2;
  uint64_t arg3;
};

struct BareRig {
  BareRig() {
    thread = std::thread([this] {
      std::deque<Item> batch;
      for (;;) {
        {
          std::unique_lock<std::mutex> l(m);
          cv.wait(l, [&] { return stop || !q.empty(); });
          if (stop && q.empty()) return;
          batch.swap(q);
        }
        for (const Item& it : batch) {
          if (it.arg3 != 0) latencies.push_back(uv_hrtime() - it.arg3);
          handled.fetch_add(1, std::memory_order_release);
        }
        batch.clear();
      }
    });
  }
  ~BareRig() {
    {
      std::lock_guard<std::mutex> l(m);
      stop = true;
    }
    cv.notify_one();
    thread.join();
  }
  void post(Item it) {
    {
      std::lock_guard<std::mutex> l(m);
      q.push_back(it);
    }
    cv.notify_one();
  }
  std::mutex m;
  std::condition_variable cv;
  std::deque<Item> q;
  bool stop = false;
  std::atomic<int64_t> handled{0};
  std::vector<uint64_t> latencies;
  std::thread thread;
};

void waitUntil(const std::atomic<int64_t>& n, int64_t target) {
  while (n.load(std::memory_order_acquire) < target) std::this_thread::yield();
}

void BM_LooperThroughput(benchmark::State& state) {
  LooperRig rig;
  int64_t sent = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBurst; ++i) rig.counter->post(Message(7, 0, static_cast<uint32_t>(i)));
    sent += kBurst;
    waitUntil(rig.counter->handled, sent);
  }
  state.SetItemsProcessed(sent);
}

void BM_BareQueueThroughput(benchmark::State& state) {
  BareRig rig;
  int64_t sent = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBurst; ++i) rig.post(Item{7, static_cast<uint32_t>(i), 0});
    sent += kBurst;
    waitUntil(rig.handled, sent);
  }
  state.SetItemsProcessed(sent);
}

BENCHMARK(BM_LooperThroughput)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_BareQueueThroughput)->Repetitions(5)->DisplayAggregatesOnly();
VANTRI_BENCH_INTERLEAVE();
VANTRI_BENCH_RATE_AT_LEAST("BM_LooperThroughput", "BM_BareQueueThroughput", kRateLimit);

// Latency, one message in flight: measured outside Google Benchmark's timing and printed after
// the ratios.
const int kEpilogue = vantri_bench::registerEpilogue([] {
  std::vector<double> ratios, looperUs, bareUs;
  LooperRig looperRig;
  BareRig bareRig;
  for (int round = 0, sent = 0; round < kLatencyRounds; ++round) {
    // Each rig's receiver appends only while a message is in flight: between two samples the
    // vectors belong to this thread (the count is released after the append).
    looperRig.counter->latencies.clear();
    bareRig.latencies.clear();
    for (int i = 0; i < kLatencySamplesPerRound; ++i) {
      ++sent;
      looperRig.counter->post(Message(7, 0, 0, uv_hrtime()));
      waitUntil(looperRig.counter->handled, sent);
      bareRig.post(Item{7, 0, uv_hrtime()});
      waitUntil(bareRig.handled, sent);
    }
    double ml = vantri_bench::median(&looperRig.counter->latencies) / 1000.0;
    double mb = vantri_bench::median(&bareRig.latencies) / 1000.0;
    looperUs.push_back(ml);
    bareUs.push_back(mb);
    if (mb > 0) ratios.push_back(ml / mb);
  }
  double ratio = vantri_bench::median(ratios);
  std::printf("median post-to-handle latency (%d rounds): looper %.2f us, bare queue %.2f us, ratio %.3f "
              "(limit <= %.2f: %s)\n",
              kLatencyRounds, vantri_bench::median(looperUs), vantri_bench::median(bareUs), ratio, kLatencyLimit,
              vantri_bench::verdict(ratio, vantri_bench::Limit::kAtMost, kLatencyLimit));
});

}  // namespace
