// HTTP through the game (XMLHttpRequest over the host's ModuleHttpClientJNI, run by
// `./vantri run`) beside curl and Python's http.client (keep-alive), all against the same small
// loopback server of this file, so that the server is not what is measured:
//   - 1 KB GETs, one in flight and eight in flight (time per request; requests per second),
//   - one 100 MB body ("arraybuffer" in the game; MB/s).
// Each figure is measured once (a manual-time benchmark of one iteration); the ratios printed
// are game / peer time per request. The game and Python time themselves (start-up excluded; the
// game after an untimed round that warms up the JVM under its host); curl is timed around its
// process, which adds its start-up once per figure. The game's figures are bounded by the JDK's
// java.net.http under the desktop host (its own throughput on loopback is a few hundred MB/s).
//   ./vantri bench http
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/bench_ratio.h"
#include "support/common/temp_dir.h"

namespace {

constexpr int kSmallRequests = 2000;
constexpr size_t kLargeBytes = 100u * 1024 * 1024;

// HTTP/1.1 with keep-alive on 127.0.0.1: GET /1k (1024 bytes) and GET /large (kLargeBytes),
// a thread per connection. Request bodies are not read (GETs only).
class LoopbackServer {
 public:
  LoopbackServer() : _chunk(1 << 20), _small(1024, 'k') {
    for (size_t i = 0; i < _chunk.size(); ++i) _chunk[i] = static_cast<char>(i % 251);
    _listen = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_listen, 64) != 0 ||
        getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      std::perror("http bench: listen");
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
  int port() const { return _port; }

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
      _threads.emplace_back([this, fd] { serve(fd); });
    }
  }
  bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
      ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
      if (w <= 0) return false;
      p += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }
  void serve(int fd) {
    std::string in;
    char buf[16384];
    for (;;) {
      size_t end;
      while ((end = in.find("\r\n\r\n")) == std::string::npos) {
        ssize_t r = recv(fd, buf, sizeof buf, 0);
        if (r <= 0) {
          close(fd);
          return;
        }
        in.append(buf, static_cast<size_t>(r));
      }
      std::string head = in.substr(0, end);
      in.erase(0, end + 4);
      bool large = head.compare(0, 11, "GET /large ") == 0;
      bool small = head.compare(0, 8, "GET /1k ") == 0;
      size_t length = large ? kLargeBytes : small ? _small.size() : 0;
      char header[160];
      int n = std::snprintf(header, sizeof header,
                            "HTTP/1.1 %s\r\nContent-Type: application/octet-stream\r\nContent-Length: %zu\r\n\r\n",
                            large || small ? "200 OK" : "404 Not Found", length);
      bool ok = writeAll(fd, header, static_cast<size_t>(n));
      if (ok && small) ok = writeAll(fd, _small.data(), _small.size());
      for (size_t sent = 0; ok && large && sent < kLargeBytes; sent += _chunk.size()) {
        ok = writeAll(fd, _chunk.data(), std::min(_chunk.size(), kLargeBytes - sent));
      }
      if (!ok) {
        close(fd);
        return;
      }
    }
  }

  std::vector<char> _chunk;
  std::string _small;
  int _listen = -1;
  int _port = 0;
  std::atomic<bool> _stopping{false};
  std::thread _acceptor;
  std::mutex _mutex;
  std::vector<int> _connections;
  std::vector<std::thread> _threads;
};

// Milliseconds for the three figures: 1 KB GETs one and eight in flight, the large body.
struct Figures {
  double ms1 = 0, ms8 = 0, msLarge = 0;
  bool ok = false;
};

std::string runCommand(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The figures of a line "NAME ms1=T ms8=T msLarge=T bytes=N ..." in `text`.
Figures parse(const std::string& text, const std::string& name) {
  Figures f;
  size_t at = text.find(name + " ms1=");
  if (at == std::string::npos) return f;
  long long bytes = 0;
  f.ok = std::sscanf(text.c_str() + at + name.size(), " ms1=%lf ms8=%lf msLarge=%lf bytes=%lld", &f.ms1, &f.ms8,
                     &f.msLarge, &bytes) == 4 &&
         bytes == static_cast<long long>(kLargeBytes) && text.find("ok=false", at) == std::string::npos;
  return f;
}

double timeMs(const std::string& cmd) {
  auto t0 = std::chrono::steady_clock::now();
  runCommand(cmd);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct Measurements {
  LoopbackServer server;
  vantri_test::TempDir dir{"http-bench"};
  std::map<std::string, Figures> peers;

  Measurements() {
    std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    std::string src = VANTRI_SOURCE_DIR;
    char launch[256];
    std::snprintf(launch, sizeof launch, "{\"base\":\"%s\",\"small\":%d,\"large\":%zu}", base.c_str(), kSmallRequests,
                  kLargeBytes);
    peers["game"] = parse(runCommand("VANTRI_RUN_NO_BUILD=1 VANTRI_BUILD_DIR='" + std::string(VANTRI_BINARY_DIR) +
                                     "' '" + src + "/vantri' run '" + src + "/bench/packages/http' --seconds 600" +
                                     " --option _rt_game_env_launch_option='" + launch + "' 2>/dev/null"),
                          "http-bench");
    peers["python"] = parse(runCommand("/usr/bin/python3 '" + src + "/bench/tools/http_keepalive_client.py' " +
                                       std::to_string(server.port()) + " " + std::to_string(kSmallRequests) + " " +
                                       std::to_string(kLargeBytes)),
                            "python");
    // curl reuses its connections within one invocation; the URL list comes from a config file.
    std::ofstream(dir.file("urls")) << [&] {
      std::string list;
      for (int i = 0; i < kSmallRequests; ++i) list += "url = \"" + base + "/1k\"\noutput = \"/dev/null\"\n";
      return list;
    }();
    Figures curl;
    curl.ms1 = timeMs("curl -s -K '" + dir.file("urls") + "' 2>/dev/null");
    curl.ms8 = timeMs("curl -s --parallel --parallel-max 8 -K '" + dir.file("urls") + "' 2>/dev/null");
    curl.msLarge = timeMs("curl -s -o /dev/null '" + base + "/large' 2>/dev/null");
    curl.ok = true;
    peers["curl"] = curl;
    for (const auto& p : peers) {
      if (!p.second.ok) std::fprintf(stderr, "http bench: no figures from %s\n", p.first.c_str());
    }
  }
};

Measurements& measurements() {
  static Measurements* m = new Measurements();
  return *m;
}

enum Figure { kOne, kEight, kLarge };

void report(benchmark::State& state, const char* who, Figure which) {
  const Figures& f = measurements().peers[who];
  double ms = which == kOne ? f.ms1 / kSmallRequests : which == kEight ? f.ms8 / kSmallRequests : f.msLarge;
  for (auto _ : state) state.SetIterationTime(ms / 1000.0);
  if (!f.ok) state.SkipWithError("no figures");
}

void BM_Game1KGet1InFlight(benchmark::State& s) {
  report(s, "game", kOne);
}
void BM_Curl1KGet1InFlight(benchmark::State& s) {
  report(s, "curl", kOne);
}
void BM_Python1KGet1InFlight(benchmark::State& s) {
  report(s, "python", kOne);
}
void BM_Game1KGet8InFlight(benchmark::State& s) {
  report(s, "game", kEight);
}
void BM_Curl1KGet8InFlight(benchmark::State& s) {
  report(s, "curl", kEight);
}
void BM_Python1KGet8InFlight(benchmark::State& s) {
  report(s, "python", kEight);
}
void BM_Game100MB(benchmark::State& s) {
  report(s, "game", kLarge);
}
void BM_Curl100MB(benchmark::State& s) {
  report(s, "curl", kLarge);
}
void BM_Python100MB(benchmark::State& s) {
  report(s, "python", kLarge);
}

#define HTTP_BENCH(fn) BENCHMARK(fn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond)
HTTP_BENCH(BM_Game1KGet1InFlight);
HTTP_BENCH(BM_Curl1KGet1InFlight);
HTTP_BENCH(BM_Python1KGet1InFlight);
HTTP_BENCH(BM_Game1KGet8InFlight);
HTTP_BENCH(BM_Curl1KGet8InFlight);
HTTP_BENCH(BM_Python1KGet8InFlight);
HTTP_BENCH(BM_Game100MB);
HTTP_BENCH(BM_Curl100MB);
HTTP_BENCH(BM_Python100MB);

#define HTTP_RATIO(game, peer) VANTRI_BENCH_RATIO(#game "/iterations:1/manual_time", #peer "/iterations:1/manual_time")
HTTP_RATIO(BM_Game1KGet1InFlight, BM_Curl1KGet1InFlight);
HTTP_RATIO(BM_Game1KGet1InFlight, BM_Python1KGet1InFlight);
HTTP_RATIO(BM_Game1KGet8InFlight, BM_Curl1KGet8InFlight);
HTTP_RATIO(BM_Game1KGet8InFlight, BM_Python1KGet8InFlight);
HTTP_RATIO(BM_Game100MB, BM_Curl100MB);
HTTP_RATIO(BM_Game100MB, BM_Python100MB);

const int kEpilogue = vantri_bench::registerEpilogue([] {
  for (const char* who : {"game", "curl", "python"}) {
    const Figures& f = measurements().peers[who];
    if (!f.ok) continue;
    std::printf("http %-6s: 1 KB GETs %.0f/s (1 in flight), %.0f/s (8 in flight); 100 MB body %.0f MB/s\n", who,
                kSmallRequests * 1000.0 / f.ms1, kSmallRequests * 1000.0 / f.ms8,
                (kLargeBytes / 1048576.0) * 1000.0 / f.msLarge);
  }
});

}  // namespace
