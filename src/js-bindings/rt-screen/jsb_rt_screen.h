// The screen on the runtime object, through the host's screen module (ModuleRuntimeScreenJNI):
//   _setScreenBrightness(level)  the host's _setScreenBrightness, then _onSetScreenBrightness()
//   _getScreenBrightness()       the host's level handed to _onGetScreenBrightness(level)
//   _setKeepScreenOn(flag)       the host's _setKeepScreenOn, then _onSetKeepScreenOn()
//   _onUserCaptureScreen(fn)     a function receives the host's capture notices
//                                (message_id::kScreen) as fn(text); anything else stops them
// The three callbacks run inside the call, after the host returned; a host call that is
// refused or throws calls none. The capture function is held in the runtime's slot (one
// reference, rooted) until it is replaced or the engine's pre-cleanup hook, which also tells
// the host to stop the notices and removes the handler.
//   jsb_rt_register_screen(engine, runtimeObject, &runtime->dispatcher());
// Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_SCREEN_JSB_RT_SCREEN_H
#define VANTRI_JS_BINDINGS_RT_SCREEN_JSB_RT_SCREEN_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_screen(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_SCREEN_JSB_RT_SCREEN_H
