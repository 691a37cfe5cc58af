/*
 * Ends the process on a failed check, after logging where and why; Assert finishes through Abort,
 * so both share one exit.
 */
#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"

#include <unistd.h>
#include <uv.h>

#include <cstdio>
#include <cstdlib>

#include "scripting/js-bindings/jswrapper/v8/SeLog.h"

namespace vantri {
namespace debugger {

void Assert(const AssertionInfo& info) {
  char exepath[256];
  size_t exepath_size = sizeof(exepath);
  // The line is still logged when the executable's path cannot be read.
  if (uv_exepath(exepath, &exepath_size) != 0) snprintf(exepath, sizeof(exepath), "node");

  char pid[12] = "";
  snprintf(pid, sizeof(pid), "[%u]", static_cast<unsigned>(getpid()));

  const char* function = info.function != nullptr ? info.function : "";
  SE_LOGE("%s%s: %s:%s:%s%s Assertion `%s' failed.\n", exepath, pid, info.file, info.line, function,
          *function != '\0' ? ":" : "", info.condition);
  fflush(stderr);
  Abort();
}

void Abort() {
  // abort() need not flush stdio, so pending output is pushed out first.
  fflush(stderr);
  abort();
}

}  // namespace debugger
}  // namespace vantri
