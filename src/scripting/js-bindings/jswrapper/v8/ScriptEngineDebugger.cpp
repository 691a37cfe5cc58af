// The engine's side of the DevTools endpoint. Until the debugger server exists these only keep
// the engine's own debugger loop; the environment stays null, so waking does nothing.
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace se {

void ScriptEngine::startDebugger(const std::string& host, int port, bool waitForConnect) {
  (void)host;
  (void)port;
  (void)waitForConnect;
  if (!_initialized || _debuggerLoopOpen) return;
  if (uv_loop_init(&_debuggerLoop) == 0) _debuggerLoopOpen = true;
}

void ScriptEngine::wakeDebugger() {
  if (!_debuggerEnv) return;
}

}  // namespace se
