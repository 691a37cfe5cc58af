// The runtime's HTTP transport, one per game runtime: it hands each request to the platform
// (on Android the host's ModuleHttpClientJNI) and returns at once; the platform reports the
// request's life through four hooks that the issuer attaches, on the platform's threads. The
// platform's client is made above this layer (android/HttpClientAndroid.h) and handed to the
// game runtime through its registration table (RuntimeGame::httpClient()).
//   void onEnd(void* handler, _HttpRequest* r) { post a message that owns r to `handler`; }
//   _HttpRequest* r = client->send(handler, issuer, HttpClient::kGet, url, 60000, {}, {},
//                                  onStart, onResponseStart, onProgress, onEnd);   // null: refused
//   client->cancel(r);   // detaches (userData null) and stops it; the hooks still run
//   client->abort(r);    // stops it; no hook runs after this returns
// Ownership: the platform owns a request from send until its final report; then onResponseEnd
// (and the message it posts) owns it and deletes it. An aborted request is deleted by the
// platform's final report, at any moment after abort returns: the issuer must forget it and
// drop, without reading the request, every message its hooks posted before (close the handler
// first, as network/HttpEventHandler does). abortAll(handler) aborts every request of one
// handler. send, cancel and abort run on the issuer's thread; the hooks only post messages.
// Issuers that want plain results on their own thread use network/HttpFetcher.h instead.
#ifndef VANTRI_NETWORK_HTTP_CLIENT_H
#define VANTRI_NETWORK_HTTP_CLIENT_H

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "network/HttpBody.h"
#include "runtime/message/Message.h"

class _HttpRequest;

using HttpHeaders = std::unordered_map<std::string, std::string>;
// Called on a platform thread with the issuer's handler and the request.
using HttpHook = void (*)(void* handler, _HttpRequest* request);

// One request's record: written by the platform's reports before the hook that hands it on,
// read by the issuer after the message posted by that hook has arrived.
class _HttpRequest : public Message::Object {
 public:
  _HttpRequest(void* handler, void* userData);
  ~_HttpRequest() override;
  _HttpRequest(const _HttpRequest&) = delete;
  _HttpRequest& operator=(const _HttpRequest&) = delete;

  void* getUserData() const { return userData; }
  void clearUserData() { userData = nullptr; }
  const std::string& getURL() const { return url; }
  int32_t getStatusCode() const { return statusCode; }
  const std::string& getStatusMessage() const { return statusMessage; }
  const HttpHeaders& getResponseHeaders() const { return headers; }
  std::pair<uint64_t, uint64_t> getProgress() const {
    return {loaded.load(std::memory_order_acquire), total.load(std::memory_order_acquire)};
  }
  bool isTimeoutError() const { return errorKind == 1; }
  bool isAbortError() const { return errorKind == 2; }
  // A failure report marks the request; the message may be empty.
  bool isFailed() const { return failed; }
  const HttpBody& getResponseData() const { return data; }
  const std::string& getErrorMessage() const { return errorMessage; }
  // Requests alive in the process (made and not yet deleted), for tests.
  static int64_t liveCount();

  HttpHook onRequestStart = nullptr;
  HttpHook onResponseStart = nullptr;
  HttpHook onResponseProgress = nullptr;
  HttpHook onResponseEnd = nullptr;  // receives ownership
  int32_t statusCode = 0;            // the HTTP status; on failure the platform's failure code
  int32_t errorKind = 0;             // 1 time-out, 2 aborted, other values a plain error
  std::atomic<uint64_t> loaded{0};
  std::atomic<uint64_t> total{0};
  void* handler;              // not owned; the first argument of every hook
  std::string statusMessage;  // never filled by the Android client
  std::string errorMessage;
  std::string url;         // of the response (after redirects)
  HttpHeaders headers;     // names as the platform reported them
  HttpBody data;           // the response body
  void* userData;          // not owned; null once the issuer has let go
  std::atomic<bool> aborted{false};
  bool failed = false;  // set by the failure report
  uint64_t id = 0;      // the platform's number for the request (never reused)
};

class HttpClient {
 public:
  enum Method : int32_t { kGet = 0, kPost = 1, kPut = 2, kDelete = 3 };

  // "GET", "POST", "PUT", "DELETE", or null for any other code.
  static const char* methodText(int32_t method);

  HttpClient() = default;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The new request, or null when the method is not 0 to 3 or the platform refused it (then
  // no hook runs and nothing is left to free).
  virtual _HttpRequest* send(void* handler, void* userData, int32_t method, const std::string& url, int64_t timeoutMs,
                             const HttpHeaders& headers, const std::vector<char>& body, HttpHook onRequestStart,
                             HttpHook onResponseStart, HttpHook onResponseProgress, HttpHook onResponseEnd) = 0;
  // While the request has its user data: clears it, asks the platform to stop, true.
  virtual bool cancel(_HttpRequest* request) = 0;
  // While the request is not aborted: clears its user data, marks it aborted, asks the platform
  // to stop, true. No hook runs for it once this returns.
  virtual bool abort(_HttpRequest* request) = 0;
  virtual ~HttpClient() = default;
  // Aborts every request of `handler` still with the platform; no hook of them runs once this
  // returns. Their messages already posted stay queued (the handler drops them).
  virtual void abortAll(void* handler) = 0;
};

#endif  // VANTRI_NETWORK_HTTP_CLIENT_H
