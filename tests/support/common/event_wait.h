// The tests' one bound on waiting for an event that is due to come (a script value, a report, a
// main-thread message). A wait polls and returns as soon as its event is seen, so the bound costs
// a passing test nothing; it only decides when an event that never comes is called missing. It is
// long because a loaded machine (a sanitized build beside a full parallel test run) can be many
// times slower than an idle one, and shorter than ctest's own time-out (120 s for a native test),
// so that the failure names the wait instead of the test being killed.
//   if (!vantri_test::waitForEvent([&] { return eval("done") == "true"; })) ADD_FAILURE() << "...";
// Waits that must see an event not happen keep bounds of their own: those are not this.
#ifndef VANTRI_TESTS_SUPPORT_COMMON_EVENT_WAIT_H
#define VANTRI_TESTS_SUPPORT_COMMON_EVENT_WAIT_H

#include <chrono>
#include <thread>

namespace vantri_test {

constexpr std::chrono::seconds kEventWaitLimit{60};

// Asks `seen` every `step` until it answers true (true) or the bound has passed (its last answer).
template <class Seen>
bool waitForEvent(Seen seen, std::chrono::milliseconds step = std::chrono::milliseconds(10)) {
  const auto end = std::chrono::steady_clock::now() + kEventWaitLimit;
  while (!seen()) {
    if (std::chrono::steady_clock::now() >= end) return seen();
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_COMMON_EVENT_WAIT_H
