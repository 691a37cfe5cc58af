// Touch messages to the runtime object's touch callbacks.
//   jsb_rt_register_input(engine, runtimeObject, &runtime->dispatcher());
//   // core script: rt._onTouchStart = function (touches) { touches[0].clientX; ... };
// Handles message_id::kTouch: arg1 0 start, 1 end, 2 move, 3 cancel calls _onTouchStart,
// _onTouchEnd, _onTouchMove or _onTouchCancel with an array of touch objects (identifier,
// clientX/Y, screenX/Y, pageX/Y, changed, pressure), one per record; only records the bytes
// hold are read, however many arg2 claims. A missing callback drops the event silently. The
// handler is cleared by a before-clean-up hook. Game's script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_INPUT_JSB_RT_INPUT_H
#define VANTRI_JS_BINDINGS_RT_INPUT_JSB_RT_INPUT_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_input(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_INPUT_JSB_RT_INPUT_H
