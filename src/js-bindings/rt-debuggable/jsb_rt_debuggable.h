// The debug switch on the runtime object: _setEnableDebug(enable) asks the host's debug view
// to show (or hide) its FPS overlay and v-console; the host's answer (message_id::kDebuggable)
// sets the game environment's FPS flag and reaches the script as _onSetEnableDebugComplete(ok).
//   jsb_rt_register_debuggable(engine, runtimeObject, &runtime->dispatcher());
// The handler is installed in the runtime's dispatcher and removed by the engine's
// pre-cleanup hook. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_DEBUGGABLE_JSB_RT_DEBUGGABLE_H
#define VANTRI_JS_BINDINGS_RT_DEBUGGABLE_JSB_RT_DEBUGGABLE_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_debuggable(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_DEBUGGABLE_JSB_RT_DEBUGGABLE_H
