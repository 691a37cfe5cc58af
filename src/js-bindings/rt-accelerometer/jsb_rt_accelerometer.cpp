/*
 * Gives the script's runtime object three functions that drive the accelerometer, and calls its
 * callbacks when the host answers. Calls go down through ModuleRuntimeAccelerometerJNI with the
 * engine's game system; samples and start or stop results come back later as messages under
 * kAccelerometer. A binding's return value therefore says nothing about whether the sensor
 * started.
 */
#include "js-bindings/rt-accelerometer/jsb_rt_accelerometer.h"

#include <string>

#include "android/ModuleRuntimeAccelerometerJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

using Accelerometer = ModuleRuntimeAccelerometerJNI;

bool _jsb_runtime_accelerometer_start(se::State& s) {
  const auto& args = s.args();
  if (args.empty()) {
    SE_REPORT_ERROR("Failed to execute '%s': Least %d arguments required, but only %d present.", "startAccelerometer",
                    1, static_cast<int>(args.size()));
    return true;  // no "Failed to invoke" line
  }
  // Unlike the missing argument above, a first argument of the wrong type makes the binding return
  // false.
  SE_PRECONDITION2(args[0].isObject(), false, "Failed to execute '%s': Value is not of type '%s'.",
                   "startAccelerometer", "Object");
  se::Object* options = args[0].toObject();
  // These defaults stay for a missing option, a value that is no string or an unknown word. For
  // example, interval "ui" with type "acceleration" calls start with 60 and 1, while an empty
  // object gives 200 and 0.
  int32_t interval = 200;
  int32_t type = 0;
  se::ScriptValue v;
  if (options->getProperty("interval", &v) && v.isString()) {
    if (v.toString() == "game") interval = 20;
    if (v.toString() == "ui") interval = 60;
  }
  if (options->getProperty("type", &v) && v.isString() && v.toString() == "acceleration") type = 1;
  Accelerometer::start(jsb_device::gameSystemOf(s), interval, type);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_accelerometer_start)

bool _jsb_runtime_accelerometer_stop(se::State& s) {
  Accelerometer::stop(jsb_device::gameSystemOf(s));
  return true;
}
SE_BIND_FUNC(_jsb_runtime_accelerometer_stop)

bool _jsb_runtime_accelerometer_enable_change(se::State& s) {
  const auto& args = s.args();
  // A call without arguments counts as false, so it disables the change events.
  Accelerometer::enableChange(jsb_device::gameSystemOf(s), !args.empty() && jsb_device::flagOf(args[0]));
  return true;
}
SE_BIND_FUNC(_jsb_runtime_accelerometer_enable_change)

}  // namespace

void jsb_rt_register_accelerometer(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  // Checked before anything is defined, so the script never sees functions whose answers have no
  // handler.
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_startAccelerometer", SE_FN(_jsb_runtime_accelerometer_start));
  runtime->defineFunction("_stopAccelerometer", SE_FN(_jsb_runtime_accelerometer_stop));
  runtime->defineFunction("_enableAccelerometerChange", SE_FN(_jsb_runtime_accelerometer_enable_change));
  jsb_device::installHandler(engine, runtime, dispatcher, message_id::kAccelerometer, [](se::Object* rt, Message& msg) {
    switch (msg.arg1) {
      case Accelerometer::EVENT_CHANGE: {
        float xyz[3];
        if (!Accelerometer::readSample(msg.data, xyz)) return true;  // not a sample: nothing to hand on
        // Widening float to double is exact, so the script gets the sample's values unrounded.
        jsb_device::callRuntime(
            rt, "_onAccelerometerChange",
            {se::ScriptValue(static_cast<double>(xyz[0])), se::ScriptValue(static_cast<double>(xyz[1])),
             se::ScriptValue(static_cast<double>(xyz[2]))});
        return true;
      }
      case Accelerometer::EVENT_START:
        // Any non-zero arg2 reaches the script as true, zero as false.
        jsb_device::callRuntime(rt, "_onStartAccelerometer", {se::ScriptValue(msg.arg2 != 0)});
        return true;
      case Accelerometer::EVENT_STOP:
        jsb_device::callRuntime(rt, "_onStopAccelerometer", {se::ScriptValue(msg.arg2 != 0)});
        return true;
      default:
        return device_module::unknownKind(message_id::kAccelerometer, msg.arg1);
    }
  });
}
