#include "runtime/clock/rt_clock.h"

#include <sys/time.h>
#include <time.h>

#include <atomic>

namespace {
std::atomic<uint64_t> g_testOffsetNs{0};
}

uint64_t rt_clock_monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec) +
         g_testOffsetNs.load(std::memory_order_relaxed);
}

int64_t rt_clock_realtime_ms() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

void rt_clock_advance_for_testing(uint64_t ns) { g_testOffsetNs.fetch_add(ns, std::memory_order_relaxed); }
