/*
 * Puts one native getter on the runtime object; each call asks through JNI before it returns, and
 * nothing is kept here between calls.
 */
#include "js-bindings/rt-battery/jsb_rt_battery.h"

#include <string>

#include "android/ModuleRuntimeBatteryJNI.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

bool _jsb_runtime_get_battery_info(se::State& s) {
  std::string text;
  // A failed query leaves the return value unset, and the call still reports success.
  if (ModuleRuntimeBatteryJNI::getBatteryInfo(&text)) s.returnValue().setString(std::move(text));
  return true;
}
SE_BIND_FUNC(_jsb_runtime_get_battery_info)

}  // namespace

void jsb_rt_register_battery(se::ScriptEngine* engine, se::Object* runtime) {
  if (engine == nullptr || runtime == nullptr) return;
  runtime->defineFunction("_getBatteryInfo", SE_FN(_jsb_runtime_get_battery_info));
}
