// Holds an unzip's extracting stage before one of its files, on the pool thread, so that a test
// can cancel it half-way (or end the whole game meanwhile):
//   vantri_test::UnzipStepGate gate(2);          // before the third file
//   ... start the unzip ...
//   ASSERT_TRUE(gate.waitOn(&loop));             // or gate.wait() when another thread runs it
//   fsm->cancel(request);                        // the stage goes on once it sees the cancel
// The stage is let go by release(), by the request's cancel, or by the gate's end. One gate at
// a time.
#ifndef VANTRI_TESTS_FILESYSTEM_UNZIP_STEP_GATE_H
#define VANTRI_TESTS_FILESYSTEM_UNZIP_STEP_GATE_H

#include <uv.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "filesystem/FSMUnzipRequest.h"

namespace vantri_test {

class UnzipStepGate {
 public:
  explicit UnzipStepGate(size_t file) : _at(file) {
    std::lock_guard<std::mutex> lock(mutex());
    current() = this;
    vantri::filesystem::unzip_set_step_observer(observe);
  }
  // Lets a held stage go and waits until it has left the gate: the pool thread never touches a
  // gate that is gone.
  ~UnzipStepGate() {
    std::unique_lock<std::mutex> lock(mutex());
    vantri::filesystem::unzip_set_step_observer(nullptr);
    current() = nullptr;
    _released = true;
    cv().notify_all();
    cv().wait(lock, [this] { return _inside == 0; });
  }
  UnzipStepGate(const UnzipStepGate&) = delete;
  UnzipStepGate& operator=(const UnzipStepGate&) = delete;

  // Runs on the pool thread when the stage reaches the gate, before it waits there.
  std::function<void()> onReach;

  // Turns loop until the stage stands at the gate (false after a minute without).
  bool waitOn(uv_loop_t* loop) {
    for (int i = 0; i < 600000; ++i) {
      if (reached()) return true;
      uv_run(loop, UV_RUN_NOWAIT);
      std::unique_lock<std::mutex> lock(mutex());
      cv().wait_for(lock, std::chrono::microseconds(100), [this] { return _reached; });
    }
    return false;
  }
  // The same when another thread runs the request's loop.
  bool wait() {
    std::unique_lock<std::mutex> lock(mutex());
    return cv().wait_for(lock, std::chrono::minutes(1), [this] { return _reached; });
  }
  bool reached() {
    std::lock_guard<std::mutex> lock(mutex());
    return _reached;
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex());
    _released = true;
    cv().notify_all();
  }

 private:
  // One lock for the gate in place and its fields: it outlives every gate.
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::condition_variable& cv() {
    static std::condition_variable c;
    return c;
  }
  static UnzipStepGate*& current() {
    static UnzipStepGate* gate = nullptr;
    return gate;
  }
  static void observe(size_t file, const std::atomic<bool>& cancelled) {
    std::unique_lock<std::mutex> lock(mutex());
    UnzipStepGate* g = current();
    if (g == nullptr || file != g->_at) return;
    ++g->_inside;
    if (g->onReach) {
      lock.unlock();
      g->onReach();  // the gate stays: its end waits for _inside
      lock.lock();
    }
    g->_reached = true;
    cv().notify_all();
    // The cancel comes from the request's own thread, which this one does not hear from: it is
    // looked at now and then.
    while (!g->_released && !cancelled.load()) cv().wait_for(lock, std::chrono::milliseconds(1));
    --g->_inside;
    cv().notify_all();
  }

  size_t _at;
  // Guarded by mutex().
  bool _reached = false;
  bool _released = false;
  int _inside = 0;  // pool threads inside observe
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_FILESYSTEM_UNZIP_STEP_GATE_H
