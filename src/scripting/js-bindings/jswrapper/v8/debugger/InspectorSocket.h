// One accepted connection of the debugger's socket server, on the IO thread: HTTP requests
// read with http-parser, the WebSocket upgrade and, after it, the front-end's frames.
//   InspectorSocket* socket = new InspectorSocket();   // socket->data = the owner
//   inspector_accept(server_stream, socket, OnHandshake);
//   // OnHandshake(socket, HandshakeEvent::kHttpGet, "/json") answers with inspector_send and
//   // returns true; kUpgradeRequested returns true to accept; at kUpgradeDone:
//   inspector_read_start(socket, Alloc, OnMessage);    // OnMessage gets one message per call
//   inspector_send(socket, text, length);              // one text frame
//   inspector_close(socket, OnClosed);                 // close handshake, then the handle
// Every request must name a loopback host in its Host header, and an upgrade may carry no
// Origin but a DevTools front-end's (DevToolsOrigin.h); requests that are not GET, headers
// beyond kMaxRequestHeaderBytes and unknown targets get the 400 answer and a close.
// The owner owns the socket and frees it only in the close callback (WebSocket mode) or at
// HandshakeEvent::kHandshakeFailed (before the upgrade); nothing touches it after those.
#ifndef VANTRI_DEBUGGER_INSPECTOR_SOCKET_H
#define VANTRI_DEBUGGER_INSPECTOR_SOCKET_H

#include <uv.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vantri {
namespace debugger {
namespace inspector {

enum class HandshakeEvent {
  kUpgradeRequested = 0,  // a complete GET with the upgrade flag and a key; true accepts
  kUpgradeDone = 1,       // the 101 answer is written; WebSocket mode from now on
  kHttpGet = 2,           // a complete plain GET; true: answered, false: the 400 answer
  kHandshakeFailed = 3,   // the connection failed or closed before the upgrade; path empty
};

struct InspectorSocket;
using handshake_cb = bool (*)(InspectorSocket* socket, HandshakeEvent event, const std::string& path);
using inspector_cb = void (*)(InspectorSocket* socket, int status);

// Request headers (request line included) above this size get the 400 answer.
constexpr size_t kMaxRequestHeaderBytes = 64 * 1024;

extern const char kHandshakeFailedResponse[];  // the 400 answer, 101 bytes
extern const size_t kHandshakeFailedResponseLength;

struct HttpParsingState;
struct WsState;

struct InspectorSocket {
  InspectorSocket();
  ~InspectorSocket();
  InspectorSocket(const InspectorSocket&) = delete;
  InspectorSocket& operator=(const InspectorSocket&) = delete;

  void* data = nullptr;  // the owner's
  std::unique_ptr<HttpParsingState> http_parsing_state;  // from accept until the upgrade
  std::unique_ptr<WsState> ws_state;                     // in WebSocket mode
  std::vector<char> buffer;                              // received, not yet decoded
  uv_tcp_t tcp;
  bool ws_mode = false;
  bool shutting_down = false;
  bool connection_eof = false;
};

// Accepts the pending connection of `server` and starts reading requests. On a failure after
// the handle exists the handle is closed and `callback` gets kHandshakeFailed; the error is
// returned either way.
int inspector_accept(uv_stream_t* server, InspectorSocket* socket, handshake_cb callback);
// WebSocket mode: delivers each decoded text message to `read_cb` in a buffer from `alloc_cb`
// (asked for exactly its length); 0 for a close frame from the peer; a negative libuv error
// for the end of the stream, and UV_EPROTO for a refused frame (the connection then closes).
int inspector_read_start(InspectorSocket* socket, uv_alloc_cb alloc_cb, uv_read_cb read_cb);
// Stops reading and forgets both callbacks.
void inspector_read_stop(InspectorSocket* socket);
// Sends the close frame, waits for the peer's (or the end of the stream), then closes the
// handle and calls `callback` with 0.
void inspector_close(InspectorSocket* socket, inspector_cb callback);
// Closes the handle now, without waiting for the peer: in WebSocket mode after
// inspector_close (its callback runs), before the upgrade with kHandshakeFailed.
void inspector_abort(InspectorSocket* socket);
// WebSocket mode: one text frame; otherwise the bytes as they are. Copied.
void inspector_send(InspectorSocket* socket, const char* data, size_t length);

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_INSPECTOR_SOCKET_H
