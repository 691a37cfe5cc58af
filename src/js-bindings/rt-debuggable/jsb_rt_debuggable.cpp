#include "js-bindings/rt-debuggable/jsb_rt_debuggable.h"

#include "android/ModuleDebuggableJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/rt-debuggable/jsb_rt_debuggable_v_console.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

bool _jsb_rt_set_enable_debug(se::State& s) {
  const se::ValueArray& args = s.args();
  SE_PRECONDITION2(!args.empty(), true, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "setEnableDebug", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isBoolean(), true, "Failed to execute '%s': Value '%s' is not of type '%s'.",
                   "setEnableDebug", "enableDebug", "boolean");
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (rt == nullptr) return true;
  _VConsoleContext* vc = rt->vConsole;
  using M = ModuleDebuggableJNI;
  if (args[0].toBoolean()) {
    M::enableDebuggable(rt->gameSystem(), true, vc, M::STATE_ON, vc != nullptr ? M::STATE_ON : M::STATE_NONE);
  } else {
    M::enableDebuggable(rt->gameSystem(), true, nullptr, M::STATE_OFF, vc != nullptr ? M::STATE_OFF : M::STATE_NONE);
  }
  return true;
}
SE_BIND_FUNC(_jsb_rt_set_enable_debug)

}  // namespace

void jsb_rt_register_debuggable(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_setEnableDebug", SE_FN(_jsb_rt_set_enable_debug));
  runtime->retain();  // released by the clean-up hook
  dispatcher->setHandler(message_id::kDebuggable, [engine, runtime](Message& msg) {
    if (msg.arg1 != 0) return device_module::unknownKind(message_id::kDebuggable, msg.arg1);
    bool ok = true;
    for (uint8_t b : msg.data) ok = ok && b != ModuleDebuggableJNI::STATE_FAILED;
    JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
    GameSystem* gs = rt != nullptr ? rt->gameSystem() : nullptr;
    // An empty state vector leaves the FPS flag alone.
    uint8_t fps = msg.data.empty() ? 0 : msg.data[0];
    if (gs != nullptr && (fps == 1 || fps == 2)) gs->env().fpsOverlay = fps == 1;
    se::ScriptValue fn;
    if (runtime->getProperty("_onSetEnableDebugComplete", &fn) && fn.isObject() &&
        fn.toObject()->isCallable()) {
      se::ValueArray args;
      args.emplace_back(ok);
      fn.toObject()->call(args, runtime);
    }
    return true;
  });
  engine->addPreCleanupHook([dispatcher, runtime] {
    dispatcher->setHandler(message_id::kDebuggable, nullptr);
    runtime->release();
  });
}
