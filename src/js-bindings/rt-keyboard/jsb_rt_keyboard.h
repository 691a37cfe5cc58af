// The soft keyboard on the runtime object: _show_keyboard(options), _hide_keyboard() and
// _updateKeyboard(text) ask the host's keyboard module (ModuleKeyboardJNI); the host's events
// (message_id::kKeyboard) reach the script as _onKeyboardCallBack("input" | "complete" |
// "confirm", text).
//   jsb_rt_register_keyboard(engine, runtimeObject, &runtime->dispatcher());
//   // script: rt._show_keyboard({defaultValue: '', maxLength: 10, multiple: false,
//   //                            confirmHold: false, confirmType: 'done'});
// _updateKeyboard calls _onUpdateKeyboard(true) before it returns. The handler is removed by
// the engine's pre-cleanup hook, which also releases the registration's reference to the
// runtime object. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_KEYBOARD_JSB_RT_KEYBOARD_H
#define VANTRI_JS_BINDINGS_RT_KEYBOARD_JSB_RT_KEYBOARD_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_keyboard(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_KEYBOARD_JSB_RT_KEYBOARD_H
