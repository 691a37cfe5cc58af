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
  v8::Isolate* isolate = engine->getIsolate();
  // Element 0 is the array's own from the start, so that the caller's stores never look along
  // its prototypes (where a script may have put a setter).
  v8::Local<v8::Value> unset = v8::Undefined(isolate);
  v8::Local<v8::Array> found = v8::Array::New(isolate, &unset, 1);
  v8::Local<v8::Function> caller;
  if (engine->newMethodCaller(v8::String::NewFromUtf8Literal(isolate, "_handleMessage", v8::NewStringType::kInternalized),
                              found)
          .ToLocal(&caller)) {
    _handlerCaller.Reset(isolate, caller);
    _handlerFound.Reset(isolate, found);
  }
}

WorkerProxy::~WorkerProxy() {
  // The worker stops at once: what waits in its queue is dropped, a running script ends.
  if (_workerVM != nullptr) _workerVM->interrupt();
  _dispatcher->setHandler(message_id::kWorker, nullptr);
  _handlerCaller.Reset();
  _handlerFound.Reset();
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

void WorkerProxy::post(v8::Isolate* isolate, v8::Local<v8::String> text) {
  if (_peer == nullptr) return;
  Message msg(message_id::kWorker, 0, 0, _channel);
  const int length = text->Length();
  if (text->IsOneByte()) {
    msg.arg1 = kLatin1Text;
    msg.str.resize(static_cast<size_t>(length));
    if (length > 0) {
      text->WriteOneByte(isolate, reinterpret_cast<uint8_t*>(&msg.str[0]), 0, length, v8::String::NO_NULL_TERMINATION);
    }
  } else {
    // UTF-8 has no form for a lone surrogate: the code units go as they are.
    msg.arg1 = kUtf16Text;
    msg.str.resize(static_cast<size_t>(length) * sizeof(uint16_t));
    if (length > 0) {
      text->Write(isolate, reinterpret_cast<uint16_t*>(&msg.str[0]), 0, length, v8::String::NO_NULL_TERMINATION);
    }
  }
  _peer->post(std::move(msg));
}

bool WorkerProxy::onMessage(Message& msg) {
  if (msg.arg3 != _channel) {
    rt_log(RT_LOG_DEBUG, "rt_vm_worker", "message of an ended worker (%llu) dropped",
           static_cast<unsigned long long>(msg.arg3));
    return true;
  }
  se::Object* obj = _scriptObject;
  if (obj == nullptr || obj->isReleased() || _handlerCaller.IsEmpty()) return false;
  if (_engine->isHeapExhausted()) return false;  // the game has ended with its heap
  // The handles go to the dispatching thread's scope (the runtime's handler and JSVM::deliver
  // open one around every dispatch).
  v8::Isolate* isolate = _engine->getIsolate();
  v8::Local<v8::Context> ctx = _engine->getContext();
  v8::Local<v8::Value> argv[2] = {obj->getV8Object(), v8::Local<v8::Value>()};
  v8::MaybeLocal<v8::String> text;
  if (msg.arg1 == kLatin1Text) {
    text = v8::String::NewFromOneByte(isolate, reinterpret_cast<const uint8_t*>(msg.str.data()),
                                      v8::NewStringType::kNormal, static_cast<int>(msg.str.size()));
  } else if (msg.arg1 == kUtf16Text) {
    // The text's own bytes, written as uint16_t units by post() (a string's buffer is aligned).
    text = v8::String::NewFromTwoByte(isolate, reinterpret_cast<const uint16_t*>(msg.str.data()),
                                      v8::NewStringType::kNormal, static_cast<int>(msg.str.size() / sizeof(uint16_t)));
  } else {
    text = se::internal::newString(isolate, msg.str);
  }
  if (!text.ToLocal(&argv[1])) return false;
  // The call may terminate the worker, which deletes this proxy: what the call needs is held
  // here until it has returned, and nothing of the proxy is used after.
  v8::Local<v8::Function> caller = _handlerCaller.Get(isolate);
  v8::Local<v8::Array> found = _handlerFound.Get(isolate);
  obj->retain();
  v8::Local<v8::Value> called;
  bool ok = caller->Call(ctx, v8::Undefined(isolate), 2, argv).ToLocal(&called);
  // Whether a handler was there to call: the caller says so, or, when the call threw, found[0]
  // (undefined when reading the property threw).
  v8::Local<v8::Value> fn;
  const bool handlerCalled = ok ? called->IsTrue() : found->Get(ctx, 0).ToLocal(&fn) && fn->IsFunction();
  if (!ok && handlerCalled) {
    // As a failed se::Object::call reports it; the exception itself, uncaught, is reported
    // by the engine.
    se::ScriptValue wrapper;
    se::internal::v8ToValue(isolate, fn, &wrapper);
    SE_LOGE("[ERROR] (%s, 637): Invoking function (%p) failed!\n", "Object.cpp",
            static_cast<void*>(wrapper.isObject() ? wrapper.toObject() : nullptr));
    se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
    if (engine != nullptr) engine->discardPendingException();
  }
  // A worker being terminated ends in the middle of its handler: not an unhandled message.
  MessageLooper* looper = MessageLooper::current();
  if (!ok && looper != nullptr && looper->loopModel() != nullptr && looper->loopModel()->stopRequested()) {
    ok = true;
  } else if (!handlerCalled) {
    ok = false;  // no function there, or reading it threw: the message is not handled
  }
  obj->release();
  return ok;
}
