// The host's HTTP module played by the test: it takes the place of ModuleHttpClientJNI under
// the Android client (through its transport seam), records what the client sends and aborts,
// and makes the host's reports on the calling thread (a host thread to the client).
//   vantri_test::FakeHttpHost host;                  // installed until its end
//   ... a game or an HttpFetcher sends ...
//   FakeHttpHost::Sent s;  ASSERT_TRUE(host.waitSent(1, &s));
//   host.respond(s, 200, {"Content-Type", "text/plain"}, "hello");   // start, headers, progress, content
//   host.fail(s, "timeout", 1);
//   host.failAll();                                  // after the game: what the host still holds
// Header-only, one at a time per process.
#ifndef VANTRI_TESTS_NETWORK_FAKE_HTTP_HOST_H
#define VANTRI_TESTS_NETWORK_FAKE_HTTP_HOST_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "android/HttpClientAndroid.h"

namespace vantri_test {

class FakeHttpHost {
 public:
  struct Sent {
    GameSystem* gs = nullptr;
    uint64_t id = 0;
    std::string method;
    std::string url;
    int64_t timeoutMs = 0;
    std::vector<std::string> headers;  // name, value pairs
    std::string body;
  };

  FakeHttpHost() {
    std::lock_guard<std::mutex> lock(mutex());
    current() = this;
    _HttpClientAndroid::setHostTransportForTesting(&transport());
  }
  ~FakeHttpHost() {
    _HttpClientAndroid::setHostTransportForTesting(nullptr);
    std::lock_guard<std::mutex> lock(mutex());
    current() = nullptr;
  }
  FakeHttpHost(const FakeHttpHost&) = delete;
  FakeHttpHost& operator=(const FakeHttpHost&) = delete;

  // Sends the client makes from now on are refused (the host "throws"), after reporting the
  // request's start when `startFirst`.
  void refuseSends(bool on, bool startFirst = false) {
    std::lock_guard<std::mutex> lock(mutex());
    refuse_ = on;
    startFirst_ = startFirst;
  }
  // Waits until at least n sends were made; *out receives the n-th.
  bool waitSent(size_t n, Sent* out = nullptr, int timeoutMs = 5000) {
    std::unique_lock<std::mutex> lock(mutex());
    bool ok = cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return sent_.size() >= n; });
    if (ok && out != nullptr) *out = sent_[n - 1];
    return ok;
  }
  bool waitAborted(size_t n, int timeoutMs = 5000) {
    std::unique_lock<std::mutex> lock(mutex());
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return aborted_.size() >= n; });
  }
  std::vector<Sent> sent() {
    std::lock_guard<std::mutex> lock(mutex());
    return sent_;
  }
  std::vector<uint64_t> aborted() {
    std::lock_guard<std::mutex> lock(mutex());
    return aborted_;
  }

  // The host's reports.
  static void start(const Sent& s) { _HttpClientAndroid::reportRequestStart(s.gs, s.id); }
  static void headers(const Sent& s, int32_t status, const std::vector<std::string>& pairs,
                      const std::string& url = std::string()) {
    _HttpClientAndroid::reportResponseStart(s.gs, s.id, url.empty() ? s.url : url, status, pairs);
  }
  static void progress(const Sent& s, uint64_t loaded, uint64_t total) {
    _HttpClientAndroid::reportProgress(s.gs, s.id, loaded, total);
  }
  static void content(const Sent& s, const std::string& body) {
    _HttpClientAndroid::reportContent(s.gs, s.id, std::vector<char>(body.begin(), body.end()));
  }
  static void fail(const Sent& s, const std::string& message, int32_t kind, int32_t code = 0) {
    _HttpClientAndroid::reportFailure(s.gs, s.id, code, message, kind);
  }
  // Ends every request sent so far as an aborted transfer (reports of requests already ended
  // are dropped by the client): what the host still holds when a game has gone.
  void failAll() {
    for (const Sent& s : sent()) fail(s, "abort", 2);
  }
  // start, response start, one progress report of the whole body, then the content.
  static void respond(const Sent& s, int32_t status, const std::vector<std::string>& pairs, const std::string& body) {
    start(s);
    headers(s, status, pairs);
    progress(s, body.size(), body.size());
    content(s, body);
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static FakeHttpHost*& current() {
    static FakeHttpHost* h = nullptr;
    return h;
  }
  static bool send(GameSystem* gs, uint64_t id, const char* method, const std::string& url, int64_t timeoutMs,
                   const std::vector<std::string>& pairs, const std::vector<char>& body) {
    bool startFirst;
    {
      std::lock_guard<std::mutex> lock(mutex());
      FakeHttpHost* h = current();
      if (h == nullptr) return false;
      if (!h->refuse_) {
        h->sent_.push_back(Sent{gs, id, method, url, timeoutMs, pairs, std::string(body.begin(), body.end())});
        h->cv_.notify_all();
        return true;
      }
      startFirst = h->startFirst_;
    }
    if (startFirst) _HttpClientAndroid::reportRequestStart(gs, id);
    return false;
  }
  static void abort(GameSystem*, uint64_t id) {
    std::lock_guard<std::mutex> lock(mutex());
    if (FakeHttpHost* h = current()) {
      h->aborted_.push_back(id);
      h->cv_.notify_all();
    }
  }
  static const _HttpClientAndroid::HostTransport& transport() {
    static const _HttpClientAndroid::HostTransport t{&FakeHttpHost::send, &FakeHttpHost::abort};
    return t;
  }

  std::condition_variable cv_;
  bool refuse_ = false;
  bool startFirst_ = false;
  std::vector<Sent> sent_;
  std::vector<uint64_t> aborted_;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_NETWORK_FAKE_HTTP_HOST_H
