// Application-level events on the runtime object (no functions of its own):
//   - every uncaught script error of the engine reaches _onError(location, message, stack),
//     after the engine logged it and before the script's __errorHandler;
//   - the host's audio interruption (ModuleRuntimeAppLevelEventJNI, message_id::kAppLevelEvent:
//     the begin only while the game runs, the end in every state) reaches
//     _onAudioInterruptedBegin() and _onAudioInterruptedEnd().
//   jsb_rt_register_app_level_event(engine, runtimeObject, &runtime->dispatcher());
// The engine's pre-cleanup hook removes the handler and the error callback. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_APP_LEVEL_EVENT_JSB_RT_APP_LEVEL_EVENT_H
#define VANTRI_JS_BINDINGS_RT_APP_LEVEL_EVENT_JSB_RT_APP_LEVEL_EVENT_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_app_level_event(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_APP_LEVEL_EVENT_JSB_RT_APP_LEVEL_EVENT_H
