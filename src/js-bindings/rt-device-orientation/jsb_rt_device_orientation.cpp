#include "js-bindings/rt-device-orientation/jsb_rt_device_orientation.h"

#include "android/ModuleRuntimeOrientationJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

using Orientation = ModuleRuntimeOrientationJNI;

const char* nameOf(int32_t orientation) {
  switch (orientation) {
    case 0:
      return "portrait";
    case 1:
      return "landscape";
    case 2:
      return "portraitReverse";
    case 3:
      return "landscapeReverse";
    default:
      rt_log(RT_LOG_ERROR, "rt_orientation", "invalid orientation");
      return "portrait";
  }
}

bool _jsb_runtime_get_device_orientation_sync(se::State& s) {
  int32_t orientation = 0;
  if (Orientation::getDeviceOrientation(jsb_device::gameSystemOf(s), &orientation)) {
    s.returnValue().setString(nameOf(orientation));
  }
  return true;
}
SE_BIND_FUNC(_jsb_runtime_get_device_orientation_sync)

bool _jsb_runtime_device_orientation_register(se::State& s) {
  Orientation::setReceiver(jsb_device::gameSystemOf(s), true);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_device_orientation_register)

bool _jsb_runtime_device_orientation_unregister(se::State& s) {
  Orientation::setReceiver(jsb_device::gameSystemOf(s), false);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_device_orientation_unregister)

}  // namespace

void jsb_rt_register_device_orientation(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_getDeviceOrientationSync", SE_FN(_jsb_runtime_get_device_orientation_sync));
  runtime->defineFunction("_deviceOrientationRegisterReceiver", SE_FN(_jsb_runtime_device_orientation_register));
  runtime->defineFunction("_deviceOrientationUnregisterReceiver", SE_FN(_jsb_runtime_device_orientation_unregister));
  jsb_device::installHandler(engine, runtime, dispatcher, message_id::kDeviceOrientation,
                             [](se::Object* rt, Message& msg) {
                               if (msg.arg1 != Orientation::EVENT_CHANGE)
                                 return device_module::unknownKind(message_id::kDeviceOrientation, msg.arg1);
                               jsb_device::callRuntime(rt, "_onDeviceOrientationChange",
                                                       {se::ScriptValue(nameOf(static_cast<int32_t>(msg.arg2)))});
                               return true;
                             });
}
