#include "js-bindings/rt-upload/jsb_rt_upload.h"

#include <cstdint>
#include <string>

#include "filesystem/FileSystemManager.h"
#include "filesystem/fsm_virtual_path.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "js-bindings/jsb_rt_transfer.h"
#include "network/HttpHeaderSyntax.h"
#include "network/TransferReport.h"
#include "network/UploadClient.h"
#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/file/FileStat.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageIds.h"
#include "runtime/path/PathContainment.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/js-bindings/manual/jsb_conversions.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_jsb_upload";
constexpr const char* kComplete = "_onUploadFileComplete";
constexpr const char* kInvalidName = "name is invalid";
constexpr const char* kInvalidHeader = "header is invalid";
constexpr const char* kInvalidFormData = "formData is invalid";
constexpr const char* kNoHost = "the host did not take the upload";

void fail(se::Object* runtime, const std::string& identifier, const std::string& errMsg, int32_t status) {
  jsb_transfer::completeWithFailure(runtime, kComplete, kTag, identifier, errMsg, status);
}

// The real path of the regular file that `mapped` names in the user-data, temporary or package
// directory; empty for anything else (a missing path, a directory, a device file, a file of an
// archive, a link out of those directories).
std::string sourceFile(FileSystemManager& fsm, const Path& mapped) {
  AssetsBundleList::Entry* entry = mapped.empty() ? nullptr : fsm.find(mapped);
  if (entry == nullptr || entry->stat.kind != AssetsStat::KIND_FILE) return std::string();
  for (const FileSystemManager::Mount* m : {&fsm.userMount(), &fsm.tempMount(), &fsm.packageMount()}) {
    if (m->bundle == nullptr || entry->bundle != m->bundle) continue;
    // The host opens the file itself: only a directory bundle's entries are files on disk.
    if (dynamic_cast<AssetsBundleDirectory*>(entry->bundle) == nullptr) return std::string();
    Path real = path_resolve_real(entry->bundle->rootWithSubRoot() / entry->pathInBundle);
    if (real.empty() || !path_is_inside(m->directory, real)) return std::string();
    if (FileStat(fsm.loop(), real, true).kind != FileStat::KIND_FILE) return std::string();
    return real.str();
  }
  return std::string();
}

bool stringOption(se::Object* options, const char* name, std::string* out) {
  se::ScriptValue v;
  if (!options->getProperty(name, &v) || !v.isString()) return false;
  *out = v.toString();
  return true;
}

// The option as a map of strings; an option that is no object gives none.
UploadClient::Fields fieldsOption(se::Object* options, const char* name) {
  UploadClient::Fields fields;
  se::ScriptValue v;
  if (options->getProperty(name, &v) && v.isObject()) seval_to_std_map_string_string(v, &fields);
  return fields;
}

constexpr jsb_transfer::ReportNames kNames{"_uploadOnHeadersReceived",
                                           "_uploadOnProgressUpdate",
                                           "totalBytesSent",
                                           "totalBytesExpectedToSend",
                                           kComplete,
                                           kTag};

void onReport(se::Object* runtime, Message& msg) {
  jsb_transfer::handleReport(runtime, msg, kNames, [runtime](const TransferReport& r, int32_t status) {
    jsb_transfer::complete(runtime, kComplete, kTag, true,
                           {{"identifier", se::ScriptValue(r.identifier)},
                            {"data", se::ScriptValue(r.message)},
                            {"statusCode", se::ScriptValue(status)},
                            {"headerStr", se::ScriptValue(r.headers)}});
  });
}

bool _jsb_upload_file(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(args.size() >= 3, false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "uploadFile", 3, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isObject(), false, "Failed to execute '%s': Value is not of type '%s'.", "uploadFile",
                   "Object");
  SE_PRECONDITION2(args[1].isString() && args[2].isString(), false,
                   "Failed to execute '%s': Value is not of type '%s'.", "uploadFile", "string");
  se::Object* options = args[0].toObject();
  const std::string& identifier = args[1].toString();
  const std::string& url = args[2].toString();
  se::Object* runtime = jsb_device::runtimeObjectOf(s);
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (rt == nullptr) return true;
  const GameEnv* env = rt->gameSystem() != nullptr ? &rt->gameSystem()->env() : nullptr;

  std::string filePath;
  if (!stringOption(options, "filePath", &filePath)) {
    fail(runtime, identifier, "filePath is not of type string", 0);
    SE_REPORT_ERROR("Failed to execute '%s': Value '%s' is not of type '%s'.", "uploadFile", "filePath", "string");
    return true;
  }
  int error = 0;
  Path mapped = rt->fsm != nullptr ? _get_read_path(filePath, *rt->fsm, &error) : Path();
  if (rt->fsm == nullptr) error = FileSystemManager::FSM_ERROR_NOT_FOUND;
  if (error != 0) {
    const std::string& text = FileSystemManager::GetErrorMessage(error);
    fail(runtime, identifier, text, 0);
    SE_REPORT_ERROR("Failed to execute '%s': %s", "uploadFile", text.c_str());
    return true;
  }
  std::string source = sourceFile(*rt->fsm, mapped);
  if (source.empty()) {
    const std::string& text = FileSystemManager::GetErrorMessage(FileSystemManager::FSM_ERROR_PERMISSION_DENIED);
    fail(runtime, identifier, text, 0);
    SE_REPORT_ERROR("Failed to execute '%s': %s", "uploadFile", text.c_str());
    return true;
  }
  std::string name;
  if (!stringOption(options, "name", &name)) {
    fail(runtime, identifier, "name is not of type string", 0);
    SE_REPORT_ERROR("Failed to execute '%s': Value '%s' is not of type '%s'.", "uploadFile", "name", "string");
    return true;
  }
  UploadClient::Fields headers = fieldsOption(options, "header");
  UploadClient::Fields formData = fieldsOption(options, "formData");
  // Every name and value stays one header line or one form field.
  const char* invalid = nullptr;
  if (!httpHeaderValueValid(name)) {
    invalid = kInvalidName;
  } else if (!jsb_transfer::fieldsValid(headers)) {
    invalid = kInvalidHeader;
  } else if (!jsb_transfer::fieldsValid(formData)) {
    invalid = kInvalidFormData;
  }
  if (invalid != nullptr) {
    SE_REPORT_ERROR("Failed to execute '%s': %s", "uploadFile", invalid);
    fail(runtime, identifier, invalid, 0);
    return true;
  }
  int64_t envTimeout = env != nullptr ? env->uploadTimeout : -1;
  int64_t timeout = jsb_transfer::optionTimeout(options, envTimeout);

  if (rt->uploadClient == nullptr) {
    rt->uploadClient =
        UploadClient::create(rt->gameSystem(), jsb_transfer::configuredTimeout(env, "uploadFile", envTimeout));
  }
  if (rt->uploadClient == nullptr ||
      !rt->uploadClient->upload(url, identifier, source, name, headers, formData, timeout)) {
    fail(runtime, identifier, kNoHost, 0);  // no report would ever end it
    return true;
  }
  s.returnValue().setBoolean(true);
  return true;
}
SE_BIND_FUNC(_jsb_upload_file)

bool _jsb_upload_file_task_abort(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'UploadTask.%s': Least %d arguments required, but only %d present.", "abort", 1,
                   static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isObject(), false, "Failed to execute 'UploadTask.%s': Value is not of type '%s'.",
                   "abort", "Object");
  se::ScriptValue identifier;
  SE_PRECONDITION2(args[0].toObject()->getProperty("identifier", &identifier) && identifier.isString(), false,
                   "Failed to execute 'UploadTask.%s': Value '%s' is invalid of argument '%s'.", "abort", "identifier",
                   "string");
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (rt != nullptr && rt->uploadClient != nullptr) rt->uploadClient->abort(identifier.toString());
  return true;
}
SE_BIND_FUNC(_jsb_upload_file_task_abort)

}  // namespace

void jsb_rt_register_upload(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (engine == nullptr || rt == nullptr || runtimeObject == nullptr || dispatcher == nullptr) return;
  runtimeObject->defineFunction("_uploadFile", SE_FN(_jsb_upload_file));
  runtimeObject->defineFunction("_uploadFileTaskAbort", SE_FN(_jsb_upload_file_task_abort));
  jsb_transfer::install(engine, runtimeObject, dispatcher, message_id::kUpload, onReport, [rt] {
    delete rt->uploadClient;
    rt->uploadClient = nullptr;
  });
}
