// A benchmark's own TCP server on 127.0.0.1: a thread per connection runs the given function
// with the connection (TCP_NODELAY set), which answers on it until it returns; the server closes
// the socket then. Peers of a benchmark measure against it, so that the server is the same for all.
//   vantri_bench::LoopbackServer server([](int fd) { ...read requests, write answers... });
//   int port = server.port();                      // 0 when it could not listen
// Stopping shuts every connection down and joins its thread. Single owner.
#ifndef VANTRI_BENCH_SUPPORT_LOOPBACK_SERVER_H
#define VANTRI_BENCH_SUPPORT_LOOPBACK_SERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vantri_bench {

class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(int fd)> serve) : _serve(std::move(serve)) {
    _listen = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_listen, 64) != 0 ||
        getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      std::perror("loopback server: listen");
      return;
    }
    _port = ntohs(addr.sin_port);
    _acceptor = std::thread([this] { acceptLoop(); });
  }
  ~LoopbackServer() {
    _stopping = true;
    shutdown(_listen, SHUT_RDWR);
    if (_acceptor.joinable()) _acceptor.join();
    close(_listen);
    std::lock_guard<std::mutex> lock(_mutex);
    for (int fd : _connections) shutdown(fd, SHUT_RDWR);
    for (std::thread& t : _threads) t.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return _port; }

  // Writes all of p (false when the peer went).
  static bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
      ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
      if (w <= 0) return false;
      p += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }

 private:
  void acceptLoop() {
    for (;;) {
      int fd = accept(_listen, nullptr, nullptr);
      if (fd < 0) {
        if (_stopping) return;
        continue;
      }
      int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      std::lock_guard<std::mutex> lock(_mutex);
      _connections.push_back(fd);
      _threads.emplace_back([this, fd] {
        _serve(fd);
        close(fd);
      });
    }
  }

  std::function<void(int fd)> _serve;
  int _listen = -1;
  int _port = 0;
  std::atomic<bool> _stopping{false};
  std::thread _acceptor;
  std::mutex _mutex;
  std::vector<int> _connections;
  std::vector<std::thread> _threads;
};

}  // namespace vantri_bench

#endif  // VANTRI_BENCH_SUPPORT_LOOPBACK_SERVER_H
