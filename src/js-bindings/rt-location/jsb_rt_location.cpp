#include "js-bindings/rt-location/jsb_rt_location.h"

#include <cctype>
#include <string>

#include "android/ModuleLocationJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "runtime/clock/rt_clock.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

// True for the boolean true and for a text that reads "true" in any case.
bool altitudeOf(const se::ScriptValue& v) {
  if (v.isBoolean()) return v.toBoolean();
  if (!v.isString()) return false;
  std::string text = v.toString();
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text == "true";
}

bool _jsb_runtime_get_location(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "getLocation", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isObject(), false, "Failed to execute '%s': Value is not of type '%s'.", "getLocation",
                   "object");
  se::Object* options = args[0].toObject();
  ModuleLocationJNI::Request r;
  r.type = "getLocation";
  se::ScriptValue v;
  if (options->getProperty("altitude", &v)) r.altitude = altitudeOf(v);
  if (options->getProperty("isHighAccuracy", &v) && !v.isNullOrUndefined()) r.isHighAccuracy = jsb_device::flagOf(v);
  if (options->getProperty("highAccuracyExpireTime", &v) && !v.isNullOrUndefined()) {
    r.highAccuracyExpireTime = static_cast<int64_t>(rt_clock_monotonic_ns() / 1000000) + v.toInt32();
  }
  ModuleLocationJNI::getLocation(jsb_device::gameSystemOf(s), r);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_get_location)

}  // namespace

void jsb_rt_register_location(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_getLocation", SE_FN(_jsb_runtime_get_location));
  jsb_device::installHandler(engine, runtime, dispatcher, message_id::kLocation, [](se::Object* rt, Message& msg) {
    if (msg.arg1 != ModuleLocationJNI::EVENT_GET_LOCATION) {
      return device_module::unknownKind(message_id::kLocation, msg.arg1);
    }
    jsb_device::callRuntime(rt, "_onGetLocation", {se::ScriptValue(std::move(msg.str))});
    return true;
  });
}
