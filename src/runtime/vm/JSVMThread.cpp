// The script thread's body, its message handler and its start step.
#include <pthread.h>
#include <v8.h>

#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/clock/rt_clock.h"
#include "runtime/message/JSVMLoopModel.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVMContext.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/utils/rt_log.h"

namespace {
thread_local JSVM::_RuntimeContext* t_context = nullptr;
}

bool JSVM::isInJSThread() const { return _context != nullptr && t_context == _context; }

JSVM::_RuntimeContext::_RuntimeContext(Runtime* rt) : runtime(rt) {
  uv_cond_init(&condition);
  uv_mutex_init(&contextMutex);
  uv_mutex_init(&engineMutex);
}

JSVM::_RuntimeContext::~_RuntimeContext() {
  // The thread has deleted its engine and handler; only the runtime is left.
  delete runtime;
  uv_cond_destroy(&condition);
  uv_mutex_destroy(&contextMutex);
  uv_mutex_destroy(&engineMutex);
}

void JSVM::_RuntimeContext::_createSE() {
  uv_mutex_lock(&engineMutex);
  engine = new se::ScriptEngine();
  uv_mutex_unlock(&engineMutex);
  engine->setOwner(runtime);
  MessageLooper* looper = MessageLooper::current();
  MessageLooper::LoopModel* model = looper != nullptr ? looper->loopModel() : nullptr;
  if (model != nullptr && model->valid()) engine->setThreadLoop(model->loop());
  engineState.store(1);
  engine->addRegistrar([](se::Object*) { return true; });
  Runtime* rt = runtime;
  se::ScriptEngine* eng = engine;
  engine->addPreCleanupHook([rt, eng] {
    v8::HandleScope scope(eng->getIsolate());
    rt->onBeforeCleanup(eng);
  });
  engine->addPostCleanupHook([this, rt, eng] {
    rt->onCleanup(eng);
    engineState.store(0);
  });
  runtime->onCreate(engine);
  engine->start(rt_clock_monotonic_ns());
  uv_mutex_lock(&contextMutex);
  created = true;
  uv_cond_broadcast(&condition);
  uv_mutex_unlock(&contextMutex);
}

void JSVM::_RuntimeContext::_deleteEngine() {
  if (engine == nullptr) return;
  uv_mutex_lock(&engineMutex);
  se::ScriptEngine* e = engine;
  delete e;  // its clean-up runs the hooks above
  engine = nullptr;
  uv_mutex_unlock(&engineMutex);
}

void JSVM::_RuntimeContext::_start() {
  if (engine == nullptr) _createSE();
  if (engine->getIsolate() == nullptr) return;  // the engine could not start
  v8::HandleScope scope(engine->getIsolate());
  starting.store(true);
  runtime->onStart(engine);
  // Not under the engine mutex: a script that never returns from onload must stay terminable
  // by stop() and by the JSVM's destructor (which would otherwise wait for the mutex forever).
  if (!engine->isExecutionTerminating()) runtime->onStarted(engine);
  starting.store(false);
  engineState.store(2);
}

void JSVM::_RuntimeContext::_run(void* self) {
  auto* ctx = static_cast<_RuntimeContext*>(self);
  t_context = ctx;
  // The name the thread shows in the system's tools, and in the JVM once it calls the host.
  pthread_setname_np(pthread_self(), ctx->runtime->isWorker() ? "rt-worker" : "rt-game");
  MessageLooper* looper = MessageLooper::prepare();
  looper->setLoopModel(JSVMLoopModel::create(looper, ctx->runtime->gameSystem()));
  auto* handler = new _RuntimeMessageHandler(looper, &ctx->runtime->dispatcher(), ctx);
  uv_mutex_lock(&ctx->contextMutex);
  ctx->handler = handler;
  ctx->runtime->_runningContext = ctx;
  uv_cond_broadcast(&ctx->condition);
  uv_mutex_unlock(&ctx->contextMutex);

  ctx->_createSE();
  if (MessageLooper::LoopModel* model = looper->loopModel()) {
    model->run();
  } else {
    MessageLooper::drain(looper);
  }
  ctx->_deleteEngine();

  uv_mutex_lock(&ctx->contextMutex);
  ctx->handler = nullptr;
  uv_mutex_unlock(&ctx->contextMutex);
  delete handler;
  MessageLooper::release();
  uv_mutex_lock(&ctx->contextMutex);
  ctx->runtime->_runningContext = nullptr;
  ctx->finished = true;
  uv_cond_broadcast(&ctx->condition);
  uv_mutex_unlock(&ctx->contextMutex);
  t_context = nullptr;
}

void JSVM::_RuntimeMessageHandler::handleMessage(Message& msg) {
  switch (msg.what) {
    case message_id::kRuntimeStop:
      if (MessageLooper::LoopModel* model = looper()->loopModel()) model->stopIdle();
      _context->_deleteEngine();
      return;
    case message_id::kRuntimeStart:
      _context->_start();
      return;
    default:
      break;
  }
  se::ScriptEngine* engine = _context->engine;
  if (engine == nullptr || engine->getIsolate() == nullptr) return;
  v8::HandleScope scope(engine->getIsolate());
  _dispatcher->dispatchOrReport(msg);
}
