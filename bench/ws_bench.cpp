// WebSocket through the game (the script WebSocket over the host's websocket.WebSocket, run by
// `./vantri run`) beside the JDK's WebSocket alone (bench/tools/JdkWsPeer.java: java.net.http
// over the host's transport, in a JVM of its own) and a python3-websockets client, all against
// the same small loopback echo server of this file, so that the server is not what is measured:
//   - echo round trips of 64-byte text messages, one in flight and 100 in flight (time per
//     round trip; round trips per second),
//   - echo round trips of 1 MB binary messages, one in flight (time per message; MB/s of
//     messages echoed).
// Every peer runs five times, in turns; each figure is the median of its five (measured by the
// peers themselves, start-up and a first untimed round excluded). The game is held to at least
// 0.95 of the JDK's rates; the Python ratios printed are game / peer time. The game's figures
// include its hops: script thread, host thread and back.
//   ./vantri bench ws
#include <sys/socket.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/debugger/WebSocketFrames.h"
#include "support/bench_ratio.h"
#include "support/loopback_server.h"
#include "support/peer_run.h"

namespace {

constexpr int kSmallRounds = 2000;  // one in flight; ten times as many with 100 in flight
constexpr int kLargeMessages = 50;
constexpr int kRounds = 5;  // the figures are medians of this many runs of each peer

// RFC 6455 echo on 127.0.0.1: every data frame back as it came (unmasked), a pong for a ping,
// the close frame back before the connection closes; a thread per connection.
class EchoServer {
 public:
  int port() const { return _server.port(); }

 private:
  // Reads until `in` holds at least n bytes past `at`.
  static bool fill(int fd, std::string& in, size_t at, size_t n) {
    char buf[65536];
    while (in.size() - at < n) {
      ssize_t r = recv(fd, buf, sizeof buf, 0);
      if (r <= 0) return false;
      in.append(buf, static_cast<size_t>(r));
    }
    return true;
  }
  static std::string clientKey(const std::string& head) {
    std::string lower(head);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = lower.find("\r\nsec-websocket-key:");
    if (at == std::string::npos) return std::string();
    at += 20;
    size_t end = head.find("\r\n", at);
    std::string key = head.substr(at, end - at);
    while (!key.empty() && key.front() == ' ') key.erase(0, 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
  }
  static void serve(int fd) {
    std::string in;
    size_t end;
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
      if (!fill(fd, in, 0, in.size() + 1)) return;
    }
    std::string accept = vantri::debugger::inspector::WebSocketAcceptKey(clientKey(in.substr(0, end)));
    std::string answer =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        accept + "\r\n\r\n";
    if (!vantri_bench::LoopbackServer::writeAll(fd, answer.data(), answer.size())) return;
    in.erase(0, end + 4);
    size_t at = 0;
    std::string out;
    for (;;) {
      if (!fill(fd, in, at, 2)) return;
      uint8_t b0 = static_cast<uint8_t>(in[at]), b1 = static_cast<uint8_t>(in[at + 1]);
      size_t header = 2;
      uint64_t length = b1 & 0x7F;
      size_t extra = length == 126 ? 2 : length == 127 ? 8 : 0;
      if (!fill(fd, in, at, header + extra + 4)) return;
      if (extra != 0) {
        length = 0;
        for (size_t i = 0; i < extra; ++i) length = (length << 8) | static_cast<uint8_t>(in[at + 2 + i]);
      }
      header += extra;
      bool masked = (b1 & 0x80) != 0;
      if (masked) header += 4;
      if (!fill(fd, in, at, header + length)) return;
      const char* mask = in.data() + at + header - 4;
      char* payload = &in[at + header];
      if (masked) {
        for (uint64_t i = 0; i < length; ++i) payload[i] ^= mask[i & 3];
      }
      uint8_t opcode = b0 & 0x0F;
      uint8_t first = opcode == 9 ? static_cast<uint8_t>(0x8A) : b0;  // a ping gets a pong
      out.clear();
      out.push_back(static_cast<char>(first));
      if (length < 126) {
        out.push_back(static_cast<char>(length));
      } else if (length <= 0xFFFF) {
        out.push_back(static_cast<char>(126));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(length & 0xFF));
      } else {
        out.push_back(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((length >> shift) & 0xFF));
      }
      out.append(payload, static_cast<size_t>(length));
      if (opcode != 10 && !vantri_bench::LoopbackServer::writeAll(fd, out.data(), out.size())) return;
      if (opcode == 8) return;
      at += header + length;
      if (at > (1u << 20)) {  // drop what was echoed
        in.erase(0, at);
        at = 0;
      }
    }
  }

  vantri_bench::LoopbackServer _server{serve};
};

// Milliseconds for the three figures.
struct Figures {
  double ms1 = 0, ms100 = 0, msLarge = 0;
  bool ok = false;
};

// The figures of a line "NAME ms1=T ms100=T msLarge=T ok=true" in `text`.
Figures parse(const std::string& text, const std::string& name) {
  Figures f;
  size_t at = text.find(name + " ms1=");
  if (at == std::string::npos) return f;
  char ok[8] = {0};
  f.ok = std::sscanf(text.c_str() + at + name.size(), " ms1=%lf ms100=%lf msLarge=%lf ok=%7s", &f.ms1, &f.ms100,
                     &f.msLarge, ok) == 4 &&
         std::strcmp(ok, "true") == 0;
  return f;
}

enum Figure { kOne, kHundred, kLarge };

// Every peer's figures, round by round: the peers take turns within a round, so that a slow
// spell of the machine falls on all of them.
struct Measurements {
  EchoServer server;
  std::map<std::string, std::vector<Figures>> peers;

  Measurements() {
    std::string url = "ws://127.0.0.1:" + std::to_string(server.port()) + "/echo";
    std::string src = VANTRI_SOURCE_DIR;
    char launch[256];
    std::snprintf(launch, sizeof launch, "{\"url\":\"%s\",\"small\":%d,\"large\":%d}", url.c_str(), kSmallRounds,
                  kLargeMessages);
    std::string counts = std::to_string(kSmallRounds) + " " + std::to_string(kLargeMessages);
    for (int round = 0; round < kRounds; ++round) {
      peers["game"].push_back(parse(vantri_bench::runGame("ws", {{"_rt_game_env_launch_option", launch}}), "ws-bench"));
      peers["jdk"].push_back(parse(vantri_bench::runCommand(vantri_bench::hostJava() + " '" + src +
                                                            "/bench/tools/JdkWsPeer.java' '" + url + "' " + counts),
                                   "jdk"));
      peers["python"].push_back(parse(vantri_bench::runCommand("/usr/bin/python3 '" + src +
                                                               "/bench/tools/ws_echo_client.py' '" + url + "' " + counts),
                                      "python"));
    }
    for (const auto& p : peers) {
      for (const Figures& f : p.second) {
        if (!f.ok) std::fprintf(stderr, "ws bench: a round without figures from %s\n", p.first.c_str());
      }
    }
  }

  // The milliseconds of one round trip (of one 1 MB message) of each round.
  std::vector<double> times(const std::string& who, Figure which) {
    std::vector<double> ms;
    for (const Figures& f : peers[who]) {
      double t = which == kOne       ? f.ms1 / kSmallRounds
                 : which == kHundred ? f.ms100 / (kSmallRounds * 10)
                                     : f.msLarge / kLargeMessages;
      ms.push_back(f.ok ? t : 0);
    }
    return ms;
  }
};

Measurements& measurements() {
  static Measurements* m = new Measurements();
  return *m;
}

enum Who { kGame, kJdk, kPython };

template <int kWho, Figure kWhich>
void report(benchmark::State& state) {
  static const char* const kNames[] = {"game", "jdk", "python"};
  static size_t next = 0;
  vantri_bench::reportRound(state, measurements().times(kNames[kWho], kWhich), true, &next);
}

void BM_Game64BEcho1InFlight(benchmark::State& s) { report<kGame, kOne>(s); }
void BM_Jdk64BEcho1InFlight(benchmark::State& s) { report<kJdk, kOne>(s); }
void BM_Python64BEcho1InFlight(benchmark::State& s) { report<kPython, kOne>(s); }
void BM_Game64BEcho100InFlight(benchmark::State& s) { report<kGame, kHundred>(s); }
void BM_Jdk64BEcho100InFlight(benchmark::State& s) { report<kJdk, kHundred>(s); }
void BM_Python64BEcho100InFlight(benchmark::State& s) { report<kPython, kHundred>(s); }
void BM_Game1MBEcho(benchmark::State& s) { report<kGame, kLarge>(s); }
void BM_Jdk1MBEcho(benchmark::State& s) { report<kJdk, kLarge>(s); }
void BM_Python1MBEcho(benchmark::State& s) { report<kPython, kLarge>(s); }

#define WS_BENCH(fn) VANTRI_BENCH_MEASURED_ROUNDS(fn, benchmark::kMicrosecond, kRounds)
WS_BENCH(BM_Game64BEcho1InFlight);
WS_BENCH(BM_Jdk64BEcho1InFlight);
WS_BENCH(BM_Python64BEcho1InFlight);
WS_BENCH(BM_Game64BEcho100InFlight);
WS_BENCH(BM_Jdk64BEcho100InFlight);
WS_BENCH(BM_Python64BEcho100InFlight);
WS_BENCH(BM_Game1MBEcho);
WS_BENCH(BM_Jdk1MBEcho);
WS_BENCH(BM_Python1MBEcho);

// The goal: the game's echoes per second at least 0.95 of the JDK WebSocket's alone.
VANTRI_BENCH_RATE_AT_LEAST("BM_Game64BEcho1InFlight", "BM_Jdk64BEcho1InFlight", 0.95);
VANTRI_BENCH_RATE_AT_LEAST("BM_Game64BEcho100InFlight", "BM_Jdk64BEcho100InFlight", 0.95);
VANTRI_BENCH_RATE_AT_LEAST("BM_Game1MBEcho", "BM_Jdk1MBEcho", 0.95);
VANTRI_BENCH_RATIO("BM_Game64BEcho1InFlight", "BM_Python64BEcho1InFlight");
VANTRI_BENCH_RATIO("BM_Game64BEcho100InFlight", "BM_Python64BEcho100InFlight");
VANTRI_BENCH_RATIO("BM_Game1MBEcho", "BM_Python1MBEcho");

const int kEpilogue = vantri_bench::registerEpilogue([] {
  for (const char* who : {"game", "jdk", "python"}) {
    Measurements& m = measurements();
    double one = vantri_bench::median(m.times(who, kOne)), hundred = vantri_bench::median(m.times(who, kHundred));
    double large = vantri_bench::median(m.times(who, kLarge));
    if (one <= 0 || hundred <= 0 || large <= 0) continue;
    std::printf("ws %-6s: 64-byte echoes %.0f/s (1 in flight), %.0f/s (100 in flight); 1 MB echoes %.0f MB/s (medians of %d)\n",
                who, 1000.0 / one, 1000.0 / hundred, 1000.0 / large, kRounds);
  }
});

}  // namespace
