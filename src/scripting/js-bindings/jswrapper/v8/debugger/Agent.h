// The inspector agent of one debugger environment: the V8 inspector client of the engine's
// context, the IO side that listens for a DevTools front-end, and, on the script thread, the
// front-end's session starts, protocol messages and session ends turned into calls on a V8
// inspector session.
//   Agent* agent = env->inspector_agent();
//   agent->AnnounceContext(platform);             // optional, before any script is compiled
//   agent->Start(*loop, platform, "", options);   // script thread; with the wait flag it returns
//                                                 // once the front-end asks to run
//   agent->ReleaseStartWait();                    // any thread: such a start goes on
//   agent->ReleaseWaits();                        // any thread: pauses end, none waits again
//   agent->Stop();                                // script thread, at the engine's clean-up
// `loop` is the loop the script thread runs: the start wake-up, the IO side's wake-up and the
// inspector's timers live there. Embedded in its Environment; owns its client and its IO side.
#ifndef VANTRI_DEBUGGER_AGENT_H
#define VANTRI_DEBUGGER_AGENT_H

#include <uv.h>
#include <v8-inspector.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebugOptions.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSessionDelegate.h"

namespace v8 {
class Isolate;
class Platform;
}  // namespace v8

namespace vantri {
namespace debugger {

class Environment;

namespace inspector {

class InspectorIo;
class NodeInspectorClient;

class Agent : public SessionHandler {
 public:
  explicit Agent(Environment* env);
  ~Agent() override;
  Agent(const Agent&) = delete;
  Agent& operator=(const Agent&) = delete;

  // Creates the inspector client and tells it the environment's context: the scripts compiled
  // in that context from here on are known to a front-end that attaches later (listed on
  // Debugger.enable, readable, the script of paused frames). Start does it when not done yet.
  void AnnounceContext(v8::Platform* platform);
  // False when the IO side failed to start (the engine goes on without a debugger).
  bool Start(uv_loop_t& loop, v8::Platform* platform, const char* path, const DebugOptions& options);
  bool StartIoThread(bool wait_for_connect);
  void Stop();

  // SessionHandler: the IO side's session events, on the script thread.
  void Connect(InspectorSessionDelegate* delegate) override;
  void Dispatch(const v8_inspector::StringView& message) override;
  void Disconnect() override;

  void RunMessageLoop();
  InspectorIo* io() const { return io_.get(); }
  bool enabled() const { return enabled_; }
  Environment* env() const { return parent_env_; }

  // Any thread. A start that waits for a front-end goes on (also when it has not begun).
  void ReleaseStartWait();
  // Any thread: a pause in progress ends and later pauses do not wait for the front-end; a
  // waiting start goes on. For a script thread that is being stopped.
  void ReleaseWaits();
  bool waits_released() const { return waits_released_.load(); }

  // The start thread (any thread, under the start registry's lock): starts the IO side on the
  // script thread through the start wake-up, a foreground task and an isolate interrupt.
  void RequestIoThreadStart();
  // The start task and the start interrupt of `isolate` ran: at most one of each waits.
  void StartTaskRan() { start_task_pending_.store(false); }
  void StartInterruptRan() { start_interrupt_pending_.store(false); }

 private:
  static void StartIoThreadAsyncCallback(uv_async_t* handle);

  Environment* const parent_env_;
  std::unique_ptr<NodeInspectorClient> client_;
  std::unique_ptr<InspectorIo> io_;
  v8::Platform* platform_ = nullptr;
  bool enabled_ = false;
  std::string path_;
  DebugOptions debug_options_;

  std::mutex io_mutex_;          // io_'s creation against ReleaseStartWait / ReleaseWaits
  bool start_released_ = false;  // guarded by io_mutex_
  std::atomic<bool> waits_released_{false};
  uv_async_t* start_io_thread_async_ = nullptr;  // on the script thread's loop; freed by its close
  std::atomic<bool> start_task_pending_{false};
  std::atomic<bool> start_interrupt_pending_{false};
};

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_AGENT_H
