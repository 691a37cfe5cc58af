// The asynchronous reading methods of the FileSystemManager script class: access, getFileInfo,
// readdir, readFile and stat, with their completion functions.
#include <v8.h>

#include "filesystem/fsm_virtual_path.h"
#include "js-bindings/rt-file/jsb_rt_file_args.h"
#include "js-bindings/rt-file/jsb_rt_file_methods.h"
#include "scripting/js-bindings/manual/jsb_conversions.h"

using vantri::rt_file::Call;
using Code = FileSystemManager::FSM_ERROR_CODE;

namespace {

using vantri::rt_file::completeRequest;

// Turns a script's options object into one manager request, and the request's completion into one
// result object for the script. A body checks its argument, finds the manager, then reads and maps
// the path; only after that does handOver keep the object alive and start the request. A bad call
// shape or a null manager makes the body return false, while a bad key is answered through the
// options object and the body returns true. The completions build the result, deliver it and
// release the object that was handed over. stat hands over the outer call object instead of the
// options, because its converters live there.
void onFileInfo(void* userData, Code code, uint64_t size) {
  // Script numbers are doubles, so a size is exact up to 2^53 bytes.
  completeRequest(userData, code,
                  [size](se::Object* r) { r->setProperty("size", se::ScriptValue(static_cast<double>(size))); });
}

void onNames(void* userData, Code code, std::vector<std::string>* names) {
  // The pointer is followed only inside the fill, which completeRequest runs for FSM_OK alone and
  // before it returns. A failure therefore never touches names.
  completeRequest(userData, code, [names](se::Object* r) {
    se::ScriptValue files;
    std_vector_string_to_seval(*names, &files);
    r->setProperty("files", files);
  });
}

void onBytes(void* userData, Code code, std::vector<uint8_t>* bytes) {
  completeRequest(userData, code, [bytes](se::Object* r) {
    se::ScopedObject data(se::Object::newArrayBuffer(bytes->data(), bytes->size()));
    r->setProperty("data", se::ScriptValue(data));
  });
}

void onText(void* userData, Code code, std::string* text) {
  // The code is tested first so that text is not followed on a failure. The size is in bytes while
  // V8 limits UTF-16 units; UTF-8 never decodes to more units than it has bytes (a four-byte
  // character gives two), so a text that passes here fits.
  if (code == Code::FSM_OK && text->size() > vantri::rt_file::kMaxText) {
    // The failure code keeps the fill from running, so an empty one will do; the script gets the
    // reason and no data.
    completeRequest(userData, Code::FSM_ERROR_UNKNOWN, [](se::Object*) {}, vantri::rt_file::textTooLong(text->size()));
    return;
  }
  // Moves the text out of the manager's string, which must not be read for its content afterwards.
  completeRequest(userData, code, [text](se::Object* r) { r->setProperty("data", se::ScriptValue(std::move(*text))); });
}

// The options object of a stat call object, its args[0] (the value holds the wrapper's
// reference); undefined when there is none.
se::ScriptValue statOptionsOf(se::Object* call) {
  se::ScriptValue args, first;
  // Looked up again at completion, so this sees what args holds now. If either step fails, first
  // stays undefined and onStat delivers nothing.
  if (call->getProperty("args", &args) && args.isObject()) args.toObject()->getProperty("0", &first);
  return first;
}

// The stat call object's converter of the records; without one the records themselves.
se::ScriptValue convertedStats(se::Object* call, const char* converter, const se::ScopedObject& records) {
  se::ScriptValue fn, converted(records);
  if (call->getProperty(converter, &fn) && fn.isObject() && fn.toObject()->isCallable()) {
    // Keeps an exception from the script's converter from leaving this function, so that onStat
    // still delivers and releases. Verbose means V8 still passes it to the message listeners.
    v8::TryCatch tryCatch(call->getEngine()->getIsolate());
    tryCatch.SetVerbose(true);
    // Drops the raw records before the call: a converter that throws must not look as if it had
    // returned them.
    converted.setUndefined();
    fn.toObject()->call(se::ValueArray{se::ScriptValue(records)}, nullptr, &converted);
  }
  return converted;
}

void onStat(void* userData, Code code, bool recursive, FileSystemManager::StatMap* stats) {
  auto* call = static_cast<se::Object*>(userData);
  // Opened before any handle is made, since a completion does not run inside a script call that
  // would supply a scope.
  v8::HandleScope scope(call->getEngine()->getIsolate());
  se::ScriptValue options = statOptionsOf(call);
  // Without options there is nobody to notify, but the call object is still released below.
  if (options.isObject()) {
    se::ScopedObject result(se::Object::newPlainObject());
    if (code == FileSystemManager::FSM_OK) {
      se::ScopedObject records(se::Object::newPlainObject());
      // The same flag picks the record shape and the converter: a map goes to getObjectStats, the
      // single entry under "/" to getStatsObj.
      if (recursive) {
        vantri::rt_file::setStatsMap(records.get(), *stats);
      } else {
        vantri::rt_file::setStatsRecord(records.get(), (*stats)["/"]);
      }
      se::ScriptValue converted = convertedStats(call, recursive ? "getObjectStats" : "getStatsObj", records);
      result->setProperty("errMsg", se::ScriptValue("stat:ok"));
      result->setProperty("stats", converted);
    }
    _fsm_notify_result(code, options.toObject(), result);
  }
  // Comes last, because the converter and the options were both reached through the call object.
  _fsm_release_options(call);
}

// On false the failure has already been delivered, so a caller returns true and must not deliver
// again.
bool readPath(FileSystemManager* fsm, const std::string& text, se::Object* options, Path* out) {
  return vantri::rt_file::mapPath(fsm, text, false, options, out);
}

// The common shape of access, getFileInfo and readdir: one path key, read-mapped, one request.
template <typename Start>
bool singlePathMethod(se::State& s, const Call& call, const char* key, Start start) {
  se::Object* options = nullptr;
  if (!vantri::rt_file::optionsArgument(call, s.args(), "Object", &options)) return false;
  FileSystemManager* fsm = vantri::rt_file::managerOf(s.engine());
  if (fsm == nullptr) return false;
  std::string text;
  Path path;
  // The || stops at the first failure, so the script gets one answer: the path is mapped only if
  // the key was good.
  if (!vantri::rt_file::pathKey(call, options, key, Code::FSM_ERROR_NOT_FOUND, Code::FSM_ERROR_NOT_FOUND, &text) ||
      !readPath(fsm, text, options, &path)) {
    return true;
  }
  // handOver runs the lambda before it returns, which is why capturing the local path by reference
  // is sound.
  vantri::rt_file::handOver(options, options, [&] { return start(fsm, path, options); });
  return true;
}

bool _jsb_fsm_access(se::State& s) {
  // FSM_CALL is expanded in the body, not in the helper, because __FUNCTION__ and __LINE__ must
  // name this method in the reports.
  return singlePathMethod(s, FSM_CALL("access"), "path", [](FileSystemManager* fsm, const Path& p, se::Object* o) {
    return fsm->accessAsync(p, o, vantri::rt_file::completeWithCode, _fsm_release_options);
  });
}

bool _jsb_fsm_get_file_info(se::State& s) {
  return singlePathMethod(s, FSM_CALL("getFileInfo"), "filePath",
                          [](FileSystemManager* fsm, const Path& p, se::Object* o) {
                            return fsm->getFileInfoAsync(p, o, onFileInfo, _fsm_release_options);
                          });
}

bool _jsb_fsm_readdir(se::State& s) {
  return singlePathMethod(s, FSM_CALL("readdir"), "dirPath", [](FileSystemManager* fsm, const Path& p, se::Object* o) {
    return fsm->readDirectoryAsync(p, o, onNames, _fsm_release_options);
  });
}

// A number key of readFile: absent gives fallback; any other type "invalid <key>" and false.
bool rangeKey(const Call& call, se::Object* options, const char* key, uint64_t fallback, uint64_t* out) {
  se::ScriptValue v;
  if (!options->getProperty(key, &v)) {
    *out = fallback;
    return true;
  }
  if (!v.isNumber()) {
    vantri::rt_file::reportKeyType(call, key, "number");
    // The message carries the key, for example "invalid position". False tells the caller that the
    // answer has gone out.
    _fsm_notify_invalid_argument(std::string("invalid ") + key, options);
    return false;
  }
  *out = static_cast<uint64_t>(v.toUlong());
  return true;
}

bool _jsb_fsm_read_file(se::State& s) {
  Call call = FSM_CALL("readFile");
  se::Object* options = nullptr;
  if (!vantri::rt_file::optionsArgument(call, s.args(), "Object", &options)) return false;
  FileSystemManager* fsm = vantri::rt_file::managerOf(s.engine());
  if (fsm == nullptr) return false;
  std::string text;
  if (!vantri::rt_file::pathKey(call, options, "filePath", Code::FSM_ERROR_NOT_FOUND, Code::FSM_ERROR_NOT_FOUND,
                                &text)) {
    return true;
  }
  // Reading defaults to binary, whereas writeFile and appendFile default to utf8.
  std::string encoding = "binary";
  se::ScriptValue v;
  if (options->getProperty("encoding", &v)) {
    if (!v.isString()) {
      vantri::rt_file::reportKeyType(call, "encoding", "string");
      _fsm_notify_invalid_argument("invalid encoding", options);
      return true;
    }
    // An empty encoding counts as absent and keeps "binary"; the writing methods refuse it.
    if (!v.toString().empty()) {
      if (!vantri::rt_file::isEncoding(v.toString())) {
        vantri::rt_file::reportInvalid(call, v.toString(), "encoding");
        _fsm_notify_invalid_argument("invalid encoding", options);
        return true;
      }
      encoding = v.toString();
    }
  }
  uint64_t position = 0;
  uint64_t length = FileSystemManager::kToEnd;
  // A bad position ends the check before length is read, so only one "invalid" answer is sent.
  // With neither key the request runs from 0 to kToEnd.
  if (!rangeKey(call, options, "position", 0, &position) ||
      !rangeKey(call, options, "length", FileSystemManager::kToEnd, &length)) {
    return true;
  }
  Path path;
  // Mapped after the other keys are checked: a call with a bad encoding and an unmappable path is
  // answered "invalid encoding".
  if (!readPath(fsm, text, options, &path)) return true;
  vantri::rt_file::handOver(options, options, [&] {
    // The completion must match the encoding: onBytes yields an ArrayBuffer, onText a string. Both
    // "utf8" and "utf-8" take the second branch.
    return encoding == "binary" ? fsm->readFileAsync(path, position, length, options, onBytes, _fsm_release_options)
                                : fsm->readFileAsync(path, position, length, options, onText, _fsm_release_options);
  });
  return true;
}

bool _jsb_fsm_stat(se::State& s) {
  Call call = FSM_CALL("stat");
  const se::ValueArray& args = s.args();
  // The call object: {args: [options], getStatsObj: f(record), getObjectStats: f(map)}.
  se::Object* callObject = !args.empty() && args[0].isObject() ? args[0].toObject() : nullptr;
  se::ScriptValue argsValue, length, first;
  int32_t count = 0;
  if (callObject != nullptr && callObject->getProperty("args", &argsValue) && argsValue.isObject() &&
      argsValue.toObject()->getProperty("length", &length) && length.isNumber()) {
    count = length.toInt32();
  }
  // The count stays 0 if any link of the chain is missing, so {args: []} and a call with no object
  // both report 1 required, 0 present. Passing this test also proves that argsValue is an object,
  // which the next step relies on.
  if (count < 1) {
    vantri::rt_file::reportArgumentCount(call, 1, count);
    return false;
  }
  if (!argsValue.toObject()->getProperty("0", &first) || !first.isObject()) {
    vantri::rt_file::reportType(call, "Object");
    return false;
  }
  // A borrowed pointer: first must stay in scope until handOver has returned.
  se::Object* options = first.toObject();
  FileSystemManager* fsm = vantri::rt_file::managerOf(s.engine());
  if (fsm == nullptr) return false;
  std::string text;
  Path path;
  if (!vantri::rt_file::pathKey(call, options, "path", Code::FSM_ERROR_NOT_FOUND, Code::FSM_ERROR_NOT_FOUND, &text) ||
      !readPath(fsm, text, options, &path)) {
    return true;
  }
  if (path.empty()) {  // a control character in the text: it names nothing
    vantri::rt_file::deliverNow(Code::FSM_ERROR_NOT_FOUND, options);
    return true;
  }
  bool recursive = vantri::rt_file::recursiveKey(options);
  // The object held must be the one passed as user data, as onStat releases what it receives. If
  // no request starts, the call object is let go but -1 still goes to options.
  vantri::rt_file::handOver(callObject, options,
                            [&] { return fsm->statAsync(path, recursive, callObject, onStat, _fsm_release_options); });
  return true;
}

}  // namespace

// Placed outside the anonymous namespace so that the names match those declared in
// jsb_rt_file_methods.h.
SE_BIND_FUNC(_jsb_fsm_access)
SE_BIND_FUNC(_jsb_fsm_get_file_info)
SE_BIND_FUNC(_jsb_fsm_readdir)
SE_BIND_FUNC(_jsb_fsm_read_file)
SE_BIND_FUNC(_jsb_fsm_stat)
