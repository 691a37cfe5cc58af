#include "scripting/js-bindings/jswrapper/v8/debugger/SignalHandler.h"

#include <signal.h>

#include <cstring>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"

namespace vantri {
namespace debugger {

void RegisterSignalHandler(int signal, void (*handler)(int signal), bool reset_handler) {
  struct sigaction sa;
  memset(&sa, 0, sizeof(sa));
  sa.sa_handler = handler;
  sa.sa_flags = reset_handler ? SA_RESETHAND : 0;
  sigfillset(&sa.sa_mask);
  DBG_CHECK_EQ(sigaction(signal, &sa, nullptr), 0);
}

}  // namespace debugger
}  // namespace vantri
