/*
 * Takes downloads from the script, starts them in the game's client and turns the host's reports
 * back into script callbacks. A call is checked, its header, timeout and target are read, and the
 * client gets an already mapped target path. Reports come back through jsb_transfer, and a
 * finished one passes to onSuccess, which checks the host's file and either names it to the script
 * or moves it to the target. Failures after the argument checks end in the same completion
 * callback as a success, so the script waits on one function. The runtime holds the one client,
 * shared by start, abort and clean-up.
 */
#include "js-bindings/rt-download/jsb_rt_download.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "filesystem/FileSystemManager.h"
#include "filesystem/fsm_virtual_path.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "js-bindings/jsb_rt_transfer.h"
#include "network/DownloadClient.h"
#include "network/TransferReport.h"
#include "runtime/file/FileStat.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageIds.h"
#include "runtime/path/PathContainment.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/js-bindings/manual/jsb_conversions.h"
#include "scripting/utils/rt_log.h"
#include "scripting/utils/string_affix.h"
#include "scripting/utils/string_printable.h"

namespace {

using Code = FileSystemManager::FSM_ERROR_CODE;

constexpr const char* kTag = "rt_jsb_download";
constexpr const char* kComplete = "_onDownloadFileComplete";
constexpr const char* kInvalidHeader = "header is invalid";
constexpr const char* kNoHost = "the host did not take the download";

// Null when the runtime or its game system is absent; the caller then works with a timeout of -1
// instead of the environment's.
const GameEnv* envOf(JSVM::Runtime* rt) {
  return rt != nullptr && rt->gameSystem() != nullptr ? &rt->gameSystem()->env() : nullptr;
}

// The host's file: a regular file (never a link) inside the game's temporary directory, on its
// real path and by the directory's mounted name.
bool inTempDirectory(FileSystemManager& fsm, const std::string& text) {
  const FileSystemManager::Mount& temp = fsm.tempMount();
  Path path(text);
  if (temp.bundle == nullptr || path.empty() || !path.isAbsolute() || !path_is_inside(temp.directory, path)) {
    return false;
  }
  std::string shown = _to_virtual_path(text, fsm).str();
  // The name must be longer than the prefix, so the temporary directory itself does not pass as a
  // file in it.
  if (!string_starts_with(shown, temp.prefix.str()) || shown.size() <= temp.prefix.str().size()) return false;
  struct stat st;
  // lstat does not follow a link in the last component: a link is seen as a link and fails
  // S_ISREG, even when it points to a regular file.
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Moves the finished file to the target: a file there is replaced, only once the new one is
// known to fit the quota (a full quota keeps the old file).
int moveToTarget(FileSystemManager& fsm, const Path& temp, const Path& target) {
  // Asked before anything is removed, so a target that may not be written keeps its file.
  if (!fsm.isWritable(target)) return FileSystemManager::FSM_ERROR_PERMISSION_DENIED;
  if (!fsm.notExists(target)) {
    AssetsBundleList::Entry* old = fsm.find(target);
    // The quota is worked out here only for replacing a known regular file under the user root;
    // other existing targets go straight to unlink, whose code decides.
    if (old != nullptr && old->stat.kind == AssetsStat::KIND_FILE && fsm.isUnderUserRoot(target)) {
      // The old file's bytes are taken off and the new file's added. With 90 used, an old file of
      // 30, a new one of 45 and a limit of 100, next is 105 and the move is refused; exactly 100
      // would pass. The 128-bit signed type keeps the sum exact for 64-bit sizes, also when the
      // difference falls below zero.
      __int128 next = static_cast<__int128>(fsm.storageUsed()) - static_cast<__int128>(old->stat.size) +
                      static_cast<__int128>(FileStat(fsm.loop(), temp, true).size);
      if (next > fsm.storageLimit()) return FileSystemManager::FSM_ERROR_STORAGE_LIMIT;
    }
    int code = fsm.unlink(target);
    if (code != FileSystemManager::FSM_OK) return code;
  }
  return fsm.rename(temp, target);
}

void fail(se::Object* runtime, const std::string& identifier, const std::string& errMsg, int32_t status) {
  jsb_transfer::completeWithFailure(runtime, kComplete, kTag, identifier, errMsg, status);
}

// Ends a finished download in one of three ways: a failure, a tempFilePath for the script to pick
// up, or a filePath after the move. Each way calls the completion callback once and returns.
void onSuccess(se::ScriptEngine* engine, se::Object* runtime, const TransferReport& r, int32_t status) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  FileSystemManager* fsm = rt != nullptr ? rt->fsm : nullptr;
  if (fsm == nullptr || !inTempDirectory(*fsm, r.tempFilePath)) {
    // The path is text from outside the game, so it is made printable before it goes into the log.
    rt_log(RT_LOG_ERROR, kTag, "the host's file %s is no file of the temporary directory",
           string_printable(r.tempFilePath).c_str());
    fail(runtime, r.identifier, FileSystemManager::GetErrorMessage(FileSystemManager::FSM_ERROR_PERMISSION_DENIED),
         status);
    return;
  }
  se::ScriptValue identifier(r.identifier), statusCode(status), headerStr(r.headers);
  // An empty target means the script asked for no filePath. The file stays where it is and the
  // script gets its virtual name, not the real path.
  if (r.targetFilePath.empty()) {
    jsb_transfer::complete(runtime, kComplete, kTag, true,
                           {{"identifier", identifier},
                            {"tempFilePath", se::ScriptValue(_to_virtual_path(r.tempFilePath, *fsm).str())},
                            {"statusCode", statusCode},
                            {"headerStr", headerStr}});
    return;
  }
  // The status code is passed on even when the move fails, so the script can tell a failed move
  // from a failed transfer.
  int code = moveToTarget(*fsm, Path(r.tempFilePath), Path(r.targetFilePath));
  if (code != FileSystemManager::FSM_OK) {
    fail(runtime, r.identifier, FileSystemManager::GetErrorMessage(code), status);
    return;
  }
  jsb_transfer::complete(runtime, kComplete, kTag, true,
                         {{"identifier", identifier},
                          {"filePath", se::ScriptValue(r.targetFilePath)},
                          {"statusCode", statusCode},
                          {"headerStr", headerStr}});
}

// The values are matched by position and are all C strings, so two swapped entries would still
// compile and send reports to the wrong callback or field.
constexpr jsb_transfer::ReportNames kNames{"_downloadOnHeadersReceived",
                                           "_downloadOnProgressUpdate",
                                           "totalBytesWritten",
                                           "totalBytesExpectedToWrite",
                                           kComplete,
                                           kTag};

void onReport(se::ScriptEngine* engine, se::Object* runtime, Message& msg) {
  jsb_transfer::handleReport(runtime, msg, kNames, [engine, runtime](const TransferReport& r, int32_t status) {
    onSuccess(engine, runtime, r, status);
  });
}

// Wrong argument types fail the call itself. Later problems (header, target, client) are told
// through the completion callback with status 0, and the call still returns normally. The return
// value is set to true only once the client has taken the download.
bool _jsb_download_file(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(args.size() >= 3, false,
                   "Failed to execute 'Download.%s': Least %d arguments required, but only %d present.",
                   "downloadFile", 3, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isObject(), false, "Failed to execute 'Download.%s': Value is not of type '%s'.",
                   "downloadFile", "Object");
  SE_PRECONDITION2(args[1].isString() && args[2].isString(), false,
                   "Failed to execute 'Download.%s': Value is not of type '%s'.", "downloadFile", "string");
  se::Object* options = args[0].toObject();
  const std::string& identifier = args[1].toString();
  const std::string& url = args[2].toString();
  se::Object* runtime = jsb_device::runtimeObjectOf(s);
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (rt == nullptr) return true;
  const GameEnv* env = envOf(rt);
  int64_t envTimeout = env != nullptr ? env->downloadTimeout : -1;

  DownloadClient::Headers headers;
  se::ScriptValue header;
  // A header that is missing or no object is ignored, and the download goes on with an empty
  // header map.
  if (options->getProperty("header", &header) && header.isObject()) seval_to_std_map_string_string(header, &headers);
  // HTTP ends a header line at CR LF, so a field holding these characters could not be sent as one
  // field.
  if (!jsb_transfer::fieldsValid(headers)) {
    SE_REPORT_ERROR("Failed to execute 'Download.%s': %s", "downloadFile", "a header holds CR, LF or NUL");
    fail(runtime, identifier, kInvalidHeader, 0);
    return true;
  }
  int64_t timeout = jsb_transfer::optionTimeout(options, envTimeout);

  std::string target;
  se::ScriptValue filePath;
  // A missing, non-string or empty filePath leaves target empty, which onSuccess later reads as
  // "no target".
  if (options->getProperty("filePath", &filePath) && filePath.isString() && !filePath.toString().empty()) {
    int error = 0;
    Path mapped = rt->fsm != nullptr ? _get_write_path(filePath.toString(), *rt->fsm, &error) : Path();
    // A text that names nothing (a control character in it, no manager) is no target either.
    if (error == 0 && mapped.empty()) error = FileSystemManager::FSM_ERROR_NOT_FOUND;
    // The target is settled before the client is asked, so a bad path is reported without any
    // transfer.
    if (error != 0) {
      fail(runtime, identifier, FileSystemManager::GetErrorMessage(error), 0);
      return true;
    }
    target = mapped.str();
  }

  // Made on first use and then kept, so the configured timeout is read only at creation, while the
  // timeout of the options goes with each download. If creation fails the pointer stays null and
  // the next call tries again.
  if (rt->downloadClient == nullptr) {
    rt->downloadClient =
        DownloadClient::create(rt->gameSystem(), jsb_transfer::configuredTimeout(env, "downloadFile", envTimeout));
  }
  if (rt->downloadClient == nullptr || !rt->downloadClient->download(url, identifier, headers, timeout, target)) {
    fail(runtime, identifier, kNoHost, 0);  // no report would ever end it
    return true;
  }
  s.returnValue().setBoolean(true);
  return true;
}
SE_BIND_FUNC(_jsb_download_file)

bool _jsb_download_file_task_abort(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'Download.%s': Least %d arguments required, but only %d present.", "abort", 1,
                   static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isObject(), false, "Failed to execute 'Download.%s': Value is not of type '%s'.", "abort",
                   "Object");
  se::ScriptValue identifier;
  SE_PRECONDITION2(args[0].toObject()->getProperty("identifier", &identifier) && identifier.isString(), false,
                   "Failed to execute 'Download.%s': Value '%s' is not of type '%s'.", "abort", "identifier", "string");
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  // Without a client no download was started, so an abort is quietly done.
  if (rt != nullptr && rt->downloadClient != nullptr) rt->downloadClient->abort(identifier.toString());
  return true;
}
SE_BIND_FUNC(_jsb_download_file_task_abort)

}  // namespace

// With any of the four missing, nothing is defined on the runtime object.
void jsb_rt_register_download(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (engine == nullptr || rt == nullptr || runtimeObject == nullptr || dispatcher == nullptr) return;
  runtimeObject->defineFunction("_downloadFile", SE_FN(_jsb_download_file));
  runtimeObject->defineFunction("_downloadFileTaskAbort", SE_FN(_jsb_download_file_task_abort));
  // The first callback handles reports, the second is the clean-up. Both hold plain pointers, so
  // the engine and the runtime must still exist when they run.
  jsb_transfer::install(
      engine, runtimeObject, dispatcher, message_id::kDownload,
      [engine](se::Object* runtime, Message& msg) { onReport(engine, runtime, msg); },
      [rt] {
        delete rt->downloadClient;
        // Cleared after the delete, because start and abort both decide by this pointer.
        rt->downloadClient = nullptr;
      });
}
