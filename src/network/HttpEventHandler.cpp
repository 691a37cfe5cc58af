/*
 * Carries request events from the client's hooks to the handler's looper. send passes this handler
 * and its four static hooks to the client; each hook posts a message through postEvent, and
 * deliverEvent later unpacks it for the matching virtual method.
 */
#include "network/HttpEventHandler.h"

#include <utility>

namespace {

void postEvent(void* handler, uint16_t what, _HttpRequest* request, bool owned) {
  Message msg(what);
  // Only the end message owns the request; the earlier ones carry a bare address, so dropping them
  // frees nothing.
  if (owned) {
    msg.obj.reset(request);
  } else {
    msg.arg3 = reinterpret_cast<uintptr_t>(request);
  }
  // The cast fits because send passes `this` as an HttpEventHandler pointer; a hook given another
  // pointer type would break it.
  static_cast<HttpEventHandler*>(handler)->post(std::move(msg));
}

}  // namespace

HttpEventHandler::HttpEventHandler(MessageLooper* looper, HttpClient* client, GameSystem* gate)
    : GatedEventHandler(looper, gate), _client(client) {}

HttpEventHandler::~HttpEventHandler() {
  close();
}

void HttpEventHandler::hookRequestStart(void* h, _HttpRequest* r) {
  postEvent(h, kRequestStart, r, false);
}
void HttpEventHandler::hookResponseStart(void* h, _HttpRequest* r) {
  postEvent(h, kResponseStart, r, false);
}
void HttpEventHandler::hookResponseProgress(void* h, _HttpRequest* r) {
  postEvent(h, kProgress, r, false);
}
void HttpEventHandler::hookResponseEnd(void* h, _HttpRequest* r) {
  postEvent(h, kResponseEnd, r, true);
}

_HttpRequest* HttpEventHandler::send(void* userData, int32_t method, const std::string& url, int64_t timeoutMs,
                                     const HttpHeaders& headers, const std::vector<char>& body) {
  if (_client == nullptr || closing()) return nullptr;
  return _client->send(this, userData, method, url, timeoutMs, headers, body, hookRequestStart, hookResponseStart,
                       hookResponseProgress, hookResponseEnd);
}

void HttpEventHandler::close() {
  // Aborting comes first: once abortAll returns no hook can post, so stop has no newcomers to deal
  // with.
  if (!closing() && _client != nullptr) _client->abortAll(this);
  stop();  // deletes the requests the held end messages own
}

void HttpEventHandler::deliverEvent(Message& msg) {
  switch (msg.what) {
    case kRequestStart:
      onRequestStart(reinterpret_cast<_HttpRequest*>(static_cast<uintptr_t>(msg.arg3)));
      return;
    case kResponseStart:
      onResponseStart(reinterpret_cast<_HttpRequest*>(static_cast<uintptr_t>(msg.arg3)));
      return;
    case kProgress:
      onProgress(reinterpret_cast<_HttpRequest*>(static_cast<uintptr_t>(msg.arg3)));
      return;
    case kResponseEnd:
      // The message keeps ownership, so an override must not delete the request or keep its
      // pointer.
      if (auto* r = dynamic_cast<_HttpRequest*>(msg.obj.get())) onResponseEnd(r);
      return;
    default:
      return;
  }
}
