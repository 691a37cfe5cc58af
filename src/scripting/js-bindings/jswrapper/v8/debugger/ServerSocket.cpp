#include "scripting/js-bindings/jswrapper/v8/debugger/ServerSocket.h"

#include <netinet/in.h>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocketServer.h"

namespace vantri {
namespace debugger {
namespace inspector {

std::string AddressText(const sockaddr_storage& address) {
  char text[46];
  int err;
  if (address.ss_family == AF_INET6) {
    err = uv_ip6_name(reinterpret_cast<const sockaddr_in6*>(&address), text, sizeof(text));
  } else {
    err = uv_ip4_name(reinterpret_cast<const sockaddr_in*>(&address), text, sizeof(text));
  }
  return err == 0 ? std::string(text) : std::string();
}

int AddressPort(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

int ServerSocket::Listen(InspectorSocketServer* server, const sockaddr* address, uv_loop_t* loop,
                         ServerSocket** result) {
  auto* socket = new ServerSocket(server);
  uv_tcp_t* tcp = &socket->tcp_socket_;
  DBG_CHECK_EQ(0, uv_tcp_init(loop, tcp));
  tcp->data = socket;
  unsigned int flags = address->sa_family == AF_INET6 ? UV_TCP_IPV6ONLY : 0;
  int err = uv_tcp_bind(tcp, address, flags);
  if (err == 0) err = uv_listen(reinterpret_cast<uv_stream_t*>(tcp), 1, SocketConnectedCallback);
  if (err == 0) err = socket->DetectPort();
  if (err != 0) {
    uv_close(reinterpret_cast<uv_handle_t*>(tcp), FreeOnCloseCallback);
    return err;
  }
  *result = socket;
  return 0;
}

int ServerSocket::DetectPort() {
  sockaddr_storage address;
  int length = sizeof(address);
  int err = uv_tcp_getsockname(&tcp_socket_, reinterpret_cast<sockaddr*>(&address), &length);
  if (err != 0) return err;
  port_ = AddressPort(address);
  host_ = AddressText(address);
  return 0;
}

void ServerSocket::Close() {
  uv_close(reinterpret_cast<uv_handle_t*>(&tcp_socket_), SocketClosedCallback);
}

void ServerSocket::SocketConnectedCallback(uv_stream_t* tcp, int status) {
  if (status != 0) return;
  auto* socket = static_cast<ServerSocket*>(tcp->data);
  socket->server_->Accept(socket->port_, tcp);
}

void ServerSocket::SocketClosedCallback(uv_handle_t* tcp) {
  auto* socket = static_cast<ServerSocket*>(tcp->data);
  socket->server_->ServerSocketClosed(socket);
}

void ServerSocket::FreeOnCloseCallback(uv_handle_t* tcp) { delete static_cast<ServerSocket*>(tcp->data); }

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
