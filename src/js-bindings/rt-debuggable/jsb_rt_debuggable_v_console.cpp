#include "js-bindings/rt-debuggable/jsb_rt_debuggable_v_console.h"

#include <v8.h>

#include <string>
#include <vector>

#include "android/ModuleDebuggableJNI.h"
#include "js-bindings/rt-debuggable/VConsoleRegistry.h"
#include "runtime/GameEnv.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/console_message.h"

const char* const _VConsoleContext::kMethods[_VConsoleContext::kMethodCount] = {"log", "debug", "info", "warn",
                                                                                "error"};

_VConsoleContext::_VConsoleContext() { handle = VConsoleRegistry::add(this); }

_VConsoleContext::~_VConsoleContext() { VConsoleRegistry::remove(handle); }

namespace {

// What the debug-view module, a layer below, may do with a v-console.
const ModuleDebuggableJNI::VConsoleAccess kAccess = {
    [](const _VConsoleContext* vc) { return vc->handle; },
    [](_VConsoleContext* vc) { vc->allocate(); },
};

_VConsoleContext* contextOf(se::ScriptEngine* engine) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  return rt != nullptr ? rt->vConsole : nullptr;
}

// One console method: record the call's line while the flag is on, then call what was there.
bool consoleCall(se::State& s, int index) {
  _VConsoleContext* vc = contextOf(s.engine());
  if (vc == nullptr) return true;
  const se::ValueArray& args = s.args();
  if (vc->env != nullptr && vc->env->vConsole && vc->isAllocated()) {
    std::vector<std::string> texts;
    texts.reserve(args.size());
    for (const se::ScriptValue& a : args) texts.push_back(a.toStringForced());
    std::string message;
    if (console_build_message(texts, &message) && vc->record(_VConsoleContext::kMethods[index], message) &&
        vc->notify) {
      vc->notify(vc->handle);
    }
  }
  const se::ScriptValue& prev = vc->previous[index];
  if (prev.isObject() && prev.toObject()->isCallable()) prev.toObject()->call(args, vc->console);
  return true;
}

bool _jsb_v_console_log(se::State& s) { return consoleCall(s, 0); }
bool _jsb_v_console_debug(se::State& s) { return consoleCall(s, 1); }
bool _jsb_v_console_info(se::State& s) { return consoleCall(s, 2); }
bool _jsb_v_console_warn(se::State& s) { return consoleCall(s, 3); }
bool _jsb_v_console_error(se::State& s) { return consoleCall(s, 4); }
SE_BIND_FUNC(_jsb_v_console_log)
SE_BIND_FUNC(_jsb_v_console_debug)
SE_BIND_FUNC(_jsb_v_console_info)
SE_BIND_FUNC(_jsb_v_console_warn)
SE_BIND_FUNC(_jsb_v_console_error)

const v8::FunctionCallback kWrappers[_VConsoleContext::kMethodCount] = {
    SE_FN(_jsb_v_console_log), SE_FN(_jsb_v_console_debug), SE_FN(_jsb_v_console_info),
    SE_FN(_jsb_v_console_warn), SE_FN(_jsb_v_console_error)};

// The global's console while it is still an object, retained; null otherwise.
se::Object* currentConsole(se::Object* global) {
  se::ScriptValue v;
  if (global == nullptr || !global->getProperty("console", &v) || !v.isObject()) return nullptr;
  se::Object* c = v.toObject();
  c->retain();
  return c;
}

}  // namespace

void jsb_rt_register_debuggable_v_console(se::ScriptEngine* engine, se::Object* global,
                                          MessageDispatcher* dispatcher) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (rt == nullptr) return;
  ModuleDebuggableJNI::setVConsoleAccess(&kAccess);
  auto* vc = new _VConsoleContext();
  rt->vConsole = vc;
  GameSystem* gs = rt->gameSystem();
  if (gs != nullptr) {
    vc->env = &gs->env();
    vc->notify = [gs](uint64_t handle) { ModuleDebuggableJNI::notifyMsg(gs, handle); };
  }

  if (se::Object* console = currentConsole(global)) {
    vc->console = console;
    console->root();
    for (int i = 0; i < _VConsoleContext::kMethodCount; ++i) {
      se::ScriptValue prev;
      console->getProperty(_VConsoleContext::kMethods[i], &prev);
      vc->previous[i] = prev;
      if (vc->previous[i].isObject()) vc->previous[i].toObject()->root();
      console->defineFunction(_VConsoleContext::kMethods[i], kWrappers[i]);
    }
  }

  if (dispatcher != nullptr) {
    vc->listenerId = dispatcher->addListener(message_id::kDebuggable, [vc](const Message& msg) {
      if (msg.arg1 != 0 || vc->env == nullptr) return;
      // A state vector without its second byte leaves the flag alone.
      uint8_t state = msg.data.size() > 1 ? msg.data[1] : 0;
      if (state == 1 || state == 2) vc->env->vConsole = state == 1;
    });
  }

  engine->addPreCleanupHook([engine, dispatcher, vc] {
    v8::HandleScope scope(engine->getIsolate());
    if (se::Object* console = currentConsole(engine->globalObject())) {
      for (int i = 0; i < _VConsoleContext::kMethodCount; ++i) {
        console->setProperty(_VConsoleContext::kMethods[i], vc->previous[i]);
      }
      console->release();
    }
    if (dispatcher != nullptr) dispatcher->removeListener(message_id::kDebuggable, vc->listenerId);
    for (se::ScriptValue& prev : vc->previous) {
      if (prev.isObject()) prev.toObject()->unroot();
      prev.setUndefined();
    }
    if (vc->console != nullptr) {
      vc->console->unroot();
      vc->console->release();
      vc->console = nullptr;
    }
    if (JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine)) {
      if (rt->vConsole == vc) rt->vConsole = nullptr;
    }
    delete vc;
  });
}
