// The synchronous reading methods of the FileSystemManager script class: accessSync,
// readdirSync, readFileSync and statSync. They never throw: a failure is returned as the code's
// text followed by the path as given ({errMsg} for readFileSync).
#include <v8.h>

#include <cstdint>
#include <string>

#include "filesystem/fsm_virtual_path.h"
#include "js-bindings/rt-file/jsb_rt_file_args.h"
#include "js-bindings/rt-file/jsb_rt_file_methods.h"
#include "scripting/js-bindings/manual/jsb_conversions.h"

using vantri::rt_file::Call;
using vantri::rt_file::failureText;
using Code = FileSystemManager::FSM_ERROR_CODE;

namespace {

// The ArrayBuffer of a read, made for the count the read is to deliver and filled in place
// (not zeroed first, no second copy).
class ArrayBufferSink : public AssetsReadSink {
 public:
  void* reserve(uint64_t bytes) override {
    void* data = nullptr;
    if (bytes <= SIZE_MAX) _buffer = se::ScopedObject(se::Object::newArrayBufferToFill(static_cast<size_t>(bytes), &data));
    if (!_buffer) _refusal = "no memory for " + std::to_string(bytes) + " bytes";
    return _buffer ? data : nullptr;
  }
  // Why no buffer could be had; empty when none was refused.
  const std::string& refusal() const { return _refusal; }
  // What was read (an empty ArrayBuffer when nothing was asked for).
  se::ScriptValue data() const {
    if (_buffer) return se::ScriptValue(_buffer);
    se::ScopedObject empty(se::Object::newArrayBuffer(nullptr, 0));
    return se::ScriptValue(empty);
  }

 private:
  se::ScopedObject _buffer;
  std::string _refusal;
};

// The first argument as a string; reports and false when there is none or it is not one.
bool pathArgument(const Call& call, const se::ValueArray& args, std::string* out) {
  if (args.empty()) {
    vantri::rt_file::reportArgumentCount(call, 1, 0);
    return false;
  }
  if (!args[0].isString()) {
    vantri::rt_file::reportType(call, "string");
    return false;
  }
  *out = args[0].toString();
  return true;
}

// The common shape of the single-path forms: an empty path returns the text of 1, a mapping
// failure the failure text of 1; otherwise run(path) decides the return value.
template <typename Run>
bool singlePathSync(se::State& s, const Call& call, Run run) {
  std::string text;
  if (!pathArgument(call, s.args(), &text)) return false;
  FileSystemManager* fsm = vantri::rt_file::managerOf(s.engine());
  if (fsm == nullptr) return false;
  if (text.empty()) {
    s.returnValue().setString(FileSystemManager::GetErrorMessage(Code::FSM_ERROR_NOT_FOUND));
    return true;
  }
  int error = 0;
  Path path = _get_read_path(text, *fsm, &error);
  if (error != 0) {
    s.returnValue().setString(failureText(error, text));
    return true;
  }
  run(fsm, path, text);
  return true;
}

bool _jsb_fsm_access_sync(se::State& s) {
  return singlePathSync(s, FSM_CALL("accessSync"), [&s](FileSystemManager* fsm, const Path& p, const std::string& t) {
    if (fsm->notExists(p)) s.returnValue().setString(failureText(Code::FSM_ERROR_NOT_FOUND, t));
  });
}

bool _jsb_fsm_readdir_sync(se::State& s) {
  return singlePathSync(s, FSM_CALL("readdirSync"), [&s](FileSystemManager* fsm, const Path& p, const std::string& t) {
    std::vector<std::string> names;
    Code code = fsm->readDirectory(p, names);
    if (code != Code::FSM_OK) {
      s.returnValue().setString(failureText(code, t));
      return;
    }
    std_vector_string_to_seval(names, &s.returnValue());
  });
}

bool _jsb_fsm_stat_sync(se::State& s) {
  bool recursive = false;
  if (s.args().size() > 1) seval_to_boolean(s.args()[1], &recursive);
  return singlePathSync(s, FSM_CALL("statSync"), [&](FileSystemManager* fsm, const Path& p, const std::string& t) {
    FileSystemManager::StatMap stats;
    bool map = false;
    Code code = fsm->stat(p, recursive, map, stats);
    if (code != Code::FSM_OK) {
      s.returnValue().setString(failureText(code, t));
      return;
    }
    se::ScopedObject result(se::Object::newPlainObject());
    if (map) {
      vantri::rt_file::setStatsMap(result.get(), stats);
    } else {
      vantri::rt_file::setStatsRecord(result.get(), stats["/"]);
    }
    s.returnValue().setObject(result.get());
  });
}

// An optional number argument of readFileSync, as unsigned 64 bits.
bool rangeArgument(const Call& call, const se::ValueArray& args, size_t index, uint64_t* out) {
  if (args.size() <= index) return true;
  if (!args[index].isNumber()) {
    vantri::rt_file::reportType(call, "number");
    return false;
  }
  *out = static_cast<uint64_t>(args[index].toUlong());
  return true;
}

bool _jsb_fsm_read_file_sync(se::State& s) {
  Call call = FSM_CALL("readFileSync");
  const se::ValueArray& args = s.args();
  std::string text;
  if (!pathArgument(call, args, &text)) return false;
  FileSystemManager* fsm = vantri::rt_file::managerOf(s.engine());
  if (fsm == nullptr) return false;
  se::ScopedObject result(se::Object::newPlainObject());
  if (text.empty()) {
    result->setProperty("errMsg", se::ScriptValue(FileSystemManager::GetErrorMessage(Code::FSM_ERROR_NOT_FOUND)));
    s.returnValue().setObject(result.get());
    return true;
  }
  std::string encoding = "binary";
  if (args.size() > 1) {
    if (!args[1].isString()) {
      vantri::rt_file::reportType(call, "string");
      return false;
    }
    if (!args[1].toString().empty()) {
      if (!vantri::rt_file::isEncoding(args[1].toString())) {
        vantri::rt_file::reportInvalid(call, args[1].toString(), "encoding");
        return false;
      }
      encoding = args[1].toString();
    }
  }
  uint64_t position = 0;
  uint64_t length = FileSystemManager::kToEnd;
  if (!rangeArgument(call, args, 2, &position) || !rangeArgument(call, args, 3, &length)) return false;
  int error = 0;
  Path path = _get_read_path(text, *fsm, &error);
  Code code = Code::FSM_ERROR_NOT_FOUND;
  std::string reason;
  if (error == 0 && encoding == "binary") {
    ArrayBufferSink bytes;
    code = fsm->readFile(path, position, length, &bytes);
    if (code == Code::FSM_OK) result->setProperty("data", bytes.data());
    reason = bytes.refusal();
  } else if (error == 0) {
    // Known before anything is read: a text the engine cannot hold as one string.
    uint64_t bytes = fsm->readLength(path, position, length);
    if (bytes > vantri::rt_file::kMaxText) {
      code = Code::FSM_ERROR_UNKNOWN;
      reason = vantri::rt_file::textTooLong(bytes);
    } else {
      std::string content;
      code = fsm->readFile(path, &content, position, length);
      if (code == Code::FSM_OK) result->setProperty("data", se::ScriptValue(std::move(content)));
    }
  }
  if (code != Code::FSM_OK) {
    std::string message = failureText(code, text);
    if (!reason.empty()) message += " (" + reason + ")";
    result->setProperty("errMsg", se::ScriptValue(std::move(message)));
  }
  s.returnValue().setObject(result.get());
  return true;
}

}  // namespace

SE_BIND_FUNC(_jsb_fsm_access_sync)
SE_BIND_FUNC(_jsb_fsm_readdir_sync)
SE_BIND_FUNC(_jsb_fsm_read_file_sync)
SE_BIND_FUNC(_jsb_fsm_stat_sync)
