// The engine's side of the DevTools endpoint: it starts the debugger's IO side for its context
// and stops it at clean-up. Until the inspector agent is attached, session starts and ends are
// carried out on the engine's thread and the front-end's protocol messages are dropped there.
#include <memory>

#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/DebugOptions.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIo.h"

namespace se {

namespace dbg = vantri::debugger;

// The running endpoint: the IO side and what the engine's thread does with its sessions.
struct ScriptEngine::DebuggerEndpoint : public dbg::inspector::SessionHandler {
  DebuggerEndpoint(v8::Isolate* isolate, uv_loop_t* threadLoop, const dbg::DebugOptions& options, bool wait)
      : io(this, isolate, ScriptEngine::platform(), threadLoop, "", options, wait) {}

  void Connect(dbg::inspector::InspectorSessionDelegate* delegate) override { session = delegate; }
  void Dispatch(const v8_inspector::StringView&) override {}
  void Disconnect() override { session = nullptr; }

  dbg::inspector::InspectorIo io;
  dbg::inspector::InspectorSessionDelegate* session = nullptr;
  bool started = false;
};

void ScriptEngine::startDebugger(const std::string& host, int port, bool waitForConnect) {
  if (!_initialized || _debugger != nullptr) return;
  if (!_debuggerLoopOpen && uv_loop_init(&_debuggerLoop) == 0) _debuggerLoopOpen = true;
  dbg::DebugOptions options;
  options.set_inspector_enabled(true);
  options.set_port(port);
  options.set_host_name(host);
  DebuggerEndpoint* endpoint;
  {
    std::lock_guard<std::mutex> lock(_debuggerMutex);
    bool wait = waitForConnect && !_debuggerWoken;
    options.set_wait_for_connect(wait);
    endpoint = new DebuggerEndpoint(_isolate, _threadLoop, options, wait);
    _debugger = endpoint;
  }
  // A failed start stays failed: the endpoint is kept until clean-up, without a retry.
  endpoint->started = endpoint->io.Start();
}

void ScriptEngine::wakeDebugger() {
  std::lock_guard<std::mutex> lock(_debuggerMutex);
  _debuggerWoken = true;
  if (_debugger != nullptr) _debugger->io.ReleaseStartWait();
}

void ScriptEngine::stopDebugger() {
  DebuggerEndpoint* endpoint;
  {
    std::lock_guard<std::mutex> lock(_debuggerMutex);
    endpoint = _debugger;
    _debugger = nullptr;
  }
  if (endpoint == nullptr) return;
  if (endpoint->started) endpoint->io.Stop();
  delete endpoint;
}

}  // namespace se
