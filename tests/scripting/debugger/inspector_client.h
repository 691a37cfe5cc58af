// A raw-socket client of the debugger's endpoint, for the tests: plain requests, the upgrade,
// client frames and the server's frames, byte for byte.
//   inspector_test::Client c(port);                          // 127.0.0.1, 10 s read timeout
//   std::string answer = c.request("/json/version");         // whole HTTP answer
//   ASSERT_TRUE(c.upgrade("/" + id));                        // 101 read
//   c.send(inspector_test::ClientFrame(0x81, "{}"));         // masked text frame
//   inspector_test::ServerFrame f = c.readFrame();           // opcode, payload, length form
//   EXPECT_TRUE(c.closedByPeer());                           // EOF (no more bytes)
//   int port = inspector_test::FreeLoopbackPort();
//   std::string id = inspector_test::ListedTargetId(port);   // the id /json/list gives
//   inspector_test::Session s(port);                         // a protocol session on that target
//   std::string answer = s.call("Runtime.evaluate", R"({"expression":"6*7"})");
//   std::string note = s.waitFor("\"Debugger.paused\"");   // notifications read meanwhile kept
#ifndef VANTRI_TESTS_SCRIPTING_DEBUGGER_INSPECTOR_CLIENT_H
#define VANTRI_TESTS_SCRIPTING_DEBUGGER_INSPECTOR_CLIENT_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace inspector_test {

// The target id of the socket-server tests' own delegate (the debugger's is random).
constexpr char kTargetId[] = "00010002-0003-4004-8005-000600070008";
constexpr char kFailureAnswer[] =
    "HTTP/1.0 400 Bad Request\r\nContent-Type: text/html; charset=UTF-8\r\n\r\nWebSockets request was expected\r\n";

// A masked client frame: `first` is byte 0 (FIN, reserved bits, opcode); the length uses the
// shortest form unless `length_form` forces 126 or 127.
inline std::string ClientFrame(uint8_t first, const std::string& payload, bool masked = true, int length_form = 0) {
  std::string f(1, static_cast<char>(first));
  uint8_t mask_bit = masked ? 0x80 : 0;
  size_t n = payload.size();
  if (length_form == 0 && n <= 125) {
    f += static_cast<char>(mask_bit | n);
  } else if (length_form == 126 || (length_form == 0 && n <= 0xFFFF)) {
    f += static_cast<char>(mask_bit | 126);
    f += static_cast<char>(n >> 8);
    f += static_cast<char>(n & 0xFF);
  } else {
    f += static_cast<char>(mask_bit | 127);
    for (int shift = 56; shift >= 0; shift -= 8) f += static_cast<char>((static_cast<uint64_t>(n) >> shift) & 0xFF);
  }
  const uint8_t key[4] = {0x37, 0xfa, 0x21, 0x3d};
  if (masked) f.append(reinterpret_cast<const char*>(key), 4);
  for (size_t i = 0; i < n; ++i) f += masked ? static_cast<char>(payload[i] ^ key[i % 4]) : payload[i];
  return f;
}

// A frame header that declares `length` with the 8-byte form and carries no payload.
inline std::string DeclaredLengthHeader(uint64_t length) {
  std::string f = "\x81";
  f += static_cast<char>(0x80 | 127);
  for (int shift = 56; shift >= 0; shift -= 8) f += static_cast<char>((length >> shift) & 0xFF);
  f += "\x01\x02\x03\x04";
  return f;
}

// A loopback port that was free a moment ago.
inline int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(a);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  close(fd);
  return ntohs(a.sin_port);
}

struct ServerFrame {
  bool ok = false;
  uint8_t first = 0;
  int length_form = 0;  // 0 (7-bit), 126 or 127
  std::string payload;
};

class Client {
 public:
  explicit Client(int port, bool ipv6 = false) {
    fd_ = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    timeval tv{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    int rc;
    if (ipv6) {
      sockaddr_in6 a{};
      a.sin6_family = AF_INET6;
      a.sin6_port = htons(static_cast<uint16_t>(port));
      a.sin6_addr = in6addr_loopback;
      rc = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    } else {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      rc = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    }
    connected_ = rc == 0;
  }
  ~Client() {
    if (fd_ >= 0) close(fd_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }
  void shutdownWrite() { shutdown(fd_, SHUT_WR); }

  bool send(const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return false;
      off += static_cast<size_t>(n);
    }
    return true;
  }

  // Exactly n bytes, or fewer when the peer closed or the read timed out.
  std::string read(size_t n) {
    std::string out;
    while (out.size() < n) {
      char buf[65536];
      size_t want = std::min(sizeof(buf), n - out.size());
      ssize_t got = recv(fd_, buf, want, 0);
      if (got <= 0) {
        // A reset is a close too: the peer closed with bytes of ours still unread.
        eof_ = got == 0 || errno == ECONNRESET;
        break;
      }
      out.append(buf, static_cast<size_t>(got));
    }
    return out;
  }

  std::string readUntil(const std::string& end) {
    std::string out;
    while (out.find(end) == std::string::npos) {
      std::string c = read(1);
      if (c.empty()) break;
      out += c;
    }
    return out;
  }

  std::string readAll() {
    std::string out;
    for (;;) {
      std::string chunk = read(4096);
      out += chunk;
      if (chunk.size() < 4096 && (eof_ || chunk.empty())) break;
    }
    return out;
  }

  // True when the peer closes without sending anything more.
  bool closedByPeer() { return read(1).empty() && eof_; }

  // True when bytes (or the close) are waiting to be read, within `ms` milliseconds.
  bool readable(int ms) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }

  static std::string Get(const std::string& path, const std::string& host, const std::string& extra = "") {
    return "GET " + path + " HTTP/1.1\r\n" + (host.empty() ? "" : "Host: " + host + "\r\n") + extra + "\r\n";
  }

  // One plain request; the answer's head and its Content-Length body (or what came before the
  // close, for an answer without length).
  std::string request(const std::string& path, const std::string& host = "127.0.0.1") {
    send(Get(path, host));
    return readAnswer();
  }

  std::string readAnswer() {
    std::string head = readUntil("\r\n\r\n");
    size_t at = head.find("Content-Length: ");
    if (at == std::string::npos) return head + readAll();
    size_t length = std::stoul(head.substr(at + 16));
    return head + read(length);
  }

  // `extra` holds further header lines, each ending in CRLF.
  static std::string UpgradeRequest(const std::string& path, const std::string& host = "127.0.0.1",
                                    const std::string& key = "dGhlIHNhbXBsZSBub25jZQ==",
                                    const std::string& extra = "") {
    return Get(path, host,
               "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n" +
                   (key.empty() ? std::string() : "Sec-WebSocket-Key: " + key + "\r\n") + extra);
  }

  // Sends the upgrade request; true when the 101 answer came. The head read is kept.
  bool upgrade(const std::string& path, const std::string& host = "127.0.0.1", const std::string& extra = "") {
    send(UpgradeRequest(path, host, "dGhlIHNhbXBsZSBub25jZQ==", extra));
    lastHead = readUntil("\r\n\r\n");
    return lastHead.rfind("HTTP/1.1 101 Switching Protocols\r\n", 0) == 0;
  }

  ServerFrame readFrame() {
    ServerFrame f;
    std::string h = read(2);
    if (h.size() < 2) return f;
    f.first = static_cast<uint8_t>(h[0]);
    uint64_t n = static_cast<uint8_t>(h[1]) & 0x7F;
    if (static_cast<uint8_t>(h[1]) & 0x80) return f;  // servers never mask
    if (n == 126 || n == 127) {
      f.length_form = static_cast<int>(n);
      std::string ext = read(n == 126 ? 2 : 8);
      n = 0;
      for (char c : ext) n = n << 8 | static_cast<uint8_t>(c);
    }
    f.payload = read(static_cast<size_t>(n));
    f.ok = f.payload.size() == n;
    return f;
  }

  std::string lastHead;

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool eof_ = false;
};

// The "id" of the first target /json/list gives on that port; empty when none is listed.
inline std::string ListedTargetId(int port) {
  Client lister(port);
  std::string list = lister.request("/json/list");
  const std::string key = "\"id\": \"";
  size_t at = list.find(key);
  if (at == std::string::npos) return std::string();
  at += key.size();
  return list.substr(at, list.find('"', at) - at);
}

// A DevTools protocol session over Client: numbered calls and their answers; the notifications
// read while waiting are kept in `seen`. An empty text means the peer closed or a read timed out.
class Session {
 public:
  // On the path given, or on the listed target's.
  explicit Session(int port, const std::string& path = "") : client_(port) {
    ok_ = client_.upgrade(path.empty() ? "/" + ListedTargetId(port) : path);
  }
  bool ok() const { return ok_; }
  Client& client() { return client_; }

  bool sendText(const std::string& text) { return client_.send(ClientFrame(0x81, text)); }
  std::string next() {
    ServerFrame f = client_.readFrame();
    return f.ok && f.first == 0x81 ? f.payload : std::string();
  }
  // The answer to a new call (its "id" is the next number).
  std::string call(const std::string& method, const std::string& params = "{}") {
    int id = ++last_id_;
    sendText("{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params + "}");
    return answerTo(id);
  }
  std::string answerTo(int id) { return waitFor("{\"id\":" + std::to_string(id) + ","); }
  // The first message (a kept one first) that contains the fragment.
  std::string waitFor(const std::string& fragment) {
    for (auto it = seen.begin(); it != seen.end(); ++it) {
      if (it->find(fragment) != std::string::npos) {
        std::string found = *it;
        seen.erase(it);
        return found;
      }
    }
    for (;;) {
      std::string m = next();
      if (m.empty() || m.find(fragment) != std::string::npos) return m;
      seen.push_back(m);
    }
  }
  int nextId() { return ++last_id_; }

  std::vector<std::string> seen;

 private:
  Client client_;
  bool ok_ = false;
  int last_id_ = 0;
};

// The text of a string field ("name":"text") in a message; empty when absent.
inline std::string StringField(const std::string& message, const std::string& name) {
  std::string key = "\"" + name + "\":\"";
  size_t at = message.find(key);
  if (at == std::string::npos) return std::string();
  at += key.size();
  return message.substr(at, message.find('"', at) - at);
}

}  // namespace inspector_test

#endif  // VANTRI_TESTS_SCRIPTING_DEBUGGER_INSPECTOR_CLIENT_H
