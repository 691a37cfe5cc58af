/*
 * Runs the life of one V8 isolate and its context on a thread, and keeps the books between native
 * pointers and their script wrappers. start calls init, which enters isolate and context and
 * leaves them entered until cleanup, and then runs the queued registrars. Wrappers are tracked
 * twice: in an intrusive list, and in a map from native pointer to object whose entries hold a
 * reference. When V8 collects a wrapper, onObjectCollected runs the native's finaliser and drops
 * that reference; cleanup does the same for the entries still left before it disposes of the
 * isolate. The V8 platform and the thread table belong to the process and outlive a single engine.
 */
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

#include <libplatform/libplatform.h>
#include <time.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "scripting/js-bindings/jswrapper/v8/ArrayBufferAllocator.h"
#include "scripting/js-bindings/jswrapper/v8/Internal.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptClass.h"
#include "scripting/js-bindings/jswrapper/v8/SeLog.h"

namespace se {

namespace {

// Process-wide state, built at load time and destroyed at exit.
struct ThreadEngineMap {
  std::mutex mutex;
  std::unordered_map<pthread_t, ScriptEngine*> engines;
  ThreadEngineMap() { engines.max_load_factor(1.0f); }
};
ThreadEngineMap& init_se_thread_map() {
  static ThreadEngineMap map;
  return map;
}
const ThreadEngineMap& kThreadMapAtLoad = init_se_thread_map();

// Mirrors the calling thread's entry of the map (entries are only written by their own thread).
thread_local ScriptEngine* t_engine = nullptr;

v8::Platform* g_platform = nullptr;  // never shut down
std::once_flag g_platformOnce;

// Monotonic, so changes to the wall clock do not affect it. The seconds are widened before the
// multiplication: 12 s and 5 ns give 12,000,000,005, which would not fit in 32 bits.
uint64_t monotonicNowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// Runs each hook once. The list is moved out first, so a hook may add hooks to the same list
// without disturbing the loop; those wait for the next run. The explicit clear is needed because a
// moved-from container has no specified content.
template <typename List>
void runHooks(List& hooks, bool reverse) {
  List list = std::move(hooks);
  hooks.clear();
  if (reverse) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
  } else {
    for (auto& h : list) h();
  }
}

constexpr char kBuildScripts[] = "/temp/build-scripts/";

}  // namespace

// Order matters inside: V8 wants its platform before Initialize, and flags are set before
// Initialize so that they apply to the whole process. call_once makes other threads that construct
// their first engine wait here until V8 is ready.
void ScriptEngine::ensurePlatform() {
  std::call_once(g_platformOnce, [] {
    // The unique_ptr gives up ownership because the platform must last as long as the process. A
    // thread pool size of 0 lets V8 choose the number of workers.
    g_platform = v8::platform::NewDefaultPlatform(0, v8::platform::IdleTaskSupport::kDisabled,
                                                  v8::platform::InProcessStackDumping::kDisabled, nullptr)
                     .release();
    v8::V8::InitializePlatform(g_platform);
    // Makes V8 put its collector into each context as the global function __jsb_gc__, which init
    // looks up and collectGarbage calls.
    const char flags[] = "--expose-gc-as=__jsb_gc__";
    v8::V8::SetFlagsFromString(flags, strlen(flags));
    // Set after the built-in flag, so for a flag given in both places the value from the
    // environment wins.
    if (const char* more = std::getenv("VANTRI_V8_FLAGS")) v8::V8::SetFlagsFromString(more, strlen(more));
    v8::V8::Initialize();
    registerMethodCallerExtension();
  });
}

v8::Platform* ScriptEngine::platform() { return g_platform; }

ScriptEngine::ScriptEngine() {
  (void)kThreadMapAtLoad;
  _nativeObjects.max_load_factor(1.0f);
  ensurePlatform();
  ThreadEngineMap& map = init_se_thread_map();
  std::lock_guard<std::mutex> lock(map.mutex);
  if (map.engines.emplace(pthread_self(), this).second) t_engine = this;
}

ScriptEngine::~ScriptEngine() {
  // No-op callbacks replace the owner's, so an error raised while cleanup runs script or
  // finalisers is not handed to an owner that may be half torn down.
  _scriptErrorCb = [](const char*, const char*, const char*) {};
  _fatalErrorCb = [](const char*) {};
  // Comes before the thread's entry is erased, so hooks and finalisers still get this engine from
  // forCurrentThread.
  cleanup();
  ThreadEngineMap& map = init_se_thread_map();
  std::lock_guard<std::mutex> lock(map.mutex);
  SE_LOGD("~ScriptEngine se count: %zu\n", map.engines.size());
  map.engines.erase(pthread_self());
  t_engine = nullptr;
}

// Reads the thread-local mirror and so needs no lock. Null on a thread without an engine.
ScriptEngine* ScriptEngine::forCurrentThread() { return t_engine; }

v8::Local<v8::Context> ScriptEngine::getContext() const { return _context.Get(_isolate); }

// Ids are positions in the table, starting at 0. classForTag reads the id back from a tag as (tag
// >> 2) - 1, so tag 4 stands for id 0 and tag 12 for id 2. Entries must not be removed or
// reordered while the engine runs.
uint32_t ScriptEngine::addClass(ScriptClass* cls) {
  _classTable.push_back(cls);
  return static_cast<uint32_t>(_classTable.size() - 1);
}

bool ScriptEngine::init() {
  // A second init starts from nothing: an engine that is already running is torn down first. On a
  // fresh engine this returns at once.
  cleanup();
  SE_LOGD("se Initializing begin , version: %s, thread: %ld", v8::V8::GetVersion(), static_cast<long>(pthread_self()));
  runHooks(_preInitHooks, false);

  _allocator = std::make_shared<ArrayBufferAllocator>();
  _createParams.array_buffer_allocator = nullptr;
  _createParams.array_buffer_allocator_shared = _allocator;
  _isolate = v8::Isolate::New(_createParams);
  if (!_isolate) {
    // Both references to the allocator go, so a later init begins with a new one.
    _createParams.array_buffer_allocator_shared.reset();
    _allocator.reset();
    return false;
  }
  // Stays entered after init returns; the matching Exit is in cleanup. The same holds for the
  // context entered below.
  _isolate->Enter();
  v8::HandleScope scope(_isolate);
  _isolate->SetCaptureStackTraceForUncaughtExceptions(true, 20, v8::StackTrace::kOverview);
  _isolate->SetFatalErrorHandler(onFatalError);
  _isolate->SetOOMErrorHandler(onOutOfMemory);
  _heapExhausted = false;
  _heapLimitRaises = 0;
  _isolate->AddNearHeapLimitCallback(onNearHeapLimit, this);
  _isolate->AddMessageListener(onMessage);
  _isolate->SetPromiseRejectCallback(onPromiseReject);
  // The call-completed callback is installed only while rejections wait to be reported: V8
  // copies its callback list at the end of every outermost call that has one.
  _watchingCallCompletion = false;
  // Leads from the isolate back to the engine. Set before the context is created, so code that
  // runs from then on can find it.
  _isolate->SetData(0, this);

  const char* extensions[] = {methodCallerExtensionName()};
  v8::ExtensionConfiguration extensionConfig(1, extensions);
  v8::Local<v8::Context> ctx = v8::Context::New(_isolate, &extensionConfig);
  if (ctx.IsEmpty()) return false;
  _context.Reset(_isolate, ctx);
  ctx->Enter();
  {
    // From here on terminateExecution on another thread can reach the isolate. cleanup withdraws
    // the pointer under the same mutex before it disposes of the isolate.
    std::lock_guard<std::mutex> lock(_terminateMutex);
    _liveIsolate = _isolate;
  }
  // Before anything is compiled in the context, so that the inspector knows every script.
  if (_debuggerExpected) createDebuggerEnvironment();

  // The reference and the root taken here are given back in cleanup.
  _globalObj = Object::wrapV8Object(this, nullptr, ctx->Global());
  _globalObj->root();
  _globalObj->setProperty("window", ScriptValue(_globalObj));
  _globalObj->setProperty("scriptEngineType", ScriptValue("V8"));
  installConsole(ctx);
  installMethodCaller(ctx);

  _globalObj->getProperty("__jsb_gc__", &_gcValue);
  // Borrowed from _gcValue, without a reference of its own, so the two are cleared together in
  // cleanup. Null when the global holds no function, and collectGarbage then uses the isolate's
  // own calls.
  _gcFunc = _gcValue.isObject() && _gcValue.toObject()->isCallable() ? _gcValue.toObject() : nullptr;

  ScriptValue wasm;
  if (_globalObj->getProperty("WebAssembly", &wasm) && wasm.isObject()) {
    _webAssembly = wasm.toObject();
    _webAssembly->retain();
    _webAssembly->root();
  }

  // The class of the holder objects that carry private-data records. Installing it puts its name
  // on the global object, so the name is deleted again to hide it from scripts; the engine goes on
  // using the class through this pointer.
  _privateDataClass = ScriptClass::create(this, "__PrivateData", _globalObj, nullptr, nullptr);
  if (_privateDataClass) {
    _privateDataClass->setFinalizer(finalizePrivateDataHolder);
    _privateDataClass->setCreatePrototype(false);
    _privateDataClass->install();
    _globalObj->deleteProperty("__PrivateData");
  }

  // Set before the hooks because evalString, callConsole and throwError do nothing until it is
  // true. The flag itself is returned, so a hook that calls cleanup makes init report false.
  _initialized = true;
  runHooks(_postInitHooks, false);
  return _initialized;
}

bool ScriptEngine::start(uint64_t startTimeNs) {
  if (!init()) return false;
  v8::HandleScope scope(_isolate);
  _startTime = startTimeNs ? startTimeNs : monotonicNowNs();
  // Moved out, so a registrar runs once and may queue others without upsetting the loop.
  std::vector<Registrar> list = std::move(_registrars);
  _registrars.clear();
  bool ran = false;
  bool ok = true;
  for (auto& reg : list) {
    ran = true;
    // The first failure ends the loop. With three registrars of which the second returns false,
    // the third is not called and start returns false, yet the engine stays initialised and still
    // needs cleanup.
    if (!reg(_globalObj)) {
      ok = false;
      break;
    }
  }
  // Also false when no registrar was queued.
  return ran && ok;
}

void ScriptEngine::cleanup() {
  if (!_initialized) return;
  SE_LOGD("cleanup begin ..., (js->native map) size: %d, all objects: %d, thread: %ld",
          static_cast<int>(_nativeObjects.size()), static_cast<int>(_listedCount),
          static_cast<long>(pthread_self()));
  {
    v8::HandleScope scope(_isolate);
    // Runs while script, global object and classes still work, so hooks can release the objects
    // they rooted.
    runHooks(_preCleanupHooks, false);
    _pendingRejections.clear();  // nobody is left to hear of them
    watchCallCompletion(false);

    _globalObj->unroot();
    _globalObj->release();
    _globalObj = nullptr;
    if (_webAssembly) {
      _webAssembly->unroot();
      _webAssembly->release();
      _webAssembly = nullptr;
    }

    // Must come before the classes are deleted: finalizeBound may take the finaliser from the
    // object's class.
    releaseAllObjects();

    std::vector<ScriptClass*> classes = std::move(_classTable);
    _classTable.clear();
    for (ScriptClass* cls : classes) {
      cls->destroy();
      delete cls;
    }
    // Cleared after releaseAllObjects, which compares against it to recognise holder objects.
    _privateDataClass = nullptr;

    collectGarbage();

    stopDebugger();
    _gcValue.setUndefined();
    _gcFunc = nullptr;
    uninstallConsole();
    uninstallMethodCaller();
    _context.Get(_isolate)->Exit();
  }
  _context.Reset();
  {
    // terminateExecution holds this mutex while it uses the isolate, so once the pointer is null
    // no other thread is still inside that call and the isolate can be disposed of.
    std::lock_guard<std::mutex> lock(_terminateMutex);
    _liveIsolate = nullptr;
  }
  _isolate->Exit();
  _isolate->Dispose();
  // Second weak passes that V8 never ran: nothing can touch these objects any more.
  std::unordered_set<Object*> pending = std::move(_pendingCollections);
  _pendingCollections.clear();
  for (Object* o : pending) o->release();
  v8::platform::NotifyIsolateShutdown(g_platform, _isolate);
  _isolate = nullptr;
  _createParams.array_buffer_allocator_shared.reset();
  _allocator.reset();
  _initialized = false;
  _registrars.clear();

  // Last added, first run, unlike the other hook lists. The isolate is already gone, so these
  // hooks cannot use script.
  runHooks(_postCleanupHooks, true);

  _classes.clear();
  // Wrappers that native code still holds are marked as not listed, so a later removeObject on
  // them returns at once and does not touch stale neighbours.
  unlistAllObjects([](Object*) {});
  SE_LOGD("cleanup end ..., (js->native map) size: %d, all objects: %d\n", static_cast<int>(_nativeObjects.size()), 0);
}

void ScriptEngine::finalizeBound(Object* obj, void* nativePointer) {
  // The object's own finaliser takes precedence over that of its class; with neither, the native
  // is left alone. _finalizing is a stack because a finaliser may lead to the finalising of
  // another native.
  Object::Finalizer fn = obj->_finalizer;
  if (!fn && obj->_cls) fn = obj->_cls->getFinalizer();
  if (!fn) return;
  // A native whose destructor detaches itself must not drop the map's reference twice.
  _finalizing.push_back(nativePointer);
  fn(this, nativePointer);
  _finalizing.pop_back();
}

// Links at the head, in constant time. The list holds no reference of its own.
void ScriptEngine::addObject(Object* o) {
  o->_prevListed = nullptr;
  o->_nextListed = _listedHead;
  if (_listedHead) _listedHead->_prevListed = o;
  _listedHead = o;
  o->_listed = true;
  ++_listedCount;
}

void ScriptEngine::removeObject(Object* o) {
  // Makes a second removal harmless.
  if (!o->_listed) return;
  if (o->_prevListed) {
    o->_prevListed->_nextListed = o->_nextListed;
  } else {
    _listedHead = o->_nextListed;
  }
  if (o->_nextListed) o->_nextListed->_prevListed = o->_prevListed;
  o->_prevListed = o->_nextListed = nullptr;
  o->_listed = false;
  --_listedCount;
}

template <typename Fn>
void ScriptEngine::unlistAllObjects(Fn each) {
  // The list is emptied before the walk and the next pointer is read before the callback. The
  // callback must not free the object, since its links are written afterwards.
  Object* o = _listedHead;
  _listedHead = nullptr;
  _listedCount = 0;
  while (o) {
    Object* next = o->_nextListed;
    each(o);
    o->_prevListed = o->_nextListed = nullptr;
    o->_listed = false;
    o = next;
  }
}

void ScriptEngine::releaseAllObjects() {
  // 1. Finalise every bound native object. Finalisers may add and erase entries, so walk a
  // snapshot and skip entries that an earlier finaliser removed or rebound; repeat for entries
  // added meanwhile.
  while (!_nativeObjects.empty()) {
    std::vector<std::pair<void*, Object*>> snapshot(_nativeObjects.begin(), _nativeObjects.end());
    for (auto& entry : snapshot) {
      auto it = _nativeObjects.find(entry.first);
      if (it == _nativeObjects.end() || it->second != entry.second) continue;
      // Erased before finalising, so a finaliser that looks up its own pointer finds nothing. The
      // reference the entry held keeps obj alive until the release at the end of this pass.
      _nativeObjects.erase(it);
      Object* obj = entry.second;
      finalizeBound(obj, entry.first);
      // A second weak pass that V8 still owes (run by the collection below) must find nothing
      // left to finalise and no freed record.
      obj->_handle.setNativePointer(nullptr);
      if (obj->_holder) {
        obj->_holder->holderObject->_handle.setNativePointer(nullptr);
        free(obj->_holder);
        obj->_holder = nullptr;
      }
      obj->_privateData = nullptr;
      obj->release();
    }
  }
  // Objects collected by V8 whose second pass is still to run stay retained in
  // _pendingCollections: that pass touches them. cleanup releases the rest once the isolate
  // is gone.

  // 2. Cut every remaining wrapper off the script side.
  std::vector<Object*> holders;
  unlistAllObjects([this, &holders](Object* o) {
    o->_handle.dispose();
    o->_rootCount = 0;
    // Only gathered here and released after the walk, because a release may free the object while
    // unlistAllObjects still has to write to it.
    if (_privateDataClass && o->_cls == _privateDataClass) holders.push_back(o);
  });
  // 3. The reference each holder record held on its holder object.
  for (Object* o : holders) o->release();
}

void ScriptEngine::onObjectCollected(Object* collected, void* nativePointer) {
  // Null means that the native was already finalised or that its entry went to a newer wrapper.
  if (!nativePointer) return;
  if (collected && _privateDataClass && collected->_cls == _privateDataClass) {
    finalizeHolder(collected, static_cast<PrivateDataHolder*>(nativePointer));
    return;
  }
  auto it = _nativeObjects.find(nativePointer);
  if (it == _nativeObjects.end()) return;
  Object* obj = it->second;
  if (collected && obj != collected) return;  // the address now belongs to another object
  finalizeBound(obj, nativePointer);
  // Looked up again because the finaliser may have added or removed entries, which can invalidate
  // the iterator, or may have put another object under this address.
  it = _nativeObjects.find(nativePointer);
  if (it != _nativeObjects.end() && it->second == obj) _nativeObjects.erase(it);
  obj->_privateData = nullptr;
  obj->release();
}

// Ends a private-data record whose holder object was collected. The owner is finalised only if it
// still points to this very record. Say native N was bound to A with record R and later bound anew
// to B: B's holder is not R, so N is left alone and just R and its holder object's reference are
// given up.
void ScriptEngine::finalizeHolder(Object* holderObject, PrivateDataHolder* record) {
  void* data = record->data;
  auto it = _nativeObjects.find(data);
  if (it != _nativeObjects.end() && it->second->_holder == record) {
    Object* owner = it->second;
    finalizeBound(owner, data);
    it = _nativeObjects.find(data);
    if (it != _nativeObjects.end() && it->second == owner) _nativeObjects.erase(it);
    owner->_holder = nullptr;
    owner->_privateData = nullptr;
    owner->release();
  }
  free(record);
  holderObject->release();
}

void ScriptEngine::finalizePrivateDataHolder(ScriptEngine* engine, void* holderRecord) {
  auto* record = static_cast<PrivateDataHolder*>(holderRecord);
  if (!record) return;
  engine->onObjectCollected(record->holderObject, record);
}

// The first class registered under a name stays; a later one with the same name is ignored.
void ScriptEngine::registerClass(const std::string& name, ScriptClass* cls) { _classes.emplace(name, cls); }

ScriptClass* ScriptEngine::findClass(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto it = _classes.find(name);
  return it == _classes.end() ? nullptr : it->second;
}

Object* ScriptEngine::lookupNativeObject(void* nativePointer) {
  auto it = _nativeObjects.find(nativePointer);
  // A collected object whose finaliser is still to run (V8 defers it to pumpTasks after
  // ordinary collections) can no longer reach the script side: callers make a new one.
  if (it == _nativeObjects.end() || it->second->isReleased()) return nullptr;
  // The caller gets its own reference and must release it.
  it->second->retain();
  return it->second;
}

void ScriptEngine::bindNativeObject(void* nativePointer, Object* obj) {
  // emplace leaves an existing entry as it is. Nothing more is done when the entry is new, already
  // names obj, or names another object that is still live. No reference is taken here: the one the
  // entry stands for comes from the caller.
  auto inserted = _nativeObjects.emplace(nativePointer, obj);
  if (inserted.second || inserted.first->second == obj || !inserted.first->second->isReleased()) return;
  // The native is bound anew while its collected wrapper waits for its finaliser: the new
  // wrapper takes the entry and the old one will not finalise the native.
  Object* old = inserted.first->second;
  inserted.first->second = obj;
  old->_privateData = nullptr;
  old->_holder = nullptr;  // the record stays with its holder object, which frees it
  old->_handle.setNativePointer(nullptr);
  old->release();
}

void ScriptEngine::detachNativeObject(void* nativePointer) {
  for (void* p : _finalizing) {
    if (p == nativePointer) return;  // its finalisation unbinds it
  }
  auto it = _nativeObjects.find(nativePointer);
  if (it == _nativeObjects.end()) return;
  Object* obj = it->second;
  // obj stays valid after the erase because the map's reference is dropped last.
  _nativeObjects.erase(it);
  obj->clearPrivateData(false);
  obj->release();
}

bool ScriptEngine::evalString(const char* script, long length, ScriptValue* result, const char* fileName) {
  _lastScriptCompiled = false;
  if (!_initialized || !script || _heapExhausted) return false;
  // A negative length means that the text is null-terminated.
  if (length < 0) length = static_cast<long>(strlen(script));
  const char* given = fileName ? fileName : "(no filename)";
  std::string name = given;
  size_t pos = name.find(kBuildScripts);
  // Keeps what follows the build directory, so script names do not depend on where the project
  // lies. In "/data/temp/build-scripts/src/main.js" the marker starts at 5 and is 20 characters
  // long (sizeof counts the terminator too), so the name is "src/main.js". The log below still
  // shows the full path.
  if (pos != std::string::npos) name = name.substr(pos + sizeof(kBuildScripts) - 1);
  std::string text(script, static_cast<size_t>(length));

  v8::HandleScope scope(_isolate);
  v8::Local<v8::String> source, origin;
  if (!internal::newString(_isolate, text.c_str()).ToLocal(&source) ||
      !internal::newString(_isolate, name.c_str()).ToLocal(&origin)) {
    return false;
  }
  v8::Local<v8::Context> ctx = getContext();
  v8::ScriptOrigin scriptOrigin(_isolate, origin);
  v8::Local<v8::Script> compiled;
  v8::Local<v8::Value> completion;
  // Recorded apart from the run, so a caller can tell a syntax error (false) from a script that
  // compiled and then threw (true). No TryCatch is set here: at the outermost level the error goes
  // to the onMessage listener.
  _lastScriptCompiled = v8::Script::Compile(ctx, source, &scriptOrigin).ToLocal(&compiled);
  if (!_lastScriptCompiled || !compiled->Run(ctx).ToLocal(&completion)) {
    SE_LOGE("ScriptEngine::evalString script %s, failed!\n", given);
    return false;
  }
  // An undefined completion leaves result untouched, so the caller sees whatever it held before.
  if (result && !completion->IsUndefined()) internal::v8ToValue(_isolate, completion, result);
  return true;
}

bool ScriptEngine::runScript(const std::string& path, ScriptValue* result) {
  _lastScriptCompiled = false;
  std::string text = _fileAccess.readText ? _fileAccess.readText(path) : std::string();
  // A missing reader, an unreadable file that gives no text and an empty file all end here as
  // failures.
  if (text.empty()) {
    SE_LOGE("ScriptEngine::runScript script %s, buffer is empty!\n", path.c_str());
    return false;
  }
  return evalString(text.c_str(), static_cast<long>(text.size()), result, path.c_str());
}

void ScriptEngine::collectGarbage() {
  if (!_isolate) return;
  // The function is skipped once its wrapper is released; the calls below then hint to V8 that a
  // context is gone and ask for a full collection.
  if (_gcFunc && !_gcFunc->isReleased()) {
    v8::HandleScope scope(_isolate);
    _gcFunc->call(EmptyValueArray, nullptr);
    return;
  }
  _isolate->ContextDisposedNotification(true);
  _isolate->IdleNotificationDeadline(1.0);
  _isolate->LowMemoryNotification();
}

void ScriptEngine::callConsole(const char* method, const char* message) {
  if (!_initialized || !_globalObj || !method) return;
  v8::HandleScope scope(_isolate);
  ScriptValue console, fn;
  // Looked up on each call, so a console method that a script has replaced is the one that runs. A
  // missing or non-callable method is ignored.
  if (!_globalObj->getProperty("console", &console) || !console.isObject()) return;
  if (!console.toObject()->getProperty(method, &fn) || !fn.isObject() || !fn.toObject()->isCallable()) return;
  ValueArray args;
  args.emplace_back(message);  // a null message gives Null
  fn.toObject()->call(args, _globalObj);
}

void ScriptEngine::callConsoleWarn(const char* format, ...) {
  char buffer[1024];
  va_list ap;
  va_start(ap, format);
  // Longer text is cut to 1,023 characters plus the terminator.
  vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  callConsole("warn", buffer);
}

void ScriptEngine::throwError(const std::string& message) {
  if (!_initialized) return;
  v8::HandleScope scope(_isolate);
  v8::Local<v8::String> s;
  // Throws a plain string, not an Error object, so script that catches it finds no stack property.
  // Native code should return to script soon afterwards, as the exception is pending.
  if (internal::newString(_isolate, message).ToLocal(&s)) _isolate->ThrowException(s);
}

std::string ScriptEngine::currentStackTrace() {
  if (!_initialized) return std::string();
  v8::HandleScope scope(_isolate);
  return formatStackTrace(_isolate, v8::StackTrace::CurrentStackTrace(_isolate, 20, v8::StackTrace::kOverview));
}

void ScriptEngine::terminateExecution() {
  SE_LOGD("js terminateJSExecution");
  {
    std::lock_guard<std::mutex> lock(_terminateMutex);
    // Called with the mutex held: releasing it first would let cleanup dispose of the isolate
    // between the check and the call.
    if (_liveIsolate) _liveIsolate->TerminateExecution();
  }
  // A script paused in the debugger waits for its front-end, not for script: end that wait.
  releaseDebuggerWaits();
}

bool ScriptEngine::isExecutionTerminating() const { return _isolate && _isolate->IsExecutionTerminating(); }

void ScriptEngine::pumpTasks() {
  if (!g_platform || !_isolate || _heapExhausted) return;
  // Runs the tasks that are ready and stops when none is left, without waiting for more.
  while (v8::platform::PumpMessageLoop(g_platform, _isolate, v8::platform::MessageLoopBehavior::kDoNotWait)) {
  }
  _isolate->PerformMicrotaskCheckpoint();
  // After the microtasks, so a rejection that gained a handler in them is not reported as
  // uncaught.
  reportRejections();
}

// Called when the call depth reaches the number of vectors made so far; with two in use, a third
// nested call adds one. Each vector sits behind a unique_ptr because outer calls hold raw pointers
// to theirs, and those must stay valid when _argStack reallocates.
void ScriptEngine::growArgs() {
  auto v = std::make_unique<ValueArray>();
  v->reserve(10);
  _argStack.push_back(std::move(v));
}

}  // namespace se
