// The runtime's one receiver of WebSocket events, and the runtime's live connections by id.
// The host's reports arrive as messages posted from host threads (android/WebSocketAndroid.h);
// the handler finds the connection by the id in arg3 and updates it on the script thread:
//   what 0  open       str the response headers text, data the agreed sub-protocol
//   what 1  message    arg1 1 text (str), arg1 0 binary (data, or a WebSocketBinaryMessage payload
//                      whose bytes the script's ArrayBuffer takes over)
//   what 2  error      (a close message with 1006 follows)
//   what 3  close      arg2 the close code, str the peer's reason
//   auto* ctx = new _WebSocketContext(MessageLooper::current(), defaultTimeout);
//   int64_t id = ctx->nextId++;  ctx->sockets[id] = WebSocket::create(id, ..., ctx->handler, ...);
//   delete ctx;   // the handler goes with it, and the messages still queued for it
// Messages for an id that is no longer in `sockets` are dropped. Script thread only. The context
// owns its handler; the connections belong to the binding.
#ifndef VANTRI_NETWORK_WEB_SOCKET_EVENT_HANDLER_H
#define VANTRI_NETWORK_WEB_SOCKET_EVENT_HANDLER_H

#include <cstdint>
#include <unordered_map>

#include "network/HttpBody.h"
#include "runtime/message/MessageHandler.h"

class MessageLooper;
class WebSocket;
struct _WebSocketContext;

// The bytes of a binary message, in a block the script's ArrayBuffer can take over.
struct WebSocketBinaryMessage : Message::Object {
  HttpBody bytes;
};

class _WebSocketEventHandler : public MessageHandler {
 public:
  enum What : uint16_t { kOpen = 0, kMessage = 1, kError = 2, kClose = 3 };
  enum MessageKind : uint16_t { kBinary = 0, kText = 1 };

  _WebSocketEventHandler(MessageLooper* looper, _WebSocketContext* context)
      : MessageHandler(looper), _context(context) {}
  ~_WebSocketEventHandler() override = default;

  void handleMessage(Message& msg) override;

 private:
  _WebSocketContext* _context;  // not owned
};

struct _WebSocketContext {
  _WebSocketContext(MessageLooper* looper, int64_t defaultTimeout);
  ~_WebSocketContext();
  _WebSocketContext(const _WebSocketContext&) = delete;
  _WebSocketContext& operator=(const _WebSocketContext&) = delete;

  // The live connection of that id, or null.
  WebSocket* find(int64_t id) const;

  int64_t defaultTimeout;  // ms; the connection time-out when the script gives none
  int64_t nextId = 0;
  _WebSocketEventHandler* handler;  // owned
  std::unordered_map<int64_t, WebSocket*> sockets;
};

#endif  // VANTRI_NETWORK_WEB_SOCKET_EVENT_HANDLER_H
