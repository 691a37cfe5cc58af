#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIoDelegate.h"

#include <uv.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIo.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

constexpr char kRunIfWaiting[] = "\"Runtime.runIfWaitingForDebugger\"";

// A random (version 4) UUID, new for every start: the WebSocket address holds it, so that
// whoever cannot read the target list (a web page in the user's browser) cannot guess it.
std::string FormatTargetId() {
  uint8_t bytes[16];
  if (uv_random(nullptr, nullptr, bytes, sizeof(bytes), 0, nullptr) != 0) {
    std::random_device device;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(device());
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
  char id[37];
  snprintf(id, sizeof(id), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
           bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
           bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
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
