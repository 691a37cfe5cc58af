// The compass on the runtime object, through the host's module (ModuleRuntimeCompassJNI):
// _startCompass(), _stopCompass() and _enableCompassChange(flag); the host's answers
// (message_id::kCompass, only while the game runs) reach the script as
// _onCompassChange(direction, accuracy), _onStartCompass(ok) and _onStopCompass(ok). The
// accuracy is the host's text, or the number 0 when the text is empty.
//   jsb_rt_register_compass(engine, runtimeObject, &runtime->dispatcher());
// The handler is removed by the engine's pre-cleanup hook. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_COMPASS_JSB_RT_COMPASS_H
#define VANTRI_JS_BINDINGS_RT_COMPASS_JSB_RT_COMPASS_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_compass(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_COMPASS_JSB_RT_COMPASS_H
