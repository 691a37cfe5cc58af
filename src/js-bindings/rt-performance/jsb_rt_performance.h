// The global `performance` with its clock, and the runtime object's triggerGC:
//   performance.now()   milliseconds since the engine started, on the monotonic clock, with
//                       sub-millisecond digits
//   rt.triggerGC()      one garbage collection of this engine
//   jsb_rt_register_performance(engine, global, runtimeObject);
// Neither function checks its arguments. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_PERFORMANCE_JSB_RT_PERFORMANCE_H
#define VANTRI_JS_BINDINGS_RT_PERFORMANCE_JSB_RT_PERFORMANCE_H

namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_performance(se::ScriptEngine* engine, se::Object* global, se::Object* runtime);

#endif  // VANTRI_JS_BINDINGS_RT_PERFORMANCE_JSB_RT_PERFORMANCE_H
