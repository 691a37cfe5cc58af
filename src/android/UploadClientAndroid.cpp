#include "android/UploadClientAndroid.h"

#include <atomic>
#include <initializer_list>
#include <new>
#include <utility>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "network/TransferReport.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"
#include "scripting/utils/string_printable.h"

namespace {

constexpr const char* kClass = "com/vantri/game/UploadClientJNI";
constexpr const char* kTag = "rt_jsb_upload";

enum Method { kUpload, kAbort, kCancelAll, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_upload",
     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;"
     "[Ljava/lang/String;J)V"},
    {"_abort", "(Ljava/lang/String;)V"},
    {"_cancelAllRequest", "()V"},
};
// All or none, by NativeInit or at the first make.
JniMethodTable<kMethodCount> g_methods(kClass, "UploadClientJNI", kRows);

// The constructor, looked up at the first make (again at the next while it is missing).
enum Constructor { kCtor, kConstructorCount };
constexpr JniMethodRow kConstructorRows[] = {
    {"<init>", "(Lcom/vantri/game/GameSystemJNI;J)V"},
};
JniMethodTable<kConstructorCount> g_constructor(kClass, "UploadClientJNI", kConstructorRows);

JNIEnv* hostEnv(const _UploadClientAndroid& c) {
  return c.link().host() != nullptr && g_methods.ready() ? JniHelper::getEnv() : nullptr;
}

bool jniMake(const _UploadClientAndroid& c, jobject* host) {
  JNIEnv* env = JniHelper::getEnv();
  if (env == nullptr) return false;
  jclass cls = JniHelper::findClass(env, kClass);
  if (cls == nullptr) return false;
  // The look-up initialises the class, whose NativeInit caches the other methods.
  g_constructor.lookUpAll(env, cls);
  const JniMethod ctor = g_constructor[kCtor];
  if (!g_methods.ready()) _UploadClientAndroid::cacheHostMethods(env);
  jobject local = nullptr;
  if (ctor && g_methods.ready()) {
    jobject game = device_module::acquireHostObject(env, c.gameSystem(), &GameSystemAndroid::HostObjects::gameSystem);
    local = ctor.newObject(env, cls, game, static_cast<jlong>(c.link().handle()));
    if (game != nullptr) env->DeleteLocalRef(game);
  }
  *host = local != nullptr ? env->NewGlobalRef(local) : nullptr;
  if (local != nullptr) env->DeleteLocalRef(local);
  env->DeleteLocalRef(cls);
  return *host != nullptr;
}

bool jniUpload(_UploadClientAndroid& c, const _UploadClientAndroid::UploadArgs& args) {
  JNIEnv* env = hostEnv(c);
  if (env == nullptr) return false;
  jobjectArray headers = JniHelper::newStringArray(env, args.headerPairs);
  jobjectArray form = headers != nullptr ? JniHelper::newStringArray(env, args.formPairs) : nullptr;
  bool ok = form != nullptr;
  if (ok) {
    jstring jurl = std_string_to_jstring(env, args.url);
    jstring jid = std_string_to_jstring(env, args.identifier);
    jstring jpath = std_string_to_jstring(env, args.filePath);
    jstring jname = std_string_to_jstring(env, args.name);
    ok = g_methods[kUpload].callVoid(env, c.link().host(), jurl, jid, jpath, jname, headers, form,
                                     static_cast<jlong>(args.timeout));
    for (jobject local : {static_cast<jobject>(jurl), static_cast<jobject>(jid), static_cast<jobject>(jpath),
                          static_cast<jobject>(jname)}) {
      env->DeleteLocalRef(local);
    }
  }
  if (headers != nullptr) env->DeleteLocalRef(headers);
  if (form != nullptr) env->DeleteLocalRef(form);
  return ok;
}

void jniAbort(_UploadClientAndroid& c, const std::string& identifier) {
  c.link().callWithText(hostEnv(c), g_methods[kAbort], identifier);
}

void jniRelease(_UploadClientAndroid& c) {
  c.link().release(hostEnv(c), g_methods[kCancelAll]);
}

const _UploadClientAndroid::HostTransport kJniTransport{jniMake, jniUpload, jniAbort, jniRelease};
std::atomic<const _UploadClientAndroid::HostTransport*> g_transport{nullptr};

const _UploadClientAndroid::HostTransport& transport() {
  const _UploadClientAndroid::HostTransport* t = g_transport.load(std::memory_order_acquire);
  return t != nullptr ? *t : kJniTransport;
}

}  // namespace

UploadClient* UploadClient::create(GameSystem* gameSystem, int64_t defaultTimeout) {
  return new (std::nothrow) _UploadClientAndroid(gameSystem, defaultTimeout);
}

_UploadClientAndroid::_UploadClientAndroid(GameSystem* gameSystem, int64_t defaultTimeout)
    : _defaultTimeout(defaultTimeout), _gameSystem(gameSystem), _link(gameSystem, message_id::kUpload) {
  jobject host = nullptr;
  _hostMade = transport().make(*this, &host);
  _link.setHost(host);
  if (!_hostMade) rt_log(RT_LOG_ERROR, kTag, "the host's upload client could not be made");
}

_UploadClientAndroid::~_UploadClientAndroid() {
  transport().release(*this);
}

bool _UploadClientAndroid::upload(const std::string& url, const std::string& identifier, const std::string& filePath,
                                  const std::string& name, const Fields& headers, const Fields& formData,
                                  int64_t timeout) {
  if (!_hostMade) return false;
  std::vector<std::string> headerPairs = TransferHostLink::pairsOf(headers);
  std::vector<std::string> formPairs = TransferHostLink::pairsOf(formData);
  UploadArgs args{url, identifier, filePath, name, headerPairs, formPairs, timeout == -1 ? _defaultTimeout : timeout};
  if (transport().upload(*this, args)) return true;
  rt_log(RT_LOG_ERROR, kTag, "the host did not take the upload to %s", string_printable(url).c_str());
  return false;
}

void _UploadClientAndroid::abort(const std::string& identifier) {
  if (_hostMade) transport().abort(*this, identifier);
}

void _UploadClientAndroid::cacheHostMethods(JNIEnv* env) {
  if (g_methods.ready()) return;
  jclass cls = JniHelper::findClass(env, kClass);
  if (cls == nullptr) return;
  g_methods.lookUpAll(env, cls);
  env->DeleteLocalRef(cls);
}

void _UploadClientAndroid::setHostTransportForTesting(const HostTransport* t) {
  g_transport.store(t, std::memory_order_release);
}

void _UploadClientAndroid::reportHeaders(jlong handle, std::string identifier, const std::vector<std::string>& lines) {
  TransferHostLink::reportHeaders(handle, message_id::kUpload, std::move(identifier), lines);
}

void _UploadClientAndroid::reportProgress(jlong handle, std::string identifier, int32_t sent, int64_t expected) {
  TransferHostLink::reportProgress(handle, message_id::kUpload, std::move(identifier), sent, expected);
}

void _UploadClientAndroid::reportFailure(jlong handle, std::string identifier, int32_t status, std::string message) {
  TransferHostLink::reportFailure(handle, message_id::kUpload, std::move(identifier), status, std::move(message));
}

void _UploadClientAndroid::reportSuccess(jlong handle, std::string identifier, std::string body, int32_t status,
                                         const std::vector<std::string>& lines) {
  auto* r = new TransferReport();
  r->message = std::move(body);
  TransferHostLink::reportSuccess(handle, message_id::kUpload, r, std::move(identifier), status, lines);
}
