// The debugger's IO side: the socket server on a thread of its own with its own loop, and the
// queues that carry the protocol traffic between that thread and the script thread.
//   InspectorIo io(&handler, isolate, platform, threadLoop, "", options, /*wait=*/false);
//   if (!io.Start()) ...                 // script thread; the server listens
//   // front-end actions reach handler.Connect / Dispatch / Disconnect on the script thread,
//   // woken through an async handle on threadLoop (and the isolate's interrupt and the
//   // platform's foreground queue when they are given)
//   io.Stop();                            // sessions closed, the thread joined
// With wait_for_connect Start returns only when a front-end asks to run
// ("Runtime.runIfWaitingForDebugger") or ReleaseStartWait or ReleaseWaits is called; the
// front-end's messages are carried out meanwhile.
// The IO side owns its thread, its queues and the attached session's delegate; the handler,
// the isolate, the platform and the thread loop are not owned and must outlive it.
#ifndef VANTRI_DEBUGGER_INSPECTOR_IO_H
#define VANTRI_DEBUGGER_INSPECTOR_IO_H

#include <uv.h>
#include <v8-inspector.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <tuple>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebugOptions.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSessionDelegate.h"

namespace v8 {
class Isolate;
class Platform;
}  // namespace v8

namespace vantri {
namespace debugger {
namespace inspector {

class InspectorIoDelegate;
class InspectorSocketServer;
class IoSessionDelegate;

// To the script thread.
enum class InspectorAction { kSessionStart = 0, kSessionEnd = 1, kFrontendMessage = 2 };
// To the IO thread.
enum class TransportAction { kTerminate = 0, kDeliver = 1, kStopServer = 2 };

class InspectorIo {
 public:
  enum class State { kNew = 0, kAccepting = 1, kConnected = 2, kFinished = 3, kFailed = 4, kShuttingDown = 5 };

  InspectorIo(SessionHandler* handler, v8::Isolate* isolate, v8::Platform* platform, uv_loop_t* thread_loop,
              const std::string& path, const DebugOptions& options, bool wait_for_connect);
  ~InspectorIo();
  InspectorIo(const InspectorIo&) = delete;
  InspectorIo& operator=(const InspectorIo&) = delete;

  // Script thread. False when the server could not start.
  bool Start();
  // Script thread; after a successful Start. Closes every connection and joins the thread.
  void Stop();
  // Script thread: carries out the queued front-end actions.
  void DispatchMessages();
  // Any thread: a start that waits for a front-end goes on.
  void ReleaseStartWait();
  // Any thread: every wait of the script thread for the front-end ends now and from now on
  // (the start's and the pause's). For a script thread that is being stopped.
  void ReleaseWaits();

  // IO thread: queues an action for the script thread and wakes it.
  void PostIncomingMessage(InspectorAction action, int session_id, const std::string& message);
  // Script thread: queues an action for the IO thread and wakes it. Ignored once the IO
  // thread has ended.
  void Write(TransportAction action, int session_id, const v8_inspector::StringView& message);
  // Script thread, while paused: waits once for a front-end message (not at all while queued
  // messages wait to be carried out or once the waits are released).
  void WaitForFrontendMessageWhilePaused();
  // Script thread, while paused: carries out the queued actions, also when the pause came
  // inside the dispatch of an earlier one.
  void DispatchMessagesWhilePaused();

  State state() const { return state_.load(); }
  // The bound port; -1 until the server is up.
  int port() const { return port_.load(); }
  bool wait_for_connect() const { return wait_for_connect_; }

 private:
  template <typename Action>
  using MessageQueue = std::deque<std::tuple<Action, int, std::unique_ptr<v8_inspector::StringBuffer>>>;

  static void ThreadMain(void* io);
  void ThreadMain();
  static void IoThreadAsyncCb(uv_async_t* async);
  static void MainThreadReqAsyncCb(uv_async_t* req);
  static void InterruptCallback(v8::Isolate* isolate, void* data);
  void WakeScriptThread();
  void CloseThreadReq();

  const DebugOptions options_;
  uv_thread_t thread_;
  uv_sem_t thread_start_sem_;  // posted by the IO thread once the server is up or has failed
  InspectorIoDelegate* delegate_ = nullptr;  // on the IO thread's stack while it runs
  std::atomic<State> state_{State::kNew};
  SessionHandler* const handler_;
  v8::Isolate* const isolate_;
  v8::Platform* const platform_;
  uv_async_t thread_req_;  // wakes the IO thread; data = (server, this) while the server runs
  uv_async_t* main_thread_req_ = nullptr;  // on the script thread's loop; freed by its close
  std::unique_ptr<IoSessionDelegate> session_delegate_;
  uv_cond_t incoming_message_cond_;
  uv_mutex_t state_lock_;  // guards the three queues, io_thread_open_, run_requested_, waits_released_
  MessageQueue<InspectorAction> incoming_message_queue_;
  MessageQueue<TransportAction> outgoing_message_queue_;
  MessageQueue<InspectorAction> dispatching_message_queue_;
  bool io_thread_open_ = false;  // thread_req_ may be signalled
  bool run_requested_ = false;   // with wait for connect: the front-end asked to run, or a release
  bool waits_released_ = false;
  bool dispatching_ = false;
  std::atomic<bool> task_pending_{false};
  std::atomic<bool> interrupt_pending_{false};
  int session_id_ = 0;
  const std::string script_name_;
  const bool wait_for_connect_;
  std::atomic<int> port_{-1};

  friend class DispatchMessagesTask;
  friend class InspectorIoDelegate;
  friend class IoSessionDelegate;
};

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_INSPECTOR_IO_H
