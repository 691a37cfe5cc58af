/*
 * Shared steps of the file methods: checking arguments, mapping paths, delivering results and
 * building stat records. The report functions only write to the log, while deliverNow and the
 * complete functions reach the script's callbacks. The checking helpers return false once they
 * have dealt with the problem themselves, so a method just stops there and must not deliver a
 * second result.
 */
#include "js-bindings/rt-file/jsb_rt_file_args.h"

#include "filesystem/fsm_virtual_path.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/manual/jsb_conversions.h"

namespace vantri {
namespace rt_file {

namespace {

// Logs where the binding was called from; each report function runs it first, so an error shows as
// two log entries.
void locate(const Call& call) {
  SE_LOGE("jsb: ERROR: File %s: Line: %d, Function: %s\n", call.file, call.line, call.body);
}

// File type bits plus 0666: 32768 + 438 = 33206 for a regular file and 16384 + 438 = 16822 for a
// directory. They are constants, so the script does not see the real permissions.
constexpr int32_t kFileMode = 33206;       // 0100666
constexpr int32_t kDirectoryMode = 16822;  // 040666

}  // namespace

void reportArgumentCount(const Call& call, int required, int given) {
  locate(call);
  SE_LOGE("Failed to execute 'FileSystemManager.%s': Least %d arguments required, but only %d present.", call.method,
          required, given);
}

void reportType(const Call& call, const char* type) {
  locate(call);
  SE_LOGE("Failed to execute 'FileSystemManager.%s': Value is not of type '%s'.", call.method, type);
}

void reportKeyType(const Call& call, const char* key, const char* type) {
  locate(call);
  SE_LOGE("Failed to execute 'FileSystemManager.%s': Value '%s' is not of type '%s'.", call.method, key, type);
}

void reportInvalid(const Call& call, const std::string& value, const char* key) {
  locate(call);
  SE_LOGE("Failed to execute 'FileSystemManager.%s': Value '%s' is invalid of argument '%s'.", call.method,
          value.c_str(), key);
}

// Null without a runtime or before the manager is registered. Callers must test it, because
// mapPath dereferences the manager.
FileSystemManager* managerOf(se::ScriptEngine* engine) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  return rt != nullptr ? rt->fsm : nullptr;
}

// Failures are only logged, as there is no options object whose callbacks could be told. *options
// is written only on success.
bool optionsArgument(const Call& call, const se::ValueArray& args, const char* typeWord, se::Object** options) {
  if (args.empty()) {
    reportArgumentCount(call, 1, 0);
    return false;
  }
  if (!args[0].isObject()) {
    reportType(call, typeWord);
    return false;
  }
  *options = args[0].toObject();
  return true;
}

// A missing key counts as not a string. The caller picks a code for each of the two cases; an
// empty string is delivered without a log entry. On false the callbacks have already run and *out
// is unchanged.
bool pathKey(const Call& call, se::Object* options, const char* key, int notString, int empty, std::string* out) {
  se::ScriptValue v;
  if (!options->getProperty(key, &v) || !v.isString()) {
    reportKeyType(call, key, "string");
    deliverNow(notString, options);
    return false;
  }
  if (v.toString().empty()) {
    deliverNow(empty, options);
    return false;
  }
  *out = v.toString();
  return true;
}

bool recursiveKey(se::Object* options) {
  bool recursive = false;
  se::ScriptValue v;
  // A missing key leaves the initial false in place.
  if (options->getProperty("recursive", &v)) seval_to_boolean(v, &recursive);
  return recursive;
}

// The callbacks run inside this call, so script code may have run by the time it returns.
void deliverNow(int code, se::Object* options) {
  se::ScopedObject result(se::Object::newPlainObject());
  _fsm_notify_result(code, options, result);
}

void completeWithCode(void* userData, FileSystemManager::FSM_ERROR_CODE code) {
  // The empty function stands for "no fields to add": the result carries only what the code
  // brings.
  completeRequest(userData, code, [](se::Object*) {});
}

void completeWithReason(void* userData, FileSystemManager::FSM_ERROR_CODE code, const std::string* reason) {
  // A null reason becomes an empty string, for which no brackets are added to errMsg.
  completeRequest(userData, code, [](se::Object*) {}, reason != nullptr ? *reason : std::string());
}

// *out is overwritten even when mapping fails, so it may be used only after true. On false the
// error has already been delivered.
bool mapPath(FileSystemManager* fsm, const std::string& text, bool forWriting, se::Object* options, Path* out) {
  int error = 0;
  *out = forWriting ? _get_write_path(text, *fsm, &error) : _get_read_path(text, *fsm, &error);
  if (error == 0) return true;
  deliverNow(error, options);
  return false;
}

std::string textTooLong(uint64_t bytes) {
  return "a text of " + std::to_string(bytes) + " bytes passes the engine's string limit of " +
         std::to_string(kMaxText);
}

bool isEncoding(const std::string& encoding) {
  // The comparison is exact, so "UTF8" in capitals is refused.
  return encoding == "utf8" || encoding == "utf-8" || encoding == "binary";
}

std::string failureText(int code, const std::string& path) {
  // Joined without a separator, so the path follows the code's text directly.
  return FileSystemManager::GetErrorMessage(code) + path;
}

std::string failureText(int code, const char* operation, const std::string& first, const std::string& second) {
  // With a code text of T, the operation "rename" and the paths a and b, this gives "T, rename a
  // -> b".
  return FileSystemManager::GetErrorMessage(code) + ", " + operation + " " + first + " -> " + second;
}

void setStatsRecord(se::Object* target, const AssetsStat& stat) {
  bool file = stat.kind == AssetsStat::KIND_FILE;
  // Both times come from mtime, so the script sees the same value twice. Times and sizes go out as
  // doubles, which hold whole numbers exactly up to 2^53.
  target->setProperty("lastAccessedTime", se::ScriptValue(static_cast<double>(stat.mtime)));
  target->setProperty("lastModifiedTime", se::ScriptValue(static_cast<double>(stat.mtime)));
  // Whatever is not KIND_FILE is shown with the directory mode.
  target->setProperty("mode", se::ScriptValue(file ? kFileMode : kDirectoryMode));
  target->setProperty("size", se::ScriptValue(static_cast<double>(stat.size)));
  target->setProperty("isFile", se::ScriptValue(file));
}

// Adds one record for each entry, under the entry's own key; an empty map leaves target as it was.
void setStatsMap(se::Object* target, const FileSystemManager::StatMap& stats) {
  for (const auto& entry : stats) {
    se::ScopedObject record(se::Object::newPlainObject());
    setStatsRecord(record.get(), entry.second);
    // The property keeps the record alive after the scoped reference ends with this turn of the
    // loop.
    target->setProperty(entry.first.c_str(), se::ScriptValue(record));
  }
}

}  // namespace rt_file
}  // namespace vantri
