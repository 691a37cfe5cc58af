// The view-size notice to the runtime object's _onWindowResize.
//   jsb_rt_register_window(engine, runtimeObject, &runtime->dispatcher());
//   // core script: rt._onWindowResize = function (size) { size.width; size.height; };
// Handles message_id::kViewSize with arg1 2 (arg2 width, low 32 bits of arg3 height, in the
// graphic context's units); other arg1 values are left to the id's listeners. A missing callback
// drops the notice silently. The handler is cleared by a before-clean-up hook; the runtime
// object is the runtime's (not retained here). Game's script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WINDOW_JSB_RT_WINDOW_H
#define VANTRI_JS_BINDINGS_RT_WINDOW_JSB_RT_WINDOW_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_window(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_WINDOW_JSB_RT_WINDOW_H
