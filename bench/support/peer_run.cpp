/*
 * Runs shell commands and gathers their output through a pipe, the game launch being one such
 * command, and parses HTTP heads out of a buffer the caller keeps between reads. The report
 * functions do no measuring: they hand figures taken beforehand to the benchmark library as manual
 * time.
 */
#include "support/peer_run.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantri_bench {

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

double timeMs(const std::function<void()>& fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::string runGame(const std::string& package, const std::vector<std::pair<std::string, std::string>>& options) {
  const std::string src = VANTRI_SOURCE_DIR;
  std::string cmd = "VANTRI_RUN_NO_BUILD=1 VANTRI_BUILD_DIR='" + std::string(VANTRI_BINARY_DIR) + "' '" + src +
                    "/vantri' run '" + src + "/bench/packages/" + package + "' --seconds 600";
  for (const auto& option : options) cmd += " --option " + option.first + "='" + option.second + "'";
  return runCommand(cmd + " 2>/dev/null");
}

// *in is searched before any recv, so a head already buffered by an earlier call returns without
// touching the socket; keep one buffer per connection.
bool readHead(int fd, std::string* in, std::string* head) {
  char buf[16384];
  size_t end;
  while ((end = in->find("\r\n\r\n")) == std::string::npos) {
    ssize_t r = recv(fd, buf, sizeof buf, 0);
    if (r <= 0) return false;
    in->append(buf, static_cast<size_t>(r));
  }
  *head = in->substr(0, end);
  in->erase(0, end + 4);
  return true;
}

size_t contentLength(const std::string& head) {
  // The leading CRLF ties the match to the start of a header line, so a longer field name that
  // merely ends this way is not taken.
  for (const char* name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
    size_t at = head.find(name);
    if (at != std::string::npos) return std::strtoull(head.c_str() + at + std::strlen(name), nullptr, 10);
  }
  return 0;
}

void reportMeasured(benchmark::State& state, double ms, bool ok) {
  // SetIterationTime takes seconds: 250 ms becomes 0.25.
  for (auto _ : state) state.SetIterationTime(ms / 1000.0);
  if (!ok) state.SkipWithError("no figures");
}

void reportRound(benchmark::State& state, const std::vector<double>& ms, bool ok, size_t* next) {
  // Advanced even when the round has no figure, so later repetitions stay matched to their own
  // rounds.
  size_t round = (*next)++;
  bool have = ok && round < ms.size() && ms[round] > 0;
  for (auto _ : state) state.SetIterationTime(have ? ms[round] / 1000.0 : 0.0);
  if (!have) state.SkipWithError("no figures");
}

std::string hostJava() {
  return "java -cp '" + std::string(VANTRI_BINARY_DIR) + "/host/vantri_host.jar'";
}

}  // namespace vantri_bench
