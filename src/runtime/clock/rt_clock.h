// The runtime's two clocks.
//   uint64_t now = rt_clock_monotonic_ns();   // CLOCK_MONOTONIC, nanoseconds
//   int64_t wall = rt_clock_realtime_ms();    // gettimeofday, milliseconds
// Tests move the monotonic clock forward with rt_clock_advance_for_testing, so that waits
// measured on it (the game system's suspend deadline) pass without sleeping. Any thread.
#ifndef VANTRI_RUNTIME_CLOCK_RT_CLOCK_H
#define VANTRI_RUNTIME_CLOCK_RT_CLOCK_H

#include <cstdint>

uint64_t rt_clock_monotonic_ns();
int64_t rt_clock_realtime_ms();
// Adds `ns` to every later rt_clock_monotonic_ns reading of the process.
void rt_clock_advance_for_testing(uint64_t ns);

#endif  // VANTRI_RUNTIME_CLOCK_RT_CLOCK_H
