/*
 * Routes queued connection events to the WebSocket registered under the id in arg3: open and close
 * go to the connection's own methods, message and error straight to the script's callbacks.
 */
#include "network/WebSocketEventHandler.h"

#include <string>

#include "network/WebSocket.h"

// The handler is built before `sockets`, so during construction it may only store the context
// pointer.
_WebSocketContext::_WebSocketContext(MessageLooper* looper, int64_t defaultTimeout)
    : defaultTimeout(defaultTimeout), handler(new _WebSocketEventHandler(looper, this)) {
  sockets.max_load_factor(1.0f);
}

_WebSocketContext::~_WebSocketContext() {
  delete handler;
}

WebSocket* _WebSocketContext::find(int64_t id) const {
  auto it = sockets.find(id);
  return it != sockets.end() ? it->second : nullptr;
}

void _WebSocketEventHandler::handleMessage(Message& msg) {
  WebSocket* ws = _context->find(static_cast<int64_t>(msg.arg3));
  if (ws == nullptr) return;
  switch (msg.what) {
    case kOpen:
      ws->handleOpen(std::string(msg.data.begin(), msg.data.end()), msg.str);
      return;
    case kMessage:
      if (ws->onMessage) {
        // A copy is called, so the function stays alive even if the script replaces onMessage
        // while it runs.
        auto callback = ws->onMessage;
        callback(msg);
      }
      return;
    case kError:
      if (ws->getReadyState() == WebSocket::CLOSED || !ws->onError) return;
      {
        auto callback = ws->onError;
        callback(WebSocket::CONNECTION_FAILURE);
      }
      return;
    case kClose:
      ws->handleClose(static_cast<WebSocket::CloseCode>(msg.arg2), msg.str);
      return;
    default:
      return;
  }
}
