// Location on the runtime object: _getLocation(options) asks the host's location module
// (ModuleLocationJNI) with the request "getLocation", the altitude flag, the high-accuracy
// flag and the high-accuracy deadline; the host's answer (message_id::kLocation, posted in
// every game state) reaches the script as _onGetLocation(text).
//   jsb_rt_register_location(engine, runtimeObject, &runtime->dispatcher());
//   // script: rt._getLocation({altitude: 'true', isHighAccuracy: true, highAccuracyExpireTime: 3000});
// `altitude` is true for the boolean true or a text equal to "true" in any case;
// `highAccuracyExpireTime` is milliseconds from now on the monotonic clock (0: none). The
// handler is removed by the engine's pre-cleanup hook. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_LOCATION_JSB_RT_LOCATION_H
#define VANTRI_JS_BINDINGS_RT_LOCATION_JSB_RT_LOCATION_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_location(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_LOCATION_JSB_RT_LOCATION_H
