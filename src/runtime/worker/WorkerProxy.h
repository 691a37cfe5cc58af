// One side of a worker's message channel: binds a `Worker` script object to message_id::kWorker
// of its own thread's dispatcher and posts that object's messages to the other thread's handler.
//   // game thread: owns the worker's JSVM; `_postMessage` goes to the worker's runtime handler
//   auto* p = new WorkerProxy(engine, &rt->dispatcher(), vm->getRuntime()->getMessageHandler(), vm,
//                             workerRuntime->channel());
//   p->scriptObject();                  // the Worker object (rooted) given to the game
//   p->post("text");                    // message_id::kWorker to the peer
//   delete p;                           // clears its handler, releases the object, ends the VM
// A received kWorker message calls the object's `_handleMessage(text)`, in the handle scope its
// dispatcher's caller opened (the runtime's handler and JSVM::deliver do). Both sides of one worker
// share its channel number (arg3 of every message): deleting the game-side proxy joins the
// worker, then drops that channel's messages still queued on the game thread; the next worker's
// proxy drops any other channel's. Lives on its engine's thread and is deleted there. Owns the
// worker VM when given one; the peer handler is not owned.
#ifndef VANTRI_RUNTIME_WORKER_WORKER_PROXY_H
#define VANTRI_RUNTIME_WORKER_WORKER_PROXY_H

#include <v8.h>

#include <cstdint>
#include <string>


class JSVM;
class MessageDispatcher;
class MessageHandler;
struct Message;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

class WorkerProxy {
 public:
  WorkerProxy(se::ScriptEngine* engine, MessageDispatcher* dispatcher, MessageHandler* peer, JSVM* workerVM,
              uint64_t channel);
  ~WorkerProxy();
  WorkerProxy(const WorkerProxy&) = delete;
  WorkerProxy& operator=(const WorkerProxy&) = delete;

  // Posts `text` (UTF-8) as a kWorker message to the peer handler. Never blocks.
  void post(std::string text);
  // The same for a script string, which arrives as it was posted: a one-byte string goes as its
  // Latin-1 bytes (arg1 kLatin1Text), any other as its UTF-16 code units (arg1 kUtf16Text), lone
  // surrogates included; each is taken out with one copy and made a string again without
  // decoding.
  void post(v8::Isolate* isolate, v8::Local<v8::String> text);
  se::Object* scriptObject() const { return _scriptObject; }
  JSVM* workerVM() const { return _workerVM; }

 private:
  // arg1 of a kWorker message whose text is not UTF-8: Latin-1 bytes, or UTF-16 code units in
  // the machine's byte order.
  static constexpr uint16_t kLatin1Text = 1;
  static constexpr uint16_t kUtf16Text = 2;

  bool onMessage(Message& msg);
  // Game side, once the worker has ended: drops its messages still queued on this thread.
  void dropQueuedMessages();

  MessageHandler* _peer;                // not owned
  MessageDispatcher* _dispatcher;       // of this proxy's thread
  JSVM* _workerVM;                      // owned; null on the worker side
  uint64_t _channel;                    // the worker's number, the same on both sides
  se::Object* _scriptObject = nullptr;  // rooted; its private data is this proxy
  se::ScriptEngine* _engine;            // not owned; the script object's engine
  // Calls the object's `_handleMessage(text)`, reading the property anew for every message (the
  // script may replace it at any time) through the engine's inline caches; _handlerFound[0] is
  // the function it read last (for the failure report).
  v8::Global<v8::Function> _handlerCaller;
  v8::Global<v8::Array> _handlerFound;
};

#endif  // VANTRI_RUNTIME_WORKER_WORKER_PROXY_H
