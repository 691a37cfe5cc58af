#include "android/HttpClientAndroid.h"

#include <atomic>
#include <climits>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_http_client";
constexpr const char* kClass = "com/vantri/game/ModuleHttpClientJNI";

enum Method { kSend, kAbort, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_send", "(JLjava/lang/String;Ljava/lang/String;J[Ljava/lang/String;[B)V"},
    {"_abort", "(J)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleHttpClientJNI", kRows);

// A local reference to the game system's host HTTP module, or null; the caller deletes it.
jobject acquireHost(JNIEnv* env, GameSystem* gs) {
  return device_module::acquireHostObject(env, gs, &GameSystemAndroid::HostObjects::httpClient);
}

bool jniSend(GameSystem* gs, uint64_t id, const char* method, const std::string& url, int64_t timeoutMs,
             const std::vector<std::string>& headerPairs, const std::vector<char>& body) {
  const JniMethod sendMethod = g_methods[kSend];
  JNIEnv* env = sendMethod ? JniHelper::getEnv() : nullptr;
  jobject host = acquireHost(env, gs);
  if (host == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "no host HTTP module: the request to %s is not sent", url.c_str());
    return false;
  }
  if (body.size() > static_cast<size_t>(INT32_MAX)) {
    rt_log(RT_LOG_ERROR, kTag, "request body of %zu bytes is too large", body.size());
    env->DeleteLocalRef(host);
    return false;
  }
  bool ok = true;
  jstring jmethod = std_string_to_jstring(env, method);
  jstring jurl = std_string_to_jstring(env, url);
  jobjectArray jheaders = nullptr;
  if (!headerPairs.empty()) {
    jheaders = JniHelper::newStringArray(env, headerPairs);
    ok = jheaders != nullptr;
  }
  jbyteArray jbody = nullptr;
  if (ok && !body.empty()) {
    jbody = env->NewByteArray(static_cast<jsize>(body.size()));
    if (jbody != nullptr) {
      env->SetByteArrayRegion(jbody, 0, static_cast<jsize>(body.size()), reinterpret_cast<const jbyte*>(body.data()));
    }
    ok = !JniHelper::checkException(env, "NewByteArray") && jbody != nullptr;
  }
  if (ok) {
    ok = sendMethod.callVoid(env, host, static_cast<jlong>(id), jmethod, jurl, static_cast<jlong>(timeoutMs), jheaders,
                             jbody);
  }
  for (jobject local : {static_cast<jobject>(jmethod), static_cast<jobject>(jurl), static_cast<jobject>(jheaders),
                        static_cast<jobject>(jbody), host}) {
    if (local != nullptr) env->DeleteLocalRef(local);
  }
  return ok;
}

void jniAbort(GameSystem* gs, uint64_t id) {
  const JniMethod abortMethod = g_methods[kAbort];
  JNIEnv* env = abortMethod ? JniHelper::getEnv() : nullptr;
  jobject host = acquireHost(env, gs);
  if (host == nullptr) return;
  abortMethod.callVoid(env, host, static_cast<jlong>(id));
  env->DeleteLocalRef(host);
}

const _HttpClientAndroid::HostTransport kJniTransport{jniSend, jniAbort};
std::atomic<const _HttpClientAndroid::HostTransport*> g_transport{nullptr};

const _HttpClientAndroid::HostTransport& transport() {
  const _HttpClientAndroid::HostTransport* t = g_transport.load(std::memory_order_acquire);
  return t != nullptr ? *t : kJniTransport;
}

// The requests the host holds, by their number.
struct LiveRequest {
  _HttpRequest* request;
  GameSystem* gameSystem;            // compared, never followed
  const _HttpClientAndroid* client;  // null once the client is gone
};

std::mutex& tableMutex() {
  static auto* m = new std::mutex();
  return *m;
}

std::unordered_map<uint64_t, LiveRequest>& table() {
  static auto* t = new std::unordered_map<uint64_t, LiveRequest>();
  return *t;
}

uint64_t g_lastId = 0;  // under tableMutex

bool gateOpen(GameSystem* gs) {
  return gs != nullptr && device_module::gateOpen(gs);
}

// The live request of a gated report, or null; call with the lock held.
_HttpRequest* gatedRequest(GameSystem* gs, uint64_t id) {
  auto it = table().find(id);
  if (it == table().end() || it->second.gameSystem != gs) return nullptr;
  _HttpRequest* r = it->second.request;
  return r->aborted.load(std::memory_order_acquire) ? nullptr : r;
}

void callHook(HttpHook hook, _HttpRequest* r) {
  if (hook != nullptr) hook(r->handler, r);
}

// The final report: takes the request out of the table; hands it to its end hook after `store`
// or deletes it.
template <typename Store>
void finish(GameSystem* gs, uint64_t id, Store&& store) {
  _HttpRequest* doomed = nullptr;
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    auto it = table().find(id);
    if (it == table().end()) return;
    LiveRequest live = it->second;
    table().erase(it);
    _HttpRequest* r = live.request;
    if (gs != nullptr && live.gameSystem == gs && !r->aborted.load(std::memory_order_acquire) &&
        r->onResponseEnd != nullptr) {
      store(r);
      r->onResponseEnd(r->handler, r);  // ownership passes
    } else {
      doomed = r;
    }
  }
  delete doomed;
}

}  // namespace

void _HttpClientAndroid::cacheHostMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

void _HttpClientAndroid::setHostTransportForTesting(const HostTransport* t) {
  g_transport.store(t, std::memory_order_release);
}

size_t _HttpClientAndroid::liveRequestCount() {
  std::lock_guard<std::mutex> lock(tableMutex());
  return table().size();
}

_HttpClientAndroid::~_HttpClientAndroid() {
  abortWhere(nullptr, true);
}

_HttpRequest* _HttpClientAndroid::send(void* handler, void* userData, int32_t method, const std::string& url,
                                       int64_t timeoutMs, const HttpHeaders& headers, const std::vector<char>& body,
                                       HttpHook onRequestStart, HttpHook onResponseStart, HttpHook onResponseProgress,
                                       HttpHook onResponseEnd) {
  const char* text = methodText(method);
  if (text == nullptr) return nullptr;
  std::vector<std::string> pairs;
  pairs.reserve(headers.size() * 2);
  for (const auto& h : headers) {
    pairs.push_back(h.first);
    pairs.push_back(h.second);
  }
  auto* r = new _HttpRequest(handler, userData);
  r->onRequestStart = onRequestStart;
  r->onResponseStart = onResponseStart;
  r->onResponseProgress = onResponseProgress;
  r->onResponseEnd = onResponseEnd;
  uint64_t id;
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    id = ++g_lastId;
    r->id = id;
    table().emplace(id, LiveRequest{r, _gameSystem, this});
  }
  if (transport().send(_gameSystem, id, text, url, timeoutMs, pairs, body)) return r;
  // Not taken. The issuer sees the failure as the null result and forgets the request. Reports
  // the host made before it refused may have posted messages that name the request: it ends
  // through its end hook like any other, after them, detached, so that they find it alive.
  // (A request the host had already ended is owned by its end message.)
  r->clearUserData();
  bool ended = true;
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    auto it = table().find(id);
    if (it != table().end()) {
      table().erase(it);
      ended = false;
      r->failed = true;
      r->errorMessage = "the host did not take the request";
      if (r->onResponseEnd != nullptr) {
        r->onResponseEnd(r->handler, r);
        ended = true;
      }
    }
  }
  if (!ended) delete r;
  return nullptr;
}

bool _HttpClientAndroid::cancel(_HttpRequest* r) {
  if (r == nullptr || r->userData == nullptr) return false;
  r->clearUserData();
  uint64_t id = r->id;
  bool live;
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    live = table().count(id) != 0;
  }
  if (live) transport().abort(_gameSystem, id);
  return true;
}

bool _HttpClientAndroid::abort(_HttpRequest* r) {
  if (r == nullptr) return false;
  uint64_t id;
  bool live;
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    if (r->aborted.load(std::memory_order_acquire)) return false;
    r->clearUserData();
    r->aborted.store(true, std::memory_order_release);
    id = r->id;
    live = table().count(id) != 0;
  }
  // From here the host's final report may delete the request at any moment.
  if (live) transport().abort(_gameSystem, id);
  return true;
}

void _HttpClientAndroid::abortAll(void* handler) {
  abortWhere(handler, false);
}

void _HttpClientAndroid::abortWhere(void* handler, bool anyHandler) {
  std::vector<uint64_t> stopped;
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    for (auto& entry : table()) {
      LiveRequest& live = entry.second;
      if (live.client != this) continue;
      _HttpRequest* r = live.request;
      if (anyHandler) live.client = nullptr;
      if (!anyHandler && r->handler != handler) continue;
      if (r->aborted.load(std::memory_order_acquire)) continue;
      r->clearUserData();
      r->aborted.store(true, std::memory_order_release);
      stopped.push_back(entry.first);
    }
  }
  for (uint64_t id : stopped) transport().abort(_gameSystem, id);
}

void _HttpClientAndroid::reportRequestStart(GameSystem* gs, uint64_t id) {
  if (!gateOpen(gs)) return;
  std::lock_guard<std::mutex> lock(tableMutex());
  if (_HttpRequest* r = gatedRequest(gs, id)) callHook(r->onRequestStart, r);
}

void _HttpClientAndroid::reportResponseStart(GameSystem* gs, uint64_t id, std::string url, int32_t status,
                                             const std::vector<std::string>& headerPairs) {
  if (!gateOpen(gs)) return;
  HttpHeaders headers;
  headers.max_load_factor(1.0f);
  for (size_t i = 0; i + 1 < headerPairs.size(); i += 2) headers.emplace(headerPairs[i], headerPairs[i + 1]);
  std::lock_guard<std::mutex> lock(tableMutex());
  _HttpRequest* r = gatedRequest(gs, id);
  if (r == nullptr) return;
  r->url = std::move(url);
  r->statusCode = status;
  r->headers = std::move(headers);
  callHook(r->onResponseStart, r);
}

void _HttpClientAndroid::reportProgress(GameSystem* gs, uint64_t id, uint64_t loaded, uint64_t total) {
  if (!gateOpen(gs)) return;
  std::lock_guard<std::mutex> lock(tableMutex());
  _HttpRequest* r = gatedRequest(gs, id);
  if (r == nullptr) return;
  r->loaded.store(loaded, std::memory_order_release);
  r->total.store(total, std::memory_order_release);
  callHook(r->onResponseProgress, r);
}

void _HttpClientAndroid::reportFailure(GameSystem* gs, uint64_t id, int32_t code, std::string message, int32_t kind) {
  finish(gs, id, [&](_HttpRequest* r) {
    r->statusCode = code;
    r->errorMessage = std::move(message);
    r->errorKind = kind;
    r->failed = true;
  });
}

void _HttpClientAndroid::reportContent(GameSystem* gs, uint64_t id, std::vector<char>&& body) {
  finish(gs, id, [&](_HttpRequest* r) { r->data = std::move(body); });
}
