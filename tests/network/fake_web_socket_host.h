// The host's WebSocket class played by the test: it takes the place of the JNI host under
// WebSocketAndroid (through its transport seam), records every call a connection makes on its
// host object, and makes the host's reports on the calling thread (a host thread to the
// connection).
//   vantri_test::FakeWebSocketHost host;               // installed until its end
//   ... a game makes a connection ...
//   FakeWebSocketHost::Connection c;  ASSERT_TRUE(host.waitConnected(1, &c));
//   host.open(c, "chat");  host.text(c, "hello");  host.closed(c, 1000, "");
//   EXPECT_EQ(host.calls(), (std::vector<std::string>{"0 send hi", "0 close 1000 no_reason"}));
// Calls are recorded as "ID VERB ARGS": "send TEXT", "send-binary HEX", "close CODE REASON",
// "buffered", "release". Header-only, one at a time per process.
#ifndef VANTRI_TESTS_NETWORK_FAKE_WEB_SOCKET_HOST_H
#define VANTRI_TESTS_NETWORK_FAKE_WEB_SOCKET_HOST_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "android/WebSocketAndroid.h"

namespace vantri_test {

class FakeWebSocketHost {
 public:
  struct Connection {
    jlong handle = 0;
    jlong id = -1;
    std::string url;
    std::string protocols;
    std::string caFilePath;
    std::vector<std::string> headers;  // name, value pairs, in the order handed over
    bool tcpNoDelay = false;
    bool perMessageDeflate = false;
    int64_t timeoutMs = 0;
  };

  FakeWebSocketHost() {
    std::lock_guard<std::mutex> lock(mutex());
    current() = this;
    WebSocketAndroid::setHostTransportForTesting(&transport());
  }
  ~FakeWebSocketHost() {
    WebSocketAndroid::setHostTransportForTesting(nullptr);
    std::lock_guard<std::mutex> lock(mutex());
    current() = nullptr;
  }
  FakeWebSocketHost(const FakeWebSocketHost&) = delete;
  FakeWebSocketHost& operator=(const FakeWebSocketHost&) = delete;

  // Connections made from now on are refused by the host.
  void refuseConnections(bool on) {
    std::lock_guard<std::mutex> lock(mutex());
    refuse_ = on;
  }
  void setBufferedAmount(int64_t n) {
    std::lock_guard<std::mutex> lock(mutex());
    buffered_ = n;
  }
  // Waits until at least n connections were made; *out receives the n-th.
  bool waitConnected(size_t n, Connection* out = nullptr, int timeoutMs = 5000) {
    std::unique_lock<std::mutex> lock(mutex());
    bool ok = cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return connections_.size() >= n; });
    if (ok && out != nullptr) *out = connections_[n - 1];
    return ok;
  }
  std::vector<Connection> connections() {
    std::lock_guard<std::mutex> lock(mutex());
    return connections_;
  }
  // The calls made so far, then forgotten.
  std::vector<std::string> takeCalls() {
    std::lock_guard<std::mutex> lock(mutex());
    std::vector<std::string> out;
    out.swap(calls_);
    return out;
  }

  // The host's reports.
  static void open(const Connection& c, const std::string& protocol, const std::string& headers = std::string()) {
    WebSocketAndroid::reportOpen(c.handle, c.id, protocol, headers);
  }
  static void text(const Connection& c, const std::string& text) { WebSocketAndroid::reportText(c.handle, c.id, text); }
  static void binary(const Connection& c, const std::string& bytes) {
    WebSocketAndroid::reportBinary(c.handle, c.id, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  static void closed(const Connection& c, int32_t code, const std::string& reason) {
    WebSocketAndroid::reportClosed(c.handle, c.id, code, reason);
  }
  static void error(const Connection& c) { WebSocketAndroid::reportError(c.handle, c.id); }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static FakeWebSocketHost*& current() {
    static FakeWebSocketHost* h = nullptr;
    return h;
  }
  static void record(const WebSocketAndroid& ws, const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex());
    if (FakeWebSocketHost* h = current()) {
      h->calls_.push_back(std::to_string(ws.getId()) + " " + call);
      h->cv_.notify_all();
    }
  }
  static bool connect(const WebSocketAndroid& ws, const WebSocketAndroid::ConnectArgs& args, jobject*) {
    std::lock_guard<std::mutex> lock(mutex());
    FakeWebSocketHost* h = current();
    if (h == nullptr || h->refuse_) return false;
    Connection c;
    c.handle = static_cast<jlong>(ws.hostHandle());
    c.id = ws.getId();
    c.url = args.url;
    c.protocols = args.protocols;
    c.caFilePath = args.caFilePath;
    for (const auto& p : args.headers) {
      c.headers.push_back(p.first);
      c.headers.push_back(p.second);
    }
    c.tcpNoDelay = args.tcpNoDelay;
    c.perMessageDeflate = args.perMessageDeflate;
    c.timeoutMs = args.timeoutMs;
    h->connections_.push_back(c);
    h->cv_.notify_all();
    return true;
  }
  static void sendText(WebSocketAndroid& ws, const std::string& text) { record(ws, "send " + text); }
  static void sendBinary(WebSocketAndroid& ws, const uint8_t* data, uint32_t length) {
    std::string hex;
    for (uint32_t i = 0; i < length; ++i) {
      char b[3];
      std::snprintf(b, sizeof b, "%02x", data[i]);
      hex += b;
    }
    record(ws, "send-binary " + hex);
  }
  static void close(WebSocketAndroid& ws, int32_t code, const std::string& reason) {
    record(ws, "close " + std::to_string(code) + " " + reason);
  }
  static int64_t bufferedAmount(WebSocketAndroid& ws) {
    record(ws, "buffered");
    std::lock_guard<std::mutex> lock(mutex());
    return current() != nullptr ? current()->buffered_ : 0;
  }
  static void release(WebSocketAndroid& ws) { record(ws, "release"); }
  static const WebSocketAndroid::HostTransport& transport() {
    static const WebSocketAndroid::HostTransport t{&connect, &sendText, &sendBinary, &close, &bufferedAmount, &release};
    return t;
  }

  std::condition_variable cv_;
  bool refuse_ = false;
  int64_t buffered_ = 0;
  std::vector<Connection> connections_;
  std::vector<std::string> calls_;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_NETWORK_FAKE_WEB_SOCKET_HOST_H
