// The clipboard on the runtime object, through the host's module (ModuleRuntimeClipboardJNI):
// _getClipboardData() and _setClipboardData(text); the host's answers
// (message_id::kClipboard, only while the game runs) reach the script as
// _onGetClipboardData(ok, text) (ok false when the host had no text) and
// _onSetClipboardData(ok).
//   jsb_rt_register_clipboard(engine, runtimeObject, &runtime->dispatcher());
// The handler is removed by the engine's pre-cleanup hook. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_CLIPBOARD_JSB_RT_CLIPBOARD_H
#define VANTRI_JS_BINDINGS_RT_CLIPBOARD_JSB_RT_CLIPBOARD_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_clipboard(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_CLIPBOARD_JSB_RT_CLIPBOARD_H
