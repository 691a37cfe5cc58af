// A connection that never reaches the host: made for a URL that is not a WebSocket URL, so that
// the script hears of the failure as it would of a host's. It stays CONNECTING until the two
// reports it posts to its handler arrive on a later loop turn: the error (CONNECTION_FAILURE),
// then the close (1006); sending does nothing, close() only moves it to CLOSING.
//   WebSocket* ws = WebSocketRefused::create(id, obj, ctx->handler);   // null without memory
//   ctx->sockets[id] = ws;                                             // before the loop turns
// Script thread only; owned like any connection (the binding deletes it after its close event).
#ifndef VANTRI_NETWORK_WEB_SOCKET_REFUSED_H
#define VANTRI_NETWORK_WEB_SOCKET_REFUSED_H

#include <cstdint>
#include <string>

#include "network/WebSocket.h"

class WebSocketRefused : public WebSocket {
 public:
  static WebSocket* create(int64_t id, se::Object* scriptObject, _WebSocketEventHandler* handler);

  void send(const std::string&) override {}
  void send(const uint8_t*, uint32_t) override {}
  void close(int32_t code, const std::string& reason) override;
  int64_t getBufferedAmount() override { return 0; }
  std::string getExtensions() override { return std::string(); }

 private:
  WebSocketRefused(int64_t id, se::Object* scriptObject) : WebSocket(id, scriptObject, nullptr) {}
};

#endif  // VANTRI_NETWORK_WEB_SOCKET_REFUSED_H
