/*
 * Builds a connection that fails by itself, by posting an error and then a close for its id to the
 * given handler.
 */
#include "network/WebSocketRefused.h"

#include <new>

#include "network/WebSocketEventHandler.h"

WebSocket* WebSocketRefused::create(int64_t id, se::Object* scriptObject, _WebSocketEventHandler* handler) {
  auto* ws = new (std::nothrow) WebSocketRefused(id, scriptObject);
  if (ws == nullptr || handler == nullptr) return ws;
  // As the host reports a failed connection: the error, then the close with 1006.
  handler->post(Message(_WebSocketEventHandler::kError, 0, 0, static_cast<uint64_t>(id)));
  handler->post(Message(_WebSocketEventHandler::kClose, 0, kAbnormalClosure, static_cast<uint64_t>(id)));
  return ws;
}

void WebSocketRefused::close(int32_t, const std::string&) {
  // CLOSING rather than CLOSED keeps the queued error deliverable: handleMessage drops errors for
  // a CLOSED connection.
  if (readyState == CONNECTING || readyState == OPEN) readyState = CLOSING;
}
