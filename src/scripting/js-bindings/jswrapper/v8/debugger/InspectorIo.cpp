// InspectorIo: the IO thread, the three queues and the wake-ups of both threads.
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIo.h"

#include <v8-platform.h>
#include <v8.h>

#include <mutex>
#include <unordered_map>
#include <utility>

#include "scripting/js-bindings/jswrapper/v8/SeLog.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIoDelegate.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocketServer.h"
#include "scripting/utils/convert_utf_string.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

// The IO side of each isolate, for the dispatch task and interrupt, which may outlive the IO
// side they were posted for. Read and written on the script threads.
std::mutex g_ios_mutex;
// Callers hold g_ios_mutex while they use the map. It is created on first use and never deleted,
// so an InspectorIo destroyed late in the process still finds it.
std::unordered_map<v8::Isolate*, InspectorIo*>& IosByIsolate() {
  static auto* map = new std::unordered_map<v8::Isolate*, InspectorIo*>();
  return *map;
}

InspectorIo* IoForIsolate(v8::Isolate* isolate) {
  std::lock_guard<std::mutex> lock(g_ios_mutex);
  auto it = IosByIsolate().find(isolate);
  return it != IosByIsolate().end() ? it->second : nullptr;
}

std::unique_ptr<v8_inspector::StringBuffer> Utf8ToStringBuffer(const std::string& message) {
  std::u16string text;
  utf8_to_utf16(message, &text);  // ill-formed text gives an empty message
  return v8_inspector::StringBuffer::create(
      v8_inspector::StringView(reinterpret_cast<const uint16_t*>(text.data()), text.size()));
}

// The text up to its first zero unit; unpaired surrogates become U+FFFD.
std::string StringViewToUtf8(const v8_inspector::StringView& view) {
  if (view.is8Bit()) return std::string(reinterpret_cast<const char*>(view.characters8()), view.length());
  const uint16_t* units = view.characters16();
  size_t length = 0;
  while (length < view.length() && units[length] != 0) ++length;
  std::u16string text(reinterpret_cast<const char16_t*>(units), length);
  std::string utf8;
  if (utf16_to_utf8(text, &utf8)) return utf8;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    // A high unit followed by a low one is a valid pair and is stepped over whole: D83D DE00 stays
    // as it is, while D83D before a plain letter is replaced. Each replacement is one unit for
    // one, so the length does not change and the second conversion sees only well-formed text.
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (high || low) {
      text[i] = 0xFFFD;
    }
  }
  utf16_to_utf8(text, &utf8);
  return utf8;
}

// What the IO thread's wake-up handle reaches while the server runs.
struct IoThreadLink {
  // Both pointers are borrowed. The link is a local of ThreadMain, so the handle's data is cleared
  // before that function returns.
  InspectorSocketServer* server;
  InspectorIo* io;
};

}  // namespace

// Carries the isolate rather than the InspectorIo, because the platform may run the task after
// that object is gone; the lookup then finds nothing and the task does nothing.
class DispatchMessagesTask : public v8::Task {
 public:
  explicit DispatchMessagesTask(v8::Isolate* isolate) : isolate_(isolate) {}
  void Run() override {
    if (InspectorIo* io = IoForIsolate(isolate_)) {
      // Cleared before the queue is drained. Were it cleared afterwards, a message queued just
      // after the last empty check would find the flag still set and get no task of its own.
      io->task_pending_.store(false);
      io->DispatchMessages();
    }
  }

 private:
  v8::Isolate* isolate_;
};

InspectorIo::InspectorIo(SessionHandler* handler, v8::Isolate* isolate, v8::Platform* platform,
                         uv_loop_t* thread_loop, const std::string& path, const DebugOptions& options,
                         bool wait_for_connect)
    : options_(options),
      handler_(handler),
      isolate_(isolate),
      platform_(platform),
      script_name_(path),
      wait_for_connect_(wait_for_connect) {
  DBG_CHECK_EQ(0, uv_cond_init(&incoming_message_cond_));
  DBG_CHECK_EQ(0, uv_mutex_init(&state_lock_));
  thread_req_.data = nullptr;
  if (thread_loop != nullptr) {
    main_thread_req_ = new uv_async_t();
    DBG_CHECK_EQ(0, uv_async_init(thread_loop, main_thread_req_, MainThreadReqAsyncCb));
    main_thread_req_->data = this;
    // Unreferenced, so that this handle alone does not keep the script thread's loop running.
    uv_unref(reinterpret_cast<uv_handle_t*>(main_thread_req_));
  }
  DBG_CHECK_EQ(0, uv_sem_init(&thread_start_sem_, 0));
  if (isolate_ != nullptr) {
    std::lock_guard<std::mutex> lock(g_ios_mutex);
    IosByIsolate()[isolate_] = this;
  }
}

InspectorIo::~InspectorIo() {
  State s = state_.load();
  // Only these two states still have a thread to join: kNew never started one, a failed Start has
  // joined it already, and so has an earlier Stop.
  if (s == State::kAccepting || s == State::kConnected) Stop();
  if (isolate_ != nullptr) {
    std::lock_guard<std::mutex> lock(g_ios_mutex);
    auto it = IosByIsolate().find(isolate_);
    // A newer InspectorIo for the same isolate overwrites the entry in its constructor; that entry
    // must survive the destruction of the older object.
    if (it != IosByIsolate().end() && it->second == this) IosByIsolate().erase(it);
  }
  uv_sem_destroy(&thread_start_sem_);
  if (main_thread_req_ != nullptr) {
    // The loop still refers to the handle until it runs the close callback, which is why the
    // memory is freed there and not here. With data cleared, the wake-up callback can no longer
    // reach this object.
    main_thread_req_->data = nullptr;
    uv_close(reinterpret_cast<uv_handle_t*>(main_thread_req_),
             [](uv_handle_t* handle) { delete reinterpret_cast<uv_async_t*>(handle); });
  }
  incoming_message_queue_.clear();
  outgoing_message_queue_.clear();
  dispatching_message_queue_.clear();
  uv_mutex_destroy(&state_lock_);
  uv_cond_destroy(&incoming_message_cond_);
  session_delegate_.reset();
}

bool InspectorIo::Start() {
  DBG_CHECK(state_.load() == State::kNew);
  DBG_CHECK_EQ(0, uv_thread_create(&thread_, InspectorIo::ThreadMain, this));
  // The semaphore starts at 0, so this blocks until the IO thread has either stored the port or
  // stored kFailed; both are written before the post and can be read right after it.
  uv_sem_wait(&thread_start_sem_);
  if (state_.load() == State::kFailed) {
    DBG_CHECK_EQ(0, uv_thread_join(&thread_));
    return false;
  }
  state_.store(State::kAccepting);
  if (wait_for_connect_) {
    // The front-end's messages are answered while the start waits: a front-end may wait for
    // each answer before it asks to run.
    for (;;) {
      DispatchMessages();
      uv_mutex_lock(&state_lock_);
      // The conditions are tested under the lock that the releases and the queueing take, so none
      // of them can slip in between the test and the wait. A wake-up without cause only leads to
      // one more round.
      if (!run_requested_ && !waits_released_ && incoming_message_queue_.empty()) {
        uv_cond_wait(&incoming_message_cond_, &state_lock_);
      }
      bool released = run_requested_ || waits_released_;
      uv_mutex_unlock(&state_lock_);
      if (released) break;
    }
    // The request to run and every message that came before it.
    DispatchMessages();
  }
  return true;
}

void InspectorIo::Stop() {
  State s = state_.load();
  DBG_CHECK(s == State::kAccepting || s == State::kConnected);
  // Has to come before the join: the IO thread's loop runs until its handles are closed, and this
  // action is what makes it close the sessions and the server.
  Write(TransportAction::kTerminate, 0, v8_inspector::StringView());
  DBG_CHECK_EQ(0, uv_thread_join(&thread_));
  // Set before the last drain, so that a session end handled there leads to kFinished instead of
  // back to kAccepting. Without an attached session the state stays kShuttingDown.
  state_.store(State::kShuttingDown);
  DispatchMessages();
}

void InspectorIo::ReleaseStartWait() {
  uv_mutex_lock(&state_lock_);
  // The flag is not reset, so a release that comes before Start has reached its wait still counts.
  run_requested_ = true;
  uv_cond_broadcast(&incoming_message_cond_);
  uv_mutex_unlock(&state_lock_);
}

void InspectorIo::ReleaseWaits() {
  uv_mutex_lock(&state_lock_);
  waits_released_ = true;
  uv_cond_broadcast(&incoming_message_cond_);
  uv_mutex_unlock(&state_lock_);
}

void InspectorIo::ThreadMain(void* io) { static_cast<InspectorIo*>(io)->ThreadMain(); }

void InspectorIo::ThreadMain() {
  uv_loop_t loop;
  loop.data = nullptr;
  DBG_CHECK_EQ(0, uv_loop_init(&loop));
  thread_req_.data = nullptr;
  DBG_CHECK_EQ(0, uv_async_init(&loop, &thread_req_, IoThreadAsyncCb));
  // The flag goes up only after uv_async_init, since Write signals the handle as soon as it sees
  // the flag set.
  uv_mutex_lock(&state_lock_);
  io_thread_open_ = true;
  uv_mutex_unlock(&state_lock_);

  std::string script_path;
  if (!script_name_.empty()) {
    uv_fs_t req;
    req.ptr = nullptr;
    // With no callback, libuv resolves the path synchronously on this thread. On failure
    // script_path stays empty; on success the result is copied before the cleanup frees it.
    if (uv_fs_realpath(&loop, &req, script_name_.c_str(), nullptr) == 0) {
      DBG_CHECK_NE(req.ptr, nullptr);
      script_path = static_cast<const char*>(req.ptr);
    }
    uv_fs_req_cleanup(&req);
  }

  InspectorIoDelegate delegate(this, script_path, script_name_, wait_for_connect_);
  delegate_ = &delegate;
  InspectorSocketServer server(&delegate, &loop, options_.host_name(), options_.port(), stderr);
  IoThreadLink link{&server, this};
  thread_req_.data = &link;
  if (!server.Start()) {
    // Stored before the semaphore is posted, as Start decides by this state whether to join the
    // thread and return false.
    state_.store(State::kFailed);
    CloseThreadReq();
    // The close completes within a turn or two; nothing else is open.
    while (uv_loop_alive(&loop)) uv_run(&loop, UV_RUN_ONCE);
    DBG_CHECK_EQ(0, uv_loop_close(&loop));
    delegate_ = nullptr;
    uv_sem_post(&thread_start_sem_);
    return;
  }
  port_.store(server.Port());
  uv_sem_post(&thread_start_sem_);
  // Returns once no active handle is left. The wake-up handle counts as one, so the loop goes on
  // until CloseThreadReq has closed it too; uv_loop_close would report a busy loop otherwise.
  uv_run(&loop, UV_RUN_DEFAULT);
  thread_req_.data = nullptr;
  DBG_CHECK_EQ(0, uv_loop_close(&loop));
  delegate_ = nullptr;
}

void InspectorIo::CloseThreadReq() {
  uv_mutex_lock(&state_lock_);
  io_thread_open_ = false;
  uv_mutex_unlock(&state_lock_);
  thread_req_.data = nullptr;
  uv_close(reinterpret_cast<uv_handle_t*>(&thread_req_), nullptr);
}

void InspectorIo::IoThreadAsyncCb(uv_async_t* async) {
  auto* link = static_cast<IoThreadLink*>(async->data);
  if (link == nullptr) return;
  InspectorSocketServer* server = link->server;
  InspectorIo* io = link->io;
  // libuv may merge several signals into one callback, so the whole queue is taken at once.
  // Swapping it out also keeps the lock free while the server sends.
  MessageQueue<TransportAction> outgoing;
  uv_mutex_lock(&io->state_lock_);
  outgoing.swap(io->outgoing_message_queue_);
  uv_mutex_unlock(&io->state_lock_);
  for (auto& entry : outgoing) {
    switch (std::get<0>(entry)) {
      case TransportAction::kTerminate:
        server->CloseAllSessions();
        // A kTerminate may follow a kStopServer, so a server that is no longer running is not
        // stopped a second time.
        if (server->state() == InspectorSocketServer::ServerState::kRunning) server->Stop(nullptr);
        break;
      case TransportAction::kStopServer:
        if (server->state() == InspectorSocketServer::ServerState::kRunning) server->Stop(nullptr);
        break;
      case TransportAction::kDeliver:
        server->Send(std::get<1>(entry), StringViewToUtf8(std::get<2>(entry)->string()));
        break;
    }
  }
}

void InspectorIo::PostIncomingMessage(InspectorAction action, int session_id, const std::string& message) {
  std::unique_ptr<v8_inspector::StringBuffer> buffer = Utf8ToStringBuffer(message);
  uv_mutex_lock(&state_lock_);
  // Only the step from empty to non-empty needs a wake-up, since a drain takes everything: three
  // messages queued before the script thread gets to them cause one wake-up.
  bool was_empty = incoming_message_queue_.empty();
  incoming_message_queue_.emplace_back(action, session_id, std::move(buffer));
  uv_mutex_unlock(&state_lock_);
  if (was_empty) WakeScriptThread();
  // The wake-ups above do not reach a script thread blocked in uv_cond_wait, at the start or in a
  // pause. The broadcast does, and it is sent for every message.
  uv_mutex_lock(&state_lock_);
  uv_cond_broadcast(&incoming_message_cond_);
  uv_mutex_unlock(&state_lock_);
}

// IO thread. The async handle on the script thread's own loop reaches it while it is idle;
// the interrupt while script runs; the foreground task inside a pause. At most one task and
// one interrupt wait at a time; whichever runs first drains the queue.
void InspectorIo::WakeScriptThread() {
  // exchange returns the former value, so only the caller that turns the flag from false to true
  // posts a task.
  if (platform_ != nullptr && isolate_ != nullptr && !task_pending_.exchange(true)) {
    platform_->GetForegroundTaskRunner(isolate_)->PostTask(std::make_unique<DispatchMessagesTask>(isolate_));
  }
  if (isolate_ != nullptr && !interrupt_pending_.exchange(true)) isolate_->RequestInterrupt(InterruptCallback, nullptr);
  if (main_thread_req_ != nullptr) DBG_CHECK_EQ(0, uv_async_send(main_thread_req_));
}

void InspectorIo::InterruptCallback(v8::Isolate* isolate, void*) {
  if (InspectorIo* io = IoForIsolate(isolate)) {
    io->interrupt_pending_.store(false);
    io->DispatchMessages();
  }
}

void InspectorIo::MainThreadReqAsyncCb(uv_async_t* req) {
  if (auto* io = static_cast<InspectorIo*>(req->data)) io->DispatchMessages();
}

void InspectorIo::Write(TransportAction action, int session_id, const v8_inspector::StringView& message) {
  std::unique_ptr<v8_inspector::StringBuffer> buffer = v8_inspector::StringBuffer::create(message);
  uv_mutex_lock(&state_lock_);
  // Signalled under the lock: the IO thread closes the handle only after clearing the flag.
  if (io_thread_open_) {
    outgoing_message_queue_.emplace_back(action, session_id, std::move(buffer));
    DBG_CHECK_EQ(0, uv_async_send(&thread_req_));
  }
  uv_mutex_unlock(&state_lock_);
}

void InspectorIo::DispatchMessages() {
  // A handler that leads back here returns at once, and the outer loop carries out the rest in
  // order. The two functions for a pause clear the flag first, because the outer loop is then
  // stuck inside the paused message.
  if (dispatching_) return;
  dispatching_ = true;
  for (;;) {
    // What was taken earlier goes before anything newer. If A of a batch A, B pauses, the nested
    // call handles B first and only then swaps in later arrivals.
    if (dispatching_message_queue_.empty()) {
      uv_mutex_lock(&state_lock_);
      std::swap(dispatching_message_queue_, incoming_message_queue_);
      uv_mutex_unlock(&state_lock_);
      if (dispatching_message_queue_.empty()) break;
    }
    // Moved out and popped before it is handled: a nested dispatch may change the queue, while
    // this local keeps the buffer behind the message view alive.
    auto entry = std::move(dispatching_message_queue_.front());
    dispatching_message_queue_.pop_front();
    const v8_inspector::StringView message = std::get<2>(entry)->string();
    switch (std::get<0>(entry)) {
      case InspectorAction::kSessionStart:
        DBG_CHECK(!session_delegate_);
        session_id_ = std::get<1>(entry);
        state_.store(State::kConnected);
        SE_LOGD("Debugger attached.\n");
        session_delegate_.reset(new IoSessionDelegate(this));
        handler_->Connect(session_delegate_.get());
        break;
      case InspectorAction::kSessionEnd:
        DBG_CHECK(session_delegate_);
        state_.store(state_.load() == State::kShuttingDown ? State::kFinished : State::kAccepting);
        // The handler was given a raw pointer to the session delegate, so it is told to disconnect
        // before the delegate is destroyed.
        handler_->Disconnect();
        session_delegate_.reset();
        break;
      case InspectorAction::kFrontendMessage:
        handler_->Dispatch(message);
        break;
    }
  }
  dispatching_ = false;
}

void InspectorIo::WaitForFrontendMessageWhilePaused() {
  dispatching_ = false;
  if (!dispatching_message_queue_.empty()) return;
  uv_mutex_lock(&state_lock_);
  // Waits at most once and may return with nothing queued, so the caller has to check again. A
  // release made earlier is seen here and skips the wait.
  if (incoming_message_queue_.empty() && !waits_released_) uv_cond_wait(&incoming_message_cond_, &state_lock_);
  uv_mutex_unlock(&state_lock_);
}

void InspectorIo::DispatchMessagesWhilePaused() {
  dispatching_ = false;
  DispatchMessages();
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
