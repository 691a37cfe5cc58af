// The Android WebSocket: one connection over an instance of the host's class
// com/vantri/game/websocket/WebSocket, which does the handshake, the framing and the transport.
//   WebSocket* ws = WebSocket::create(id, obj, handler, url, &protocols, caPath, headers, false, false, -1);
//   ws->send("hi");  ws->close(1000, "");  delete ws;          // script thread
//   WebSocketAndroid::reportText(handle, id, "hello");         // a host thread (the natives)
// The host object gets, in place of the handler's address, a number (hostHandle) that names this
// connection's route to its handler in a process-wide registry; the host's reports look the
// number up and post to that handler, so a report after the connection is gone (after
// _removeHandler, after the engine's clean-up) finds nothing and is dropped. A host object that
// cannot be made, or whose _connect fails, is reported as a host error (error, then close 1006).
// Script thread only, but the reports. Owns its JNI global reference and its route; not the
// handler.
#ifndef VANTRI_ANDROID_WEB_SOCKET_ANDROID_H
#define VANTRI_ANDROID_WEB_SOCKET_ANDROID_H

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "network/HttpBody.h"
#include "network/WebSocket.h"

template <typename T>
class HandleRegistry;

class WebSocketAndroid : public WebSocket {
 public:
  // What the constructor hands the host.
  struct ConnectArgs {
    const std::string& url;
    const std::string& protocols;  // joined with ", "
    const std::string& caFilePath;
    const RequestHeaders& headers;
    bool tcpNoDelay;
    bool perMessageDeflate;
    int64_t timeoutMs;
  };
  // What a connection asks of the host (the JNI calls on the host object by default).
  struct HostTransport {
    // Makes the host object (*host, a global reference, or left null by a host that needs none)
    // and starts connecting; false when the host did not take the connection.
    bool (*connect)(const WebSocketAndroid& ws, const ConnectArgs& args, jobject* host);
    void (*sendText)(WebSocketAndroid& ws, const std::string& text);
    void (*sendBinary)(WebSocketAndroid& ws, const uint8_t* data, uint32_t length);
    void (*close)(WebSocketAndroid& ws, int32_t code, const std::string& reason);
    int64_t (*bufferedAmount)(WebSocketAndroid& ws);
    // _removeHandler, then the host object is let go.
    void (*release)(WebSocketAndroid& ws);
  };

  WebSocketAndroid(int64_t id, se::Object* scriptObject, _WebSocketEventHandler* handler, const std::string& url,
                   const std::vector<std::string>* protocols, const std::string& caFilePath,
                   const RequestHeaders& headers, bool tcpNoDelay, bool perMessageDeflate, int64_t timeoutMs);
  ~WebSocketAndroid() override;

  void send(const std::string& text) override;
  void send(const uint8_t* data, uint32_t length) override;
  void close(int32_t code, const std::string& reason) override;
  using WebSocket::close;
  int64_t getBufferedAmount() override;
  std::string getExtensions() override { return extensions; }

  // The number the host passes back as its handler argument; 0 once the connection is gone.
  uint64_t hostHandle() const { return _handle; }
  jobject hostObject() const { return _host; }

  // NativeInit: the identifiers of the host class's methods.
  static void cacheHostMethods(JNIEnv* env, jclass cls);
  // Test seam: replaces the JNI host (null restores it).
  static void setHostTransportForTesting(const HostTransport* transport);
  // Connections that the host can still reach (routes in the registry), for tests.
  static size_t liveRouteCount();

  // The host's reports (host threads), dropped unless `handle` names a live connection whose id
  // is `id`. reportBinary posts only a non-empty message; reportError posts an error, then a close
  // with 1006.
  static void reportOpen(jlong handle, jlong id, std::string protocol, std::string headersText);
  static void reportText(jlong handle, jlong id, std::string text);
  static void reportBinary(jlong handle, jlong id, const uint8_t* data, size_t length);
  static void reportBinary(jlong handle, jlong id, HttpBody&& bytes);
  static void reportClosed(jlong handle, jlong id, int32_t code, std::string reason);
  static void reportError(jlong handle, jlong id);

 private:
  struct Route {
    _WebSocketEventHandler* handler;
    int64_t id;
  };
  // The routes of the live connections, by the numbers their host objects were given.
  static HandleRegistry<Route>& routes();
  // Posts `msg`, its arg3 set to the id, along the route of `handle`; false when it is gone.
  static bool postTo(jlong handle, jlong id, Message&& msg);

  Route _route;
  uint64_t _handle = 0;
  jobject _host = nullptr;  // global reference; null until the host object exists
};

#endif  // VANTRI_ANDROID_WEB_SOCKET_ANDROID_H
