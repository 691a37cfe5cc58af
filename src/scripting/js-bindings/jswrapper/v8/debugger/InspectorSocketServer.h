// The debugger's socket server, on the IO thread's loop: listens on the loopback addresses,
// answers the DevTools discovery requests under "/json" and upgrades requests for a target to
// WebSocket sessions, one per accepted upgrade.
//   InspectorSocketServer server(&delegate, loop, "0.0.0.0", 9229, stderr);
//   if (!server.Start()) ...                 // resolved, listening, ready message logged
//   uv_run(loop, UV_RUN_DEFAULT);            // until delegate.OnServerDone closes the last handle
//   // on the loop's thread, at the end:
//   server.CloseAllSessions();               // close handshakes
//   server.Stop(nullptr);                    // listeners and plain connections closed
// It knows the targets only through its delegate. A wildcard host ("0.0.0.0", "::") means the
// two loopback addresses; other hosts are resolved and only their loopback addresses are used.
// Sessions still closing kCloseWaitMs after Stop are closed without waiting for the peer.
// The server owns its listening sockets and every connection's session; it lives on the loop's
// thread and must outlive the loop's run.
#ifndef VANTRI_DEBUGGER_INSPECTOR_SOCKET_SERVER_H
#define VANTRI_DEBUGGER_INSPECTOR_SOCKET_SERVER_H

#include <uv.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocket.h"

namespace vantri {
namespace debugger {
namespace inspector {

class InspectorSocketServer;
class ServerSocket;
class SocketSession;

// What the server asks of the debug targets. Called on the loop's thread.
class SocketServerDelegate {
 public:
  // A front-end asks for that target: true opens the session.
  virtual bool OnSessionStart(int session_id, const std::string& target_id) = 0;
  virtual void OnSessionEnd(int session_id) = 0;
  virtual void OnFrontendMessage(int session_id, const std::string& message) = 0;
  virtual std::vector<std::string> TargetIds() = 0;
  virtual std::string TargetTitle(const std::string& id) = 0;
  virtual std::string TargetUrl(const std::string& id) = 0;
  // The last listener and the last connection are closed.
  virtual void OnServerDone() = 0;

 protected:
  ~SocketServerDelegate() = default;
};

class InspectorSocketServer {
 public:
  using ServerCallback = void (*)(InspectorSocketServer* server);
  enum class ServerState { kNew = 0, kRunning = 1, kStopping = 2, kClosed = 3 };

  // How long a stopping server waits for close frames before it closes the handles.
  static constexpr uint64_t kCloseWaitMs = 1000;

  // A negative port is taken as given; the caller maps it (the IO side gives 9229).
  InspectorSocketServer(SocketServerDelegate* delegate, uv_loop_t* loop, const std::string& host, int port,
                        FILE* out);
  ~InspectorSocketServer();
  InspectorSocketServer(const InspectorSocketServer&) = delete;
  InspectorSocketServer& operator=(const InspectorSocketServer&) = delete;

  bool Start();
  // Closes the listeners and every connection that is not a WebSocket session; sessions still
  // closing kCloseWaitMs later are closed without their close frame. `callback` (may be null)
  // runs when the listeners have closed.
  void Stop(ServerCallback callback);
  // Begins the close handshake of every WebSocket session.
  void CloseAllSessions();
  // One protocol message to that session; an unknown id is ignored.
  void Send(int session_id, const std::string& message);
  // The first listener's port, or the configured one when nothing listens.
  int Port() const;
  ServerState state() const { return state_; }
  SocketServerDelegate* delegate() const { return delegate_; }

  // For the listening sockets and the sessions.
  void Accept(int server_port, uv_stream_t* server_socket);
  void ServerSocketClosed(ServerSocket* socket);
  bool HandleHandshake(SocketSession* session, HandshakeEvent event, const std::string& path);
  void SessionTerminated(SocketSession* session);

 private:
  struct Closer;

  bool ServeHttpGet(SocketSession* session, const std::string& path);
  void SendListResponse(SocketSession* session);
  void LogReadyMessage();
  bool TargetExists(const std::string& id);
  void ArmCloseWait();
  void MaybeDone();
  static void OnCloseWaitTimer(uv_timer_t* timer);

  uv_loop_t* loop_;
  SocketServerDelegate* delegate_;
  const std::string host_;
  int port_;
  std::vector<std::unique_ptr<ServerSocket>> server_sockets_;
  std::unique_ptr<Closer> closer_;
  std::map<int, std::unique_ptr<SocketSession>> sessions_;  // every connection
  std::map<int, SocketSession*> connected_sessions_;        // the upgraded ones
  int next_session_id_ = 0;
  FILE* out_;
  ServerState state_ = ServerState::kNew;
  uv_timer_t close_wait_timer_;
  bool close_wait_armed_ = false;
  bool done_reported_ = false;
};

// The base address of the browser's built-in DevTools front-end.
extern const char kDevToolsFrontendBase[];

// WebSocket address of a target: "ws://" when `include_protocol`, the host (in brackets when
// it holds a colon), ":", the port, "/" and the id.
std::string FormatWsAddress(const std::string& host, int port, const std::string& target_id, bool include_protocol);

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_INSPECTOR_SOCKET_SERVER_H
