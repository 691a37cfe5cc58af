// Test probe of the game's script thread for the binding tests: it evaluates statements (not
// only expressions) and gives scripts the runtime object as the global `rt`. install() sets the
// registration trace: just before the game's engine registers its last binding, the probe sets
// `rt` to the runtime object (what loadRuntime() returns) and adds a dispatcher handler through which a test evaluates code on
// the game thread with a synchronous message.
//   vantri::runtime_probe::install();                          // before the game starts
//   std::string v = vantri::runtime_probe::eval(gameSystem, "rt._loadSubpackage"); // as text
//   bool ok = vantri::runtime_probe::waitFor(gameSystem, "typeof done !== 'undefined'");
//   vantri::game_probe::run(gameSystem, [] { ...on the game thread... });  // its native task
#ifndef VANTRI_TESTS_JS_BINDINGS_RUNTIME_PROBE_H
#define VANTRI_TESTS_JS_BINDINGS_RUNTIME_PROBE_H

#include <v8.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/game/GameSystem.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/game/RuntimeRegistrations.h"
#include "runtime/game_probe.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace vantri {
namespace runtime_probe {

constexpr uint16_t kEval = 0x7E10;

inline std::mutex& answerMutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}
inline std::string& answer() {
  static std::string* a = new std::string();
  return *a;
}

inline void onRegistration(const char* name) {
  if (std::strcmp(name, "jsb_rt_register_worker") != 0) return;
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  auto* game = dynamic_cast<RuntimeGame*>(JSVM::Runtime::fromEngine(engine));
  if (game == nullptr || game->runtimeObject() == nullptr) return;
  engine->globalObject()->setProperty("rt", se::ScriptValue(game->runtimeObject()));
  game->dispatcher().setHandler(game_probe::kRun, game_probe::runTask);
  game->dispatcher().setHandler(kEval, [](Message& m) {
    se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
    v8::HandleScope scope(e->getIsolate());
    se::ScriptValue v;
    std::string text = e->evalString(m.str.c_str(), static_cast<long>(m.str.size()), &v, "probe.js")
                           ? v.toStringForced()
                           : std::string("<failed>");
    std::lock_guard<std::mutex> lock(answerMutex());
    answer() = text;
    return true;
  });
}

inline void install() { rt_set_registration_trace(onRegistration); }

// Evaluates code on the game's script thread and answers its value as text ("<failed>" when
// it threw, "<timeout>" when the thread did not answer within 5 s).
inline std::string eval(GameSystem* gs, const std::string& code) {
  JSVM::Runtime* rt = gs != nullptr ? gs->runtime() : nullptr;
  MessageHandler* h = rt != nullptr ? rt->getMessageHandler() : nullptr;
  if (h == nullptr) return "<no game thread>";
  {
    std::lock_guard<std::mutex> lock(answerMutex());
    answer() = "<no answer>";
  }
  Message msg(kEval);
  msg.str = code;
  if (h->sendSync(std::move(msg), 5000)) return "<timeout>";
  std::lock_guard<std::mutex> lock(answerMutex());
  return answer();
}

inline bool waitFor(GameSystem* gs, const std::string& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (eval(gs, "!!(" + condition + ")") == "true") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace runtime_probe
}  // namespace vantri

#endif  // VANTRI_TESTS_JS_BINDINGS_RUNTIME_PROBE_H
