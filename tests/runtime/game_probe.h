// Test probe of the game's script thread, header-only so that the V8 tests and the JVM probe
// library share it. Installed through the registration trace: when the game's engine registers
// its last binding, the probe adds dispatcher handlers (on the script thread, as the modules
// do) through which a test asks the thread, with a synchronous message:
//   0x7E00  evaluate msg.str, answer its value as text ("<threw> ..." when it threw)
//   0x7E01  the engine's full-path file callback for msg.str
//   0x7E02  the mounted bundles, newest first, "root|prefix" joined by ';'
//   0x7E03  hands msg.str to the engine's fatal-error handler, as V8 does on a fatal error
//   0x7E04  the show and hide notices (kVisibility) seen so far, "arg1:text" joined by ';'
//   0x7E05  taken and dropped: what a bare message costs the thread (no answer)
//   0x7E06  runs a native task there (run(), below)
// and records every kSuspend notice it sees (the suspend and resume notices).
//   vantri::game_probe::install();
//   std::string v = vantri::game_probe::ask(gameSystem, 0x7E00, "1 + 1");   // "2"
//   vantri::game_probe::run(gameSystem, [] { ...on the game thread... });    // waits for it
//   EXPECT_TRUE(vantri::game_probe::askUntil(gameSystem, "typeof done", "boolean"));
#ifndef VANTRI_TESTS_RUNTIME_GAME_PROBE_H
#define VANTRI_TESTS_RUNTIME_GAME_PROBE_H

#include <v8.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "support/common/event_wait.h"

#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/game/GameSystem.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/game/RuntimeRegistrations.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace vantri {
namespace game_probe {

constexpr uint16_t kEval = 0x7E00;
constexpr uint16_t kFullPath = 0x7E01;
constexpr uint16_t kBundles = 0x7E02;
constexpr uint16_t kFatal = 0x7E03;
constexpr uint16_t kNotices = 0x7E04;
constexpr uint16_t kDropped = 0x7E05;
constexpr uint16_t kRun = 0x7E06;

// A native task for the game thread, and the wait for its end.
struct Task : Message::Object {
  std::function<void()> fn;
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  std::shared_ptr<std::condition_variable> cv = std::make_shared<std::condition_variable>();
  std::shared_ptr<bool> done = std::make_shared<bool>(false);
};

// The kRun handler: runs the task's function, then wakes run() below.
inline bool runTask(Message& m) {
  if (auto* t = dynamic_cast<Task*>(m.obj.get())) {
    t->fn();
    std::lock_guard<std::mutex> lock(*t->mutex);
    *t->done = true;
    t->cv->notify_all();
  }
  return true;
}

struct Shared {
  std::mutex mutex;
  std::string answer;
  std::vector<std::string> registrations;
  std::vector<int> suspendNotices;  // arg1 of every kSuspend notice
  std::string showNotices;          // every kVisibility notice as "arg1:text;"
};

inline Shared& shared() {
  static Shared* s = new Shared();
  return *s;
}

// Set-up steps of other probes (tests/graphics/draw_probe.h), run on the game thread with the
// handlers.
using Setup = void (*)();
inline std::vector<Setup>& setups() {
  static auto* s = new std::vector<Setup>();
  return *s;
}
inline void addSetup(Setup setup) {
  std::lock_guard<std::mutex> lock(shared().mutex);
  for (Setup s : setups()) {
    if (s == setup) return;
  }
  setups().push_back(setup);
}

inline void answer(const std::string& text) {
  std::lock_guard<std::mutex> lock(shared().mutex);
  shared().answer = text;
}

inline void installHandlers() {
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (rt == nullptr) return;
  rt->dispatcher().setHandler(kEval, [](Message& m) {
    se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
    v8::HandleScope scope(e->getIsolate());
    v8::TryCatch tc(e->getIsolate());
    se::ScriptValue r;
    // Compiled as a script of its own, never through eval (which the game may not use).
    std::string wrapped = "(function(){ try { return String((0, function(){ return " + m.str +
                          "; })()); } catch (e) { return '<threw> ' + (e && e.name ? e.name : String(e)); } })()";
    if (!e->evalString(wrapped.c_str(), -1, &r, "probe.js")) {
      answer("<failed>");
    } else {
      answer(r.toStringForced());
    }
    return true;
  });
  rt->dispatcher().setHandler(kFullPath, [](Message& m) {
    se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
    answer(e->getFileAccessCallbacks().fullPath(m.str));
    return true;
  });
  rt->dispatcher().setHandler(kBundles, [rt](Message&) {
    std::string out;
    for (AssetsBundle* b : rt->bundleList()->bundles()) {
      if (!out.empty()) out += ';';
      out += b->rootWithSubRoot().str() + "|" + b->mountPrefix().str();
    }
    answer(out);
    return true;
  });
  rt->dispatcher().setHandler(kFatal, [](Message& m) {
    se::ScriptEngine::onFatalError("probe", m.str.c_str());
    return true;
  });
  rt->dispatcher().setHandler(message_id::kVisibility, [](Message& m) {
    std::lock_guard<std::mutex> lock(shared().mutex);
    shared().showNotices += std::to_string(m.arg1) + ":" + m.str + ";";
    return true;
  });
  rt->dispatcher().setHandler(kNotices, [](Message&) {
    std::string all;
    {
      std::lock_guard<std::mutex> lock(shared().mutex);
      all = shared().showNotices;
    }
    answer(all);
    return true;
  });
  rt->dispatcher().setHandler(kDropped, [](Message&) { return true; });
  rt->dispatcher().setHandler(kRun, runTask);
  // A listener, for the engine's life: the notice's handler stays the module's (the WebSocket
  // binding's).
  int32_t suspendListener = rt->dispatcher().addListener(message_id::kSuspend, [](const Message& m) {
    std::lock_guard<std::mutex> lock(shared().mutex);
    shared().suspendNotices.push_back(m.arg1);
  });
  engine->addPostCleanupHook(
      [rt, suspendListener] { rt->dispatcher().removeListener(message_id::kSuspend, suspendListener); });
  std::vector<Setup> steps;
  {
    std::lock_guard<std::mutex> lock(shared().mutex);
    steps = setups();
  }
  for (Setup step : steps) step();
}

inline void onRegistration(const char* name) {
  {
    std::lock_guard<std::mutex> lock(shared().mutex);
    shared().registrations.push_back(name);
  }
  if (std::strcmp(name, "jsb_rt_register_worker") == 0) installHandlers();
}

// Installs the probe and forgets what earlier games recorded.
inline void install() {
  {
    std::lock_guard<std::mutex> lock(shared().mutex);
    shared().registrations.clear();
    shared().suspendNotices.clear();
    shared().showNotices.clear();
  }
  rt_set_registration_trace(&onRegistration);
}

inline std::vector<std::string> registrations() {
  std::lock_guard<std::mutex> lock(shared().mutex);
  return shared().registrations;
}

inline std::vector<int> suspendNotices() {
  std::lock_guard<std::mutex> lock(shared().mutex);
  return shared().suspendNotices;
}

// Asks the game thread and waits up to `timeoutMs`; "<timeout>" when the thread did not answer.
inline std::string ask(GameSystem* gs, uint16_t what, const std::string& text, uint16_t timeoutMs = 5000) {
  MessageHandler* h = gs->runtime() != nullptr ? gs->runtime()->getMessageHandler() : nullptr;
  if (h == nullptr) return "<no thread>";
  answer("<no answer>");
  Message m(what);
  m.str = text;
  if (h->sendSync(std::move(m), timeoutMs)) return "<timeout>";
  std::lock_guard<std::mutex> lock(shared().mutex);
  return shared().answer;
}

// Runs `fn` on the game thread (inside a handle scope) and waits up to `timeoutMs`; false when
// the thread did not run it in time.
inline bool run(GameSystem* gs, std::function<void()> fn, int timeoutMs = 5000) {
  MessageHandler* h = gs->runtime() != nullptr ? gs->runtime()->getMessageHandler() : nullptr;
  if (h == nullptr) return false;
  auto* task = new Task();
  task->fn = std::move(fn);
  auto mutex = task->mutex;
  auto cv = task->cv;
  auto done = task->done;
  Message m(kRun);
  m.obj.reset(task);
  h->post(std::move(m));
  std::unique_lock<std::mutex> lock(*mutex);
  return cv->wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return *done; });
}

// Asks kEval until the answer is `want` (meanwhile the game thread runs its timers and other
// work); false when it never did within the tests' event bound.
inline bool askUntil(GameSystem* gs, const std::string& expr, const std::string& want) {
  return vantri_test::waitForEvent([&] { return ask(gs, kEval, expr) == want; });
}

}  // namespace game_probe
}  // namespace vantri

#endif  // VANTRI_TESTS_RUNTIME_GAME_PROBE_H
