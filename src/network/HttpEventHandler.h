// The base of every issuer of HttpClient requests on a script thread: a MessageHandler on that
// thread's looper whose four hooks post the request's events to it (what 0 start, 1 response
// start, 2 progress, 3 end with the request as owned payload) and which hands them to the
// derived class there.
//   class Loader : public HttpEventHandler {
//     Loader(HttpClient* c, GameSystem* gs) : HttpEventHandler(MessageLooper::current(), c, gs) {}
//     void onResponseEnd(_HttpRequest* r) override { ...r->getResponseData()...; }
//   };
//   _HttpRequest* r = loader.send(issuer, HttpClient::kGet, url, 60000, {}, {});
//   client->cancel(r);   // a single request: never abort (its earlier messages would dangle)
//   loader.close();      // before the handler goes: no hook runs for its requests any more
// While the game is neither RUNNING nor PLAYING, arriving events are held and handed on, in
// order, once it is again (GatedEventHandler: the host's final report is never lost); closing
// drops them all. Script thread only, except the hooks. Owns the held messages; not the client.
#ifndef VANTRI_NETWORK_HTTP_EVENT_HANDLER_H
#define VANTRI_NETWORK_HTTP_EVENT_HANDLER_H

#include <cstdint>
#include <string>
#include <vector>

#include "network/GatedEventHandler.h"
#include "network/HttpClient.h"

class GameSystem;
class MessageLooper;

class HttpEventHandler : public GatedEventHandler {
 public:
  // The handler's own messages.
  enum What : uint16_t { kRequestStart = 0, kResponseStart = 1, kProgress = 2, kResponseEnd = 3 };

  // `client` may be null (every send then fails); `gate` null means the events always pass.
  HttpEventHandler(MessageLooper* looper, HttpClient* client, GameSystem* gate);
  ~HttpEventHandler() override;

  // HttpClient::send with this handler and its four hooks.
  _HttpRequest* send(void* userData, int32_t method, const std::string& url, int64_t timeoutMs,
                     const HttpHeaders& headers, const std::vector<char>& body);
  // From now on every message is dropped and no hook of this handler's requests runs.
  void close();
  bool closing() const { return stopped(); }
  HttpClient* client() const { return _client; }

  static void hookRequestStart(void* handler, _HttpRequest* request);
  static void hookResponseStart(void* handler, _HttpRequest* request);
  static void hookResponseProgress(void* handler, _HttpRequest* request);
  static void hookResponseEnd(void* handler, _HttpRequest* request);

 protected:
  // The request of what 0 to 2 is alive while its issuer holds it; that of what 3 is deleted
  // with the message once onResponseEnd returns.
  virtual void onRequestStart(_HttpRequest*) {}
  virtual void onResponseStart(_HttpRequest*) {}
  virtual void onProgress(_HttpRequest*) {}
  virtual void onResponseEnd(_HttpRequest*) {}

 private:
  void deliverEvent(Message& msg) final;

  HttpClient* _client;  // not owned
};

#endif  // VANTRI_NETWORK_HTTP_EVENT_HANDLER_H
