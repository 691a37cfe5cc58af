// The runtime object's own members and the global loadRuntime().
//   jsb_rt_register_runtime(engine, runtimeObject, &runtime->dispatcher());
//   // script: var rt = loadRuntime(); rt._getLaunchOptions(); rt._exitApplication('done');
//   //         rt._onShown = function (showOptions) { ... };   // on kVisibility, first arg 1
// Members: setPreferredFramesPerSecond, _getLaunchOptions, _getSystemInfo, _getSystemInfoSync,
// _exitApplication and env {USER_DATA_PATH, TEMP_DATA_PATH}. Listens to message_id::kVisibility
// (shown/hidden) and handles message_id::kSystemInfo; both are removed by a before-clean-up hook.
// The registration keeps a reference to the runtime object until that hook.
#ifndef VANTRI_JS_BINDINGS_RT_JS_VM_JSB_RT_RUNTIME_H
#define VANTRI_JS_BINDINGS_RT_JS_VM_JSB_RT_RUNTIME_H

#include <cstdint>

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_runtime(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher);

// The last frame rate a game asked for with setPreferredFramesPerSecond (1 or more), 0 before
// any; kept here until the graphic context takes it.
int32_t jsb_rt_runtime_preferred_fps();

#endif  // VANTRI_JS_BINDINGS_RT_JS_VM_JSB_RT_RUNTIME_H
