// The record one script thread shares with its owner (the JSVM) and its message handler.
// Internal to runtime/vm.
#ifndef VANTRI_RUNTIME_VM_JSVM_CONTEXT_H
#define VANTRI_RUNTIME_VM_JSVM_CONTEXT_H

#include <uv.h>

#include <atomic>

#include "runtime/vm/JSVM.h"

struct JSVM::_RuntimeContext {
  explicit _RuntimeContext(Runtime* rt);
  ~_RuntimeContext();
  _RuntimeContext(const _RuntimeContext&) = delete;
  _RuntimeContext& operator=(const _RuntimeContext&) = delete;

  static void _run(void* self);  // the thread body
  void _createSE();
  void _start();
  void _deleteEngine();

  std::atomic<int32_t> engineState{0};  // 0 no engine, 1 created, 2 started
  Runtime* runtime;                     // owned
  uv_cond_t condition;
  uv_mutex_t contextMutex;
  uv_mutex_t engineMutex;
  uv_thread_t thread{};
  bool threadStarted = false;
  _RuntimeMessageHandler* handler = nullptr;  // written under contextMutex
  se::ScriptEngine* engine = nullptr;         // written under engineMutex
  std::atomic<bool> starting{false};
  bool finished = false;                      // under contextMutex: the thread body has ended
  bool created = false;                       // under contextMutex: the first engine has started
};

class JSVM::_RuntimeMessageHandler : public MessageHandler {
 public:
  _RuntimeMessageHandler(MessageLooper* looper, MessageDispatcher* dispatcher, _RuntimeContext* context)
      : MessageHandler(looper), _dispatcher(dispatcher), _context(context) {}
  void handleMessage(Message& msg) override;

 private:
  MessageDispatcher* _dispatcher;
  _RuntimeContext* _context;
};

#endif  // VANTRI_RUNTIME_VM_JSVM_CONTEXT_H
