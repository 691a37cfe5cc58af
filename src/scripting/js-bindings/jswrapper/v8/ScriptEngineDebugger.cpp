// The engine's side of the debugger: the per-isolate data and the environment (with its agent)
// of the engine's context, started on a port and freed at clean-up.
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/js-bindings/jswrapper/v8/SeLog.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/DebugOptions.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/Environment.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/PerIsolateData.h"

namespace se {

namespace dbg = vantri::debugger;

void ScriptEngine::createDebuggerEnvironment() {
  if (_debuggerEnv != nullptr) return;
  if (!_debuggerLoopOpen && uv_loop_init(&_debuggerLoop) == 0) _debuggerLoopOpen = true;
  // The debugger's handles and timers go on the loop this thread runs, when there is one.
  uv_loop_t* loop = _threadLoop != nullptr ? _threadLoop : (_debuggerLoopOpen ? &_debuggerLoop : nullptr);
  if (loop == nullptr) return;
  v8::HandleScope scope(_isolate);
  dbg::PerIsolateData* data = dbg::createPerIsolateData(_isolate, loop);
  dbg::Environment* env = dbg::createEnvironment(data, getContext(), 0, nullptr, 0, nullptr);
  env->inspector_agent()->AnnounceContext(platform());
  std::lock_guard<std::mutex> lock(_debuggerMutex);
  _debuggerIsolateData = data;
  _debuggerEnv = env;
}

void ScriptEngine::startDebugger(const std::string& host, int port, bool waitForConnect) {
  if (!_initialized || _debuggerStarted) return;
  createDebuggerEnvironment();
  if (_debuggerEnv == nullptr) return;
  _debuggerStarted = true;
  v8::HandleScope scope(_isolate);
  dbg::DebugOptions options;
  options.set_inspector_enabled(true);
  options.set_port(port);
  options.set_host_name(host);
  {
    std::lock_guard<std::mutex> lock(_debuggerMutex);
    options.set_wait_for_connect(waitForConnect && !_debuggerWoken);
  }
  // A failed start stays failed: the environment is kept until clean-up, without a retry.
  _debuggerEnv->inspector_agent()->Start(*_debuggerEnv->event_loop(), platform(), "", options);
}

void ScriptEngine::wakeDebugger() {
  std::lock_guard<std::mutex> lock(_debuggerMutex);
  _debuggerWoken = true;
  if (_debuggerEnv != nullptr) _debuggerEnv->inspector_agent()->ReleaseStartWait();
}

void ScriptEngine::releaseDebuggerWaits() {
  std::lock_guard<std::mutex> lock(_debuggerMutex);
  if (_debuggerEnv != nullptr) _debuggerEnv->inspector_agent()->ReleaseWaits();
}

// Clean-up share: the agent stops (sessions closed, IO thread joined), the environment goes
// (its handles closed), the engine's own loop runs once so that closes on it complete, then the
// per-isolate data goes and the loop closes.
void ScriptEngine::stopDebugger() {
  dbg::Environment* env;
  dbg::PerIsolateData* data;
  {
    std::lock_guard<std::mutex> lock(_debuggerMutex);
    env = _debuggerEnv;
    data = _debuggerIsolateData;
    _debuggerEnv = nullptr;
    _debuggerIsolateData = nullptr;
  }
  _debuggerStarted = false;
  if (env != nullptr) {
    v8::HandleScope scope(_isolate);
    env->inspector_agent()->Stop();
    env->beforeFree();
    dbg::freeEnvironment(env);
  }
  if (_debuggerLoopOpen) uv_run(&_debuggerLoop, UV_RUN_NOWAIT);
  dbg::freePerIsolateData(data);
  if (_debuggerLoopOpen) {
    int rc = uv_loop_close(&_debuggerLoop);
    if (rc != 0) SE_LOGE("debugger loop closed with handles open: %s\n", uv_strerror(rc));
    _debuggerLoopOpen = false;
  }
}

}  // namespace se
