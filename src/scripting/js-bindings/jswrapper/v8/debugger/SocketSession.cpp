#include "scripting/js-bindings/jswrapper/v8/debugger/SocketSession.h"

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocketServer.h"

namespace vantri {
namespace debugger {
namespace inspector {

SocketSession::SocketSession(InspectorSocketServer* server, int id, int server_port)
    : id_(id), server_(server), server_port_(server_port) {
  socket_.data = this;
}

void SocketSession::set_target_id(const std::string& id) {
  DBG_CHECK(target_id_.empty());
  target_id_ = id;
}

void SocketSession::Close() {
  if (state_ == State::kClosing) return;
  DBG_CHECK(state_ == State::kUpgraded);
  state_ = State::kClosing;
  inspector_close(&socket_, CloseCallback);
}

void SocketSession::Abort() {
  if (state_ == State::kUpgraded) Close();
  inspector_abort(&socket_);
}

void SocketSession::FrontendConnected() {
  DBG_CHECK(state_ == State::kHttp);
  state_ = State::kUpgraded;
  inspector_read_start(&socket_, ReadAllocCallback, ReadCallback);
}

void SocketSession::Send(const std::string& message) {
  // Nothing follows the close frame.
  if (state_ == State::kUpgraded) inspector_send(&socket_, message.data(), message.size());
}

void SocketSession::CloseCallback(InspectorSocket* socket, int) {
  SocketSession* session = From(socket);
  DBG_CHECK(session->state_ == State::kClosing);
  session->server_->SessionTerminated(session);
}

void SocketSession::ReadAllocCallback(uv_handle_t*, size_t suggested_size, uv_buf_t* buf) {
  *buf = uv_buf_init(new char[suggested_size], static_cast<unsigned int>(suggested_size));
}

void SocketSession::ReadCallback(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf) {
  SocketSession* session = From(static_cast<InspectorSocket*>(stream->data));
  if (nread > 0) {
    session->server_->delegate()->OnFrontendMessage(session->id_, std::string(buf->base, static_cast<size_t>(nread)));
  } else {
    session->Close();
  }
  if (buf != nullptr) delete[] buf->base;
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
