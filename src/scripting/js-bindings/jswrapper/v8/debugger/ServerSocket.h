// One listening socket of the debugger's socket server.
//   ServerSocket* socket = nullptr;
//   int err = ServerSocket::Listen(server, address, loop, &socket);   // owned by the caller
//   socket->port();                  // the port it is bound to
//   socket->Close();                 // server->ServerSocketClosed(socket) when done
// Internal to the socket server, on its loop's thread.
#ifndef VANTRI_DEBUGGER_SERVER_SOCKET_H
#define VANTRI_DEBUGGER_SERVER_SOCKET_H

#include <sys/socket.h>
#include <uv.h>

#include <string>

namespace vantri {
namespace debugger {
namespace inspector {

class InspectorSocketServer;

class ServerSocket {
 public:
  // Binds and listens (backlog 1). On success *result is the new socket; on failure the
  // handle closes and frees itself and the error is returned.
  static int Listen(InspectorSocketServer* server, const sockaddr* address, uv_loop_t* loop, ServerSocket** result);
  ServerSocket(const ServerSocket&) = delete;
  ServerSocket& operator=(const ServerSocket&) = delete;

  void Close();
  int port() const { return port_; }
  // The bound address as text ("127.0.0.1", "::1").
  const std::string& host() const { return host_; }

 private:
  explicit ServerSocket(InspectorSocketServer* server) : server_(server) {}
  int DetectPort();
  static void SocketConnectedCallback(uv_stream_t* tcp, int status);
  static void SocketClosedCallback(uv_handle_t* tcp);
  static void FreeOnCloseCallback(uv_handle_t* tcp);

  uv_tcp_t tcp_socket_;
  InspectorSocketServer* server_;
  int port_ = -1;
  std::string host_;
};

// The host part of a socket address as text; empty on failure.
std::string AddressText(const sockaddr_storage& address);
// The port of a socket address in host byte order.
int AddressPort(const sockaddr_storage& address);

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_SERVER_SOCKET_H
