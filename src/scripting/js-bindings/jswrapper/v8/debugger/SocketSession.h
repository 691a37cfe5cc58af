// One connection of the debugger's socket server: plain discovery requests, then perhaps a
// WebSocket session. Internal to the socket server, on its loop's thread.
//   SocketSession* session = ...;             // owned by the server's session map
//   session->Close();                          // close handshake of an upgraded session
//   session->Abort();                          // close now
//   session->Send(text);                       // one frame, while upgraded and not closing
#ifndef VANTRI_DEBUGGER_SOCKET_SESSION_H
#define VANTRI_DEBUGGER_SOCKET_SESSION_H

#include <string>

#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocket.h"

namespace vantri {
namespace debugger {
namespace inspector {

class InspectorSocketServer;

class SocketSession {
 public:
  enum class State { kHttp = 0, kUpgraded = 1, kClosing = 2, kRefused = 4 };

  SocketSession(InspectorSocketServer* server, int id, int server_port);
  SocketSession(const SocketSession&) = delete;
  SocketSession& operator=(const SocketSession&) = delete;

  static SocketSession* From(InspectorSocket* socket) { return static_cast<SocketSession*>(socket->data); }

  void Close();
  void Abort();
  void FrontendConnected();
  void Send(const std::string& message);

  int id() const { return id_; }
  int server_port() const { return server_port_; }
  InspectorSocket* socket() { return &socket_; }
  InspectorSocketServer* server() const { return server_; }
  State state() const { return state_; }
  void set_state(State state) { state_ = state; }
  const std::string& target_id() const { return target_id_; }
  void set_target_id(const std::string& id);

 private:
  static void CloseCallback(InspectorSocket* socket, int status);
  static void ReadAllocCallback(uv_handle_t* handle, size_t suggested_size, uv_buf_t* buf);
  static void ReadCallback(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf);

  const int id_;
  InspectorSocket socket_;
  InspectorSocketServer* server_;
  std::string target_id_;
  State state_ = State::kHttp;
  const int server_port_;
};

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_SOCKET_SESSION_H
