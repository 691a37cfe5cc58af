// The socket server's delegate on the debugger's IO thread: the one target's id (random for
// every delegate, that is every start), title and address, and the session events, which it
// queues for the script thread.
//   InspectorIoDelegate delegate(io, script_path, script_name, wait_for_connect);
//   InspectorSocketServer server(&delegate, &loop, host, port, stderr);
// Lives on the IO thread's stack for the thread's run; `io` is not owned. Internal to the IO
// side. IoSessionDelegate is the attached session's side on the script thread.
#ifndef VANTRI_DEBUGGER_INSPECTOR_IO_DELEGATE_H
#define VANTRI_DEBUGGER_INSPECTOR_IO_DELEGATE_H

#include <string>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSessionDelegate.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocketServer.h"

namespace vantri {
namespace debugger {
namespace inspector {

class InspectorIo;

class InspectorIoDelegate : public SocketServerDelegate {
 public:
  InspectorIoDelegate(InspectorIo* io, const std::string& script_path, const std::string& script_name, bool wait);
  InspectorIoDelegate(const InspectorIoDelegate&) = delete;
  InspectorIoDelegate& operator=(const InspectorIoDelegate&) = delete;

  bool OnSessionStart(int session_id, const std::string& target_id) override;
  void OnSessionEnd(int session_id) override;
  void OnFrontendMessage(int session_id, const std::string& message) override;
  std::vector<std::string> TargetIds() override;
  std::string TargetTitle(const std::string& id) override;
  std::string TargetUrl(const std::string& id) override;
  void OnServerDone() override;

 private:
  InspectorIo* io_;
  bool connected_ = false;
  int session_count_ = 0;
  const std::string script_name_;
  const std::string script_path_;
  const std::string target_id_;
  bool waiting_;
};

class IoSessionDelegate : public InspectorSessionDelegate {
 public:
  explicit IoSessionDelegate(InspectorIo* io) : io_(io) {}
  bool WaitForFrontendMessage() override;
  void SendToFrontend(const v8_inspector::StringView& message) override;

 private:
  InspectorIo* io_;
};

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_INSPECTOR_IO_DELEGATE_H
