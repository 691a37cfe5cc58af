#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorClient.h"

#include <libplatform/libplatform.h>
#include <uv.h>

#include <string>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/Environment.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIo.h"
#include "scripting/utils/convert_utf_string.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace internal {

// The attached front-end: its V8 session, whose answers and notifications go to the delegate.
class ChannelImpl final : public v8_inspector::V8Inspector::Channel {
 public:
  ChannelImpl(v8_inspector::V8Inspector* inspector, InspectorSessionDelegate* delegate) : delegate_(delegate) {
    session_ = inspector->connect(kContextGroupId, this, v8_inspector::StringView());
  }
  // The session goes first: that disconnects it from the inspector.
  ~ChannelImpl() override { session_.reset(); }
  ChannelImpl(const ChannelImpl&) = delete;
  ChannelImpl& operator=(const ChannelImpl&) = delete;

  void dispatchProtocolMessage(const v8_inspector::StringView& message) { session_->dispatchProtocolMessage(message); }
  bool waitForFrontendMessage() { return delegate_ != nullptr && delegate_->WaitForFrontendMessage(); }
  // The front-end left: nothing more reaches it.
  void detach() {
    delegate_ = nullptr;
    session_->setSkipAllPauses(true);
  }

  void sendResponse(int, std::unique_ptr<v8_inspector::StringBuffer> message) override { send(message->string()); }
  void sendNotification(std::unique_ptr<v8_inspector::StringBuffer> message) override { send(message->string()); }
  void flushProtocolNotifications() override {}

 private:
  void send(const v8_inspector::StringView& message) {
    if (delegate_ != nullptr) delegate_->SendToFrontend(message);
  }

  InspectorSessionDelegate* delegate_;
  std::unique_ptr<v8_inspector::V8InspectorSession> session_;
};

// One repeating libuv timer; destroying it stops the timer and closes the handle, whose memory
// the close callback frees.
class InspectorTimerHandle {
 public:
  InspectorTimerHandle(uv_loop_t* loop, double interval_s, v8_inspector::V8InspectorClient::TimerCallback callback,
                       void* data, v8::Isolate* isolate)
      : timer_(new Timer{{}, callback, data, isolate}) {
    DBG_CHECK_EQ(0, uv_timer_init(loop, &timer_->handle));
    timer_->handle.data = timer_;
    // Whole milliseconds; at least one, so that a very short interval still repeats.
    double ms = interval_s * 1000;
    uint64_t interval = ms >= 1 ? static_cast<uint64_t>(ms) : 1;
    DBG_CHECK_EQ(0, uv_timer_start(&timer_->handle, OnTimer, interval, interval));
  }
  ~InspectorTimerHandle() {
    uv_timer_stop(&timer_->handle);
    uv_close(reinterpret_cast<uv_handle_t*>(&timer_->handle),
             [](uv_handle_t* handle) { delete static_cast<Timer*>(handle->data); });
  }
  InspectorTimerHandle(const InspectorTimerHandle&) = delete;
  InspectorTimerHandle& operator=(const InspectorTimerHandle&) = delete;

 private:
  struct Timer {
    uv_timer_t handle;
    v8_inspector::V8InspectorClient::TimerCallback callback;
    void* data;
    v8::Isolate* isolate;
  };
  static void OnTimer(uv_timer_t* handle) {
    auto* timer = static_cast<Timer*>(handle->data);
    v8::HandleScope scope(timer->isolate);
    timer->callback(timer->data);
  }

  Timer* timer_;
};

}  // namespace internal

namespace {

std::unique_ptr<v8_inspector::StringBuffer> Utf8ToStringBuffer(const char* text) {
  std::u16string units;
  utf8_to_utf16(text, &units);  // the result flag is not needed: what was converted is used
  return v8_inspector::StringBuffer::create(
      v8_inspector::StringView(reinterpret_cast<const uint16_t*>(units.data()), units.size()));
}

}  // namespace

NodeInspectorClient::NodeInspectorClient(Environment* env, v8::Platform* platform) : env_(env), platform_(platform) {
  inspector_ = v8_inspector::V8Inspector::create(env->isolate(), this);
}

NodeInspectorClient::~NodeInspectorClient() = default;

void NodeInspectorClient::contextCreated(v8::Local<v8::Context> context, const char* name) {
  std::unique_ptr<v8_inspector::StringBuffer> name_buffer = Utf8ToStringBuffer(name);
  v8_inspector::V8ContextInfo info(context, kContextGroupId, name_buffer->string());
  inspector_->contextCreated(info);
}

void NodeInspectorClient::runMessageLoopOnPause(int) {
  // Only a session that left while paused inside one of its own messages can pause without a
  // front-end (it skips pauses from then on): nothing waits for it.
  if (channel_ == nullptr || running_nested_loop_) return;
  Agent* agent = env_->inspector_agent();
  terminated_ = false;
  running_nested_loop_ = true;
  while (!terminated_ && !agent->waits_released()) {
    // What is queued already (a message that arrived with the one that paused, too), then the
    // platform's tasks (the IO side's dispatch task among them), then wait for the front-end.
    if (InspectorIo* io = agent->io()) io->DispatchMessagesWhilePaused();
    if (terminated_) break;
    while (v8::platform::PumpMessageLoop(platform_, env_->isolate(), v8::platform::MessageLoopBehavior::kDoNotWait)) {
    }
    if (terminated_ || channel_ == nullptr) break;
    if (!channel_->waitForFrontendMessage()) break;
  }
  terminated_ = false;
  running_nested_loop_ = false;
}

v8::Local<v8::Context> NodeInspectorClient::ensureDefaultContextInGroup(int) { return env_->context(); }

double NodeInspectorClient::currentTimeMS() { return static_cast<double>(uv_hrtime()) / 1000000.0; }

void NodeInspectorClient::startRepeatingTimer(double interval_s, TimerCallback callback, void* data) {
  if (timers_.count(data) != 0) return;  // the timer already there stays
  timers_.emplace(data, std::make_unique<internal::InspectorTimerHandle>(env_->event_loop(), interval_s, callback, data,
                                                                         env_->isolate()));
}

void NodeInspectorClient::cancelTimer(void* data) { timers_.erase(data); }

void NodeInspectorClient::connectFrontend(InspectorSessionDelegate* delegate) {
  DBG_CHECK(channel_ == nullptr);
  v8::HandleScope scope(env_->isolate());
  channel_ = std::make_unique<internal::ChannelImpl>(inspector_.get(), delegate);
}

void NodeInspectorClient::disconnectFrontend() {
  quitMessageLoopOnPause();
  if (channel_ == nullptr) return;
  v8::HandleScope scope(env_->isolate());
  if (dispatch_depth_ > 0) {
    // Paused inside one of its messages: the session must outlive that message's dispatch.
    channel_->detach();
    retired_channels_.push_back(std::move(channel_));
    return;
  }
  channel_.reset();
}

void NodeInspectorClient::dispatchMessageFromFrontend(const v8_inspector::StringView& message) {
  DBG_CHECK(channel_ != nullptr);
  v8::HandleScope scope(env_->isolate());
  internal::ChannelImpl* channel = channel_.get();
  ++dispatch_depth_;
  channel->dispatchProtocolMessage(message);
  --dispatch_depth_;
  if (dispatch_depth_ == 0) retired_channels_.clear();
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
