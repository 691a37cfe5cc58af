#include "network/HttpEventHandler.h"

#include <memory>
#include <utility>

#include "runtime/game/GameSystem.h"

namespace {

void postEvent(void* handler, uint16_t what, _HttpRequest* request, bool owned) {
  Message msg(what);
  if (owned) {
    msg.obj.reset(request);
  } else {
    msg.arg3 = reinterpret_cast<uintptr_t>(request);
  }
  static_cast<HttpEventHandler*>(handler)->post(std::move(msg));
}

}  // namespace

HttpEventHandler::HttpEventHandler(MessageLooper* looper, HttpClient* client, GameSystem* gate)
    : MessageHandler(looper), _client(client), _gate(gate) {}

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
  if (_client == nullptr || _closing) return nullptr;
  return _client->send(this, userData, method, url, timeoutMs, headers, body, hookRequestStart, hookResponseStart,
                       hookResponseProgress, hookResponseEnd);
}

void HttpEventHandler::close() {
  if (!_closing && _client != nullptr) _client->abortAll(this);
  _closing = true;
  _held.clear();  // deletes the requests the held end messages own
}

bool HttpEventHandler::gateOpen() const {
  if (_gate == nullptr) return true;
  uint8_t s = _gate->state();
  return s == GameSystem::RUNNING || s == GameSystem::PLAYING;
}

void HttpEventHandler::handleMessage(Message& msg) {
  if (_closing) return;
  if (msg.what == kRedeliver) {
    _redeliverArmed = false;
    redeliver();
    return;
  }
  if (msg.what > kResponseEnd) return;
  if (!_held.empty() || !gateOpen()) {
    _held.push_back(std::move(msg));
    redeliver();
    return;
  }
  deliver(msg);
}

void HttpEventHandler::redeliver() {
  if (_held.empty()) return;
  if (!gateOpen()) {
    if (!_redeliverArmed) {
      _redeliverArmed = true;
      postDelayed(Message(kRedeliver), kRedeliverMs);
    }
    return;
  }
  // Events handed on may close the handler or hold new ones: take the list first.
  std::vector<Message> held = std::move(_held);
  _held.clear();
  for (size_t i = 0; i < held.size(); ++i) {
    if (_closing) return;
    if (!gateOpen()) {
      _held.insert(_held.begin(), std::make_move_iterator(held.begin() + i), std::make_move_iterator(held.end()));
      redeliver();
      return;
    }
    deliver(held[i]);
  }
}

void HttpEventHandler::deliver(Message& msg) {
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
      if (auto* r = dynamic_cast<_HttpRequest*>(msg.obj.get())) onResponseEnd(r);
      return;
    default:
      return;
  }
}
