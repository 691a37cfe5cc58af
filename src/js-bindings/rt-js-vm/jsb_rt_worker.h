// The worker bindings: the class `Worker` on the global object (scripts cannot construct it)
// with `_postMessage(text)` and, on the game thread, `_terminate()`; and, on the game's runtime
// object, `createWorker(path)`, which starts the one worker and returns its Worker object.
//   jsb_rt_register_worker(engine, runtimeObject);   // game thread, position 44
//   jsb_rt_register_worker(engine, nullptr);         // worker thread: the class only
//   var w = rt.createWorker('workers/w.js');         // the same object while it runs
//   w._handleMessage = function (text) { ... };  w._postMessage('hi');  w._terminate();
// Script thread only. The game-side proxy is kept in the runtime (JSVM::Runtime::workerProxy)
// and deleted by `_terminate` or the engine's pre-clean-up, which ends the worker's thread.
#ifndef VANTRI_JS_BINDINGS_RT_JS_VM_JSB_RT_WORKER_H
#define VANTRI_JS_BINDINGS_RT_JS_VM_JSB_RT_WORKER_H

namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_worker(se::ScriptEngine* engine, se::Object* runtimeObject);

#endif  // VANTRI_JS_BINDINGS_RT_JS_VM_JSB_RT_WORKER_H
