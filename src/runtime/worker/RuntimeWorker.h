// The runtime of a worker's script thread: mounts the workers directory, and on the start
// message registers require, the timers and the `Worker` class, makes the global `worker`
// (the worker's side of the channel), then runs "_jsb-worker.js" and the worker's script.
//   JSVM* vm = JSVM::create(new RuntimeWorker(gameSystem, gameHandler, scriptPath, workersDir));
//   vm->start();
// Made by the game runtime's createWorker; the worker's JSVM owns it. Everything but the
// constructor and destructor runs on the worker's thread. Owns the worker-side proxy, which
// the engine's pre-clean-up deletes.
#ifndef VANTRI_RUNTIME_WORKER_RUNTIME_WORKER_H
#define VANTRI_RUNTIME_WORKER_RUNTIME_WORKER_H

#include <cstdint>
#include <string>

#include "runtime/vm/JSVM.h"

class MessageHandler;
class WorkerProxy;

class RuntimeWorker : public JSVM::Runtime {
 public:
  RuntimeWorker(GameSystem* gameSystem, MessageHandler* parentHandler, std::string scriptPath,
                std::string workersDirectory);
  ~RuntimeWorker() override;

  void onCreate(se::ScriptEngine* engine) override;
  void onStart(se::ScriptEngine* engine) override;
  bool isWorker() const override { return true; }

  const std::string& scriptPath() const { return _scriptPath; }
  const std::string& workersDirectory() const { return _workersDirectory; }
  WorkerProxy* workerSideProxy() const { return _workerSideProxy; }
  // This worker's channel number, new for every worker of the process (from 1).
  uint64_t channel() const { return _channel; }

 private:
  MessageHandler* _parentHandler;  // the game thread's runtime handler; not owned
  std::string _scriptPath;
  std::string _workersDirectory;   // empty when it equals the script path
  WorkerProxy* _workerSideProxy = nullptr;  // owned
  uint64_t _channel;
};

#endif  // VANTRI_RUNTIME_WORKER_RUNTIME_WORKER_H
