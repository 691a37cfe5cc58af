// A script thread: its own looper, its own se::ScriptEngine and one JSVM::Runtime that decides
// what the thread does.
//   JSVM* vm = JSVM::create(new RuntimeGame(gameSystem));  // returns once the thread listens
//   vm->start();                                           // kRuntimeStart: the runtime's onStart
//   vm->post(Message(message_id::kVisibility, 1));         // to the runtime's dispatcher
//   vm->stop();                                            // kRuntimeStop, synchronous, 200 ms
//   vm->interrupt();                                       // optional: drop the queue, stop the script
//   delete vm;                                             // quits, waits, joins
// The JSVM owns its context, the context owns the runtime. The script thread creates and
// deletes its engine, handler and looper itself. start/stop/post/show/hide are called from the
// owning thread (the game system's main thread, or a parent runtime's thread).
#ifndef VANTRI_RUNTIME_VM_JSVM_H
#define VANTRI_RUNTIME_VM_JSVM_H

#include <uv.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/message/Message.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageHandler.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

namespace se {
class ScriptEngine;
class Object;
}  // namespace se
class AssetsBundle;
class AssetsBundleList;
class DownloadClient;
class GameSystem;
class WorkerProxy;
class Canvas;
class FileSystemManager;
class RuntimeFontSet;
class ImageDownloadHandler;
struct WebGLExtensionHolder;
struct _VConsoleContext;
struct _XMLHttpRequestContext;
struct _WebSocketContext;
class UploadClient;

class JSVM {
 public:
  class Runtime;
  struct _RuntimeContext;
  class _RuntimeMessageHandler;

  enum State : int32_t { STATE_UNKNOWN = 0, STATE_CREATED = 1, STATE_STARTED = 2 };

  // Takes the runtime (null gives null). Null when the thread cannot be created (the runtime is
  // deleted then).
  static JSVM* create(Runtime* runtime);
  ~JSVM();
  JSVM(const JSVM&) = delete;
  JSVM& operator=(const JSVM&) = delete;

  bool start();
  bool stop();
  void post(Message&& msg);
  void show(std::string&& text);
  void hide(std::string&& text);
  bool isInJSThread() const;
  // Ends the thread's work now, ahead of deleting the JSVM: its loop is quit without
  // delivering what waits in its queue, and a running script (an endless loop too) is
  // terminated, so that the destructor's join does not wait on the script. Owning thread.
  void interrupt();
  // Waits until the thread's first engine has run its creation step and its registrars (or the
  // thread has ended); false when `timeoutMs` passed first. Owning thread.
  bool waitUntilCreated(uint32_t timeoutMs);
  Runtime* getRuntime() const;
  int32_t state() const { return _state.load(std::memory_order_acquire); }

 private:
  JSVM() = default;
  void deliver(Message&& msg);
  _RuntimeContext* _context = nullptr;
  std::atomic<int32_t> _state{STATE_UNKNOWN};
};

// What one script thread does. Every operation but the constructor and destructor runs on the
// script thread. The bindings find it through the engine's owner pointer.
class JSVM::Runtime {
 public:
  explicit Runtime(GameSystem* gameSystem);
  virtual ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  virtual void onCreate(se::ScriptEngine* engine);
  virtual void onCleanup(se::ScriptEngine*) {}
  virtual void onStart(se::ScriptEngine*) {}
  virtual void onStarted(se::ScriptEngine*) {}
  virtual void onBeforeCleanup(se::ScriptEngine*) {}
  virtual JSVM* createWorker(int32_t /*kind*/, const se::ValueArray& /*args*/) { return nullptr; }
  // True for the game's own runtime: destroying its JSVM also drops the main-thread messages
  // still queued for the game system. A worker's runtime leaves them alone.
  virtual bool ownsGameSystemMessages() const { return false; }
  // True for a worker's runtime: its console lines and fatal errors are the game's, marked so.
  virtual bool isWorker() const { return false; }

  static Runtime* fromEngine(se::ScriptEngine* engine);
  MessageHandler* getMessageHandler() const;
  MessageDispatcher& dispatcher() { return _dispatcher; }
  GameSystem* gameSystem() const { return _gameSystem; }
  AssetsBundleList* bundleList() const { return _bundleList.get(); }
  std::vector<AssetsBundle*>& packageBundles() { return _packageBundles; }
  _RuntimeContext* context() const { return _context; }

  // Read by the bindings.
  GameSystem* bindingsGameSystem = nullptr;
  // Per-engine records of the binding modules, each made by its registration and cleared by
  // its clean-up hook.
  WorkerProxy* workerProxy = nullptr;
  void* timerRecord = nullptr;
  void* animationRecord = nullptr;
  void* webglCommandStream = nullptr;  // js-bindings/rt-web-gl-opt: the flush function's record
  _VConsoleContext* vConsole = nullptr;
  se::Object* localStorage = nullptr;  // the held `localStorage` object: one reference, rooted
  _XMLHttpRequestContext* xmlHttpRequest = nullptr;
  _WebSocketContext* webSocket = nullptr;
  // The download and upload clients (network/): made by the first transfer handed to the host,
  // deleted by their binding's post-cleanup hook.
  DownloadClient* downloadClient = nullptr;
  UploadClient* uploadClient = nullptr;
  void* runtimeFeatures = nullptr;
  se::Object* keptInstantiate = nullptr;
  Canvas* webglCanvas = nullptr;
  // The WebGL extension holder (js-bindings/rt-web-gl): owned, freed by its post-cleanup hook.
  WebGLExtensionHolder* webglExtensions = nullptr;
  RuntimeFontSet* fontSet = nullptr;
  ImageDownloadHandler* imageRegistry = nullptr;
  void* pendingSaves = nullptr;
  void* canvasExports = nullptr;  // js-bindings/rt-canvas: the order in which export results go out
  // The file-system binding: the manager its methods work on (owned by the game runtime) and
  // its single script object (null until getFileSystemManager, and again once finalised).
  FileSystemManager* fsm = nullptr;
  se::Object* fsmObject = nullptr;
  se::Object* screenCaptureCallback = nullptr;  // the game's capture function: one reference, rooted

 protected:
  MessageDispatcher _dispatcher;

 private:
  friend class JSVM;
  friend struct JSVM::_RuntimeContext;
  _RuntimeContext* _runningContext = nullptr;  // set by the script thread while it runs
  std::unique_ptr<AssetsBundleList> _bundleList;  // made again by each onCreate
  std::vector<AssetsBundle*> _packageBundles;  // not owned, newest first
  GameSystem* _gameSystem;
  _RuntimeContext* _context = nullptr;
};

#endif  // VANTRI_RUNTIME_VM_JSVM_H
