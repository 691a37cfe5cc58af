// `node --inspect` as the peer of the debugger benchmarks: a node process listening on a
// loopback port of its own choosing, and plain discovery requests to an endpoint.
//   vantri_bench::NodePeer peer;              // started, its port read from its stderr
//   if (peer.ready) ... peer.port ...         // /json/list answered; killed by the destructor
//   size_t n = vantri_bench::JsonList(port);  // whole answer's size, 0 on failure
//   std::string body = vantri_bench::JsonListBody(port);
// Without /usr/bin/node the peer is not ready.
#ifndef VANTRI_BENCH_SUPPORT_NODE_INSPECT_PEER_H
#define VANTRI_BENCH_SUPPORT_NODE_INSPECT_PEER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vantri_bench {

constexpr char kNode[] = "/usr/bin/node";

// GET /json/list on a new connection: the whole answer (head and body), empty on failure.
inline std::string JsonListAnswer(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  size_t total = 0;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0) {
    std::string request = "GET /json/list HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    size_t want = std::string::npos;
    char buf[16384];
    while (answer.size() < want) {
      ssize_t n = recv(fd, buf, sizeof(buf), 0);
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
      size_t head = answer.find("\r\n\r\n");
      size_t at = answer.find("Content-Length: ");
      if (want == std::string::npos && head != std::string::npos && at != std::string::npos && at < head) {
        want = head + 4 + std::stoul(answer.substr(at + 16));
      }
    }
    if (answer.size() >= want) total = answer.size();
    if (total == 0) answer.clear();
    close(fd);
    return answer;
  }
  close(fd);
  return std::string();
}

// The size of that answer, 0 on failure.
inline size_t JsonList(int port) { return JsonListAnswer(port).size(); }


// The port of "ws://127.0.0.1:PORT/" in node's stderr text once it is all there, else 0.
inline int ListeningPort(const std::string& text) {
  const std::string marker = "ws://127.0.0.1:";
  size_t at = text.find(marker);
  if (at == std::string::npos || text.find('/', at + marker.size()) == std::string::npos) return 0;
  return atoi(text.c_str() + at + marker.size());
}

// node --inspect on a port of its choosing, read from its "Debugger listening on" line.
struct NodePeer {
  pid_t pid = -1;
  int port = 0;
  int err_fd = -1;
  bool ready = false;
  NodePeer() {
    int fds[2];
    if (access(kNode, X_OK) != 0 || pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], STDERR_FILENO);
      close(fds[0]);
      close(fds[1]);
      execl(kNode, kNode, "--inspect=127.0.0.1:0", "-e", "setInterval(() => {}, 1000)", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    err_fd = fds[0];
    if (pid < 0) return;
    std::string text;
    pollfd p{err_fd, POLLIN, 0};
    while ((port = ListeningPort(text)) == 0 && poll(&p, 1, 10000) > 0) {
      char buf[256];
      ssize_t n = read(err_fd, buf, sizeof(buf));
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    ready = port > 0 && JsonList(port) > 0;
  }
  ~NodePeer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (err_fd >= 0) close(err_fd);
  }
};

}  // namespace vantri_bench

#endif  // VANTRI_BENCH_SUPPORT_NODE_INSPECT_PEER_H
