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
    : _peer(peer), _dispatcher(dispatcher), _workerVM(workerVM), _channel(channel) {
  _dispatcher->setHandler(message_id::kWorker, [this](Message& msg) { return onMessage(msg); });
  se::ScriptClass* cls = engine != nullptr ? engine->findClass("Worker") : nullptr;
  if (cls == nullptr) return;
  v8::HandleScope scope(engine->getIsolate());
  _scriptObject = se::Object::newOfClass(engine, cls);
  if (_scriptObject == nullptr) return;
  _scriptObject->root();
  _scriptObject->setPrivateData(this);
}

WorkerProxy::~WorkerProxy() {
  // The worker stops at once: what waits in its queue is dropped, a running script ends.
  if (_workerVM != nullptr) _workerVM->interrupt();
  _dispatcher->setHandler(message_id::kWorker, nullptr);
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
  if (obj == nullptr) return false;
  se::ScriptValue fn;
  if (!obj->getProperty("_handleMessage", &fn) || fn.isUndefined()) return false;
  if (!fn.isObject() || !fn.toObject()->isCallable()) return false;
  // The call may terminate the worker, which deletes this proxy: nothing of it is used after.
  obj->retain();
  se::ValueArray args;
  args.emplace_back(msg.str);
  bool ok = fn.toObject()->call(args, obj);
  // A worker being terminated ends in the middle of its handler: not an unhandled message.
  MessageLooper* looper = MessageLooper::current();
  if (!ok && looper != nullptr && looper->loopModel() != nullptr && looper->loopModel()->stopRequested()) ok = true;
  obj->release();
  return ok;
}
