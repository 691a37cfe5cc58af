// The operations without a command (UNRECORDED in WebGLOperationList.h): they record nothing,
// answer 0 (false for the is operations) and leave their outputs untouched. Among them are the
// WebGL 2 operations and the three counters that are not GL calls (the default framebuffer, the
// draw calls).
#include "graphics/batch/WebGLImplBatch.h"

namespace {

template <typename Return>
Return noAnswer() {
  return Return();
}

}  // namespace

#define WEBGL_OPERATION(Return, name, batch, context, ...) \
  WEBGL_IF_UNRECORDED(                                     \
      batch, Return WebGLImplBatch::name(WEBGL_PARAMETERS(__VA_ARGS__)) { return noAnswer<Return>(); })
#include "graphics/WebGLOperationList.h"
#undef WEBGL_OPERATION
