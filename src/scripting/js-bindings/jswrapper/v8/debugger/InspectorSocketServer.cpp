// InspectorSocketServer: resolve and listen, accept, sessions, stop.
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocketServer.h"

#include <netinet/in.h>

#include <algorithm>
#include <cstring>

#include "scripting/js-bindings/jswrapper/v8/SeLog.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/ServerSocket.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/SocketSession.h"

namespace vantri {
namespace debugger {
namespace inspector {

const char kDevToolsFrontendBase[] = "devtools://devtools/bundled";

namespace {

constexpr char kHelpAddress[] = "https://chromedevtools.github.io/devtools-protocol/";

sockaddr_storage Loopback(int family, int port) {
  sockaddr_storage address;
  memset(&address, 0, sizeof(address));
  if (family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    v6->sin6_family = AF_INET6;
    v6->sin6_addr = in6addr_loopback;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    v4->sin_family = AF_INET;
    v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    v4->sin_port = htons(static_cast<uint16_t>(port));
  }
  return address;
}

bool SameAddress(const sockaddr_storage& a, const sockaddr_storage& b) {
  return a.ss_family == b.ss_family && AddressText(a) == AddressText(b);
}

// The addresses to listen on for one resolved address: a wildcard gives both loopback
// addresses, a loopback address itself, anything else nothing.
void AddListenAddresses(const addrinfo* info, int port, std::vector<sockaddr_storage>* out) {
  std::vector<sockaddr_storage> found;
  if (info->ai_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(info->ai_addr);
    uint32_t address = ntohl(v4->sin_addr.s_addr);
    if (address == INADDR_ANY) {
      found.push_back(Loopback(AF_INET, port));
      found.push_back(Loopback(AF_INET6, port));
    } else if ((address >> 24) == 127) {
      sockaddr_storage copy;
      memset(&copy, 0, sizeof(copy));
      memcpy(&copy, v4, sizeof(*v4));
      found.push_back(copy);
    }
  } else if (info->ai_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(info->ai_addr);
    if (IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr)) {
      found.push_back(Loopback(AF_INET6, port));
      found.push_back(Loopback(AF_INET, port));
    } else if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) {
      sockaddr_storage copy;
      memset(&copy, 0, sizeof(copy));
      memcpy(&copy, v6, sizeof(*v6));
      found.push_back(copy);
    }
  }
  for (const sockaddr_storage& a : found) {
    bool seen = std::any_of(out->begin(), out->end(), [&](const sockaddr_storage& b) { return SameAddress(a, b); });
    if (!seen) out->push_back(a);
  }
}

void SetPort(sockaddr_storage* address, int port) {
  if (address->ss_family == AF_INET6) {
    reinterpret_cast<sockaddr_in6*>(address)->sin6_port = htons(static_cast<uint16_t>(port));
  } else {
    reinterpret_cast<sockaddr_in*>(address)->sin_port = htons(static_cast<uint16_t>(port));
  }
}

}  // namespace

// Counts the listeners still closing during a stop and holds the stop callbacks.
struct InspectorSocketServer::Closer {
  explicit Closer(InspectorSocketServer* s) : server(s) {}
  void AddCallback(ServerCallback callback) {
    if (callback != nullptr) callbacks.push_back(callback);
  }
  void DecreaseExpectedCount() {
    --close_count;
    NotifyIfDone();
  }
  void IncreaseExpectedCount() { ++close_count; }
  void NotifyIfDone() {
    if (close_count != 0) return;
    std::vector<ServerCallback> run = std::move(callbacks);
    InspectorSocketServer* s = server;
    s->closer_.reset();  // deletes this
    for (ServerCallback cb : run) cb(s);
  }
  InspectorSocketServer* server;
  int close_count = 0;
  std::vector<ServerCallback> callbacks;
};

std::string FormatWsAddress(const std::string& host, int port, const std::string& target_id, bool include_protocol) {
  std::string url;
  if (include_protocol) url += "ws://";
  if (host.find(':') != std::string::npos) {
    url += "[" + host + "]";
  } else {
    url += host;
  }
  url += ":" + std::to_string(port) + "/" + target_id;
  return url;
}

InspectorSocketServer::InspectorSocketServer(SocketServerDelegate* delegate, uv_loop_t* loop, const std::string& host,
                                             int port, FILE* out)
    : loop_(loop), delegate_(delegate), host_(host), port_(port), out_(out) {
  memset(&close_wait_timer_, 0, sizeof(close_wait_timer_));
}

InspectorSocketServer::~InspectorSocketServer() = default;

bool InspectorSocketServer::Start() {
  DBG_CHECK(state_ == ServerState::kNew);
  addrinfo hints;
  memset(&hints, 0, sizeof(hints));
  hints.ai_flags = AI_NUMERICSERV;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_family = AF_UNSPEC;
  uv_getaddrinfo_t req;
  const std::string port_text = std::to_string(port_);
  int err = uv_getaddrinfo(loop_, &req, nullptr, host_.c_str(), port_text.c_str(), &hints);
  if (err < 0) {
    SE_LOGE("Unable to resolve \"%s\": %s\n", host_.c_str(), uv_strerror(err));
    return false;
  }
  std::vector<sockaddr_storage> addresses;
  for (addrinfo* info = req.addrinfo; info != nullptr; info = info->ai_next) {
    AddListenAddresses(info, port_, &addresses);
  }
  uv_freeaddrinfo(req.addrinfo);

  err = UV_EADDRNOTAVAIL;  // no loopback address among the resolved ones
  int bound_port = port_;
  for (sockaddr_storage& address : addresses) {
    // With port 0 every address gets the port the first one was given.
    SetPort(&address, bound_port);
    ServerSocket* socket = nullptr;
    err = ServerSocket::Listen(this, reinterpret_cast<const sockaddr*>(&address), loop_, &socket);
    if (err == 0) {
      server_sockets_.emplace_back(socket);
      bound_port = server_sockets_.front()->port();
    }
  }
  if (server_sockets_.empty()) {
    SE_LOGE("Starting inspector on %s:%d failed: %s\n", host_.c_str(), port_, uv_strerror(err));
    return false;
  }
  state_ = ServerState::kRunning;
  LogReadyMessage();
  return true;
}

void InspectorSocketServer::LogReadyMessage() {
  if (out_ == nullptr || server_sockets_.empty()) return;
  const ServerSocket& first = *server_sockets_.front();
  for (const std::string& id : delegate_->TargetIds()) {
    SE_LOGD("Debugger listening..., visit [ %s/inspector.html?v8only=true&ws=%s ] in chrome browser to debug!\n",
            kDevToolsFrontendBase, FormatWsAddress(first.host(), first.port(), id, false).c_str());
  }
  SE_LOGD("For help see %s\n", kHelpAddress);
}

void InspectorSocketServer::Stop(ServerCallback callback) {
  DBG_CHECK(state_ == ServerState::kRunning);
  if (!closer_) closer_.reset(new Closer(this));
  closer_->AddCallback(callback);
  closer_->IncreaseExpectedCount();
  state_ = ServerState::kStopping;
  for (const auto& socket : server_sockets_) socket->Close();
  closer_->NotifyIfDone();
  // Plain-request connections have nothing left to wait for.
  for (const auto& entry : sessions_) {
    SocketSession::State s = entry.second->state();
    if (s == SocketSession::State::kHttp || s == SocketSession::State::kRefused) entry.second->Abort();
  }
  ArmCloseWait();
}

void InspectorSocketServer::CloseAllSessions() {
  for (const auto& entry : connected_sessions_) entry.second->Close();
}

void InspectorSocketServer::Send(int session_id, const std::string& message) {
  auto it = connected_sessions_.find(session_id);
  if (it != connected_sessions_.end()) it->second->Send(message);
}

int InspectorSocketServer::Port() const {
  if (!server_sockets_.empty()) return server_sockets_.front()->port();
  return port_;
}

void InspectorSocketServer::Accept(int server_port, uv_stream_t* server_socket) {
  int id = next_session_id_++;
  auto owned = std::make_unique<SocketSession>(this, id, server_port);
  SocketSession* session = owned.get();
  sessions_[id] = std::move(owned);
  auto handshake = [](InspectorSocket* socket, HandshakeEvent event, const std::string& path) {
    SocketSession* s = SocketSession::From(socket);
    return s->server()->HandleHandshake(s, event, path);
  };
  // A failed accept ends in kHandshakeFailed once the handle has closed, which frees it.
  inspector_accept(server_socket, session->socket(), handshake);
}

bool InspectorSocketServer::TargetExists(const std::string& id) {
  std::vector<std::string> ids = delegate_->TargetIds();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool InspectorSocketServer::HandleHandshake(SocketSession* session, HandshakeEvent event, const std::string& path) {
  const std::string id = path.empty() ? std::string() : path.substr(1);
  switch (event) {
    case HandshakeEvent::kHttpGet:
      return ServeHttpGet(session, path);
    case HandshakeEvent::kUpgradeRequested:
      if (state_ == ServerState::kRunning && TargetExists(id) && delegate_->OnSessionStart(session->id(), id)) {
        connected_sessions_[session->id()] = session;
        session->set_target_id(id);
        return true;
      }
      session->set_state(SocketSession::State::kRefused);
      return false;
    case HandshakeEvent::kUpgradeDone:
      session->FrontendConnected();
      return true;
    case HandshakeEvent::kHandshakeFailed:
      SessionTerminated(session);
      return false;
  }
  DBG_UNREACHABLE();
}

void InspectorSocketServer::SessionTerminated(SocketSession* session) {
  int id = session->id();
  auto owned = sessions_.find(id);
  DBG_CHECK(owned != sessions_.end());
  std::unique_ptr<SocketSession> gone = std::move(owned->second);
  sessions_.erase(owned);
  if (connected_sessions_.erase(id) > 0) {
    delegate_->OnSessionEnd(id);
    if (connected_sessions_.empty() && state_ == ServerState::kRunning) LogReadyMessage();
  }
  MaybeDone();
  // `gone` is freed here, after its socket's last callback.
}

void InspectorSocketServer::ServerSocketClosed(ServerSocket* socket) {
  DBG_CHECK(state_ == ServerState::kStopping);
  auto it = std::find_if(server_sockets_.begin(), server_sockets_.end(),
                         [socket](const std::unique_ptr<ServerSocket>& s) { return s.get() == socket; });
  DBG_CHECK(it != server_sockets_.end());
  server_sockets_.erase(it);
  if (!server_sockets_.empty()) return;
  if (closer_) closer_->DecreaseExpectedCount();
  state_ = ServerState::kClosed;
  MaybeDone();
}

void InspectorSocketServer::ArmCloseWait() {
  if (close_wait_armed_ || sessions_.empty()) return;
  DBG_CHECK_EQ(0, uv_timer_init(loop_, &close_wait_timer_));
  close_wait_timer_.data = this;
  close_wait_armed_ = true;
  DBG_CHECK_EQ(0, uv_timer_start(&close_wait_timer_, OnCloseWaitTimer, kCloseWaitMs, 0));
}

void InspectorSocketServer::OnCloseWaitTimer(uv_timer_t* timer) {
  auto* server = static_cast<InspectorSocketServer*>(timer->data);
  // Peers that did not answer the close frame in time, and connections still in their
  // requests, are closed without waiting any longer. Open sessions (a stop without
  // CloseAllSessions) keep running until they end.
  for (const auto& entry : server->sessions_) {
    if (entry.second->state() != SocketSession::State::kUpgraded) entry.second->Abort();
  }
  uv_close(reinterpret_cast<uv_handle_t*>(timer), nullptr);
}

void InspectorSocketServer::MaybeDone() {
  if (state_ != ServerState::kClosed || !sessions_.empty() || done_reported_) return;
  done_reported_ = true;
  uv_handle_t* timer = reinterpret_cast<uv_handle_t*>(&close_wait_timer_);
  if (close_wait_armed_ && !uv_is_closing(timer)) uv_close(timer, nullptr);
  delegate_->OnServerDone();
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
