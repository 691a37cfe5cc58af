// Whole-body GETs over the runtime's HttpClient for native users on a script thread (the
// image loader): each fetch ends in one callback on this thread, on a later loop turn.
//   HttpFetcher fetcher(runtimeGame->httpClient(), gameSystem);   // on the script thread
//   uint64_t id = fetcher.get(url, 30000, [](HttpFetcher::Result&& r) {
//     if (r.ok && r.status == 200) decode(r.data);                 // r.error says why not
//   });
//   fetcher.cancel(id);        // its callback never runs; the host is asked to stop
// Destroy the fetcher on its thread, before the client: pending fetches end without callback.
// Events are held while the game is neither RUNNING nor PLAYING (HttpEventHandler). Owns its
// callbacks; the client is not owned.
#ifndef VANTRI_NETWORK_HTTP_FETCHER_H
#define VANTRI_NETWORK_HTTP_FETCHER_H

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "network/HttpEventHandler.h"

class HttpFetcher : public HttpEventHandler {
 public:
  struct Result {
    bool ok = false;  // the body arrived (any status)
    bool timedOut = false;
    int32_t status = 0;      // the HTTP status, 0 when no response started
    std::string url;         // of the response after redirects; the one asked for without one
    HttpHeaders headers;     // as the host reported them
    HttpBody data;           // the body
    std::string error;       // the host's failure text when !ok
  };
  using Callback = std::function<void(Result&&)>;

  HttpFetcher(HttpClient* client, GameSystem* gate);
  ~HttpFetcher() override;

  // A fetch id (from 1), or 0 when the client refused it (the callback is then never called).
  uint64_t get(const std::string& url, int64_t timeoutMs, Callback done, const HttpHeaders& headers = HttpHeaders());
  // True when the fetch was pending; its callback never runs.
  bool cancel(uint64_t id);
  size_t pending() const { return _fetches.size(); }

 protected:
  void onResponseStart(_HttpRequest* request) override;
  void onResponseEnd(_HttpRequest* request) override;

 private:
  struct Fetch {
    Callback done;
    _HttpRequest* request;  // not owned
    std::string url;
    int32_t status = 0;
  };
  Fetch* find(_HttpRequest* request);

  uint64_t _lastId = 0;
  std::unordered_map<uint64_t, Fetch> _fetches;
};

#endif  // VANTRI_NETWORK_HTTP_FETCHER_H
