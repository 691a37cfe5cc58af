/*
 * Runs the inspector for one context: a client is created first, then an IO side, either at once
 * by Start or later on request from another thread. A request takes three routes, a libuv async, a
 * foreground task and an isolate interrupt, because the script thread may be in its loop, taking
 * tasks or busy in script. Each route ends in StartIoThread, which does nothing once io_ exists.
 * Release calls leave flags behind, so they also reach an IO side created after them.
 */
#include "scripting/js-bindings/jswrapper/v8/debugger/Agent.h"

#include <v8-platform.h>
#include <v8.h>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/Environment.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorClient.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIo.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/StartThread.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

constexpr char kContextName[] = "Node.js Main Context";

// Posted by the start thread; finds its agent through the isolate, as it may outlive it.
class StartIoTask : public v8::Task {
 public:
  explicit StartIoTask(v8::Isolate* isolate) : isolate_(isolate) {}
  void Run() override {
    if (Agent* agent = StartAgentForIsolate(isolate_)) {
      // The pending flag is cleared before the start, so a request arriving from here on can post
      // a new task.
      agent->StartTaskRan();
      agent->StartIoThread(false);
    }
  }

 private:
  v8::Isolate* const isolate_;
};

void StartIoInterrupt(v8::Isolate* isolate, void*) {
  if (Agent* agent = StartAgentForIsolate(isolate)) {
    agent->StartInterruptRan();
    agent->StartIoThread(false);
  }
}

}  // namespace

Agent::Agent(Environment* env) : parent_env_(env) {}

Agent::~Agent() {
  // An agent destroyed without Stop (an environment freed early) still detaches everything;
  // the client's sessions and inspector go inside a handle scope.
  v8::HandleScope scope(parent_env_->isolate());
  Stop();
  // Reset here by hand, as the member's own destruction would come after the handle scope has
  // closed.
  client_.reset();
}

void Agent::AnnounceContext(v8::Platform* platform) {
  if (client_ != nullptr) return;
  v8::HandleScope scope(parent_env_->isolate());
  client_ = std::make_unique<NodeInspectorClient>(parent_env_, platform);
  client_->contextCreated(parent_env_->context(), kContextName);
  platform_ = platform;
}

bool Agent::Start(uv_loop_t& loop, v8::Platform* platform, const char* path, const DebugOptions& options) {
  path_ = path != nullptr ? path : "";
  debug_options_ = options;
  v8::Isolate* isolate = parent_env_->isolate();
  v8::HandleScope scope(isolate);
  // A context announced before its scripts ran keeps its client: the inspector knows them.
  AnnounceContext(platform);
  platform_ = platform;

  if (start_io_thread_async_ == nullptr) {
    start_io_thread_async_ = new uv_async_t();
    DBG_CHECK_EQ(0, uv_async_init(&loop, start_io_thread_async_, StartIoThreadAsyncCallback));
    start_io_thread_async_->data = this;
    // Unreferenced, the wake-up does not keep the loop alive when nothing else is active on it.
    uv_unref(reinterpret_cast<uv_handle_t*>(start_io_thread_async_));
  }
  // Attached after the async and platform_ are set, because RequestIoThreadStart reads both.
  AttachStartThread(this, isolate);

  // With the inspector disabled this still succeeds without an IO side; a later request can start
  // one.
  if (options.inspector_enabled()) return StartIoThread(options.wait_for_connect());
  return true;
}

bool Agent::StartIoThread(bool wait_for_connect) {
  if (io_ != nullptr) return true;
  DBG_CHECK(client_ != nullptr);
  enabled_ = true;
  InspectorIo* io;
  {
    // Creation and the replay of earlier releases share one lock. A ReleaseStartWait that came
    // first found io_ null and only set its flag, which is passed on here; one that comes later
    // finds io_ itself.
    std::lock_guard<std::mutex> lock(io_mutex_);
    io_ = std::make_unique<InspectorIo>(this, parent_env_->isolate(), platform_, parent_env_->event_loop(), path_,
                                        debug_options_, wait_for_connect);
    io = io_.get();
    if (start_released_) io->ReleaseStartWait();
    if (waits_released_.load()) io->ReleaseWaits();
  }
  // Called outside the lock: it may wait for a front-end, and the release calls that end such a
  // wait need io_mutex_.
  if (!io->Start()) {
    client_.reset();
    return false;
  }
  return true;
}

// Detaches from the start thread before the async goes away. A repeated call finds the async and
// io_ null and has nothing more to close, so the destructor can follow an explicit Stop.
void Agent::Stop() {
  DetachStartThread(this);
  if (start_io_thread_async_ != nullptr) {
    // A callback that still runs after this finds no agent and does nothing.
    start_io_thread_async_->data = nullptr;
    // libuv uses the handle until its close callback, so the memory is freed there, on a later
    // turn of the loop.
    uv_close(reinterpret_cast<uv_handle_t*>(start_io_thread_async_),
             [](uv_handle_t* handle) { delete reinterpret_cast<uv_async_t*>(handle); });
    start_io_thread_async_ = nullptr;
  }
  if (io_ == nullptr) return;
  InspectorIo::State state = io_->state();
  if (state == InspectorIo::State::kAccepting || state == InspectorIo::State::kConnected) io_->Stop();
  std::lock_guard<std::mutex> lock(io_mutex_);
  io_.reset();
}

void Agent::Connect(InspectorSessionDelegate* delegate) {
  enabled_ = true;
  DBG_CHECK(client_ != nullptr);
  client_->connectFrontend(delegate);
}

void Agent::Dispatch(const v8_inspector::StringView& message) {
  DBG_CHECK(client_ != nullptr);
  client_->dispatchMessageFromFrontend(message);
}

void Agent::Disconnect() {
  DBG_CHECK(client_ != nullptr);
  client_->disconnectFrontend();
}

void Agent::RunMessageLoop() {
  if (client_ != nullptr) client_->runMessageLoopOnPause(kContextGroupId);
}

void Agent::ReleaseStartWait() {
  std::lock_guard<std::mutex> lock(io_mutex_);
  start_released_ = true;
  if (io_ != nullptr) io_->ReleaseStartWait();
}

void Agent::ReleaseWaits() {
  std::lock_guard<std::mutex> lock(io_mutex_);
  waits_released_.store(true);
  if (io_ != nullptr) io_->ReleaseWaits();
}

void Agent::RequestIoThreadStart() {
  if (start_io_thread_async_ != nullptr) uv_async_send(start_io_thread_async_);
  v8::Isolate* isolate = parent_env_->isolate();
  // exchange returns the old value: of two requests made before the task runs, the first gets
  // false and posts, the second gets true and posts nothing.
  if (platform_ != nullptr && !start_task_pending_.exchange(true)) {
    platform_->GetForegroundTaskRunner(isolate)->PostTask(std::make_unique<StartIoTask>(isolate));
  }
  if (!start_interrupt_pending_.exchange(true)) isolate->RequestInterrupt(StartIoInterrupt, nullptr);
}

void Agent::StartIoThreadAsyncCallback(uv_async_t* handle) {
  if (auto* agent = static_cast<Agent*>(handle->data)) agent->StartIoThread(false);
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
