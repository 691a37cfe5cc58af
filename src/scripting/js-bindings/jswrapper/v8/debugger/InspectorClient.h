// The V8 inspector client of the debugger environment's context (group 1), its attached
// front-end's channel and V8 session, and the repeating timers V8 asks for.
//   NodeInspectorClient client(env, platform);
//   client.contextCreated(env->context(), "Node.js Main Context");
//   client.connectFrontend(delegate);          // a V8 session for the front-end
//   client.dispatchMessageFromFrontend(view);  // answers go to delegate->SendToFrontend
//   client.disconnectFrontend();               // ends a pause; the session goes
// While script is paused, runMessageLoopOnPause blocks the script thread and carries out the
// IO side's queued front-end messages until a command resumes. Timers run on the environment's
// event loop. Script thread only. Owns the inspector, the channel (and its session) and the
// timers; the environment and the platform must outlive it.
#ifndef VANTRI_DEBUGGER_INSPECTOR_CLIENT_H
#define VANTRI_DEBUGGER_INSPECTOR_CLIENT_H

#include <v8-inspector.h>
#include <v8.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSessionDelegate.h"

namespace v8 {
class Platform;
}

namespace vantri {
namespace debugger {

class Environment;

namespace inspector {

constexpr int kContextGroupId = 1;

namespace internal {
class ChannelImpl;
class InspectorTimerHandle;
}  // namespace internal

class NodeInspectorClient : public v8_inspector::V8InspectorClient {
 public:
  NodeInspectorClient(Environment* env, v8::Platform* platform);
  ~NodeInspectorClient() override;
  NodeInspectorClient(const NodeInspectorClient&) = delete;
  NodeInspectorClient& operator=(const NodeInspectorClient&) = delete;

  void runMessageLoopOnPause(int context_group_id) override;
  void quitMessageLoopOnPause() override { terminated_ = true; }
  v8::Local<v8::Context> ensureDefaultContextInGroup(int context_group_id) override;
  double currentTimeMS() override;
  void startRepeatingTimer(double interval_s, TimerCallback callback, void* data) override;
  void cancelTimer(void* data) override;

  void contextCreated(v8::Local<v8::Context> context, const char* name);
  void connectFrontend(InspectorSessionDelegate* delegate);
  void disconnectFrontend();
  void dispatchMessageFromFrontend(const v8_inspector::StringView& message);
  bool connected() const { return channel_ != nullptr; }
  bool running_nested_loop() const { return running_nested_loop_; }
  size_t timer_count() const { return timers_.size(); }

 private:
  Environment* const env_;
  v8::Platform* const platform_;
  bool terminated_ = false;
  bool running_nested_loop_ = false;
  std::unique_ptr<v8_inspector::V8Inspector> inspector_;
  std::unique_ptr<internal::ChannelImpl> channel_;
  std::unordered_map<void*, std::unique_ptr<internal::InspectorTimerHandle>> timers_;
  // A front-end that leaves while one of its messages is still being carried out (paused inside
  // it) keeps its session until that message returns; its answers are dropped.
  int dispatch_depth_ = 0;
  std::vector<std::unique_ptr<internal::ChannelImpl>> retired_channels_;
};

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_INSPECTOR_CLIENT_H
