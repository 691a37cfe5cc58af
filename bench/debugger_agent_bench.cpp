// Sequential Runtime.evaluate round trips of one client: "6*7" sent, its answer read, again; against
// our agent on an engine whose thread sits in its loop (BM_AgentEvaluate) and against
// `node --inspect` on a free loopback port of its own (BM_NodeInspectEvaluate, the peer), with the
// same client and expression. The ratio is time per round trip, ours over the peer's. Without
// /usr/bin/node the peer is skipped.
#include <uv.h>

#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "scripting/debugger/inspector_client.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "support/bench_ratio.h"
#include "support/node_inspect_peer.h"

namespace {

using inspector_test::Session;

const std::string kEvaluate = R"({"expression":"6*7"})";

void RunRoundTrips(benchmark::State& state, Session& session) {
  for (auto _ : state) {
    if (session.call("Runtime.evaluate", kEvaluate).find("\"value\":42") == std::string::npos) {
      state.SkipWithError("an answer was wrong or missing");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// An engine on a thread of its own that runs a libuv loop, debugged on a free loopback port.
struct DebuggedEngine {
  std::thread thread;
  uv_loop_t loop;
  uv_async_t quit;
  int port = inspector_test::FreeLoopbackPort();
  std::unique_ptr<Session> session;

  DebuggedEngine() {
    std::promise<void> ready;
    thread = std::thread([this, &ready] {
      uv_loop_init(&loop);
      uv_async_init(&loop, &quit, [](uv_async_t* h) { uv_stop(h->loop); });
      auto* engine = new se::ScriptEngine();
      engine->setThreadLoop(&loop);
      engine->addRegistrar([](se::Object*) { return true; });
      engine->start();
      engine->startDebugger("127.0.0.1", port, false);
      ready.set_value();
      uv_run(&loop, UV_RUN_DEFAULT);
      delete engine;
      uv_close(reinterpret_cast<uv_handle_t*>(&quit), nullptr);
      for (int pass = 0; pass < 4; ++pass) uv_run(&loop, UV_RUN_NOWAIT);
      uv_loop_close(&loop);
    });
    ready.get_future().wait();
    session = std::make_unique<Session>(port);
  }
  ~DebuggedEngine() {
    session.reset();
    uv_async_send(&quit);
    thread.join();
  }
};

// The path of node's target, from the webSocketDebuggerUrl of its /json/list.
std::string NodeTargetPath(int port) {
  std::string list = vantri_bench::JsonListAnswer(port);
  std::string marker = "ws://127.0.0.1:" + std::to_string(port);
  size_t at = list.find(marker);
  if (at == std::string::npos) return std::string();
  at += marker.size();
  return list.substr(at, list.find('"', at) - at);
}

void BM_AgentEvaluate(benchmark::State& state) {
  static DebuggedEngine engine;
  if (!engine.session->ok()) {
    state.SkipWithError("no session with the agent");
    return;
  }
  RunRoundTrips(state, *engine.session);
}
BENCHMARK(BM_AgentEvaluate)->UseRealTime();

void BM_NodeInspectEvaluate(benchmark::State& state) {
  static vantri_bench::NodePeer peer;
  static std::unique_ptr<Session> session =
      peer.ready ? std::make_unique<Session>(peer.port, NodeTargetPath(peer.port)) : nullptr;
  if (!session || !session->ok()) {
    std::printf("node --inspect peer skipped: %s is absent or did not listen\n", vantri_bench::kNode);
    state.SkipWithError("no node peer");
    return;
  }
  RunRoundTrips(state, *session);
}
BENCHMARK(BM_NodeInspectEvaluate)->UseRealTime();

VANTRI_BENCH_RATIO("BM_AgentEvaluate/real_time", "BM_NodeInspectEvaluate/real_time");

}  // namespace
