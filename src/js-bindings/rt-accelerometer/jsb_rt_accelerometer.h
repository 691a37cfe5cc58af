// The accelerometer on the runtime object, through the host's module
// (ModuleRuntimeAccelerometerJNI): _startAccelerometer({interval, type}),
// _stopAccelerometer() and _enableAccelerometerChange(flag); the host's answers
// (message_id::kAccelerometer, only while the game runs) reach the script as
// _onAccelerometerChange(x, y, z), _onStartAccelerometer(ok) and _onStopAccelerometer(ok).
//   jsb_rt_register_accelerometer(engine, runtimeObject, &runtime->dispatcher());
//   // script: rt._startAccelerometer({interval: 'game', type: 'acceleration'});   // 20 ms, flag 1
// `interval` "game" is 20 ms, "ui" 60 ms, anything else 200 ms; `type` "acceleration" is the
// flag 1, anything else 0. The handler is removed by the engine's pre-cleanup hook. Game
// thread only.
#ifndef VANTRI_JS_BINDINGS_RT_ACCELEROMETER_JSB_RT_ACCELEROMETER_H
#define VANTRI_JS_BINDINGS_RT_ACCELEROMETER_JSB_RT_ACCELEROMETER_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_accelerometer(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_ACCELEROMETER_JSB_RT_ACCELEROMETER_H
