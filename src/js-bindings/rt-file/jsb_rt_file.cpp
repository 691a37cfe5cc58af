// The FileSystemManager script class: registration, the single script object, its finaliser and
// the delivery of results. The methods are in jsb_rt_file_read*.cpp and jsb_rt_file_write*.cpp.
#include "js-bindings/rt-file/jsb_rt_file.h"

#include <v8.h>

#include "js-bindings/rt-file/jsb_rt_file_args.h"
#include "js-bindings/rt-file/jsb_rt_file_methods.h"
#include "runtime/vm/JSVM.h"

namespace {

// The callback of that name as the options object holds it now (undefined when none).
se::ScriptValue callbackOf(se::Object* options, const char* name) {
  se::ScriptValue fn;
  // The result is not checked: a missing property leaves fn undefined, which callIfFunction skips.
  options->getProperty(name, &fn);
  return fn;
}

// fn(result) with `this` undefined when fn is a function; a throw is reported as uncaught and
// ends there.
void callIfFunction(const se::ScriptValue& fn, const se::ScopedObject& result) {
  // isObject() has to come first, since toObject() is meaningful only for an object value.
  if (!fn.isObject() || !fn.toObject()->isCallable()) return;
  // One TryCatch for each call: it ends with this function and takes the exception with it, so the
  // next callback starts with none pending. Verbose makes V8 still pass the caught exception to
  // its message listeners.
  v8::TryCatch tryCatch(fn.toObject()->getEngine()->getIsolate());
  tryCatch.SetVerbose(true);
  fn.toObject()->call(se::ValueArray{se::ScriptValue(result)}, nullptr);
}

// Script code cannot make its own instance with new; it gets the shared one from
// getFileSystemManager().
bool _jsb_fsm_constructor(se::State& s) {
  s.engine()->throwError("Illegal Constructor");
  return false;
}
SE_BIND_CTOR(_jsb_fsm_constructor)

// The single object's own finaliser: with the engine's clean-up nothing may reach the script
// any more, so every request still held is cancelled (each lets its options object go).
bool _jsb_fsm_finalize(se::State& s) {
  if (auto* fsm = static_cast<FileSystemManager*>(s.nativeThis())) fsm->cancelAll();
  // The object is going away, so the runtime must not keep a pointer to it.
  if (JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine())) rt->fsmObject = nullptr;
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_fsm_finalize)

bool _jsb_get_file_system_manager(se::State& s) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (rt == nullptr) return false;
  // The first call makes the object and later calls return this pointer. It is a plain pointer,
  // valid because the object is rooted below.
  if (rt->fsmObject != nullptr) {
    s.returnValue().setObject(rt->fsmObject);
    return true;
  }
  se::ScriptClass* cls = s.engine()->findClass("FileSystemManager");
  // Both are set by jsb_rt_register_fsm. The test comes before newObject(), so a failure here
  // leaves nothing to undo.
  if (cls == nullptr || rt->fsm == nullptr) return false;
  se::Object* obj = cls->newObject();
  if (obj == nullptr) return false;
  obj->setFinalizer(SE_FN(_jsb_fsm_finalize));
  obj->setPrivateData(rt->fsm);  // the engine's native-object map takes the creation reference
  // Keeps the collector from taking the object when the script drops its last reference; otherwise
  // fsmObject would dangle and the finaliser would cancel requests still running. The pre-cleanup
  // hook undoes it.
  obj->root();
  rt->fsmObject = obj;
  s.returnValue().setObject(obj);
  return true;
}
SE_BIND_FUNC(_jsb_get_file_system_manager)

}  // namespace

// Ends a request in the script. On success the result goes out as the caller filled it; on failure
// errMsg and errCode are added to the same object, so fields already set stay in it.
void _fsm_notify_result(int code, se::Object* options, const se::ScopedObject& result, const std::string& reason) {
  if (options == nullptr || !result) return;
  // All three callbacks are read before the first one runs, so a success or fail handler that
  // changes the options object cannot alter which complete is called.
  se::ScriptValue success = callbackOf(options, "success");
  se::ScriptValue fail = callbackOf(options, "fail");
  se::ScriptValue complete = callbackOf(options, "complete");
  if (code != FileSystemManager::FSM_OK) {
    std::string message = FileSystemManager::GetErrorMessage(code);
    // With a code text of T and the reason "disk", errMsg becomes "T(disk)", with no space
    // between.
    if (!reason.empty()) message += "(" + reason + ")";
    result->setProperty("errMsg", se::ScriptValue(std::move(message)));
    result->setProperty("errCode", se::ScriptValue(static_cast<int32_t>(code)));
    callIfFunction(fail, result);
  } else {
    callIfFunction(success, result);
  }
  callIfFunction(complete, result);
}

// For arguments that fail before a manager code exists: the message is used as it is and errCode
// is fixed at -1. The success callback is not looked up.
void _fsm_notify_invalid_argument(const std::string& message, se::Object* options) {
  if (options == nullptr) return;
  se::ScriptValue fail = callbackOf(options, "fail");
  se::ScriptValue complete = callbackOf(options, "complete");
  se::ScopedObject result(se::Object::newPlainObject());
  result->setProperty("errMsg", se::ScriptValue(message));
  result->setProperty("errCode", se::ScriptValue(-1));
  callIfFunction(fail, result);
  callIfFunction(complete, result);
}

// Undoes the root and the retain made when the request was handed over, so it must run exactly
// once for each request. A null pointer is accepted and ignored.
void _fsm_release_options(void* userData) {
  auto* held = static_cast<se::Object*>(userData);
  if (held == nullptr) return;
  // Unrooted first, because release() may give up the last reference and the object must not be
  // touched after it.
  held->unroot();
  held->release();
}

// Returns null if an argument or the engine's runtime is missing, or if the class cannot be
// created. The manager is stored but not owned here.
se::ScriptClass* jsb_rt_register_fsm(se::ScriptEngine* engine, se::Object* runtimeObject, FileSystemManager* fsm) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (engine == nullptr || runtimeObject == nullptr || fsm == nullptr || rt == nullptr) return nullptr;
  rt->fsm = fsm;
  // Starts without a script object; the first getFileSystemManager() call makes it.
  rt->fsmObject = nullptr;
  if (fsm->bundleList() != nullptr) fsm->bundleList()->setAbsoluteFallback(true);
  runtimeObject->defineFunction("getFileSystemManager", SE_FN(_jsb_get_file_system_manager));

  se::ScriptClass* cls =
      se::ScriptClass::create(engine, "FileSystemManager", runtimeObject, nullptr, SE_FN(_jsb_fsm_constructor));
  if (cls == nullptr) return nullptr;
  // In the class's order.
  cls->defineFunction("access", SE_FN(_jsb_fsm_access));
  cls->defineFunction("accessSync", SE_FN(_jsb_fsm_access_sync));
  cls->defineFunction("appendFile", SE_FN(_jsb_fsm_append_file));
  cls->defineFunction("appendFileSync", SE_FN(_jsb_fsm_append_file_sync));
  cls->defineFunction("copyFile", SE_FN(_jsb_fsm_copy_file));
  cls->defineFunction("copyFileSync", SE_FN(_jsb_fsm_copy_file_sync));
  // getFileInfo and unzip are the two methods without a Sync twin.
  cls->defineFunction("getFileInfo", SE_FN(_jsb_fsm_get_file_info));
  cls->defineFunction("mkdir", SE_FN(_jsb_fsm_mkdir));
  cls->defineFunction("mkdirSync", SE_FN(_jsb_fsm_mkdir_sync));
  cls->defineFunction("readdir", SE_FN(_jsb_fsm_readdir));
  cls->defineFunction("readdirSync", SE_FN(_jsb_fsm_readdir_sync));
  cls->defineFunction("readFile", SE_FN(_jsb_fsm_read_file));
  cls->defineFunction("readFileSync", SE_FN(_jsb_fsm_read_file_sync));
  cls->defineFunction("rename", SE_FN(_jsb_fsm_rename));
  cls->defineFunction("renameSync", SE_FN(_jsb_fsm_rename_sync));
  cls->defineFunction("rmdir", SE_FN(_jsb_fsm_rmdir));
  cls->defineFunction("rmdirSync", SE_FN(_jsb_fsm_rmdir_sync));
  cls->defineFunction("saveFile", SE_FN(_jsb_fsm_save_file));
  cls->defineFunction("saveFileSync", SE_FN(_jsb_fsm_save_file_sync));
  cls->defineFunction("stat", SE_FN(_jsb_fsm_stat));
  cls->defineFunction("statSync", SE_FN(_jsb_fsm_stat_sync));
  cls->defineFunction("unlink", SE_FN(_jsb_fsm_unlink));
  cls->defineFunction("unlinkSync", SE_FN(_jsb_fsm_unlink_sync));
  cls->defineFunction("unzip", SE_FN(_jsb_fsm_unzip));
  cls->defineFunction("writeFile", SE_FN(_jsb_fsm_write_file));
  cls->defineFunction("writeFileSync", SE_FN(_jsb_fsm_write_file_sync));
  // Comes after the last defineFunction, so the class is installed with its full set of methods.
  cls->install();
  // Enters the name that getFileSystemManager() looks up with findClass; until then that function
  // fails.
  engine->registerClass("FileSystemManager", cls);

  // The hook holds the engine and asks for its runtime only when it runs, so a runtime that is
  // gone by then shows up as null.
  engine->addPreCleanupHook([engine] {
    JSVM::Runtime* r = JSVM::Runtime::fromEngine(engine);
    // Unrooted so that the clean-up finalises it; the pointer stays until the finaliser.
    if (r != nullptr && r->fsmObject != nullptr) r->fsmObject->unroot();
  });
  return cls;
}
