// InspectorSocket: the connection itself: accept, writes, close.
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocket.h"

#include <cstring>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocketInternal.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/WebSocketFrames.h"

namespace vantri {
namespace debugger {
namespace inspector {

const char kHandshakeFailedResponse[] =
    "HTTP/1.0 400 Bad Request\r\n"
    "Content-Type: text/html; charset=UTF-8\r\n\r\n"
    "WebSockets request was expected\r\n";
const size_t kHandshakeFailedResponseLength = sizeof(kHandshakeFailedResponse) - 1;

namespace {

struct WriteRequest {
  WriteRequest(InspectorSocket* s, const char* data, size_t length, write_done_cb cb)
      : socket(s), storage(data, data + length), done(cb) {
    buf = uv_buf_init(storage.data(), static_cast<unsigned int>(storage.size()));
    req.data = this;
  }
  InspectorSocket* socket;
  std::vector<char> storage;
  write_done_cb done;
  uv_write_t req;
  uv_buf_t buf;
};

void on_write_done(uv_write_t* req, int status) {
  auto* wr = static_cast<WriteRequest*>(req->data);
  InspectorSocket* socket = wr->socket;
  write_done_cb done = wr->done;
  delete wr;
  if (done != nullptr) done(socket, status);
}

void on_handle_closed(uv_handle_t* handle) {
  auto* socket = static_cast<InspectorSocket*>(handle->data);
  inspector_cb close_cb = socket->ws_mode && socket->ws_state ? socket->ws_state->close_cb : nullptr;
  socket->buffer.clear();
  socket->ws_state.reset();
  if (socket->ws_mode) {
    if (close_cb != nullptr) close_cb(socket, 0);
    return;
  }
  // Before the upgrade: the handshake ends in failure.
  handshake_cb callback = socket->http_parsing_state ? socket->http_parsing_state->callback : nullptr;
  socket->http_parsing_state.reset();
  if (callback != nullptr) callback(socket, HandshakeEvent::kHandshakeFailed, std::string());
}

}  // namespace

InspectorSocket::InspectorSocket() { memset(&tcp, 0, sizeof(tcp)); }
InspectorSocket::~InspectorSocket() = default;

int write_to_client(InspectorSocket* socket, const char* data, size_t length, write_done_cb done) {
  auto* wr = new WriteRequest(socket, data, length, done);
  int err = uv_write(&wr->req, reinterpret_cast<uv_stream_t*>(&socket->tcp), &wr->buf, 1, on_write_done);
  if (err != 0) {
    delete wr;
    if (done != nullptr) done(socket, err);
  }
  return err;
}

void close_connection(InspectorSocket* socket) {
  uv_handle_t* handle = reinterpret_cast<uv_handle_t*>(&socket->tcp);
  if (uv_is_closing(handle)) return;
  uv_read_stop(reinterpret_cast<uv_stream_t*>(&socket->tcp));
  uv_close(handle, on_handle_closed);
}

void allocate_read_buffer(uv_handle_t*, size_t suggested_size, uv_buf_t* buf) {
  *buf = uv_buf_init(new char[suggested_size], static_cast<unsigned int>(suggested_size));
}

void release_read_buffer(const uv_buf_t* buf) {
  if (buf != nullptr) delete[] buf->base;
}

int inspector_accept(uv_stream_t* server, InspectorSocket* socket, handshake_cb callback) {
  DBG_CHECK_NE(callback, nullptr);
  DBG_CHECK(!socket->http_parsing_state);
  socket->http_parsing_state.reset(new HttpParsingState());
  uv_stream_t* tcp = reinterpret_cast<uv_stream_t*>(&socket->tcp);
  DBG_CHECK_EQ(0, uv_tcp_init(server->loop, &socket->tcp));
  socket->tcp.data = socket;
  socket->http_parsing_state->callback = callback;
  int err = uv_accept(server, tcp);
  if (err == 0) {
    init_handshake(socket);
    err = uv_read_start(tcp, allocate_read_buffer, handshake_read_cb);
  }
  if (err != 0) close_connection(socket);
  return err;
}

void inspector_send(InspectorSocket* socket, const char* data, size_t length) {
  if (socket->ws_mode) {
    std::vector<char> frame = EncodeTextFrame(data, length);
    write_to_client(socket, frame.data(), frame.size(), nullptr);
  } else {
    write_to_client(socket, data, length, nullptr);
  }
}

void inspector_read_stop(InspectorSocket* socket) {
  uv_read_stop(reinterpret_cast<uv_stream_t*>(&socket->tcp));
  if (socket->ws_state) {
    socket->ws_state->alloc_cb = nullptr;
    socket->ws_state->read_cb = nullptr;
  }
}

void inspector_close(InspectorSocket* socket, inspector_cb callback) {
  DBG_CHECK(!uv_is_closing(reinterpret_cast<uv_handle_t*>(&socket->tcp)));
  DBG_CHECK(!socket->shutting_down);
  DBG_CHECK(socket->ws_state);
  socket->shutting_down = true;
  socket->ws_state->close_cb = callback;
  if (socket->connection_eof) {
    close_connection(socket);
    return;
  }
  inspector_read_stop(socket);
  send_close_frame(socket);
  if (uv_is_closing(reinterpret_cast<uv_handle_t*>(&socket->tcp))) return;
  // Reading goes on without callbacks so that the peer's close frame or end is noticed.
  if (uv_read_start(reinterpret_cast<uv_stream_t*>(&socket->tcp), allocate_read_buffer, websockets_data_cb) != 0) {
    close_connection(socket);
  }
}

void inspector_abort(InspectorSocket* socket) { close_connection(socket); }

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
