// InspectorSocket before the upgrade: requests parsed with http-parser, the decision on each
// complete request, the 400 answer and the 101 answer.
#include <strings.h>

#include <cstring>

#include "scripting/js-bindings/jswrapper/v8/SeLog.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/DevToolsOrigin.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocketInternal.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/LoopbackHost.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/WebSocketFrames.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

constexpr char kUpgradeResponseStart[] =
    "HTTP/1.1 101 Switching Protocols\r\n"
    "Upgrade: websocket\r\n"
    "Connection: Upgrade\r\n"
    "Sec-WebSocket-Accept: ";
constexpr char kUpgradeResponseEnd[] = "\r\n\r\n";

InspectorSocket* socket_of(http_parser* parser) { return static_cast<InspectorSocket*>(parser->data); }
HttpParsingState* state_of(http_parser* parser) { return socket_of(parser)->http_parsing_state.get(); }

bool header_is(const std::string& name, const char* expected) {
  return name.size() == strlen(expected) && strncasecmp(name.data(), expected, name.size()) == 0;
}

int on_message_begin(http_parser* parser) {
  state_of(parser)->headers_complete = false;
  return 0;
}

int on_url(http_parser* parser, const char* at, size_t length) {
  state_of(parser)->path.append(at, length);
  return 0;
}

int on_header_field(http_parser* parser, const char* at, size_t length) {
  HttpParsingState* state = state_of(parser);
  if (state->parsing_value) {
    state->parsing_value = false;
    state->current_header.clear();
  }
  state->current_header.append(at, length);
  return 0;
}

int on_header_value(http_parser* parser, const char* at, size_t length) {
  HttpParsingState* state = state_of(parser);
  bool first_part = !state->parsing_value;
  state->parsing_value = true;
  if (header_is(state->current_header, "Sec-WebSocket-Key")) {
    // Repeated key headers are joined.
    state->ws_key.append(at, length);
  } else if (header_is(state->current_header, "Host")) {
    if (first_part) ++state->host_headers;
    state->host.append(at, length);
  } else if (header_is(state->current_header, "Origin")) {
    if (first_part) ++state->origin_headers;
    state->origin.append(at, length);
  }
  return 0;
}

int on_headers_complete(http_parser* parser) {
  HttpParsingState* state = state_of(parser);
  state->headers_complete = true;
  state->headers_paused = true;
  http_parser_pause(parser, 1);
  return 0;
}

// The request is decided once the parser has returned (see parse_requests).
int on_message_complete(http_parser* parser) {
  state_of(parser)->message_complete = true;
  http_parser_pause(parser, 1);
  return 0;
}

void on_failure_answer_written(InspectorSocket* socket, int) { close_connection(socket); }

void handshake_failed(InspectorSocket* socket) {
  HttpParsingState* state = socket->http_parsing_state.get();
  if (state->failed) return;
  state->failed = true;
  uv_read_stop(reinterpret_cast<uv_stream_t*>(&socket->tcp));
  write_to_client(socket, kHandshakeFailedResponse, kHandshakeFailedResponseLength, on_failure_answer_written);
}

void accept_upgrade(InspectorSocket* socket) {
  HttpParsingState* state = socket->http_parsing_state.get();
  std::string answer = kUpgradeResponseStart;
  answer += WebSocketAcceptKey(state->ws_key);
  answer += kUpgradeResponseEnd;
  write_to_client(socket, answer.data(), answer.size(), nullptr);
  uv_read_stop(reinterpret_cast<uv_stream_t*>(&socket->tcp));
  socket->ws_state.reset(new WsState());
  socket->ws_mode = true;
  state->done = true;
  state->callback(socket, HandshakeEvent::kUpgradeDone, state->path);
}

bool loopback_host(const HttpParsingState& state) { return state.host_headers == 1 && IsLoopbackHost(state.host); }

// No Origin (a client outside any browser page) or the one of a DevTools front-end.
bool frontend_origin(const HttpParsingState& state) {
  if (state.origin_headers == 0) return true;
  if (state.origin_headers == 1 && IsDevToolsOrigin(state.origin)) return true;
  SE_LOGE("Refused a debugger session from the origin \"%.200s\": only DevTools front-ends may attach\n",
          state.origin.c_str());
  return false;
}

// A complete request: true to go on with the next one on this connection.
bool decide_request(InspectorSocket* socket) {
  HttpParsingState* state = socket->http_parsing_state.get();
  if (state->parser.method != HTTP_GET || !loopback_host(*state)) {
    handshake_failed(socket);
    return false;
  }
  if (!state->parser.upgrade) {
    if (state->callback(socket, HandshakeEvent::kHttpGet, state->path)) {
      init_handshake(socket);
      return true;
    }
    handshake_failed(socket);
    return false;
  }
  if (state->ws_key.empty() || !frontend_origin(*state) ||
      !state->callback(socket, HandshakeEvent::kUpgradeRequested, state->path)) {
    handshake_failed(socket);
    return false;
  }
  accept_upgrade(socket);
  return false;
}

void parse_requests(InspectorSocket* socket, const char* data, size_t length) {
  size_t offset = 0;
  while (offset < length) {
    HttpParsingState* state = socket->http_parsing_state.get();
    bool in_headers = !state->headers_complete;
    size_t parsed =
        http_parser_execute(&state->parser, &state->parser_settings, data + offset, length - offset);
    offset += parsed;
    // The parser pauses where the headers end, so only header bytes are counted.
    if (in_headers) state->header_bytes += parsed;
    if (state->header_bytes > kMaxRequestHeaderBytes) {
      handshake_failed(socket);
      return;
    }
    if (state->headers_paused) {
      state->headers_paused = false;
      http_parser_pause(&state->parser, 0);
      continue;
    }
    if (state->message_complete) {
      http_parser_pause(&state->parser, 0);
      // Bytes after an upgrade request, in the same read, are dropped.
      if (!decide_request(socket)) return;
      continue;
    }
    if (HTTP_PARSER_ERRNO(&state->parser) != HPE_OK) {
      handshake_failed(socket);
      return;
    }
    if (parsed == 0) return;
  }
}

}  // namespace

void init_handshake(InspectorSocket* socket) {
  HttpParsingState* state = socket->http_parsing_state.get();
  DBG_CHECK_NE(state, nullptr);
  state->current_header.clear();
  state->ws_key.clear();
  state->path.clear();
  state->host.clear();
  state->host_headers = 0;
  state->origin.clear();
  state->origin_headers = 0;
  state->header_bytes = 0;
  state->headers_paused = false;
  state->done = false;
  state->parsing_value = false;
  state->headers_complete = false;
  state->message_complete = false;
  http_parser_init(&state->parser, HTTP_REQUEST);
  state->parser.data = socket;
  http_parser_settings* settings = &state->parser_settings;
  http_parser_settings_init(settings);
  settings->on_message_begin = on_message_begin;
  settings->on_url = on_url;
  settings->on_header_field = on_header_field;
  settings->on_header_value = on_header_value;
  settings->on_headers_complete = on_headers_complete;
  settings->on_message_complete = on_message_complete;
}

void handshake_read_cb(uv_stream_t* tcp, ssize_t nread, const uv_buf_t* buf) {
  auto* socket = static_cast<InspectorSocket*>(tcp->data);
  if (nread < 0) {
    release_read_buffer(buf);
    close_connection(socket);
    return;
  }
  HttpParsingState* state = socket->http_parsing_state.get();
  if (nread > 0 && state != nullptr && !state->failed) parse_requests(socket, buf->base, static_cast<size_t>(nread));
  release_read_buffer(buf);
  if (socket->http_parsing_state && socket->http_parsing_state->done) {
    socket->http_parsing_state.reset();
    socket->buffer.clear();
  }
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
