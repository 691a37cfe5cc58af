// Battery information on the runtime object: _getBatteryInfo() returns the host's text
// (ModuleRuntimeBatteryJNI's static _GetBatteryInfo; the empty string for null), asked for
// synchronously. No messages.
//   jsb_rt_register_battery(engine, runtimeObject);
// Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_BATTERY_JSB_RT_BATTERY_H
#define VANTRI_JS_BINDINGS_RT_BATTERY_JSB_RT_BATTERY_H

namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_battery(se::ScriptEngine* engine, se::Object* runtime);

#endif  // VANTRI_JS_BINDINGS_RT_BATTERY_JSB_RT_BATTERY_H
