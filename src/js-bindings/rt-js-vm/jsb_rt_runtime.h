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

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_runtime(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_JS_VM_JSB_RT_RUNTIME_H
