/*
 * Two script functions each pass a fixed length to the host's vibrator, and one handler turns its
 * completion message into a script callback. No state is kept between request and report: the
 * length echoed in arg3 alone picks the callback, and arg2 carries the outcome. The functions
 * themselves set no result for the script.
 */
#include "js-bindings/rt-vibrate/jsb_rt_vibrate.h"

#include "android/ModuleRuntimeVibrateJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

using Vibrate = ModuleRuntimeVibrateJNI;

bool _jsb_runtime_vibrate_short(se::State& s) {
  Vibrate::vibrate(jsb_device::gameSystemOf(s), Vibrate::kShortMs);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_vibrate_short)

bool _jsb_runtime_vibrate_long(se::State& s) {
  Vibrate::vibrate(jsb_device::gameSystemOf(s), Vibrate::kLongMs);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_vibrate_long)

}  // namespace

void jsb_rt_register_vibrate(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_vibrateShort", SE_FN(_jsb_runtime_vibrate_short));
  runtime->defineFunction("_vibrateLong", SE_FN(_jsb_runtime_vibrate_long));
  jsb_device::installHandler(engine, runtime, dispatcher, message_id::kVibrate, [](se::Object* rt, Message& msg) {
    if (msg.arg1 != Vibrate::EVENT_COMPLETE) return device_module::unknownKind(message_id::kVibrate, msg.arg1);
    // Read as a signed 64-bit number: 400 picks _onVibrateLong, 40 picks _onVibrateShort, and 100
    // would leave the name null.
    auto length = static_cast<int64_t>(msg.arg3);
    const char* callback = length == Vibrate::kLongMs    ? "_onVibrateLong"
                           : length == Vibrate::kShortMs ? "_onVibrateShort"
                                                         : nullptr;
    // Has to come before callRuntime, which needs a name to call.
    if (callback == nullptr) {
      rt_log(RT_LOG_WARN, "rt_jsb_vibrate", "invalid vibrate type %ld", static_cast<long>(length));
      return true;
    }
    jsb_device::callRuntime(rt, callback, {se::ScriptValue(msg.arg2 != 0)});
    return true;
  });
}
