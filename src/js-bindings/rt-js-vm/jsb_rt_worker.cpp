#include "js-bindings/rt-js-vm/jsb_rt_worker.h"

#include "runtime/vm/JSVM.h"
#include "runtime/worker/RuntimeWorker.h"
#include "runtime/worker/WorkerProxy.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

bool _jsb_worker_constructor(se::State& s) {
  s.engine()->throwError("Illegal Constructor");
  return true;
}
SE_BIND_CTOR(_jsb_worker_constructor)

// The proxy owns the script object, not the reverse: nothing to free.
bool _jsb_worker_finalize(se::State&) { return true; }
SE_BIND_FINALIZE_FUNC(_jsb_worker_finalize)

bool _jsb_worker_post_message(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'Worker.%s': Least %d arguments required, but only %d present.", "postMessage",
                   1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isString(), false, "Failed to execute 'Worker.%s': Value is not of type '%s'.",
                   "postMessage", "string like object");
  auto* proxy = s.nativeThisAs<WorkerProxy>();
  if (proxy != nullptr) proxy->post(args[0].toString());
  return true;
}

// The common case, a text, without converting the arguments first.
bool _jsb_worker_post_message_fast(const v8::FunctionCallbackInfo<v8::Value>& info, void* nativeThis) {
  if (info.Length() < 1 || !info[0]->IsString()) return false;
  auto* proxy = static_cast<WorkerProxy*>(nativeThis);
  if (proxy != nullptr) proxy->post(info.GetIsolate(), info[0].As<v8::String>());
  return true;
}
SE_BIND_FUNC_FAST(_jsb_worker_post_message, _jsb_worker_post_message_fast)

bool _jsb_worker_terminate(se::State& s) {
  auto* proxy = s.nativeThisAs<WorkerProxy>();
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (proxy == nullptr || rt == nullptr || rt->workerProxy != proxy) return true;
  rt->workerProxy = nullptr;
  delete proxy;  // ends and joins the worker's thread
  return true;
}
SE_BIND_FUNC(_jsb_worker_terminate)

bool _jsb_runtime_create_worker(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "createWorker", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isString(), false, "Failed to execute '%s': Value is not of type '%s'.", "createWorker",
                   "string");
  se::ScriptEngine* engine = s.engine();
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (rt == nullptr) return false;
  if (rt->workerProxy != nullptr) {
    s.returnValue().setObject(rt->workerProxy->scriptObject());
    return true;
  }
  JSVM* vm = rt->createWorker(1, args);
  if (vm == nullptr) return false;
  vm->start();
  auto* worker = static_cast<RuntimeWorker*>(vm->getRuntime());  // createWorker makes only these
  MessageHandler* peer = worker != nullptr ? worker->getMessageHandler() : nullptr;
  rt->workerProxy = new WorkerProxy(engine, &rt->dispatcher(), peer, vm, worker != nullptr ? worker->channel() : 0);
  s.returnValue().setObject(rt->workerProxy->scriptObject());
  return true;
}
SE_BIND_FUNC(_jsb_runtime_create_worker)

}  // namespace

void jsb_rt_register_worker(se::ScriptEngine* engine, se::Object* runtimeObject) {
  if (engine == nullptr) return;
  se::ScriptClass* cls =
      se::ScriptClass::create(engine, "Worker", engine->globalObject(), nullptr, SE_FN(_jsb_worker_constructor));
  if (cls == nullptr) return;
  cls->defineFunction("_postMessage", SE_FN(_jsb_worker_post_message));
  if (runtimeObject != nullptr) cls->defineFunction("_terminate", SE_FN(_jsb_worker_terminate));
  cls->setFinalizer(SE_FN(_jsb_worker_finalize));
  cls->install();
  engine->registerClass("Worker", cls);
  if (runtimeObject == nullptr) return;

  runtimeObject->defineFunction("createWorker", SE_FN(_jsb_runtime_create_worker));
  engine->addPreCleanupHook([engine] {
    JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
    if (rt == nullptr || rt->workerProxy == nullptr) return;
    WorkerProxy* proxy = rt->workerProxy;
    rt->workerProxy = nullptr;
    delete proxy;
  });
}
