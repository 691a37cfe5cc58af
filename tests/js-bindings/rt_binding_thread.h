// A script thread for the runtime bindings: the harness engine thread with a message looper and
// a plain loop model prepared first (the timer lives on that loop), and a bare JSVM::Runtime as
// the engine's owner (where the bindings keep their records); torn down in order.
//   RtBindingThread t;
//   ASSERT_TRUE(t.start({[](se::Object* g) { jsb_rt_register_timer(se::ScriptEngine::forCurrentThread(), g); return
//   true; }})); t.eval("_scheduleTimer(5)");  t.runLoopWhile([&] { return !done; });
#ifndef VANTRI_TESTS_JS_BINDINGS_RT_BINDING_THREAD_H
#define VANTRI_TESTS_JS_BINDINGS_RT_BINDING_THREAD_H

#include <uv.h>

#include <chrono>
#include <functional>
#include <thread>

#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "support/v8/script_harness.h"

namespace vantri_test {

class RtBindingThread : public ScriptThread {
 public:
  explicit RtBindingThread(bool withLoop = true) {
    if (withLoop) {
      runBare([](se::ScriptEngine&) {
        MessageLooper* looper = MessageLooper::prepare();
        looper->setLoopModel(new MessageLooper::LoopModel(looper));
        return 0;
      });
    }
  }
  ~RtBindingThread() {
    runBare([](se::ScriptEngine& e) {
      e.cleanup();
      if (MessageLooper::current()) MessageLooper::release();
      return 0;
    });
  }
  // Sets the runtime as the engine's owner (unless withRuntime is false), then starts.
  bool start(std::vector<se::ScriptEngine::Registrar> registrars = {}, bool withRuntime = true) {
    if (withRuntime) {
      runBare([this](se::ScriptEngine& e) {
        e.setOwner(&runtime);
        return 0;
      });
    }
    return ScriptThread::start(std::move(registrars));
  }
  uv_loop_t* loop() {
    return run([](se::ScriptEngine&) { return MessageLooper::current()->loopModel()->loop(); });
  }
  // Runs the thread's loop (on the thread) while `cond` holds and a timer of the loop is
  // active, for at most `limit`.
  void runLoopWhile(const std::function<bool()>& cond, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    run([&](se::ScriptEngine&) {
      uv_loop_t* l = MessageLooper::current()->loopModel()->loop();
      auto end = std::chrono::steady_clock::now() + limit;
      while (cond() && std::chrono::steady_clock::now() < end) {
        bool timerActive = false;
        uv_walk(
            l,
            [](uv_handle_t* h, void* arg) {
              if (h->type == UV_TIMER && uv_is_active(h)) *static_cast<bool*>(arg) = true;
            },
            &timerActive);
        if (!timerActive) break;
        uv_run(l, UV_RUN_NOWAIT);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      return 0;
    });
  }

  JSVM::Runtime runtime{nullptr};  // no game system
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_JS_BINDINGS_RT_BINDING_THREAD_H
