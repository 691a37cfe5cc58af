// HTTP through the game (XMLHttpRequest over the host's ModuleHttpClientJNI, run by
// `./vantri run`) beside the JDK's client alone (bench/tools/JdkHttpPeer.java: java.net.http
// as the host sets it up, in a JVM of its own), curl and Python's http.client (keep-alive), all
// against the same small loopback server of this file, so that the server is not what is
// measured:
//   - 1 KB GETs, one in flight and eight in flight (time per request; requests per second),
//   - one 100 MB body ("arraybuffer" in the game; MB/s).
// Every peer runs five times, in turns; each figure is the median of its five (a manual-time
// benchmark of five repetitions of one iteration). The game is held to at least 0.95 of the
// JDK's rates; the other ratios printed are game / peer time. The game, the JDK and Python time
// themselves (start-up excluded; the game and the JDK after an untimed round that warms up
// their JVM); curl is timed around its process, which adds its start-up once per figure.
//   ./vantri bench http
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "support/common/temp_dir.h"
#include "support/loopback_server.h"
#include "support/peer_run.h"

namespace {

constexpr int kSmallRequests = 2000;
constexpr int kRounds = 5;  // the figures are medians of this many runs of each peer
constexpr size_t kLargeBytes = 100u * 1024 * 1024;

// HTTP/1.1 with keep-alive on 127.0.0.1: GET /1k (1024 bytes) and GET /large (kLargeBytes),
// a thread per connection. Request bodies are not read (GETs only).
class HttpServer {
 public:
  HttpServer() : _chunk(1 << 20), _small(1024, 'k'), _server([this](int fd) { serve(fd); }) {
    for (size_t i = 0; i < _chunk.size(); ++i) _chunk[i] = static_cast<char>(i % 251);
  }
  int port() const { return _server.port(); }

 private:
  void serve(int fd) {
    using vantri_bench::LoopbackServer;
    std::string in, head;
    while (vantri_bench::readHead(fd, &in, &head)) {
      bool large = head.compare(0, 11, "GET /large ") == 0;
      bool small = head.compare(0, 8, "GET /1k ") == 0;
      size_t length = large ? kLargeBytes : small ? _small.size() : 0;
      char header[160];
      int n = std::snprintf(header, sizeof header,
                            "HTTP/1.1 %s\r\nContent-Type: application/octet-stream\r\nContent-Length: %zu\r\n\r\n",
                            large || small ? "200 OK" : "404 Not Found", length);
      bool ok = LoopbackServer::writeAll(fd, header, static_cast<size_t>(n));
      if (ok && small) ok = LoopbackServer::writeAll(fd, _small.data(), _small.size());
      for (size_t sent = 0; ok && large && sent < kLargeBytes; sent += _chunk.size()) {
        ok = LoopbackServer::writeAll(fd, _chunk.data(), std::min(_chunk.size(), kLargeBytes - sent));
      }
      if (!ok) return;
    }
  }

  std::vector<char> _chunk;
  std::string _small;
  vantri_bench::LoopbackServer _server;  // last: its threads use the bodies
};

// Milliseconds for the three figures: 1 KB GETs one and eight in flight, the large body.
struct Figures {
  double ms1 = 0, ms8 = 0, msLarge = 0;
  bool ok = false;
};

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

// The milliseconds the command takes.
double timeMs(const std::string& cmd) {
  return vantri_bench::timeMs([&] { vantri_bench::runCommand(cmd); });
}

enum Figure { kOne, kEight, kLarge };

// Every peer's figures, round by round: the peers take turns within a round, so that a slow
// spell of the machine falls on all of them.
struct Measurements {
  HttpServer server;
  vantri_test::TempDir dir{"http-bench"};
  std::map<std::string, std::vector<Figures>> peers;

  Measurements() {
    std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    std::string src = VANTRI_SOURCE_DIR;
    char launch[256];
    std::snprintf(launch, sizeof launch, "{\"base\":\"%s\",\"small\":%d,\"large\":%zu}", base.c_str(), kSmallRequests,
                  kLargeBytes);
    std::string sizes = std::to_string(kSmallRequests) + " " + std::to_string(kLargeBytes);
    // curl reuses its connections within one invocation; the URL list comes from a config file.
    std::ofstream(dir.file("urls")) << [&] {
      std::string list;
      for (int i = 0; i < kSmallRequests; ++i) list += "url = \"" + base + "/1k\"\noutput = \"/dev/null\"\n";
      return list;
    }();
    for (int round = 0; round < kRounds; ++round) {
      peers["game"].push_back(
          parse(vantri_bench::runGame("http", {{"_rt_game_env_launch_option", launch}}), "http-bench"));
      peers["jdk"].push_back(parse(vantri_bench::runCommand(vantri_bench::hostJava() + " '" + src +
                                                            "/bench/tools/JdkHttpPeer.java' " +
                                                            std::to_string(server.port()) + " " + sizes),
                                   "jdk"));
      peers["python"].push_back(
          parse(vantri_bench::runCommand("/usr/bin/python3 '" + src + "/bench/tools/http_keepalive_client.py' " +
                                         std::to_string(server.port()) + " " + sizes),
                "python"));
      Figures curl;
      curl.ms1 = timeMs("curl -s -K '" + dir.file("urls") + "' 2>/dev/null");
      curl.ms8 = timeMs("curl -s --parallel --parallel-max 8 -K '" + dir.file("urls") + "' 2>/dev/null");
      curl.msLarge = timeMs("curl -s -o /dev/null '" + base + "/large' 2>/dev/null");
      curl.ok = true;
      peers["curl"].push_back(curl);
    }
    for (const auto& p : peers) {
      for (const Figures& f : p.second) {
        if (!f.ok) std::fprintf(stderr, "http bench: a round without figures from %s\n", p.first.c_str());
      }
    }
  }

  // The milliseconds of one request (or of the large body) of each round.
  std::vector<double> times(const std::string& who, Figure which) {
    std::vector<double> ms;
    for (const Figures& f : peers[who]) {
      double t = which == kOne ? f.ms1 / kSmallRequests : which == kEight ? f.ms8 / kSmallRequests : f.msLarge;
      ms.push_back(f.ok ? t : 0);
    }
    return ms;
  }
};

Measurements& measurements() {
  static Measurements* m = new Measurements();
  return *m;
}

template <int kWho, Figure kWhich>
void report(benchmark::State& state) {
  static const char* const kNames[] = {"game", "jdk", "curl", "python"};
  static size_t next = 0;
  vantri_bench::reportRound(state, measurements().times(kNames[kWho], kWhich), true, &next);
}
enum Who { kGame, kJdk, kCurl, kPython };

void BM_Game1KGet1InFlight(benchmark::State& s) { report<kGame, kOne>(s); }
void BM_Jdk1KGet1InFlight(benchmark::State& s) { report<kJdk, kOne>(s); }
void BM_Curl1KGet1InFlight(benchmark::State& s) { report<kCurl, kOne>(s); }
void BM_Python1KGet1InFlight(benchmark::State& s) { report<kPython, kOne>(s); }
void BM_Game1KGet8InFlight(benchmark::State& s) { report<kGame, kEight>(s); }
void BM_Jdk1KGet8InFlight(benchmark::State& s) { report<kJdk, kEight>(s); }
void BM_Curl1KGet8InFlight(benchmark::State& s) { report<kCurl, kEight>(s); }
void BM_Python1KGet8InFlight(benchmark::State& s) { report<kPython, kEight>(s); }
void BM_Game100MB(benchmark::State& s) { report<kGame, kLarge>(s); }
void BM_Jdk100MB(benchmark::State& s) { report<kJdk, kLarge>(s); }
void BM_Curl100MB(benchmark::State& s) { report<kCurl, kLarge>(s); }
void BM_Python100MB(benchmark::State& s) { report<kPython, kLarge>(s); }

#define HTTP_BENCH(fn) VANTRI_BENCH_MEASURED_ROUNDS(fn, benchmark::kMicrosecond, kRounds)
HTTP_BENCH(BM_Game1KGet1InFlight);
HTTP_BENCH(BM_Jdk1KGet1InFlight);
HTTP_BENCH(BM_Curl1KGet1InFlight);
HTTP_BENCH(BM_Python1KGet1InFlight);
HTTP_BENCH(BM_Game1KGet8InFlight);
HTTP_BENCH(BM_Jdk1KGet8InFlight);
HTTP_BENCH(BM_Curl1KGet8InFlight);
HTTP_BENCH(BM_Python1KGet8InFlight);
HTTP_BENCH(BM_Game100MB);
HTTP_BENCH(BM_Jdk100MB);
HTTP_BENCH(BM_Curl100MB);
HTTP_BENCH(BM_Python100MB);

// The goal: the game's requests per second at least 0.95 of the JDK client's alone.
VANTRI_BENCH_RATE_AT_LEAST("BM_Game1KGet1InFlight", "BM_Jdk1KGet1InFlight", 0.95);
VANTRI_BENCH_RATE_AT_LEAST("BM_Game1KGet8InFlight", "BM_Jdk1KGet8InFlight", 0.95);
VANTRI_BENCH_RATE_AT_LEAST("BM_Game100MB", "BM_Jdk100MB", 0.95);
VANTRI_BENCH_RATIO("BM_Game1KGet1InFlight", "BM_Curl1KGet1InFlight");
VANTRI_BENCH_RATIO("BM_Game1KGet1InFlight", "BM_Python1KGet1InFlight");
VANTRI_BENCH_RATIO("BM_Game1KGet8InFlight", "BM_Curl1KGet8InFlight");
VANTRI_BENCH_RATIO("BM_Game1KGet8InFlight", "BM_Python1KGet8InFlight");
VANTRI_BENCH_RATIO("BM_Game100MB", "BM_Curl100MB");
VANTRI_BENCH_RATIO("BM_Game100MB", "BM_Python100MB");

const int kEpilogue = vantri_bench::registerEpilogue([] {
  for (const char* who : {"game", "jdk", "curl", "python"}) {
    Measurements& m = measurements();
    double one = vantri_bench::median(m.times(who, kOne)), eight = vantri_bench::median(m.times(who, kEight));
    double large = vantri_bench::median(m.times(who, kLarge));
    if (one <= 0 || eight <= 0 || large <= 0) continue;
    std::printf("http %-6s: 1 KB GETs %.0f/s (1 in flight), %.0f/s (8 in flight); 100 MB body %.0f MB/s (medians of %d)\n",
                who, 1000.0 / one, 1000.0 / eight, (kLargeBytes / 1048576.0) * 1000.0 / large, kRounds);
  }
});

}  // namespace
