// The parts of InspectorSocket shared by its connection, handshake and frame files. Internal
// to the debugger's socket code.
#ifndef VANTRI_DEBUGGER_INSPECTOR_SOCKET_INTERNAL_H
#define VANTRI_DEBUGGER_INSPECTOR_SOCKET_INTERNAL_H

#include <http_parser.h>

#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocket.h"

namespace vantri {
namespace debugger {
namespace inspector {

struct HttpParsingState {
  http_parser parser;
  http_parser_settings parser_settings;
  handshake_cb callback = nullptr;
  bool done = false;              // upgraded: freed once the parser returns
  bool parsing_value = false;     // the last parser callback was a header value
  bool headers_complete = false;  // of the request being parsed
  bool headers_paused = false;    // the parser paused at the end of the headers
  bool message_complete = false;  // the parser paused at the end of a request
  bool failed = false;            // the 400 answer is on its way
  int host_headers = 0;
  int origin_headers = 0;
  size_t header_bytes = 0;  // of the request being parsed, while its headers are incomplete
  std::string ws_key;
  std::string path;
  std::string current_header;
  std::string host;
  std::string origin;
};

struct WsState {
  uv_alloc_cb alloc_cb = nullptr;
  uv_read_cb read_cb = nullptr;
  inspector_cb close_cb = nullptr;
  bool close_queued = false;  // the close frame has been handed to a write
  bool close_sent = false;
  bool received_close = false;
};

// Copies the bytes into a write request of their own; `done` (may be null) runs when the write
// has completed or failed, with the socket and the status. Returns the write's status.
using write_done_cb = void (*)(InspectorSocket* socket, int status);
int write_to_client(InspectorSocket* socket, const char* data, size_t length, write_done_cb done);

// Stops reading and closes the handle unless it is closing already. When the close completes
// the pending bytes and the frame state are dropped, then the close callback (WebSocket mode)
// or the handshake callback with kHandshakeFailed (before the upgrade) runs.
void close_connection(InspectorSocket* socket);

// A fresh buffer of the suggested size for each read; freed by the read callbacks.
void allocate_read_buffer(uv_handle_t* handle, size_t suggested_size, uv_buf_t* buf);
void release_read_buffer(const uv_buf_t* buf);

// The HTTP phase: (re)starts the parser; reads requests.
void init_handshake(InspectorSocket* socket);
void handshake_read_cb(uv_stream_t* tcp, ssize_t nread, const uv_buf_t* buf);
// The WebSocket phase: reads frames.
void websockets_data_cb(uv_stream_t* tcp, ssize_t nread, const uv_buf_t* buf);
// Writes the close frame once; when it is written the connection closes if the peer's close
// frame came or the stream ended.
void send_close_frame(InspectorSocket* socket);

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_INSPECTOR_SOCKET_INTERNAL_H
