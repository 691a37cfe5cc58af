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
#include "support/node_inspect_peer.h"

namespace {

using vantri::debugger::DebugOptions;
using vantri::debugger::inspector::InspectorIo;
using vantri::debugger::inspector::InspectorSessionDelegate;
using vantri::debugger::inspector::SessionHandler;
using vantri_bench::JsonList;
using vantri_bench::kNode;
using vantri_bench::NodePeer;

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
