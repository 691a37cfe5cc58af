// se::ScriptEngine: the JavaScript engine of one script thread (one V8 isolate, one context).
//   auto* engine = new se::ScriptEngine();             // on the script thread; registers it
//   engine->addRegistrar([](se::Object* global) { return jsb_rt_register_foo(global); });
//   engine->addPreCleanupHook([] { /* release rooted objects */ });
//   engine->start();                                   // init + registrars (once)
//   { v8::HandleScope hs(v8::Isolate::GetCurrent());
//     se::ScriptValue r; engine->evalString("1+1", -1, &r, "main.js"); }
//   delete engine;                                     // on the same thread
// Any code on the thread finds it with se::ScriptEngine::forCurrentThread(); binding callbacks
// find it through their isolate. Everything but terminateExecution runs on the engine's thread.
// Owns its classes, the references held by the native-object map, the global object and the
// WebAssembly object; the runtime owns the engine.
#ifndef VANTRI_SE_SCRIPTENGINE_H
#define VANTRI_SE_SCRIPTENGINE_H

#include <pthread.h>
#include <uv.h>
#include <v8.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

namespace v8 {
class Platform;
}

namespace vantri {
namespace debugger {
class Environment;
class PerIsolateData;
}  // namespace debugger
}  // namespace vantri

namespace se {

class ScriptClass;

class ScriptEngine {
 public:
  struct FileAccessCallbacks {
    std::function<void(const std::string& path,
                       const std::function<void(const unsigned char* data, unsigned long length)>& sink)>
        readBytes;
    std::function<std::string(const std::string& path)> readText;
    std::function<bool(const std::string& path)> exists;
    std::function<std::string(const std::string& path)> fullPath;
  };
  using Registrar = std::function<bool(Object* global)>;
  using Hook = std::function<void()>;
  using ScriptErrorCallback = std::function<void(const char* location, const char* message, const char* stack)>;
  using FatalErrorCallback = std::function<void(const char* message)>;
  // The engine's console path: each console.log, debug, info, warn and error call of this
  // engine's scripts (callConsole's too) hands its method name and message here, then the
  // context's own console method runs.
  using ConsoleCallback = std::function<void(const char* method, const std::string& message)>;
  static constexpr int kConsoleMethodCount = 5;
  static const char* const kConsoleMethods[kConsoleMethodCount];  // log, debug, info, warn, error
  using NativeObjectMapType = std::unordered_map<void*, Object*>;

  ScriptEngine();
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  static ScriptEngine* forCurrentThread();
  // Creates the process-wide V8 platform and initialises V8 once (the first constructor calls it).
  // Flags from the environment variable VANTRI_V8_FLAGS (for example "--max-old-space-size=64")
  // follow the system's own.
  static void ensurePlatform();
  static v8::Platform* platform();

  bool init();
  bool start(uint64_t startTimeNs = 0);
  void cleanup();
  bool isInitialized() const { return _initialized; }

  void addRegistrar(Registrar fn) { _registrars.push_back(std::move(fn)); }
  void addPreInitHook(Hook h) { _preInitHooks.push_back(std::move(h)); }
  void addPostInitHook(Hook h) { _postInitHooks.push_back(std::move(h)); }
  void addPreCleanupHook(Hook h) { _preCleanupHooks.push_back(std::move(h)); }
  void addPostCleanupHook(Hook h) { _postCleanupHooks.push_back(std::move(h)); }

  Object* globalObject() const { return _globalObj; }
  void registerClass(const std::string& name, ScriptClass* cls);
  ScriptClass* findClass(const std::string& name) const;
  // The object bound to that native pointer, retained for the caller; null when absent.
  Object* lookupNativeObject(void* nativePointer);
  // Enters (native -> object) into the map (se::Object::setPrivateData). An entry for another
  // live object is kept; one whose object was already collected is replaced.
  void bindNativeObject(void* nativePointer, Object* obj);
  // For a native object owned elsewhere that dies before its script object: unbinds it from its
  // script object and drops the map entry (and the map's reference), so the address can be
  // reused safely. No finaliser runs. No effect for an unknown pointer.
  void detachNativeObject(void* nativePointer);

  bool evalString(const char* script, long length = -1, ScriptValue* result = nullptr,
                  const char* fileName = nullptr);
  bool runScript(const std::string& path, ScriptValue* result = nullptr);
  void setFileAccessCallbacks(const FileAccessCallbacks& cb) { _fileAccess = cb; }
  FileAccessCallbacks& getFileAccessCallbacks() { return _fileAccess; }
  void setScriptErrorCallback(ScriptErrorCallback cb) { _scriptErrorCb = std::move(cb); }
  void setFatalErrorCallback(FatalErrorCallback cb) { _fatalErrorCb = std::move(cb); }
  void setConsoleCallback(ConsoleCallback cb) { _consoleCb = std::move(cb); }

  void collectGarbage();
  void callConsole(const char* method, const char* message);
  // console.warn of a printf-style text formatted into a 1,024-byte buffer (the bindings'
  // argument reports).
  void callConsoleWarn(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void throwError(const std::string& message);
  std::string currentStackTrace();
  void terminateExecution();  // any thread
  bool isExecutionTerminating() const;
  void pumpTasks();
  // The DevTools debugger of this engine's context: listens on the port (loopback only); with
  // waitForConnect it returns when a front-end asks to run or wakeDebugger is called (the
  // front-end's messages are answered meanwhile).
  void startDebugger(const std::string& host, int port, bool waitForConnect);
  // Before start(): a debugger will be started, so the context is shown to it as soon as it
  // exists. Every script the engine compiles (the registrars' own included) is then known to a
  // front-end: listed with its url when it enables the debugger, readable, and known as the
  // script of paused frames. Without it, scripts that ran before startDebugger stay unknown.
  void setDebuggerExpected(bool expected) { _debuggerExpected = expected; }
  // Any thread: a start that waits for a front-end goes on (also when it has not begun yet).
  void wakeDebugger();
  // The loop the engine's thread runs; the debugger wakes the thread and runs the inspector's
  // timers there (without one, they sit on the engine's own debugger loop). Not owned.
  void setThreadLoop(uv_loop_t* loop) { _threadLoop = loop; }
  uv_loop_t* threadLoop() const { return _threadLoop; }
  void setInGarbageCollection(bool on) { _inGC = on; }
  bool inGarbageCollection() const { return _inGC; }
  void discardPendingException() {}

  // "file:line:column: message" of the last uncaught error reported (a rejection included);
  // empty until one is. Callers clear it before a step whose failure they explain with it.
  const std::string& lastErrorReport() const { return _lastErrorReport; }
  void clearLastErrorReport() { _lastErrorReport.clear(); }
  // Whether the last evalString (or runScript) compiled its text: false when the text did not
  // compile (or was not run at all), true when it compiled, whether it then ran or threw.
  bool lastScriptCompiled() const { return _lastScriptCompiled; }

  // Error reporting (V8 handlers).
  static void onMessage(v8::Local<v8::Message> message, v8::Local<v8::Value> data);
  // Promise rejections without a handler are kept until the outermost script call (or a task
  // pump) ends, then reported as uncaught errors unless a handler was added meanwhile.
  static void onPromiseReject(v8::PromiseRejectMessage message);
  static void onCallCompleted(v8::Isolate* isolate);
  static void onFatalError(const char* location, const char* message);
  static void onOutOfMemory(const char* location, bool isHeapOutOfMemory);
  // Near the script heap's limit: a fatal error of this engine's game instead of a crash. The
  // running script is terminated, the heap gets room to finish the collection, the error goes
  // to the log and the fatal-error callback (as onOutOfMemory's), and from then on the engine
  // runs no more script (evalString, Object::call and the task pump refuse) until it is
  // cleaned up.
  static size_t onNearHeapLimit(void* engine, size_t currentLimit, size_t initialLimit);
  bool isHeapExhausted() const { return _heapExhausted; }
  static std::string formatStackTrace(v8::Isolate* isolate, v8::Local<v8::StackTrace> trace);
  static void finalizePrivateDataHolder(ScriptEngine* engine, void* holderRecord);

  // Native-call counter: every binding callback adds 1; the animation handler reads and resets it.
  uint32_t getNativeCallCount() const { return _nativeCallCount; }
  void resetNativeCallCount() { _nativeCallCount = 0; }
  // A function caller(self, arg) that calls self's method `name` as self[name](arg) would,
  // reading the property once through the engine's inline caches (for native code calling the
  // same method again and again): true when it called it, false when the property held no
  // function (nothing called); a throw of the read or the method propagates. found[0] is the
  // function last read (undefined when the read threw or gave no function). Its own frames stay
  // out of stack traces and the debugger. Empty when the engine has no context.
  v8::MaybeLocal<v8::Function> newMethodCaller(v8::Local<v8::String> name, v8::Local<v8::Array> found);
  void countNativeCall() { ++_nativeCallCount; }
  void setOwner(void* owner) { _owner = owner; }
  void* getOwner() const { return _owner; }
  uint64_t getStartTime() const { return _startTime; }

  v8::Isolate* getIsolate() const { return _isolate; }
  v8::Local<v8::Context> getContext() const;
  NativeObjectMapType& nativeObjectMap() { return _nativeObjects; }
  size_t objectCount() const { return _listedCount; }
  ScriptClass* privateDataClass() const { return _privateDataClass; }

  // Class table: every class made for this engine, by id (see ScriptClass::tag).
  uint32_t addClass(ScriptClass* cls);
  ScriptClass* classForTag(const void* tag) const {
    uintptr_t bits = reinterpret_cast<uintptr_t>(tag);
    uintptr_t index = (bits >> 2) - 1;
    return (bits & 3) == 0 && bits != 0 && index < _classTable.size() ? _classTable[index] : nullptr;
  }

  // Argument vectors of binding calls, reused per call depth so that calls do not allocate.
  ValueArray* acquireArgs() {
    if (_argDepth == _argStack.size()) growArgs();
    return _argStack[_argDepth++].get();
  }
  void releaseArgs(ValueArray* args) {
    args->clear();
    --_argDepth;
  }

 private:
  friend class Object;
  void growArgs();
  void releaseAllObjects();
  void finalizeBound(Object* obj, void* nativePointer);
  void finalizeHolder(Object* holderObject, PrivateDataHolder* record);
  void addObject(Object* o);
  void removeObject(Object* o);
  // Takes every wrapper off the list (as not listed), calling `each` on it first.
  template <typename Fn>
  void unlistAllObjects(Fn each);
  void onObjectCollected(Object* collected, void* nativePointer);
  friend class PersistentHandle;
  void addPendingCollection(Object* o) { _pendingCollections.insert(o); }
  bool takePendingCollection(Object* o) { return _pendingCollections.erase(o) > 0; }
  // Logs and hands on one uncaught error; `prefix` replaces the message's leading "Uncaught".
  void handleScriptMessage(v8::Local<v8::Message> message, const char* prefix = nullptr);
  void reportRejections();
  // Installs or removes onCallCompleted (installed while rejections are pending).
  void watchCallCompletion(bool on);
  void installConsole(v8::Local<v8::Context> ctx);
  void uninstallConsole();
  static void registerMethodCallerExtension();
  static const char* methodCallerExtensionName();
  void installMethodCaller(v8::Local<v8::Context> ctx);
  void uninstallMethodCaller();
  static void onConsoleCall(const v8::FunctionCallbackInfo<v8::Value>& info);
  struct PendingRejection {
    v8::Global<v8::Promise> promise;
    v8::Global<v8::Value> value;
  };
  // The per-isolate data and the environment, its context announced; none without a loop.
  void createDebuggerEnvironment();
  void stopDebugger();
  void releaseDebuggerWaits();  // any thread

  uint32_t _nativeCallCount = 0;
  void* _owner = nullptr;
  NativeObjectMapType _nativeObjects;
  Object* _listedHead = nullptr;  // every wrapper of this engine (Object::_nextListed)
  size_t _listedCount = 0;
  std::unordered_set<Object*> _pendingCollections;  // collected, finaliser not yet run (retained)
  std::vector<void*> _finalizing;  // natives whose finaliser runs now (their detach is a no-op)
  std::unordered_map<std::string, ScriptClass*> _classes;
  std::vector<ScriptClass*> _classTable;
  std::vector<Registrar> _registrars;
  std::vector<Hook> _preInitHooks, _postInitHooks, _preCleanupHooks, _postCleanupHooks;
  v8::Global<v8::Context> _context;
  v8::Isolate::CreateParams _createParams;
  v8::Isolate* _isolate = nullptr;
  std::mutex _terminateMutex;  // guards _liveIsolate against disposal during terminateExecution
  v8::Isolate* _liveIsolate = nullptr;
  // Shared with every backing store made over it, so that a store a background job still
  // holds can be freed after the isolate is gone.
  std::shared_ptr<v8::ArrayBuffer::Allocator> _allocator;
  ScriptValue _gcValue;
  Object* _gcFunc = nullptr;
  Object* _webAssembly = nullptr;
  FileAccessCallbacks _fileAccess;
  ScriptErrorCallback _scriptErrorCb;
  FatalErrorCallback _fatalErrorCb;
  ConsoleCallback _consoleCb;
  v8::Global<v8::Function> _consoleBuiltins[kConsoleMethodCount];  // the context's own methods
  v8::Global<v8::Function> _methodCallerFactory;  // makes newMethodCaller's functions
  vantri::debugger::Environment* _debuggerEnv = nullptr;            // owned; embeds the agent
  vantri::debugger::PerIsolateData* _debuggerIsolateData = nullptr;  // owned
  uv_loop_t _debuggerLoop{};
  bool _debuggerLoopOpen = false;
  uv_loop_t* _threadLoop = nullptr;
  std::mutex _debuggerMutex;    // guards _debuggerEnv's pointer (for other threads) and _debuggerWoken
  bool _debuggerWoken = false;  // wakeDebugger was called: never wait again
  bool _debuggerExpected = false;  // the environment is made at init (setDebuggerExpected)
  bool _debuggerStarted = false;   // startDebugger ran since the last clean-up
  uint64_t _startTime = 0;
  bool _initialized = false;
  bool _inGC = false;
  bool _inErrorHandler = false;
  bool _heapExhausted = false;  // from the first near-heap-limit call to the next init
  int _heapLimitRaises = 0;
  std::string _lastErrorReport;
  bool _lastScriptCompiled = false;
  std::vector<PendingRejection> _pendingRejections;
  bool _watchingCallCompletion = false;  // onCallCompleted is installed on _isolate
  Object* _globalObj = nullptr;
  ScriptClass* _privateDataClass = nullptr;
  std::vector<std::unique_ptr<ValueArray>> _argStack;
  size_t _argDepth = 0;
};

}  // namespace se

#endif  // VANTRI_SE_SCRIPTENGINE_H
