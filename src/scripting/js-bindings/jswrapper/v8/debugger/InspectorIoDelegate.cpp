#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIoDelegate.h"

#include <uv.h>

#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIo.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

constexpr char kRunIfWaiting[] = "\"Runtime.runIfWaitingForDebugger\"";

std::string FormatTargetId() {
  char id[256];
  snprintf(id, sizeof(id), "%04x%04x-%04x-%04x-%04x-%04x%04x%04x", 1, 2, 3, 0x4004, 0x8005, 6, 7, 8);
  return id;
}

}  // namespace

InspectorIoDelegate::InspectorIoDelegate(InspectorIo* io, const std::string& script_path,
                                         const std::string& script_name, bool wait)
    : io_(io), script_name_(script_name), script_path_(script_path), target_id_(FormatTargetId()), waiting_(wait) {}

bool InspectorIoDelegate::OnSessionStart(int session_id, const std::string&) {
  if (connected_) return false;
  connected_ = true;
  ++session_count_;
  io_->PostIncomingMessage(InspectorAction::kSessionStart, session_id, std::string());
  return true;
}

void InspectorIoDelegate::OnSessionEnd(int session_id) {
  connected_ = false;
  io_->PostIncomingMessage(InspectorAction::kSessionEnd, session_id, std::string());
}

void InspectorIoDelegate::OnFrontendMessage(int session_id, const std::string& message) {
  // Queued first: the start that the request releases carries it out before it returns.
  io_->PostIncomingMessage(InspectorAction::kFrontendMessage, session_id, message);
  if (waiting_ && message.find(kRunIfWaiting) != std::string::npos) {
    waiting_ = false;
    io_->ReleaseStartWait();
  }
}

std::vector<std::string> InspectorIoDelegate::TargetIds() { return {target_id_}; }

std::string InspectorIoDelegate::TargetTitle(const std::string&) {
  if (!script_name_.empty()) return script_name_;
  char title[2048];
  if (uv_get_process_title(title, sizeof(title)) != 0) return "Node.js";
  return title;
}

std::string InspectorIoDelegate::TargetUrl(const std::string&) { return "file://" + script_path_; }

void InspectorIoDelegate::OnServerDone() { io_->CloseThreadReq(); }

bool IoSessionDelegate::WaitForFrontendMessage() {
  io_->WaitForFrontendMessageWhilePaused();
  return true;
}

void IoSessionDelegate::SendToFrontend(const v8_inspector::StringView& message) {
  io_->Write(TransportAction::kDeliver, io_->session_id_, message);
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
