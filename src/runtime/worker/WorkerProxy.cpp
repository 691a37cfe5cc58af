#include "runtime/worker/WorkerProxy.h"

#include <v8.h>

#include "runtime/message/Message.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

WorkerProxy::WorkerProxy(se::ScriptEngine* engine, MessageDispatcher* dispatcher, MessageHandler* peer, JSVM* workerVM,
                         uint64_t channel)
    : _peer(peer), _dispatcher(dispatcher), _workerVM(workerVM), _channel(channel), _engine(engine) {
  _dispatcher->setHandler(message_id::kWorker, [this](Message& msg) { return onMessage(msg); });
  se::ScriptClass* cls = engine != nullptr ? engine->findClass("Worker") : nullptr;
  if (cls == nullptr) return;
  v8::HandleScope scope(engine->getIsolate());
  _scriptObject = se::Object::newOfClass(engine, cls);
  if (_scriptObject == nullptr) return;
  _scriptObject->root();
  _scriptObject->setPrivateData(this);
  _handlerKey.Reset(engine->getIsolate(),
                    v8::String::NewFromUtf8Literal(engine->getIsolate(), "_handleMessage",
                                                   v8::NewStringType::kInternalized));
}

WorkerProxy::~WorkerProxy() {
  // The worker stops at once: what waits in its queue is dropped, a running script ends.
  if (_workerVM != nullptr) _workerVM->interrupt();
  _dispatcher->setHandler(message_id::kWorker, nullptr);
  _handler.setUndefined();
  _handlerKey.Reset();
  if (_scriptObject != nullptr) {
    _scriptObject->clearPrivateData();
    _scriptObject->unroot();
    _scriptObject->release();
    _scriptObject = nullptr;
  }
  // Ends the worker's thread and joins it (bounded: the script was terminated above).
  if (_workerVM == nullptr) return;
  delete _workerVM;
  _workerVM = nullptr;
  dropQueuedMessages();
}

void WorkerProxy::dropQueuedMessages() {
  // The worker has been joined, so nothing of it follows what waits here. Left in the queue,
  // those messages would reach a dispatcher with no worker handler (or the next worker's).
  MessageLooper* looper = MessageLooper::current();
  if (looper == nullptr) return;
  const uint64_t channel = _channel;
  const size_t dropped = looper->removeMessagesIf(
      [channel](const Message& m) { return m.what == message_id::kWorker && m.arg3 == channel; });
  if (dropped == 0) return;
  rt_log(RT_LOG_DEBUG, "rt_vm_worker", "message of an ended worker (%llu) dropped: %zu queued",
         static_cast<unsigned long long>(channel), dropped);
}

void WorkerProxy::post(std::string text) {
  if (_peer == nullptr) return;
  Message msg(message_id::kWorker, 0, 0, _channel);
  msg.str = std::move(text);
  _peer->post(std::move(msg));
}

bool WorkerProxy::onMessage(Message& msg) {
  if (msg.arg3 != _channel) {
    rt_log(RT_LOG_DEBUG, "rt_vm_worker", "message of an ended worker (%llu) dropped",
           static_cast<unsigned long long>(msg.arg3));
    return true;
  }
  se::Object* obj = _scriptObject;
  if (obj == nullptr || obj->isReleased()) return false;
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> ctx = _engine->getContext();
  v8::Local<v8::Object> self = obj->getV8Object();
  v8::Local<v8::String> key = _handlerKey.Get(isolate);
  v8::Local<v8::Value> value;
  // A missing property reads as undefined, which is not callable: no separate Has.
  if (!self->Get(ctx, key).ToLocal(&value)) return false;
  if (!value->IsObject() || !value.As<v8::Object>()->IsCallable()) return false;
  if (!_handler.isObject() || _handler.toObject()->isReleased() || _handler.toObject()->getV8Object() != value) {
    se::internal::v8ToValue(isolate, value, &_handler);
    if (!_handler.isObject()) return false;
  }
  if (_engine->isHeapExhausted()) return false;  // the game has ended with its heap
  if (msg.str.size() > static_cast<size_t>(v8::String::kMaxLength)) return false;
  v8::Local<v8::Value> text;
  if (!v8::String::NewFromUtf8(isolate, msg.str.data(), v8::NewStringType::kNormal, static_cast<int>(msg.str.size()))
           .ToLocal(&text)) {
    return false;
  }
  // The call may terminate the worker, which deletes this proxy (and with it _handler): the
  // wrappers are held here until the call has returned, and nothing of the proxy is used after.
  se::Object* fn = _handler.toObject();
  fn->retain();
  obj->retain();
  v8::Local<v8::Value> result;
  bool ok = value.As<v8::Object>()->CallAsFunction(ctx, self, 1, &text).ToLocal(&result);
  if (!ok) {
    // As a failed se::Object::call reports it; the exception itself, uncaught, is reported
    // by the engine.
    SE_LOGE("[ERROR] (%s, 637): Invoking function (%p) failed!\n", "Object.cpp", static_cast<void*>(fn));
    se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
    if (engine != nullptr) engine->discardPendingException();
  }
  // A worker being terminated ends in the middle of its handler: not an unhandled message.
  MessageLooper* looper = MessageLooper::current();
  if (!ok && looper != nullptr && looper->loopModel() != nullptr && looper->loopModel()->stopRequested()) ok = true;
  obj->release();
  fn->release();
  return ok;
}
