#include "js-bindings/rt-network/jsb_rt_network.h"

#include "android/ModuleRuntimeNetworkJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

using Network = ModuleRuntimeNetworkJNI;

bool _jsb_runtime_get_network_type(se::State& s) {
  Network::getNetworkType(jsb_device::gameSystemOf(s));
  return true;
}
SE_BIND_FUNC(_jsb_runtime_get_network_type)

bool _jsb_runtime_network_register(se::State& s) {
  Network::setStatusReceiver(jsb_device::gameSystemOf(s), true);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_network_register)

bool _jsb_runtime_network_unregister(se::State& s) {
  Network::setStatusReceiver(jsb_device::gameSystemOf(s), false);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_network_unregister)

}  // namespace

void jsb_rt_register_network(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_getNetworkType", SE_FN(_jsb_runtime_get_network_type));
  runtime->defineFunction("_networkStatusRegisterReceiver", SE_FN(_jsb_runtime_network_register));
  runtime->defineFunction("_networkStatusUnregisterReceiver", SE_FN(_jsb_runtime_network_unregister));
  jsb_device::installHandler(engine, runtime, dispatcher, message_id::kNetworkState, [](se::Object* rt, Message& msg) {
    switch (msg.arg1) {
      case Network::EVENT_TYPE:
        jsb_device::callRuntime(rt, "_onGetNetworkType", {se::ScriptValue(std::move(msg.str))});
        return true;
      case Network::EVENT_STATUS:
        jsb_device::callRuntime(rt, "_onNetworkStatusChange", {se::ScriptValue(std::move(msg.str))});
        return true;
      default:
        return device_module::unknownKind(message_id::kNetworkState, msg.arg1);
    }
  });
}
