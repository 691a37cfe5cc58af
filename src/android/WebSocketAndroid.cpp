#include "android/WebSocketAndroid.h"

#include <atomic>
#include <climits>
#include <initializer_list>
#include <new>
#include <utility>

#include "network/WebSocketEventHandler.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/HandleRegistry.h"
#include "scripting/utils/rt_log.h"
#include "scripting/utils/string_printable.h"

namespace {

constexpr const char* kClass = "com/vantri/game/websocket/WebSocket";
constexpr const char* kTag = "rt_web_socket";

enum Method { kCtor, kConnect, kRemoveHandler, kSendBinary, kSendText, kClose, kBufferedAmount, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"<init>", "(JJ[Ljava/lang/String;ZZJ)V"},
    {"_connect", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"_removeHandler", "()V"},
    {"_send", "([B)V", JniMethodRow::kInstance, "websocket.WebSocket._send(byte[])"},
    {"_send", "(Ljava/lang/String;)V", JniMethodRow::kInstance, "websocket.WebSocket._send(String)"},
    {"_close", "(ILjava/lang/String;)V"},
    {"_getBufferedAmountID", "()J"},
};
// All or none: without one of them the connections fail as host errors.
JniMethodTable<kMethodCount> g_methods(kClass, "websocket.WebSocket", kRows);

// The host class's methods, looked up on first use when NativeInit has not run yet.
bool methodsReady(JNIEnv* env) {
  if (g_methods.ready()) return true;
  jclass cls = JniHelper::findClass(env, kClass);
  if (cls == nullptr) return false;
  WebSocketAndroid::cacheHostMethods(env, cls);
  env->DeleteLocalRef(cls);
  return g_methods.ready();
}

void deleteLocals(JNIEnv* env, std::initializer_list<jobject> locals) {
  for (jobject local : locals) {
    if (local != nullptr) env->DeleteLocalRef(local);
  }
}

// The environment for a call on the connection's host object, or null when it has none.
JNIEnv* hostEnv(const WebSocketAndroid& ws) {
  return ws.hostObject() != nullptr && g_methods.ready() ? JniHelper::getEnv() : nullptr;
}

bool jniConnect(const WebSocketAndroid& ws, const WebSocketAndroid::ConnectArgs& args, jobject* host) {
  JNIEnv* env = JniHelper::getEnv();
  if (env == nullptr || !methodsReady(env)) return false;
  jclass cls = JniHelper::findClass(env, kClass);
  if (cls == nullptr) return false;
  std::vector<std::string> pairs;
  pairs.reserve(args.headers.size() * 2);
  for (const auto& h : args.headers) {
    pairs.push_back(h.first);
    pairs.push_back(h.second);
  }
  jobjectArray jheaders = JniHelper::newStringArray(env, pairs);
  jobject local = nullptr;
  if (jheaders != nullptr) {
    local =
        g_methods[kCtor].newObject(env, cls, static_cast<jlong>(ws.getId()), static_cast<jlong>(ws.hostHandle()),
                                   jheaders, static_cast<jboolean>(args.tcpNoDelay),
                                   static_cast<jboolean>(args.perMessageDeflate), static_cast<jlong>(args.timeoutMs));
  }
  *host = local != nullptr ? env->NewGlobalRef(local) : nullptr;
  deleteLocals(env, {cls, jheaders, local});
  if (*host == nullptr) return false;
  jstring jurl = std_string_to_jstring(env, args.url);
  jstring jprotocols = std_string_to_jstring(env, args.protocols);
  jstring jca = std_string_to_jstring(env, args.caFilePath);
  bool ok = g_methods[kConnect].callVoid(env, *host, jurl, jprotocols, jca);
  deleteLocals(env, {jurl, jprotocols, jca});
  return ok;
}

void jniSendText(WebSocketAndroid& ws, const std::string& text) {
  JNIEnv* env = hostEnv(ws);
  if (env == nullptr) return;
  if (text.size() > static_cast<size_t>(INT32_MAX)) {
    rt_log(RT_LOG_ERROR, kTag, "text message of %zu bytes is too large: not sent", text.size());
    return;
  }
  jstring jtext = std_string_to_jstring(env, text);
  g_methods[kSendText].callVoid(env, ws.hostObject(), jtext);
  deleteLocals(env, {jtext});
}

void jniSendBinary(WebSocketAndroid& ws, const uint8_t* data, uint32_t length) {
  JNIEnv* env = hostEnv(ws);
  if (env == nullptr) return;
  if (length > static_cast<uint32_t>(INT32_MAX)) {
    rt_log(RT_LOG_ERROR, kTag, "binary message of %u bytes is too large: not sent", length);
    return;
  }
  jbyteArray bytes = env->NewByteArray(static_cast<jsize>(length));
  if (bytes == nullptr || JniHelper::checkException(env, "NewByteArray")) return;
  if (length > 0) env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(length), reinterpret_cast<const jbyte*>(data));
  g_methods[kSendBinary].callVoid(env, ws.hostObject(), bytes);
  deleteLocals(env, {bytes});
}

void jniClose(WebSocketAndroid& ws, int32_t code, const std::string& reason) {
  JNIEnv* env = hostEnv(ws);
  if (env == nullptr) return;
  jstring jreason = std_string_to_jstring(env, reason);
  g_methods[kClose].callVoid(env, ws.hostObject(), static_cast<jint>(code), jreason);
  deleteLocals(env, {jreason});
}

int64_t jniBufferedAmount(WebSocketAndroid& ws) {
  JNIEnv* env = hostEnv(ws);
  if (env == nullptr) return 0;
  jlong n = 0;
  g_methods[kBufferedAmount].call(env, ws.hostObject(), &n);
  return static_cast<int64_t>(n);
}

void jniRelease(WebSocketAndroid& ws) {
  JNIEnv* env = hostEnv(ws);
  if (env == nullptr) return;
  g_methods[kRemoveHandler].callVoid(env, ws.hostObject());
  env->DeleteGlobalRef(ws.hostObject());
}

const WebSocketAndroid::HostTransport kJniTransport{jniConnect, jniSendText,       jniSendBinary,
                                                    jniClose,   jniBufferedAmount, jniRelease};
std::atomic<const WebSocketAndroid::HostTransport*> g_transport{nullptr};

const WebSocketAndroid::HostTransport& transport() {
  const WebSocketAndroid::HostTransport* t = g_transport.load(std::memory_order_acquire);
  return t != nullptr ? *t : kJniTransport;
}

}  // namespace

WebSocket* WebSocket::create(int64_t id, se::Object* scriptObject, _WebSocketEventHandler* handler,
                             const std::string& url, const std::vector<std::string>* protocols,
                             const std::string& caFilePath, const RequestHeaders& headers, bool tcpNoDelay,
                             bool perMessageDeflate, int64_t timeoutMs) {
  return new (std::nothrow) WebSocketAndroid(id, scriptObject, handler, url, protocols, caFilePath, headers, tcpNoDelay,
                                             perMessageDeflate, timeoutMs);
}

WebSocketAndroid::WebSocketAndroid(int64_t id, se::Object* scriptObject, _WebSocketEventHandler* handler,
                                   const std::string& url, const std::vector<std::string>* protocols,
                                   const std::string& caFilePath, const RequestHeaders& headers, bool tcpNoDelay,
                                   bool perMessageDeflate, int64_t timeoutMs)
    : WebSocket(id, scriptObject, protocols), _route{handler, id} {
  _handle = routes().add(&_route);
  ConnectArgs args{url, this->protocols, caFilePath, headers, tcpNoDelay, perMessageDeflate, timeoutMs};
  if (!transport().connect(*this, args, &_host)) {
    rt_log(RT_LOG_ERROR, kTag, "the host did not take the connection to %s", string_printable(url).c_str());
    reportError(static_cast<jlong>(_handle), static_cast<jlong>(id));
  }
}

WebSocketAndroid::~WebSocketAndroid() {
  routes().remove(_handle);  // waits for a report in progress; none reaches this connection after it
  _handle = 0;
  transport().release(*this);
  _host = nullptr;
}

void WebSocketAndroid::send(const std::string& text) {
  if (readyState == OPEN) transport().sendText(*this, text);
}

void WebSocketAndroid::send(const uint8_t* data, uint32_t length) {
  if (readyState == OPEN) transport().sendBinary(*this, data, length);
}

void WebSocketAndroid::close(int32_t code, const std::string& reason) {
  if (readyState == CLOSING || readyState == CLOSED) return;
  readyState = CLOSING;
  transport().close(*this, code, reason);
}

int64_t WebSocketAndroid::getBufferedAmount() {
  return transport().bufferedAmount(*this);
}

void WebSocketAndroid::cacheHostMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUpAll(env, cls);
}

void WebSocketAndroid::setHostTransportForTesting(const HostTransport* t) {
  g_transport.store(t, std::memory_order_release);
}

size_t WebSocketAndroid::liveRouteCount() {
  return routes().size();
}

HandleRegistry<WebSocketAndroid::Route>& WebSocketAndroid::routes() {
  static auto* r = new HandleRegistry<Route>();  // lives to exit: the host may report late
  return *r;
}

bool WebSocketAndroid::postTo(jlong handle, jlong id, Message&& msg) {
  if (handle == 0) return false;
  return routes().with(static_cast<uint64_t>(handle), [&](Route& route) {
    if (route.id != static_cast<int64_t>(id)) return;  // the number of another connection
    msg.arg3 = static_cast<uint64_t>(route.id);
    route.handler->post(std::move(msg));
  });
}

void WebSocketAndroid::reportOpen(jlong handle, jlong id, std::string protocol, std::string headersText) {
  Message msg(_WebSocketEventHandler::kOpen);
  msg.str = std::move(headersText);
  msg.data.assign(protocol.begin(), protocol.end());
  postTo(handle, id, std::move(msg));
}

void WebSocketAndroid::reportText(jlong handle, jlong id, std::string text) {
  Message msg(_WebSocketEventHandler::kMessage, _WebSocketEventHandler::kText);
  msg.str = std::move(text);
  postTo(handle, id, std::move(msg));
}

void WebSocketAndroid::reportBinary(jlong handle, jlong id, const uint8_t* data, size_t length) {
  if (length == 0) return;
  Message msg(_WebSocketEventHandler::kMessage, _WebSocketEventHandler::kBinary);
  msg.data.assign(data, data + length);
  postTo(handle, id, std::move(msg));
}

void WebSocketAndroid::reportClosed(jlong handle, jlong id, int32_t code, std::string reason) {
  // A code the protocol cannot carry is no peer's code: the closure was abnormal.
  if (code < 0 || code > 0xFFFF) code = kAbnormalClosure;
  Message msg(_WebSocketEventHandler::kClose, 0, static_cast<uint32_t>(code));
  msg.str = std::move(reason);
  postTo(handle, id, std::move(msg));
}

void WebSocketAndroid::reportError(jlong handle, jlong id) {
  if (!postTo(handle, id, Message(_WebSocketEventHandler::kError))) return;
  postTo(handle, id, Message(_WebSocketEventHandler::kClose, 0, static_cast<uint32_t>(kAbnormalClosure)));
}
