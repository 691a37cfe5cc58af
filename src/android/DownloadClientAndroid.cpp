/*
 * Carries downloads from the game to a Java host object and the host's reports back. Outgoing
 * calls go through a table of function pointers, by default the jni functions below, which work on
 * the object held by the client's link. The constructor makes that object and the destructor
 * releases it; if making it fails, the client still exists but refuses downloads and ignores
 * aborts. Incoming reports name their client by handle and are passed to TransferHostLink under
 * the download message id.
 */
#include "android/DownloadClientAndroid.h"

#include <atomic>
#include <climits>
#include <initializer_list>
#include <new>
#include <utility>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "network/TransferReport.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"
#include "scripting/utils/string_printable.h"

namespace {

constexpr const char* kClass = "com/vantri/game/DownloadClientJNI";
constexpr const char* kTag = "rt_jsb_download";

// Looked up at every make of a host object.
constexpr JniMethodRow kCtor = {"<init>", "(Lcom/vantri/game/GameSystemJNI;JLjava/lang/String;I)V",
                                JniMethodRow::kInstance, "DownloadClientJNI.<init>"};

// The order must match kRows, because these values index g_methods; kMethodCount stays last so
// that it gives the table's size.
enum Method { kDownload, kAbort, kCancelAll, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_download", "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;JLjava/lang/String;)V"},
    {"_abort", "(Ljava/lang/String;)V"},
    {"_cancelAllRequest", "()V"},
};
// All or none, by NativeInit or at the first make.
JniMethodTable<kMethodCount> g_methods(kClass, "DownloadClientJNI", kRows);

// A null result means that no host call can be made: there is no host object, the methods are not
// cached, or the thread has no environment. jniDownload turns it into false, while jniAbort and
// jniRelease hand it on to the link.
JNIEnv* hostEnv(const _DownloadClientAndroid& c) {
  return c.link().host() != nullptr && g_methods.ready() ? JniHelper::getEnv() : nullptr;
}

bool jniMake(const _DownloadClientAndroid& c, const std::string& tempDir, int32_t sizeLimit, jobject* host) {
  JNIEnv* env = JniHelper::getEnv();
  if (env == nullptr) return false;
  // Finding the class initialises it, and its initialiser's NativeInit caches the methods.
  jclass cls = JniHelper::findClass(env, kClass);
  if (cls == nullptr) return false;
  const JniMethod ctor = vantri::jni::findMethod(env, cls, kClass, kCtor);
  // If finding the class left the table unfilled, the methods are looked up here from the class at
  // hand, so that no host object is made whose methods could not be called.
  if (!g_methods.ready()) _DownloadClientAndroid::cacheHostMethods(env, cls);
  jobject local = nullptr;
  if (ctor && g_methods.ready()) {
    jobject game = device_module::acquireHostObject(env, c.gameSystem(), &GameSystemAndroid::HostObjects::gameSystem);
    jstring jdir = std_string_to_jstring(env, tempDir);
    local = ctor.newObject(env, cls, game, static_cast<jlong>(c.link().handle()), jdir, static_cast<jint>(sizeLimit));
    env->DeleteLocalRef(jdir);
    if (game != nullptr) env->DeleteLocalRef(game);
  }
  *host = local != nullptr ? env->NewGlobalRef(local) : nullptr;
  if (local != nullptr) env->DeleteLocalRef(local);
  env->DeleteLocalRef(cls);
  return *host != nullptr;
}

bool jniDownload(_DownloadClientAndroid& c, const _DownloadClientAndroid::DownloadArgs& args) {
  JNIEnv* env = hostEnv(c);
  if (env == nullptr) return false;
  // The array is made before the strings, so the early return on failure leaves no local reference
  // behind.
  jobjectArray pairs = JniHelper::newStringArray(env, args.headerPairs);
  if (pairs == nullptr) return false;
  jstring jurl = std_string_to_jstring(env, args.url);
  jstring jid = std_string_to_jstring(env, args.identifier);
  jstring jtarget = std_string_to_jstring(env, args.targetPath);
  bool ok =
      g_methods[kDownload].callVoid(env, c.link().host(), jurl, jid, pairs, static_cast<jlong>(args.timeout), jtarget);
  // Local references otherwise last until the thread returns to Java or detaches, so a
  // long-running native thread would pile up four per download.
  for (jobject local : {static_cast<jobject>(jurl), static_cast<jobject>(jid), static_cast<jobject>(pairs),
                        static_cast<jobject>(jtarget)}) {
    env->DeleteLocalRef(local);
  }
  return ok;
}

void jniAbort(_DownloadClientAndroid& c, const std::string& identifier) {
  c.link().callWithText(hostEnv(c), g_methods[kAbort], identifier);
}

void jniRelease(_DownloadClientAndroid& c) {
  c.link().release(hostEnv(c), g_methods[kCancelAll]);
}

const _DownloadClientAndroid::HostTransport kJniTransport{jniMake, jniDownload, jniAbort, jniRelease};
std::atomic<const _DownloadClientAndroid::HostTransport*> g_transport{nullptr};

// The table is looked up at every call and not kept per client, so a client made under one
// transport is released through whichever is set at that time. The acquire load pairs with the
// release store in the setter, which makes the table's contents visible along with its pointer.
const _DownloadClientAndroid::HostTransport& transport() {
  const _DownloadClientAndroid::HostTransport* t = g_transport.load(std::memory_order_acquire);
  return t != nullptr ? *t : kJniTransport;
}

}  // namespace

// Null only when memory runs out. A failed host object does not show here, but in download
// returning false.
DownloadClient* DownloadClient::create(GameSystem* gameSystem, int64_t defaultTimeout) {
  return new (std::nothrow) _DownloadClientAndroid(gameSystem, defaultTimeout);
}

_DownloadClientAndroid::_DownloadClientAndroid(GameSystem* gameSystem, int64_t defaultTimeout)
    : _defaultTimeout(defaultTimeout), _gameSystem(gameSystem), _link(gameSystem, message_id::kDownload) {
  const GameEnv* env = gameSystem != nullptr ? &gameSystem->env() : nullptr;
  std::string tempDir = env != nullptr ? env->tempDir : std::string();
  int32_t limit = sizeLimitForHost(env != nullptr ? env->downloadSizeLimit : 0);
  jobject host = nullptr;
  // make reads the game system and the link's handle from this client, so it has to run after the
  // member initialisers. Success is kept apart from the host pointer because a transport may
  // succeed and leave host null.
  _hostMade = transport().make(*this, tempDir, limit, &host);
  _link.setHost(host);
  if (!_hostMade) rt_log(RT_LOG_ERROR, kTag, "the host's download client could not be made");
}

// Runs even if no host object was made, and before the members are destroyed, so the transport
// still finds a whole link.
_DownloadClientAndroid::~_DownloadClientAndroid() {
  transport().release(*this);
}

bool _DownloadClientAndroid::download(const std::string& url, const std::string& identifier, const Headers& headers,
                                      int64_t timeout, const std::string& targetPath) {
  if (!_hostMade) return false;
  std::vector<std::string> pairs = TransferHostLink::pairsOf(headers);
  // Only -1 selects the default: with a default of 60000, -1 sends 60000, while 0 is sent as 0.
  // args holds references to pairs and the parameters, so a transport must not keep it after the
  // call.
  DownloadArgs args{url, identifier, pairs, timeout == -1 ? _defaultTimeout : timeout, targetPath};
  if (transport().download(*this, args)) return true;
  rt_log(RT_LOG_ERROR, kTag, "the host did not take the download of %s", string_printable(url).c_str());
  return false;
}

void _DownloadClientAndroid::abort(const std::string& identifier) {
  if (_hostMade) transport().abort(*this, identifier);
}

// Zero and negative values give 0. For example, 5368709120 bytes become 2147483647, where a plain
// cast would give 1073741824.
int32_t _DownloadClientAndroid::sizeLimitForHost(int64_t bytes) {
  if (bytes <= 0) return 0;
  return bytes >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

void _DownloadClientAndroid::cacheHostMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUpAll(env, cls);
}

void _DownloadClientAndroid::setHostTransportForTesting(const HostTransport* t) {
  g_transport.store(t, std::memory_order_release);
}

void _DownloadClientAndroid::reportHeaders(jlong handle, std::string identifier,
                                           const std::vector<std::string>& lines) {
  TransferHostLink::reportHeaders(handle, message_id::kDownload, std::move(identifier), lines);
}

void _DownloadClientAndroid::reportProgress(jlong handle, std::string identifier, int32_t written, int64_t expected) {
  TransferHostLink::reportProgress(handle, message_id::kDownload, std::move(identifier), written, expected);
}

void _DownloadClientAndroid::reportFailure(jlong handle, std::string identifier, int32_t status, std::string message) {
  TransferHostLink::reportFailure(handle, message_id::kDownload, std::move(identifier), status, std::move(message));
}

void _DownloadClientAndroid::reportSuccess(jlong handle, std::string identifier, std::string tempFilePath,
                                           std::string targetFilePath, int32_t status,
                                           const std::vector<std::string>& lines) {
  // The two paths are filled in before the hand-over, since r is not touched here afterwards;
  // identifier, status and header lines travel beside it.
  auto* r = new TransferReport();
  r->tempFilePath = std::move(tempFilePath);
  r->targetFilePath = std::move(targetFilePath);
  TransferHostLink::reportSuccess(handle, message_id::kDownload, r, std::move(identifier), status, lines);
}
