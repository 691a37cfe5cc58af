// InspectorSocket after the upgrade: the front-end's frames decoded and delivered, the close
// handshake.
#include <cstring>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocketInternal.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/WebSocketFrames.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

bool is_closing(InspectorSocket* socket) { return uv_is_closing(reinterpret_cast<uv_handle_t*>(&socket->tcp)) != 0; }

void invoke_read_callback(InspectorSocket* socket, ssize_t status, const uv_buf_t* buf) {
  if (socket->ws_state->read_cb != nullptr) {
    socket->ws_state->read_cb(reinterpret_cast<uv_stream_t*>(&socket->tcp), status, buf);
  }
}

void deliver_text(InspectorSocket* socket, const std::vector<char>& payload) {
  WsState* state = socket->ws_state.get();
  if (state->alloc_cb == nullptr || state->read_cb == nullptr) return;  // not read: dropped
  uv_buf_t buf = uv_buf_init(nullptr, 0);
  state->alloc_cb(reinterpret_cast<uv_handle_t*>(&socket->tcp), payload.size(), &buf);
  DBG_CHECK_GE(buf.len, payload.size());
  if (!payload.empty()) memcpy(buf.base, payload.data(), payload.size());
  invoke_read_callback(socket, static_cast<ssize_t>(payload.size()), &buf);
}

void on_close_frame_written(InspectorSocket* socket, int) {
  WsState* state = socket->ws_state.get();
  if (state == nullptr) return;
  state->close_sent = true;
  if (state->received_close || socket->connection_eof) close_connection(socket);
}

void on_close_frame_received(InspectorSocket* socket) {
  WsState* state = socket->ws_state.get();
  state->received_close = true;
  if (state->close_sent) {
    close_connection(socket);
    return;
  }
  invoke_read_callback(socket, 0, nullptr);
  // The owner may have begun its own close in the callback; either way one close frame goes
  // out and the connection closes once it is written.
  if (!is_closing(socket)) send_close_frame(socket);
}

// Decodes complete frames from the front of the pending bytes.
void parse_frames(InspectorSocket* socket) {
  std::vector<char>& pending = socket->buffer;
  size_t offset = 0;
  while (offset < pending.size() && socket->ws_state && !is_closing(socket)) {
    size_t consumed = 0;
    std::vector<char> payload;
    FrameResult result = DecodeClientFrame(pending.data() + offset, pending.size() - offset, &consumed, &payload);
    if (result == FrameResult::kIncomplete) break;
    if (result == FrameResult::kError) {
      // Nothing more is read from a peer that broke the protocol, and no close frame is sent.
      socket->connection_eof = true;
      invoke_read_callback(socket, UV_EPROTO, nullptr);
      close_connection(socket);
      return;
    }
    offset += consumed;
    if (result == FrameResult::kClose) {
      on_close_frame_received(socket);
      break;
    }
    deliver_text(socket, payload);
  }
  if (!is_closing(socket)) pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

void send_close_frame(InspectorSocket* socket) {
  WsState* state = socket->ws_state.get();
  if (state->close_queued) return;
  state->close_queued = true;
  write_to_client(socket, kCloseFrame, sizeof(kCloseFrame), on_close_frame_written);
}

void websockets_data_cb(uv_stream_t* tcp, ssize_t nread, const uv_buf_t* buf) {
  auto* socket = static_cast<InspectorSocket*>(tcp->data);
  if (nread < 0) {
    release_read_buffer(buf);
    socket->connection_eof = true;
    if (socket->shutting_down) {
      // Nothing more will come from the peer: the close handshake is over.
      close_connection(socket);
    } else {
      invoke_read_callback(socket, nread, nullptr);
    }
    return;
  }
  if (nread > 0) socket->buffer.insert(socket->buffer.end(), buf->base, buf->base + nread);
  release_read_buffer(buf);
  parse_frames(socket);
}

int inspector_read_start(InspectorSocket* socket, uv_alloc_cb alloc_cb, uv_read_cb read_cb) {
  DBG_CHECK(socket->ws_mode);
  DBG_CHECK(!socket->shutting_down || read_cb == nullptr);
  WsState* state = socket->ws_state.get();
  state->alloc_cb = alloc_cb;
  state->read_cb = read_cb;
  int err = uv_read_start(reinterpret_cast<uv_stream_t*>(&socket->tcp), allocate_read_buffer, websockets_data_cb);
  if (err != 0) close_connection(socket);
  return err;
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
