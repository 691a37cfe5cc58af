// The native side of one script WebSocket connection: its state, the handshake's answer and four
// event callbacks. The platform's implementation (android/WebSocketAndroid.h) talks to the host;
// the runtime's _WebSocketEventHandler updates the connection from the host's reports and calls
// the callbacks.
//   WebSocket* ws = WebSocket::create(id, obj, handler, "ws://127.0.0.1:9000/", &protocols, "", {}, false,
//                                     false, -1);        // connecting; null without memory
//   ws->onOpen = [](WebSocket::Headers& h) { ... };  ws->onClose = [](WebSocket::CloseCode c) { ... };
//   ws->send("hello");                                   // only while OPEN
//   ws->close(1000, "bye");                              // CLOSING until the host reports the close
//   delete ws;                                           // after the close event (or by the finaliser)
// Script thread only. Owned by the binding (its script object's finaliser, or its close event);
// holds its script object's wrapper without a reference of its own.
#ifndef VANTRI_NETWORK_WEB_SOCKET_H
#define VANTRI_NETWORK_WEB_SOCKET_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/message/Message.h"

class _WebSocketEventHandler;
namespace se {
class Object;
}

class WebSocket {
 public:
  enum ReadyState : int32_t { CONNECTING = 0, OPEN = 1, CLOSING = 2, CLOSED = 3 };
  // A close code of the WebSocket protocol (1000 normal closure, 1006 abnormal closure).
  using CloseCode = int32_t;
  enum ErrorCode : int32_t { TIME_OUT = 0, CONNECTION_FAILURE = 1, INTERRUPTED = 2 };
  using Headers = std::unordered_map<std::string, std::string>;
  // Request headers, names ascending byte-wise.
  using RequestHeaders = std::map<std::string, std::string>;

  static constexpr CloseCode kNormalClosure = 1000;
  static constexpr CloseCode kAbnormalClosure = 1006;

  // A new connection of the platform, already connecting; null when memory is short. Defined by
  // the platform's implementation (android/WebSocketAndroid.cpp).
  static WebSocket* create(int64_t id, se::Object* scriptObject, _WebSocketEventHandler* handler,
                           const std::string& url, const std::vector<std::string>* protocols,
                           const std::string& caFilePath, const RequestHeaders& headers, bool tcpNoDelay,
                           bool perMessageDeflate, int64_t timeoutMs);
  // "TIME_OUT", "CONNECTION_FAILURE", "fail interrupted", or "UNKNOWN" for any other value.
  static const char* errorText(int32_t code);

  WebSocket(int64_t id, se::Object* scriptObject, const std::vector<std::string>* protocols);
  virtual ~WebSocket() = default;
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  virtual void send(const std::string& text) = 0;
  virtual void send(const uint8_t* data, uint32_t length) = 0;
  virtual void close(int32_t code, const std::string& reason) = 0;
  virtual int64_t getBufferedAmount() = 0;
  virtual std::string getExtensions() = 0;

  void close() { close(kNormalClosure, std::string()); }
  int32_t getReadyState() const { return readyState; }
  std::string getProtocol() const { return protocol; }
  int64_t getId() const { return id; }
  se::Object* getScriptObject() const { return scriptObject; }
  void clearCallbacks();

  // The host's reports, through the event handler. handleOpen takes the agreed sub-protocol and
  // the response headers as text (one "Name: value" per line); it opens a connection that is
  // CONNECTING or OPEN and only records the answer otherwise. handleClose ends the connection:
  // the callback may delete it.
  void handleOpen(const std::string& protocolText, const std::string& headersText);
  void handleClose(CloseCode code, const std::string& reason);

  std::function<void(Headers&)> onOpen;
  std::function<void(Message&)> onMessage;
  std::function<void(CloseCode)> onClose;
  std::function<void(ErrorCode)> onError;
  CloseCode closeCode = kNormalClosure;
  std::string closeReason;  // the peer's reason with the close code; empty when none came
  Headers headers;
  int64_t id;
  std::string extensions;    // of the response header "Sec-WebSocket-Extensions"
  std::string protocols;     // the requested sub-protocols joined with ", "
  std::string protocol;      // the agreed sub-protocol
  se::Object* scriptObject;  // not owned
  int32_t readyState = CONNECTING;
};

#endif  // VANTRI_NETWORK_WEB_SOCKET_H
