// Messages between two threads: a handler on a libuv looper against a bare mutex + condition
// variable queue doing the same work (the limit). Throughput: one sender posts a burst, the
// receiver counts it. Latency: one message in flight at a time; the median post-to-handle time.
//   ./vantri bench message
#include <uv.h>

#include <algorithm>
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
constexpr int kLatencySamples = 20000;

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

BENCHMARK(BM_LooperThroughput);
BENCHMARK(BM_BareQueueThroughput);
VANTRI_BENCH_RATIO("BM_LooperThroughput", "BM_BareQueueThroughput");

// Latency, one message in flight: measured outside Google Benchmark's timing and printed after
// the ratios.
uint64_t median(std::vector<uint64_t> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

const int kEpilogue = vantri_bench::registerEpilogue([] {
  std::vector<uint64_t> looper, bare;
  {
    LooperRig rig;
    for (int i = 1; i <= kLatencySamples; ++i) {
      rig.counter->post(Message(7, 0, 0, uv_hrtime()));
      waitUntil(rig.counter->handled, i);
    }
    // The handler's samples are complete once the count is reached (release/acquire).
    looper = rig.counter->latencies;
  }
  {
    BareRig rig;
    for (int i = 1; i <= kLatencySamples; ++i) {
      rig.post(Item{7, 0, uv_hrtime()});
      waitUntil(rig.handled, i);
    }
    bare = rig.latencies;
  }
  double ml = median(looper) / 1000.0;
  double mb = median(bare) / 1000.0;
  std::printf("median post-to-handle latency: looper %.2f us, bare queue %.2f us, ratio %.3f\n", ml,
              mb, mb > 0 ? ml / mb : 0.0);
});

}  // namespace
