// The device orientation on the runtime object, through the host's module
// (ModuleRuntimeOrientationJNI): _getDeviceOrientationSync() returns the orientation's name,
// _deviceOrientationRegisterReceiver() and _deviceOrientationUnregisterReceiver() switch the
// host's change notices, which (message_id::kDeviceOrientation, only while the game runs)
// reach the script as _onDeviceOrientationChange(name).
//   jsb_rt_register_device_orientation(engine, runtimeObject, &runtime->dispatcher());
// Names: 0 "portrait", 1 "landscape", 2 "portraitReverse", 3 "landscapeReverse"; any other
// value is "portrait" after the log line "invalid orientation". The handler is removed by the
// engine's pre-cleanup hook. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_DEVICE_ORIENTATION_JSB_RT_DEVICE_ORIENTATION_H
#define VANTRI_JS_BINDINGS_RT_DEVICE_ORIENTATION_JSB_RT_DEVICE_ORIENTATION_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_device_orientation(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_DEVICE_ORIENTATION_JSB_RT_DEVICE_ORIENTATION_H
