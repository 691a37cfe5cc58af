// Vibration on the runtime object: _vibrateShort() and _vibrateLong() ask the host's vibrator
// (ModuleRuntimeVibrateJNI) for 40 and 400 ms; its completion (message_id::kVibrate, only
// while the game runs) echoes the length, which picks _onVibrateShort(ok) or
// _onVibrateLong(ok); another length logs "invalid vibrate type %ld" and calls nothing.
//   jsb_rt_register_vibrate(engine, runtimeObject, &runtime->dispatcher());
// The handler is removed by the engine's pre-cleanup hook. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_VIBRATE_JSB_RT_VIBRATE_H
#define VANTRI_JS_BINDINGS_RT_VIBRATE_JSB_RT_VIBRATE_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_vibrate(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_VIBRATE_JSB_RT_VIBRATE_H
