// Shared pieces of the FileSystemManager binding's bodies (internal to js-bindings/rt-file):
// the argument reports, the options object and its keys, hand-over to the manager and the stats
// records.
//   bool _jsb_fsm_access(se::State& s) {
//     vantri::rt_file::Call call = FSM_CALL("access");
//     se::Object* options = nullptr;
//     if (!vantri::rt_file::optionsArgument(call, s.args(), "Object", &options)) return false;
//     ...
// Every report line is preceded by the body's location line, as the engine's own checks are.
#ifndef VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_ARGS_H
#define VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_ARGS_H

#include <v8.h>

#include <string>

#include "filesystem/FileSystemManager.h"
#include "js-bindings/rt-file/jsb_rt_file.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace vantri {
namespace rt_file {

// One binding call, for its reports: the method as scripts call it and the body's location.
struct Call {
  const char* method;
  const char* file;
  const char* body;
  int line;
};

#define FSM_CALL(method)                                               \
  ::vantri::rt_file::Call {                                            \
    method, ::se::internal::baseName(__FILE__), __FUNCTION__, __LINE__ \
  }

// "Least %d arguments required, but only %d present."
void reportArgumentCount(const Call& call, int required, int given);
// "Value is not of type '%s'."
void reportType(const Call& call, const char* type);
// "Value '%s' is not of type '%s'." (key, type)
void reportKeyType(const Call& call, const char* key, const char* type);
// "Value '%s' is invalid of argument '%s'." (value, key)
void reportInvalid(const Call& call, const std::string& value, const char* key);

// The manager of the engine's runtime, or null.
FileSystemManager* managerOf(se::ScriptEngine* engine);

// The first argument as an object; reports and false when there is none or it is not one.
bool optionsArgument(const Call& call, const se::ValueArray& args, const char* typeWord, se::Object** options);
// A path key that must be a non-empty string. Otherwise delivers notString (with the key's
// report) or empty at once and gives false.
bool pathKey(const Call& call, se::Object* options, const char* key, int notString, int empty, std::string* out);
// `recursive` of an options object by truthiness; absent is false.
bool recursiveKey(se::Object* options);
// Delivers a code with a fresh result object, inside the call.
void deliverNow(int code, se::Object* options);
// Roots and retains `held` (the options object, or the stat call object), then starts the
// request; when the manager takes none, lets `held` go again and delivers -1 to options.
template <typename Start>
void handOver(se::Object* held, se::Object* options, Start start) {
  held->root();
  held->retain();
  if (start() != nullptr) return;
  _fsm_release_options(held);
  deliverNow(FileSystemManager::FSM_ERROR_UNKNOWN, options);
}

// The completion of a request handed over with its options object as user data: a new result,
// filled on success, delivered; then the options object is let go.
template <typename Fill>
void completeRequest(void* userData, int code, Fill fill, const std::string& reason = std::string()) {
  auto* options = static_cast<se::Object*>(userData);
  v8::HandleScope scope(options->getEngine()->getIsolate());
  se::ScopedObject result(se::Object::newPlainObject());
  if (code == FileSystemManager::FSM_OK) fill(result.get());
  _fsm_notify_result(code, options, result, reason);
  _fsm_release_options(options);
}
// The completion of the requests whose success result is an empty object.
void completeWithCode(void* userData, FileSystemManager::FSM_ERROR_CODE code);
// The same with the manager's reason for a failure (unzip).
void completeWithReason(void* userData, FileSystemManager::FSM_ERROR_CODE code, const std::string* reason);

// The path a checked path key maps to, for reading or for writing; delivers 1 at once when the
// mapping fails.
bool mapPath(FileSystemManager* fsm, const std::string& text, bool forWriting, se::Object* options, Path* out);

// The longest text a read hands to the engine as one string (its byte limit for UTF-8), and
// why a longer one is refused.
constexpr uint64_t kMaxText = static_cast<uint64_t>(v8::String::kMaxLength);
std::string textTooLong(uint64_t bytes);

// "utf8", "utf-8" or "binary", exactly.
bool isEncoding(const std::string& encoding);
// The code's text followed by the path as the script gave it (the synchronous forms' failure).
std::string failureText(int code, const std::string& path);
// The failure of the forms with two paths: the code's text, ", ", the operation ("copyFile",
// "rename", "saveFileSync"), " ", the first path, " -> " and the second, as given.
std::string failureText(int code, const char* operation, const std::string& first, const std::string& second);

// {lastAccessedTime, lastModifiedTime, mode, size, isFile} of one entry, set on target.
void setStatsRecord(se::Object* target, const AssetsStat& stat);
// One stats record per key of the stat result, set on target.
void setStatsMap(se::Object* target, const FileSystemManager::StatMap& stats);

}  // namespace rt_file
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_ARGS_H
