// The shared script harness of the V8 test group: a se::ScriptEngine on a thread of its own,
// helpers to evaluate scripts there, and a capture of the log.
//
//   vantri_test::ScriptThread st;            // thread started, engine constructed on it
//   ASSERT_TRUE(st.start());                 // init + a no-op registrar (or pass registrars)
//   auto r = st.eval("1 + 1");               // runs on the engine thread, waits
//   EXPECT_TRUE(r.ok); EXPECT_EQ(r.text, "2");
//   st.run([](se::ScriptEngine& e) {         // any code on the engine thread, inside a
//     se::Object* o = se::Object::newPlainObject();   // HandleScope once the engine is up;
//     ...; o->release();                      // returns what the lambda returns
//   });
//   st.gc();                                 // __jsb_gc__() on the thread: finalisers run
//   st.runBare([](se::ScriptEngine& e) { e.cleanup(); return 0; });  // no HandleScope: for
//                                            // init, start and cleanup
//
//   vantri_test::LogCapture log;             // clears the log record
//   EXPECT_TRUE(log.has("ScriptEngine::evalString script a.js, failed!"));   // ERROR, jswrapper
//   EXPECT_EQ(log.count("Failed to invoke", ANDROID_LOG_ERROR), 1u);
//
//   vantri_test::ScriptThread looped(vantri_test::ScriptThread::kRunsLoop);
//                                            // the thread runs a libuv loop (the engine's
//                                            // thread loop); posted work arrives through it
//
// The engine is deleted on its own thread by ~ScriptThread (or by stop()). tests/support/v8/
// main.cpp creates the process's V8 platform before the tests run.
#ifndef VANTRI_TESTS_SUPPORT_V8_SCRIPT_HARNESS_H
#define VANTRI_TESTS_SUPPORT_V8_SCRIPT_HARNESS_H

#include <android/log.h>
#include <uv.h>
#include <v8.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace vantri_test {

struct EvalResult {
  bool ok = false;                                            // evalString's result
  se::ScriptValue::Type type = se::ScriptValue::Type::Undefined;
  std::string text;                                           // toStringForced of the value
  double number = 0;                                          // for Number and Boolean values
};

class ScriptThread {
 public:
  enum Mode { kQueue, kRunsLoop };
  explicit ScriptThread(Mode mode = kQueue);
  ~ScriptThread();
  ScriptThread(const ScriptThread&) = delete;
  ScriptThread& operator=(const ScriptThread&) = delete;

  // Runs fn(engine) on the engine thread and waits for its result. With the engine initialised
  // the call runs inside a v8::HandleScope.
  template <typename F>
  auto run(F&& fn) -> decltype(fn(std::declval<se::ScriptEngine&>())) {
    return runOnThread(std::forward<F>(fn), true);
  }
  // The same without a HandleScope: for calls that init, start or clean the engine up.
  template <typename F>
  auto runBare(F&& fn) -> decltype(fn(std::declval<se::ScriptEngine&>())) {
    return runOnThread(std::forward<F>(fn), false);
  }
  // Queues fn(engine) without waiting (no HandleScope is opened for it).
  void post(std::function<void()> fn);

  // Adds the registrars (a no-op one when none is given) and starts the engine.
  bool start(std::vector<se::ScriptEngine::Registrar> registrars = {});
  EvalResult eval(const std::string& code, const char* fileName = nullptr);
  void gc();
  // Deletes the engine on its thread and ends the thread (also done by the destructor).
  void stop();
  // With kRunsLoop, after stop(): uv_loop_close's result (UV_EBUSY when a handle was left open).
  int loopCloseResult() const { return _loopCloseResult; }
  // For terminateExecution from another thread; do not use otherwise off the engine thread.
  se::ScriptEngine* engine() const { return _engine; }

 private:
  template <typename F>
  auto runOnThread(F&& fn, bool scoped) -> decltype(fn(std::declval<se::ScriptEngine&>())) {
    using R = decltype(fn(std::declval<se::ScriptEngine&>()));
    std::packaged_task<R()> task([this, &fn, scoped]() -> R {
      if (scoped && _engine->isInitialized()) {
        v8::HandleScope scope(_engine->getIsolate());
        return fn(*_engine);
      }
      return fn(*_engine);
    });
    std::future<R> result = task.get_future();
    post([&task] { task(); });
    return result.get();
  }
  void loop();
  void runLoop();
  void drain();

  const Mode _mode;
  uv_loop_t _uvLoop;
  uv_async_t _wake;
  bool _wakeClosed = false;  // guarded by _mutex
  int _loopCloseResult = 0;
  std::mutex _mutex;
  std::condition_variable _cv;
  std::deque<std::function<void()>> _queue;
  bool _quit = false;
  se::ScriptEngine* _engine = nullptr;
  std::thread _thread;
};

// Clears the log record on construction; queries default to ERROR priority under "jswrapper".
class LogCapture {
 public:
  LogCapture();
  bool has(const std::string& fragment, int priority = ANDROID_LOG_ERROR, const std::string& tag = "jswrapper") const;
  size_t count(const std::string& fragment, int priority = ANDROID_LOG_ERROR,
               const std::string& tag = "jswrapper") const;
  // Texts of the entries of that tag and priority (any priority when < 0), in order.
  std::vector<std::string> lines(int priority = ANDROID_LOG_ERROR, const std::string& tag = "jswrapper") const;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_V8_SCRIPT_HARNESS_H
