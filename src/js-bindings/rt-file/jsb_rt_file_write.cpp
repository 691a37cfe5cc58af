// The asynchronous writing methods of the FileSystemManager script class: appendFile, copyFile,
// mkdir, rename, rmdir, saveFile, unlink, unzip and writeFile. The bytes to write are copied into the
// request when it is handed over, so that nothing the script does afterwards (replacing `data`,
// changing or transferring its buffer) reaches the write.
#include "js-bindings/rt-file/jsb_rt_file_args.h"
#include "js-bindings/rt-file/jsb_rt_file_methods.h"
#include "scripting/js-bindings/manual/jsb_conversions.h"

using vantri::rt_file::Call;
using vantri::rt_file::completeWithCode;
using vantri::rt_file::mapPath;
using vantri::rt_file::pathKey;
using vantri::rt_file::recursiveKey;
using Code = FileSystemManager::FSM_ERROR_CODE;

namespace {

// Checks a script's write request key by key, maps its paths and starts one manager request, whose
// completion later answers through the same options object. Bodies of like shape share a helper
// (writeMethod, singleWritePath, readThenWritePath) and differ in their keys, error codes and the
// manager call they pass as start; rename and saveFile check their keys themselves. Whatever fails
// before handOver is either reported with a false return, when there is no usable options object
// or manager, or delivered to the options with a true return. After handOver the completion owns
// the answer and the release, so a body does nothing more with the options.
void onSaved(void* userData, const std::string* savedPath, Code code) {
  vantri::rt_file::completeRequest(
      userData, code, [savedPath](se::Object* r) { r->setProperty("savedFilePath", se::ScriptValue(*savedPath)); });
}

// The options object and the manager of an asynchronous call; false gives the call up.
bool begin(se::State& s, const Call& call, const char* typeWord, se::Object** options, FileSystemManager** fsm) {
  // The argument is checked before the manager is looked up, so a wrong argument is reported even
  // when there is no manager. A null manager returns false without a report from here.
  if (!vantri::rt_file::optionsArgument(call, s.args(), typeWord, options)) return false;
  *fsm = vantri::rt_file::managerOf(s.engine());
  return *fsm != nullptr;
}

// The bytes of `data` for the encoding: a string's UTF-8, an ArrayBuffer whole, a typed array or
// a DataView its viewed bytes only, another object with an ArrayBuffer as its `buffer` that
// buffer whole. Otherwise "invalid data" is delivered and false returned.
bool dataBytes(const Call& call, se::Object* options, const se::ScriptValue& data, bool binary, std::string* out) {
  // The encoding decides which type is accepted, with no conversion between them: an ArrayBuffer
  // under "utf8" and a string under "binary" are both answered "invalid data".
  if (!binary) {
    if (!data.isString()) {
      vantri::rt_file::reportKeyType(call, "data", "string");
      _fsm_notify_invalid_argument("invalid data", options);
      return false;
    }
    *out = data.toString();
    return true;
  }
  if (!data.isObject()) {
    vantri::rt_file::reportType(call, "Object");
    _fsm_notify_invalid_argument("invalid data", options);
    return false;
  }
  se::Object* obj = data.toObject();
  uint8_t* bytes = nullptr;
  size_t length = 0;
  se::ScriptValue buffer;
  // The order matters, because typed arrays and DataViews also have a `buffer` property. For new
  // Uint8Array(buf, 4, 2) over 16 bytes the typed array branch gives the 2 viewed bytes; the last
  // branch would give all 16.
  if (obj->isArrayBuffer()) {
    obj->arrayBufferData(&bytes, &length);
  } else if (obj->isTypedArray()) {
    obj->typedArrayData(&bytes, &length);
  } else if (obj->isDataView()) {
    obj->dataViewData(&bytes, &length);
  } else if (obj->getProperty("buffer", &buffer) && buffer.isObject() && buffer.toObject()->isArrayBuffer()) {
    buffer.toObject()->arrayBufferData(&bytes, &length);
  } else {
    vantri::rt_file::reportKeyType(call, "data", "ArrayBuffer");
    _fsm_notify_invalid_argument("invalid data", options);
    return false;
  }
  // Still a success: new ArrayBuffer(0) leads to a request with no bytes. The test also keeps a
  // null pointer away from assign.
  if (bytes == nullptr || length == 0) {
    out->clear();  // an empty or detached buffer
  } else {
    // Copies by explicit length, so zero bytes inside the data are kept. From here on the script's
    // buffer is no longer needed.
    out->assign(reinterpret_cast<const char*>(bytes), length);
  }
  return true;
}

// appendFile and writeFile: filePath, encoding, data, then the request with the bytes moved in.
template <typename Start>
bool writeMethod(se::State& s, const Call& call, Start start) {
  se::Object* options = nullptr;
  FileSystemManager* fsm = nullptr;
  if (!begin(s, call, "Object", &options, &fsm)) return false;
  std::string text;
  if (!pathKey(call, options, "filePath", Code::FSM_ERROR_NOT_FOUND, Code::FSM_ERROR_NOT_FOUND, &text)) return true;
  // With this default a script that passes an ArrayBuffer must also pass encoding "binary".
  std::string encoding = "utf8";
  se::ScriptValue v;
  if (options->getProperty("encoding", &v)) {
    if (!v.isString()) {
      vantri::rt_file::reportKeyType(call, "encoding", "string");
      _fsm_notify_invalid_argument("invalid encoding", options);
      return true;
    }
    // Only a missing key gets the default; unlike in readFile, an empty string fails here as an
    // invalid encoding.
    if (!vantri::rt_file::isEncoding(v.toString())) {
      vantri::rt_file::reportInvalid(call, v.toString(), "encoding");
      _fsm_notify_invalid_argument("invalid encoding", options);
      return true;
    }
    encoding = v.toString();
  }
  se::ScriptValue data;
  // A missing `data` is told apart from one of the wrong type only in the report line; the script
  // gets "invalid data" for both.
  if (!options->getProperty("data", &data)) {
    vantri::rt_file::reportKeyType(call, "data", "string/ArrayBuffer");
    _fsm_notify_invalid_argument("invalid data", options);
    return true;
  }
  Path path;
  // Mapped before the bytes are copied, so a bad path costs no copy. It also sets which error
  // wins: missing data comes before a bad path, and a bad path before data of the wrong type.
  if (!mapPath(fsm, text, true, options, &path)) return true;
  std::string bytes;
  if (!dataBytes(call, options, data, encoding == "binary", &bytes)) return true;
  // The move is sound because handOver calls the lambda exactly once; bytes must not be used after
  // this.
  vantri::rt_file::handOver(options, options, [&] { return start(fsm, path, std::move(bytes), options); });
  return true;
}

bool _jsb_fsm_append_file(se::State& s) {
  return writeMethod(s, FSM_CALL("appendFile"),
                     [](FileSystemManager* fsm, const Path& p, std::string&& b, se::Object* o) {
                       // b has a name and so is an lvalue here; without this second move the bytes
                       // would not be handed on as an rvalue.
                       return fsm->appendFileAsync(p, std::move(b), o, completeWithCode, _fsm_release_options);
                     });
}

bool _jsb_fsm_write_file(se::State& s) {
  return writeMethod(s, FSM_CALL("writeFile"),
                     [](FileSystemManager* fsm, const Path& p, std::string&& b, se::Object* o) {
                       return fsm->writeFileAsync(p, std::move(b), o, completeWithCode, _fsm_release_options);
                     });
}

// One path key, write-mapped, one request: mkdir, rmdir, unlink.
template <typename Start>
bool singleWritePath(se::State& s, const Call& call, const char* key, int notString, int empty, Start start) {
  se::Object* options = nullptr;
  FileSystemManager* fsm = nullptr;
  if (!begin(s, call, "Object", &options, &fsm)) return false;
  std::string text;
  Path path;
  // notString and empty are separate codes because rmdir answers the two cases differently. Either
  // failure has been delivered by the time this returns true.
  if (!pathKey(call, options, key, notString, empty, &text) || !mapPath(fsm, text, true, options, &path)) return true;
  vantri::rt_file::handOver(options, options, [&] { return start(fsm, path, options); });
  return true;
}

bool _jsb_fsm_mkdir(se::State& s) {
  // Both a non-string and an empty dirPath are answered with permission denied, not with not
  // found.
  return singleWritePath(s, FSM_CALL("mkdir"), "dirPath", Code::FSM_ERROR_PERMISSION_DENIED,
                         Code::FSM_ERROR_PERMISSION_DENIED, [](FileSystemManager* fsm, const Path& p, se::Object* o) {
                           // `recursive` is read while the request is being started, after the
                           // path has been accepted; a missing key means false.
                           return fsm->mkdirAsync(p, recursiveKey(o), o, completeWithCode, _fsm_release_options);
                         });
}

bool _jsb_fsm_rmdir(se::State& s) {
  // The codes differ by case: dirPath 5 gives not found, dirPath "" gives permission denied.
  return singleWritePath(s, FSM_CALL("rmdir"), "dirPath", Code::FSM_ERROR_NOT_FOUND, Code::FSM_ERROR_PERMISSION_DENIED,
                         [](FileSystemManager* fsm, const Path& p, se::Object* o) {
                           return fsm->rmDirAsync(p, recursiveKey(o), o, completeWithCode, _fsm_release_options);
                         });
}

bool _jsb_fsm_unlink(se::State& s) {
  return singleWritePath(s, FSM_CALL("unlink"), "filePath", Code::FSM_ERROR_NOT_FOUND, Code::FSM_ERROR_NOT_FOUND,
                         [](FileSystemManager* fsm, const Path& p, se::Object* o) {
                           return fsm->unlinkAsync(p, o, completeWithCode, _fsm_release_options);
                         });
}

// A path key to read from, then one to write to (each delivering 1 when not a string or
// empty), then one request: copyFile, unzip.
template <typename Start>
bool readThenWritePath(se::State& s, const Call& call, const char* fromKey, const char* toKey, Start start) {
  se::Object* options = nullptr;
  FileSystemManager* fsm = nullptr;
  if (!begin(s, call, "Object", &options, &fsm)) return false;
  std::string from, to;
  // Both keys are checked before either path is mapped, so an empty target is answered before an
  // unmappable source. When both keys are bad, only the first is answered.
  if (!pathKey(call, options, fromKey, Code::FSM_ERROR_NOT_FOUND, Code::FSM_ERROR_NOT_FOUND, &from) ||
      !pathKey(call, options, toKey, Code::FSM_ERROR_NOT_FOUND, Code::FSM_ERROR_NOT_FOUND, &to)) {
    return true;
  }
  Path source, target;
  // The source is mapped for reading and the target for writing; swapping the flags would apply
  // the wrong mapping to each.
  if (!mapPath(fsm, from, false, options, &source) || !mapPath(fsm, to, true, options, &target)) return true;
  vantri::rt_file::handOver(options, options, [&] { return start(fsm, source, target, options); });
  return true;
}

bool _jsb_fsm_copy_file(se::State& s) {
  return readThenWritePath(s, FSM_CALL("copyFile"), "srcPath", "destPath",
                           [](FileSystemManager* fsm, const Path& from, const Path& to, se::Object* o) {
                             return fsm->copyFileAsync(from, to, o, completeWithCode, _fsm_release_options);
                           });
}

bool _jsb_fsm_unzip(se::State& s) {
  return readThenWritePath(s, FSM_CALL("unzip"), "zipFilePath", "targetPath",
                           [](FileSystemManager* fsm, const Path& archive, const Path& target, se::Object* o) {
                             // Uses completeWithReason, not completeWithCode, so that the
                             // manager's reason for a failed extraction reaches the script.
                             return fsm->unzipAsync(archive, target, o, vantri::rt_file::completeWithReason,
                                                    _fsm_release_options);
                           });
}

bool _jsb_fsm_rename(se::State& s) {
  Call call = FSM_CALL("rename");
  se::Object* options = nullptr;
  FileSystemManager* fsm = nullptr;
  if (!begin(s, call, "Object", &options, &fsm)) return false;
  // Both types first, then both for emptiness.
  se::ScriptValue keys[2];
  const char* names[2] = {"oldPath", "newPath"};
  // pathKey is not used because it would settle oldPath fully before looking at newPath. With
  // {oldPath: "", newPath: 5} this loop reports the wrong type of newPath, where pathKey would
  // have stopped at the empty oldPath.
  for (int i = 0; i < 2; ++i) {
    if (!options->getProperty(names[i], &keys[i]) || !keys[i].isString()) {
      vantri::rt_file::reportKeyType(call, names[i], "string");
      vantri::rt_file::deliverNow(Code::FSM_ERROR_NOT_FOUND, options);
      return true;
    }
  }
  // Same code as a wrong type, but with no report line.
  if (keys[0].toString().empty() || keys[1].toString().empty()) {
    vantri::rt_file::deliverNow(Code::FSM_ERROR_NOT_FOUND, options);
    return true;
  }
  Path source, target;
  // Both paths are mapped for writing, unlike in copyFile, since a rename also removes the entry
  // at its old place.
  if (!mapPath(fsm, keys[0].toString(), true, options, &source) ||
      !mapPath(fsm, keys[1].toString(), true, options, &target)) {
    return true;
  }
  vantri::rt_file::handOver(options, options, [&] {
    return fsm->renameAsync(source, target, options, completeWithCode, _fsm_release_options);
  });
  return true;
}

bool _jsb_fsm_save_file(se::State& s) {
  Call call = FSM_CALL("saveFile");
  se::Object* options = nullptr;
  FileSystemManager* fsm = nullptr;
  // The type word is lower case here, unlike in the other methods, and goes into the report as
  // written.
  if (!begin(s, call, "object", &options, &fsm)) return false;
  std::string temp;
  // Has its own code, so a script can tell a bad temporary path from a bad target.
  if (!pathKey(call, options, "tempFilePath", Code::FSM_ERROR_TEMP_FILE_MISSING, Code::FSM_ERROR_TEMP_FILE_MISSING,
               &temp)) {
    return true;
  }
  se::ScriptValue file;
  // Only presence matters here; the value is read again by pathKey. A missing filePath is answered
  // without a report line, while filePath 5 gets the same code with one.
  if (!options->getProperty("filePath", &file)) {
    vantri::rt_file::deliverNow(Code::FSM_ERROR_PERMISSION_DENIED, options);
    return true;
  }
  std::string to;
  if (!pathKey(call, options, "filePath", Code::FSM_ERROR_PERMISSION_DENIED, Code::FSM_ERROR_PERMISSION_DENIED, &to)) {
    return true;
  }
  Path source, target;
  // The temporary file is only mapped for reading, and first, so its mapping failure is the one
  // delivered when both paths fail.
  if (!mapPath(fsm, temp, false, options, &source) || !mapPath(fsm, to, true, options, &target)) return true;
  // onSaved takes the saved path ahead of the code, and on success returns it to the script as
  // savedFilePath.
  vantri::rt_file::handOver(options, options,
                            [&] { return fsm->saveFileAsync(source, target, options, onSaved, _fsm_release_options); });
  return true;
}

}  // namespace

// These stand after the anonymous namespace closes, since the header declares the names for use by
// other sources.
SE_BIND_FUNC(_jsb_fsm_append_file)
SE_BIND_FUNC(_jsb_fsm_copy_file)
SE_BIND_FUNC(_jsb_fsm_mkdir)
SE_BIND_FUNC(_jsb_fsm_rename)
SE_BIND_FUNC(_jsb_fsm_rmdir)
SE_BIND_FUNC(_jsb_fsm_save_file)
SE_BIND_FUNC(_jsb_fsm_unlink)
SE_BIND_FUNC(_jsb_fsm_unzip)
SE_BIND_FUNC(_jsb_fsm_write_file)
