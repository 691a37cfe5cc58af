// The synchronous writing methods of the FileSystemManager script class: appendFileSync,
// copyFileSync, mkdirSync, renameSync, rmdirSync, saveFileSync, unlinkSync and writeFileSync.
// They never throw: a failure returns the code's text followed by the path as given (the forms
// with two paths name the operation and both paths).
#include "filesystem/fsm_virtual_path.h"
#include "js-bindings/rt-file/jsb_rt_file_args.h"
#include "js-bindings/rt-file/jsb_rt_file_methods.h"
#include "scripting/js-bindings/manual/jsb_conversions.h"

using vantri::rt_file::Call;
using vantri::rt_file::failureText;
using Code = FileSystemManager::FSM_ERROR_CODE;

namespace {

// At least `required` arguments, the first `strings` of them strings; reports and false
// otherwise.
bool checkArguments(const Call& call, const se::ValueArray& args, size_t required, size_t strings) {
  if (args.size() < required) {
    vantri::rt_file::reportArgumentCount(call, static_cast<int>(required), static_cast<int>(args.size()));
    return false;
  }
  for (size_t i = 0; i < strings; ++i) {
    if (!args[i].isString()) {
      vantri::rt_file::reportType(call, "string");
      return false;
    }
  }
  return true;
}

Path writePath(FileSystemManager* fsm, const std::string& text, int* error) {
  return _get_write_path(text, *fsm, error);
}
Path readPath(FileSystemManager* fsm, const std::string& text, int* error) {
  return _get_read_path(text, *fsm, error);
}

// Sets the failure text as the return value unless code is 0 (then undefined).
void returnCode(se::State& s, Code code, const std::string& text) {
  if (code != Code::FSM_OK) s.returnValue().setString(failureText(code, text));
}

// The encoding argument at index, when given: one of the three, else reported (and false).
bool encodingArgument(const Call& call, const se::ValueArray& args, size_t index, std::string* encoding) {
  if (args.size() <= index) return true;
  if (!args[index].isString()) {
    vantri::rt_file::reportType(call, "string");
    return false;
  }
  if (!vantri::rt_file::isEncoding(args[index].toString())) {
    vantri::rt_file::reportInvalid(call, args[index].toString(), "encoding");
    return false;
  }
  *encoding = args[index].toString();
  return true;
}

// The bytes of the data argument: a string's UTF-8, or with "binary" an ArrayBuffer whole (a
// typed array is refused). Used during the call only.
bool dataArgument(const Call& call, const se::ScriptValue& data, const std::string& encoding, const void** bytes,
                  size_t* length) {
  if (encoding != "binary") {
    if (!data.isString()) {
      vantri::rt_file::reportType(call, "string");
      return false;
    }
    *bytes = data.toString().data();
    *length = data.toString().size();
    return true;
  }
  if (!data.isObject()) {
    vantri::rt_file::reportType(call, "Object");
    return false;
  }
  if (!data.toObject()->isArrayBuffer()) {
    vantri::rt_file::reportType(call, "ArrayBuffer");
    return false;
  }
  uint8_t* p = nullptr;
  data.toObject()->arrayBufferData(&p, length);
  *bytes = p;
  return true;
}

// appendFileSync and writeFileSync.
template <typename Write>
bool writeSync(se::State& s, const Call& call, size_t required, Write write) {
  const se::ValueArray& args = s.args();
  if (!checkArguments(call, args, required, 1)) return false;
  FileSystemManager* fsm = vantri::rt_file::managerOf(s.engine());
  if (fsm == nullptr) return false;
  const std::string& text = args[0].toString();
  if (text.empty()) {
    s.returnValue().setString(FileSystemManager::GetErrorMessage(Code::FSM_ERROR_NOT_FOUND));
    return true;
  }
  std::string encoding = "utf8";
  const void* bytes = nullptr;
  size_t length = 0;
  if (!encodingArgument(call, args, 2, &encoding) || !dataArgument(call, args[1], encoding, &bytes, &length)) {
    return false;
  }
  int error = 0;
  Path path = writePath(fsm, text, &error);
  returnCode(s, error != 0 ? Code::FSM_ERROR_NOT_FOUND : write(fsm, path, bytes, length), text);
  return true;
}

bool _jsb_fsm_append_file_sync(se::State& s) {
  return writeSync(
      s, FSM_CALL("appendFileSync"), 3,
      [](FileSystemManager* fsm, const Path& p, const void* b, size_t n) { return fsm->appendFile(p, b, n); });
}

bool _jsb_fsm_write_file_sync(se::State& s) {
  return writeSync(s, FSM_CALL("writeFileSync"), 2, [](FileSystemManager* fsm, const Path& p, const void* b, size_t n) {
    return fsm->writeFile(p, b, n);
  });
}

// mkdirSync, rmdirSync and unlinkSync: one write path; an empty one returns the text of
// emptyCode.
template <typename Run>
bool singleWriteSync(se::State& s, const Call& call, Code emptyCode, Run run) {
  const se::ValueArray& args = s.args();
  if (!checkArguments(call, args, 1, 1)) return false;
  FileSystemManager* fsm = vantri::rt_file::managerOf(s.engine());
  if (fsm == nullptr) return false;
  bool recursive = false;
  if (args.size() > 1) seval_to_boolean(args[1], &recursive);
  const std::string& text = args[0].toString();
  if (text.empty()) {
    s.returnValue().setString(FileSystemManager::GetErrorMessage(emptyCode));
    return true;
  }
  int error = 0;
  Path path = writePath(fsm, text, &error);
  returnCode(s, error != 0 ? Code::FSM_ERROR_NOT_FOUND : run(fsm, path, recursive), text);
  return true;
}

bool _jsb_fsm_mkdir_sync(se::State& s) {
  return singleWriteSync(
      s, FSM_CALL("mkdirSync"), Code::FSM_ERROR_PERMISSION_DENIED,
      [](FileSystemManager* fsm, const Path& p, bool recursive) { return fsm->mkdir(p, recursive); });
}

bool _jsb_fsm_rmdir_sync(se::State& s) {
  return singleWriteSync(
      s, FSM_CALL("rmdirSync"), Code::FSM_ERROR_PERMISSION_DENIED,
      [](FileSystemManager* fsm, const Path& p, bool recursive) { return fsm->rmDir(p, recursive); });
}

bool _jsb_fsm_unlink_sync(se::State& s) {
  return singleWriteSync(s, FSM_CALL("unlinkSync"), Code::FSM_ERROR_NOT_FOUND,
                         [](FileSystemManager* fsm, const Path& p, bool) { return fsm->unlink(p); });
}

// copyFileSync, renameSync and saveFileSync: two paths, each mapped by its own rule; run gives
// the code and may set the value returned on success.
template <typename Run>
bool twoPathSync(se::State& s, const Call& call, const char* operation, Code emptyFirst, Code emptySecond,
                 Path (*mapFirst)(FileSystemManager*, const std::string&, int*), Run run) {
  const se::ValueArray& args = s.args();
  if (!checkArguments(call, args, 2, 2)) return false;
  FileSystemManager* fsm = vantri::rt_file::managerOf(s.engine());
  if (fsm == nullptr) return false;
  const std::string& first = args[0].toString();
  const std::string& second = args[1].toString();
  Code code = Code::FSM_OK;
  if (first.empty()) {
    code = emptyFirst;
  } else if (second.empty()) {
    code = emptySecond;
  } else {
    int error = 0;
    Path from = mapFirst(fsm, first, &error);
    Path to = error == 0 ? writePath(fsm, second, &error) : Path();
    code = error != 0 ? Code::FSM_ERROR_NOT_FOUND : run(fsm, from, to);
  }
  if (code != Code::FSM_OK) s.returnValue().setString(failureText(code, operation, first, second));
  return true;
}

bool _jsb_fsm_copy_file_sync(se::State& s) {
  return twoPathSync(s, FSM_CALL("copyFileSync"), "copyFile", Code::FSM_ERROR_NOT_FOUND, Code::FSM_ERROR_NOT_FOUND,
                     readPath,
                     [](FileSystemManager* fsm, const Path& a, const Path& b) { return fsm->copyFile(a, b); });
}

bool _jsb_fsm_rename_sync(se::State& s) {
  return twoPathSync(s, FSM_CALL("renameSync"), "rename", Code::FSM_ERROR_NOT_FOUND, Code::FSM_ERROR_NOT_FOUND,
                     writePath, [](FileSystemManager* fsm, const Path& a, const Path& b) { return fsm->rename(a, b); });
}

bool _jsb_fsm_save_file_sync(se::State& s) {
  return twoPathSync(s, FSM_CALL("saveFileSync"), "saveFileSync", Code::FSM_ERROR_TEMP_FILE_MISSING,
                     Code::FSM_ERROR_NOT_FOUND, readPath, [&s](FileSystemManager* fsm, const Path& a, const Path& b) {
                       Code code = fsm->saveFile(a, b);
                       if (code == Code::FSM_OK) s.returnValue().setString(b.str());
                       return code;
                     });
}

}  // namespace

SE_BIND_FUNC(_jsb_fsm_append_file_sync)
SE_BIND_FUNC(_jsb_fsm_copy_file_sync)
SE_BIND_FUNC(_jsb_fsm_mkdir_sync)
SE_BIND_FUNC(_jsb_fsm_rename_sync)
SE_BIND_FUNC(_jsb_fsm_rmdir_sync)
SE_BIND_FUNC(_jsb_fsm_save_file_sync)
SE_BIND_FUNC(_jsb_fsm_unlink_sync)
SE_BIND_FUNC(_jsb_fsm_write_file_sync)
