// Downloads and uploads through the game (the runtime object's _downloadFile and _uploadFile
// over the host's DownloadClientJNI and UploadClientJNI, run by `./vantri run`) beside curl
// (`-o` and `-F`, a peer) and a raw loopback socket copy (the limit), all against the same
// loopback server of this file and into or out of the same file system (the bench's temporary
// directory, which is also the game's user-data and temporary directory):
//   - a 100 MB download into a file (MB/s),
//   - a 100 MB upload of a file as multipart/form-data (the raw copy sends it as the body).
// Each figure is measured once (a manual-time benchmark of one iteration); the ratios printed
// are game / peer time. The game times itself from the call to the completion (start-up
// excluded, the move to the target included); curl and the raw copy are timed around their run.
//   ./vantri bench transfer
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "support/common/temp_dir.h"
#include "support/loopback_server.h"
#include "support/peer_run.h"

namespace {

constexpr size_t kBytes = 100u * 1024 * 1024;

bool writeAll(int fd, const char* p, size_t n) {
  return vantri_bench::LoopbackServer::writeAll(fd, p, n);
}

using vantri_bench::contentLength;
using vantri_bench::readHead;
using vantri_bench::runCommand;
using vantri_bench::timeMs;

// HTTP/1.1 with keep-alive on 127.0.0.1, a thread per connection: GET /large (kBytes of
// i % 251) and POST /upload (the body read and dropped; the answer "received N", N its length;
// an Expect: 100-continue is answered at once).
class TransferServer {
 public:
  TransferServer() : _chunk(1 << 20), _server([this](int fd) { serve(fd); }) {
    for (size_t i = 0; i < _chunk.size(); ++i) _chunk[i] = static_cast<char>(i % 251);
  }
  int port() const { return _server.port(); }

 private:
  void serve(int fd) {
    std::string in, head;
    char buf[1 << 16];
    while (readHead(fd, &in, &head)) {
      bool large = head.compare(0, 11, "GET /large ") == 0;
      bool upload = head.compare(0, 13, "POST /upload ") == 0;
      bool ok = true;
      std::string answer;
      if (upload) {
        if (head.find("100-continue") != std::string::npos) ok = writeAll(fd, "HTTP/1.1 100 Continue\r\n\r\n", 25);
        size_t length = contentLength(head), got = std::min(in.size(), length);
        in.erase(0, got);
        while (ok && got < length) {
          ssize_t r = recv(fd, buf, std::min(sizeof buf, length - got), 0);
          if (r <= 0) ok = false;
          got += r > 0 ? static_cast<size_t>(r) : 0;
        }
        answer = "received " + std::to_string(length);
      }
      size_t bodyLength = large ? kBytes : answer.size();
      char header[200];
      int n = std::snprintf(header, sizeof header,
                            "HTTP/1.1 %s\r\nContent-Type: application/octet-stream\r\nContent-Length: %zu\r\n\r\n",
                            large || upload ? "200 OK" : "404 Not Found", bodyLength);
      ok = ok && writeAll(fd, header, static_cast<size_t>(n)) && writeAll(fd, answer.data(), answer.size());
      for (size_t sent = 0; ok && large && sent < kBytes; sent += _chunk.size()) {
        ok = writeAll(fd, _chunk.data(), std::min(_chunk.size(), kBytes - sent));
      }
      if (!ok) return;
    }
  }

  std::vector<char> _chunk;
  vantri_bench::LoopbackServer _server;  // last: its threads use the chunk
};

struct Figures {
  double msDownload = 0, msUpload = 0;
  bool ok = false;
};

off_t fileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

int connectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The limit: one GET read straight into a new file, one POST of the file as its body.
Figures rawCopy(int port, const std::string& path) {
  Figures f;
  bool ok = true;
  f.msDownload = timeMs([&] {
    int s = connectTo(port);
    int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string in, head;
    ok = s >= 0 && out >= 0 && writeAll(s, "GET /large HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 40) &&
         readHead(s, &in, &head);
    size_t length = ok ? contentLength(head) : 0, got = in.size();
    ok = ok && write(out, in.data(), in.size()) == static_cast<ssize_t>(in.size());
    std::vector<char> buf(1 << 16);
    while (ok && got < length) {
      ssize_t r = recv(s, buf.data(), buf.size(), 0);
      ok = r > 0 && write(out, buf.data(), static_cast<size_t>(r)) == r;
      got += r > 0 ? static_cast<size_t>(r) : 0;
    }
    ok = ok && fsync(out) == 0;
    if (out >= 0) close(out);
    if (s >= 0) close(s);
  });
  ok = ok && fileSize(path) == static_cast<off_t>(kBytes);
  f.msUpload = timeMs([&] {
    int s = connectTo(port);
    int file = open(path.c_str(), O_RDONLY);
    std::string head =
        "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(kBytes) + "\r\n\r\n";
    ok = ok && s >= 0 && file >= 0 && writeAll(s, head.data(), head.size());
    std::vector<char> buf(1 << 16);
    for (ssize_t r; ok && (r = read(file, buf.data(), buf.size())) > 0;)
      ok = writeAll(s, buf.data(), static_cast<size_t>(r));
    std::string in, answer;
    ok = ok && readHead(s, &in, &answer) && answer.compare(0, 12, "HTTP/1.1 200") == 0;
    if (file >= 0) close(file);
    if (s >= 0) close(s);
  });
  f.ok = ok;
  return f;
}

struct Measurements {
  TransferServer server;
  vantri_test::TempDir dir{"transfer-bench"};
  std::map<std::string, Figures> peers;

  Measurements() {
    std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    std::string user = dir.file("user"), temp = dir.file("temp");
    mkdir(user.c_str(), 0700);
    mkdir(temp.c_str(), 0700);
    char launch[256];
    std::snprintf(launch, sizeof launch, "{\"base\":\"%s\",\"large\":%zu}", base.c_str(), kBytes);
    std::string text = vantri_bench::runGame("transfer", {{"_rt_game_env_launch_option", launch},
                                                          {"_rt_game_env_app_user_data_dir", user},
                                                          {"_rt_game_env_app_temp_dir", temp},
                                                          {"_rt_game_env_app_storage_limit_mb", "400"}});
    Figures game;
    size_t at = text.find("transfer-bench download=");
    long long bytes = 0;
    game.ok = at != std::string::npos &&
              std::sscanf(text.c_str() + at, "transfer-bench download=%lf upload=%lf bytes=%lld", &game.msDownload,
                          &game.msUpload, &bytes) == 3 &&
              text.find("ok=true", at) != std::string::npos;
    if (!game.ok) std::fprintf(stderr, "transfer bench: the game said %s\n", text.c_str());
    peers["game"] = game;
    std::remove((user + "/game.bin").c_str());

    Figures curl;
    std::string file = user + "/curl.bin";
    curl.msDownload = timeMs([&] { runCommand("curl -s -o '" + file + "' '" + base + "/large' 2>/dev/null"); });
    std::string answer;
    curl.msUpload =
        timeMs([&] { answer = runCommand("curl -s -F 'file=@" + file + "' '" + base + "/upload' 2>/dev/null"); });
    curl.ok = fileSize(file) == static_cast<off_t>(kBytes) && answer.compare(0, 9, "received ") == 0;
    peers["curl"] = curl;
    std::remove(file.c_str());

    peers["raw"] = rawCopy(server.port(), user + "/raw.bin");
    std::remove((user + "/raw.bin").c_str());
    for (const auto& p : peers) {
      if (!p.second.ok) std::fprintf(stderr, "transfer bench: no figures from %s\n", p.first.c_str());
    }
  }
};

Measurements& measurements() {
  static Measurements* m = new Measurements();
  return *m;
}

void report(benchmark::State& state, const char* who, bool upload) {
  const Figures& f = measurements().peers[who];
  double ms = upload ? f.msUpload : f.msDownload;
  vantri_bench::reportMeasured(state, ms, f.ok);
}

void BM_GameDownload100MB(benchmark::State& s) {
  report(s, "game", false);
}
void BM_CurlDownload100MB(benchmark::State& s) {
  report(s, "curl", false);
}
void BM_RawDownload100MB(benchmark::State& s) {
  report(s, "raw", false);
}
void BM_GameUpload100MB(benchmark::State& s) {
  report(s, "game", true);
}
void BM_CurlUpload100MB(benchmark::State& s) {
  report(s, "curl", true);
}
void BM_RawUpload100MB(benchmark::State& s) {
  report(s, "raw", true);
}

#define TRANSFER_BENCH(fn) VANTRI_BENCH_MEASURED(fn, benchmark::kMillisecond)
TRANSFER_BENCH(BM_GameDownload100MB);
TRANSFER_BENCH(BM_CurlDownload100MB);
TRANSFER_BENCH(BM_RawDownload100MB);
TRANSFER_BENCH(BM_GameUpload100MB);
TRANSFER_BENCH(BM_CurlUpload100MB);
TRANSFER_BENCH(BM_RawUpload100MB);

#define TRANSFER_RATIO VANTRI_BENCH_MEASURED_RATIO
TRANSFER_RATIO(BM_GameDownload100MB, BM_CurlDownload100MB);
TRANSFER_RATIO(BM_GameDownload100MB, BM_RawDownload100MB);
TRANSFER_RATIO(BM_GameUpload100MB, BM_CurlUpload100MB);
TRANSFER_RATIO(BM_GameUpload100MB, BM_RawUpload100MB);

const int kEpilogue = vantri_bench::registerEpilogue([] {
  for (const char* who : {"game", "curl", "raw"}) {
    const Figures& f = measurements().peers[who];
    if (!f.ok) continue;
    double mb = kBytes / 1048576.0;
    std::printf("transfer %-4s: 100 MB download %.0f MB/s, 100 MB upload %.0f MB/s\n", who, mb * 1000.0 / f.msDownload,
                mb * 1000.0 / f.msUpload);
  }
});

}  // namespace
