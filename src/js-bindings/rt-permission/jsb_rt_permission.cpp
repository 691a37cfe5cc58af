#include "js-bindings/rt-permission/jsb_rt_permission.h"

#include <string>

#include "android/ModuleQueryPermissionJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

bool _jsb_runtime_authorize(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "authorize", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isString(), false, "Failed to execute '%s': Value is not of type '%s'.", "authorize",
                   "string");
  GameSystem* gs = jsb_device::gameSystemOf(s);
  ModuleQueryPermissionJNI::authorize(gs, args[0].toString(), gs != nullptr ? gs->env().appId : std::string());
  return true;
}
SE_BIND_FUNC(_jsb_runtime_authorize)

}  // namespace

void jsb_rt_register_permission(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_authorizePermission", SE_FN(_jsb_runtime_authorize));
  jsb_device::installHandler(engine, runtime, dispatcher, message_id::kPermission, [](se::Object* rt, Message& msg) {
    if (msg.arg1 != ModuleQueryPermissionJNI::EVENT_AUTHORIZE) {
      return device_module::unknownKind(message_id::kPermission, msg.arg1);
    }
    jsb_device::callRuntime(rt, "_onAuthorize", {se::ScriptValue(std::move(msg.str))});
    return true;
  });
}
