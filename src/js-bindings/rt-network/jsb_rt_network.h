// The network state on the runtime object, through the host's module (ModuleRuntimeNetworkJNI):
// _getNetworkType(), _networkStatusRegisterReceiver() and _networkStatusUnregisterReceiver();
// the host's answers (message_id::kNetworkState, only while the game runs) reach the script as
// _onGetNetworkType(text) and _onNetworkStatusChange(text).
//   jsb_rt_register_network(engine, runtimeObject, &runtime->dispatcher());
// The handler is removed by the engine's pre-cleanup hook. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_NETWORK_JSB_RT_NETWORK_H
#define VANTRI_JS_BINDINGS_RT_NETWORK_JSB_RT_NETWORK_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_network(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_NETWORK_JSB_RT_NETWORK_H
