// Discovery requests per second of the debugger endpoint: GET /json/list over a new loopback
// connection each time, answered by our IO side (BM_DebuggerJsonList) against the same request
// to `node --inspect` on a free loopback port of its own (BM_NodeInspectJsonList, the peer). The
// ratio is time per request, ours over the peer's. Without /usr/bin/node the peer is skipped.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIo.h"
#include "support/bench_ratio.h"

namespace {

using vantri::debugger::DebugOptions;
using vantri::debugger::inspector::InspectorIo;
using vantri::debugger::inspector::InspectorSessionDelegate;
using vantri::debugger::inspector::SessionHandler;

constexpr char kNode[] = "/usr/bin/node";

// One request on a new connection; the size of the whole answer (head and body), 0 on failure.
size_t JsonList(int port) {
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
  }
  close(fd);
  return total;
}

void RunRequests(benchmark::State& state, int port) {
  for (auto _ : state) {
    if (JsonList(port) == 0) {
      state.SkipWithError("a request failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

class NoSession : public SessionHandler {
 public:
  void Connect(InspectorSessionDelegate*) override {}
  void Dispatch(const v8_inspector::StringView&) override {}
  void Disconnect() override {}
};

struct Endpoint {
  NoSession handler;
  std::unique_ptr<InspectorIo> io;
  Endpoint() {
    DebugOptions options;
    options.set_host_name("0.0.0.0");
    options.set_port(0);  // any free port
    io.reset(new InspectorIo(&handler, nullptr, nullptr, nullptr, "", options, false));
    io->Start();
  }
};

// The port of "ws://127.0.0.1:PORT/" in node's stderr text once it is all there, else 0.
int ListeningPort(const std::string& text) {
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

void BM_DebuggerJsonList(benchmark::State& state) {
  static Endpoint endpoint;
  if (endpoint.io->port() < 0) {
    state.SkipWithError("the endpoint did not start");
    return;
  }
  RunRequests(state, endpoint.io->port());
}
BENCHMARK(BM_DebuggerJsonList)->UseRealTime();

void BM_NodeInspectJsonList(benchmark::State& state) {
  static NodePeer peer;
  if (!peer.ready) {
    std::printf("node --inspect peer skipped: %s is absent or did not listen\n", kNode);
    state.SkipWithError("no node peer");
    return;
  }
  RunRequests(state, peer.port);
}
BENCHMARK(BM_NodeInspectJsonList)->UseRealTime();

VANTRI_BENCH_RATIO("BM_DebuggerJsonList/real_time", "BM_NodeInspectJsonList/real_time");

}  // namespace
