// The runtime's one receiver of XMLHttpRequest events: an HttpEventHandler on the game's
// script thread that finds the object that issued each request (its user data) and lets it
// update; it also keeps every live object by id, so that the engine's clean-up reaches them.
//   XMLHttpRequestEventHandler handler(MessageLooper::current(), client, gameSystem);
//   auto* xhr = new XMLHttpRequest(&handler);     // enters itself
//   handler.close();  for (auto& e : handler.requestsById()) e.second->abortSilently();
// Script thread only. Owns nothing but the held messages of its base; the objects belong to
// their script objects.
#ifndef VANTRI_NETWORK_XML_HTTP_REQUEST_EVENT_HANDLER_H
#define VANTRI_NETWORK_XML_HTTP_REQUEST_EVENT_HANDLER_H

#include <cstdint>
#include <unordered_map>

#include "network/HttpEventHandler.h"

class XMLHttpRequest;

class XMLHttpRequestEventHandler : public HttpEventHandler {
 public:
  XMLHttpRequestEventHandler(MessageLooper* looper, HttpClient* client, GameSystem* gate);
  ~XMLHttpRequestEventHandler() override;

  // Enters a new object; returns its id (from 1).
  int32_t add(XMLHttpRequest* xhr);
  void remove(XMLHttpRequest* xhr);
  const std::unordered_map<int32_t, XMLHttpRequest*>& requestsById() const { return _requestsById; }
  void clearRequests();

 protected:
  void onRequestStart(_HttpRequest* request) override;
  void onResponseStart(_HttpRequest* request) override;
  void onProgress(_HttpRequest* request) override;
  void onResponseEnd(_HttpRequest* request) override;

 private:
  // The object waiting for `request`, or null (detached, restarted or reset).
  static XMLHttpRequest* issuer(_HttpRequest* request);

  int32_t _lastId = 0;
  std::unordered_map<int32_t, XMLHttpRequest*> _requestsById;
  std::unordered_map<XMLHttpRequest*, int32_t> _idsByRequest;
};

#endif  // VANTRI_NETWORK_XML_HTTP_REQUEST_EVENT_HANDLER_H
