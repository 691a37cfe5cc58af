// A script engine on a thread that runs a message looper (the shape of a script thread without
// a JSVM): bindings that use the thread's loop model (idle hooks, timers) work here.
//   EngineLoopThread t;
//   t.start([&](se::ScriptEngine& e, se::Object* global) { ...register...; return true; });
//   t.eval("x = 1");                                     // on the thread, waits
//   ASSERT_TRUE(t.waitFor("typeof done !== 'undefined'"));   // polls while the loop turns
//   t.run([](se::ScriptEngine& e) { ... });              // any code on the thread
// The engine is deleted, then the looper released, on the thread by the destructor.
#ifndef VANTRI_TESTS_JS_BINDINGS_ENGINE_LOOP_THREAD_H
#define VANTRI_TESTS_JS_BINDINGS_ENGINE_LOOP_THREAD_H

#include <v8.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "runtime/message/MessageLooper.h"
#include "runtime/looper_thread.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace vantri_test {

class EngineLoopThread {
 public:
  using Setup = std::function<bool(se::ScriptEngine&, se::Object* global)>;

  EngineLoopThread() {
    _thread.runSync([this] { _engine = new se::ScriptEngine(); });
  }
  ~EngineLoopThread() { stopEngine(); }

  // Adds `setup` as the registrar, then starts the engine.
  bool start(Setup setup) {
    bool ok = false;
    _thread.runSync([&] {
      se::ScriptEngine* engine = _engine;
      engine->addRegistrar([engine, setup](se::Object* global) { return setup(*engine, global); });
      ok = engine->start();
    });
    return ok;
  }

  template <typename F>
  auto run(F&& fn) -> decltype(fn(std::declval<se::ScriptEngine&>())) {
    using R = decltype(fn(std::declval<se::ScriptEngine&>()));
    R result{};
    _thread.runSync([&] {
      v8::HandleScope scope(_engine->getIsolate());
      result = fn(*_engine);
    });
    return result;
  }

  // Evaluates code; returns its value as text ("<failed>" when the evaluation failed).
  std::string eval(const std::string& code) {
    return run([&](se::ScriptEngine& e) {
      se::ScriptValue v;
      if (!e.evalString(code.c_str(), static_cast<long>(code.size()), &v, "test.js")) return std::string("<failed>");
      return v.toStringForced();
    });
  }

  // Re-evaluates `condition` between loop turns until it is true or the time is up.
  bool waitFor(const std::string& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (eval("!!(" + condition + ")") == "true") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Deletes the engine on its thread (its clean-up hooks run there).
  void stopEngine() {
    if (_engine == nullptr) return;
    _thread.runSync([this] {
      delete _engine;
      _engine = nullptr;
    });
  }

  looper_test::LooperThread& looperThread() { return _thread; }

 private:
  looper_test::LooperThread _thread;
  se::ScriptEngine* _engine = nullptr;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_JS_BINDINGS_ENGINE_LOOP_THREAD_H
