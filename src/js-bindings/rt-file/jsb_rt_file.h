// The FileSystemManager script class of the game's runtime object, over the native manager:
//   var fsm = loadRuntime().getFileSystemManager();   // one object: the same every time
//   fsm.readFile({filePath: 'rt-user:/save.json', encoding: 'utf8',
//                 success: function (r) { use(r.data); }, fail: function (r) { r.errMsg; },
//                 complete: function (r) {}});        // later, from the loop
//   var r = fsm.readFileSync('data/level.bin');       // {data: ArrayBuffer} or {errMsg}
// Asynchronous methods hand one request to the manager; their options object stays rooted and
// retained until the result or the cancellation, and reaches `success` or `fail`, then
// `complete`. Errors of the arguments themselves are delivered before the method returns.
// Paths are mapped by the functions of filesystem/fsm_virtual_path.h. jsb_rt_register_fsm runs
// on the game's runtime only (a slot of runtime/game/RuntimeRegistrations.h); it returns the
// class. The manager belongs to RuntimeGame, the script object to the engine.
#ifndef VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_H
#define VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_H

#include <string>

class FileSystemManager;
namespace se {
class Object;
class ScopedObject;
class ScriptClass;
class ScriptEngine;
}  // namespace se

se::ScriptClass* jsb_rt_register_fsm(se::ScriptEngine* engine, se::Object* runtimeObject, FileSystemManager* fsm);

// Code 0: success(result); otherwise result gets errMsg (the code's text, then the reason in
// brackets when one is given) and errCode, then fail(result); then complete(result). Callbacks
// that are not functions are skipped; one that throws is reported as uncaught and the next
// still runs.
void _fsm_notify_result(int code, se::Object* options, const se::ScopedObject& result,
                        const std::string& reason = std::string());
// fail and complete with a new {errMsg: message, errCode: -1}.
void _fsm_notify_invalid_argument(const std::string& message, se::Object* options);
// Unroots and releases the rooted options (or stat call) object: every request's cancel callback.
void _fsm_release_options(void* userData);

#endif  // VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_H
