/*
 * Links requests to the XMLHttpRequest objects that issued them. Messages are routed through a
 * request's user data, checked by issuer; the two maps serve registration and clean-up instead. An
 * object enters itself when constructed and leaves when destroyed, so both maps must change
 * together.
 */
#include "network/XMLHttpRequestEventHandler.h"

#include "network/XMLHttpRequest.h"

XMLHttpRequestEventHandler::XMLHttpRequestEventHandler(MessageLooper* looper, HttpClient* client, GameSystem* gate)
    : HttpEventHandler(looper, client, gate) {
  _requestsById.max_load_factor(1.0f);
  _idsByRequest.max_load_factor(1.0f);
}

XMLHttpRequestEventHandler::~XMLHttpRequestEventHandler() = default;

int32_t XMLHttpRequestEventHandler::add(XMLHttpRequest* xhr) {
  // Counted up before use, so ids start at 1 and an object's default 0 means it was never entered.
  int32_t id = ++_lastId;
  _requestsById[id] = xhr;
  _idsByRequest[xhr] = id;
  return id;
}

void XMLHttpRequestEventHandler::remove(XMLHttpRequest* xhr) {
  auto it = _idsByRequest.find(xhr);
  // After clearRequests the objects' destructors still call remove and find nothing here.
  if (it == _idsByRequest.end()) return;
  _requestsById.erase(it->second);
  _idsByRequest.erase(it);
}

void XMLHttpRequestEventHandler::clearRequests() {
  _requestsById.clear();
  _idsByRequest.clear();
}

XMLHttpRequest* XMLHttpRequestEventHandler::issuer(_HttpRequest* request) {
  auto* xhr = static_cast<XMLHttpRequest*>(request->getUserData());
  // After an abort currentRequest is null, and after a new send it is another request; either way
  // the late message is dropped.
  if (xhr == nullptr || xhr->currentRequest() != request || xhr->getReadyState() == XMLHttpRequest::UNSENT) {
    return nullptr;
  }
  return xhr;
}

void XMLHttpRequestEventHandler::onRequestStart(_HttpRequest* request) {
  if (XMLHttpRequest* xhr = issuer(request)) xhr->handleRequestStart();
}

void XMLHttpRequestEventHandler::onResponseStart(_HttpRequest* request) {
  if (XMLHttpRequest* xhr = issuer(request)) xhr->handleResponseStart(request);
}

void XMLHttpRequestEventHandler::onProgress(_HttpRequest* request) {
  if (XMLHttpRequest* xhr = issuer(request)) xhr->handleProgress(request);
}

void XMLHttpRequestEventHandler::onResponseEnd(_HttpRequest* request) {
  if (XMLHttpRequest* xhr = issuer(request)) xhr->handleResponseEnd(request);
}
