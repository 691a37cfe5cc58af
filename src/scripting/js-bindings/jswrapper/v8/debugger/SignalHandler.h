// Installs a process-wide signal handler for the debugger's wake-up signal.
//   RegisterSignalHandler(SIGUSR1, OnWakeSignal, /*reset_handler=*/false);
// Every signal is blocked while the handler runs; with reset_handler the handler is reset to
// the default after its first delivery. A failing sigaction is a fatal check.
#ifndef VANTRI_DEBUGGER_SIGNAL_HANDLER_H
#define VANTRI_DEBUGGER_SIGNAL_HANDLER_H

namespace vantri {
namespace debugger {

void RegisterSignalHandler(int signal, void (*handler)(int signal), bool reset_handler);

}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_SIGNAL_HANDLER_H
