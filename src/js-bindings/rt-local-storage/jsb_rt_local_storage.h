// The global `localStorage` and its class `LocalStorage`: every operation is one synchronous
// call into the host's local-storage module (ModuleLocalStorageJNI), which keeps the data.
//   jsb_rt_register_local_stroage(engine, global);
//   // script: localStorage.setItem('best', 42); localStorage.getItem('best') === '42';
//   //         localStorage.length, localStorage.key(0), localStorage.currentSize (KiB, rounded up)
// The object that `localStorage` reads is held (rooted, one reference) in the runtime's slot
// from the first read until the engine's pre-cleanup hook or an assignment; an assignment of a
// non-object is never held. `new LocalStorage()` throws "Illegal Constructor". Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_LOCAL_STORAGE_JSB_RT_LOCAL_STORAGE_H
#define VANTRI_JS_BINDINGS_RT_LOCAL_STORAGE_JSB_RT_LOCAL_STORAGE_H

namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_local_stroage(se::ScriptEngine* engine, se::Object* global);

#endif  // VANTRI_JS_BINDINGS_RT_LOCAL_STORAGE_JSB_RT_LOCAL_STORAGE_H
