// How the script thread's inspector session talks to its front-end.
//   delegate->SendToFrontend(view);          // a protocol response or notification
//   while (paused) delegate->WaitForFrontendMessage();   // then pump the platform
// Implemented by the IO side for the attached session; not owned by its users.
#ifndef VANTRI_DEBUGGER_INSPECTOR_SESSION_DELEGATE_H
#define VANTRI_DEBUGGER_INSPECTOR_SESSION_DELEGATE_H

#include <v8-inspector.h>

namespace vantri {
namespace debugger {
namespace inspector {

class InspectorSessionDelegate {
 public:
  virtual ~InspectorSessionDelegate() = default;
  // Blocks until the front-end has sent something (or a spurious wake-up); false when there is
  // nothing to wait for.
  virtual bool WaitForFrontendMessage() = 0;
  virtual void SendToFrontend(const v8_inspector::StringView& message) = 0;
};

// What the script thread does with a front-end's session: the debugger agent implements it.
// Called on the script thread only, one session at a time.
class SessionHandler {
 public:
  virtual ~SessionHandler() = default;
  // A front-end attached; `delegate` stays valid until Disconnect returns.
  virtual void Connect(InspectorSessionDelegate* delegate) = 0;
  virtual void Dispatch(const v8_inspector::StringView& message) = 0;
  virtual void Disconnect() = 0;
};

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_INSPECTOR_SESSION_DELEGATE_H
