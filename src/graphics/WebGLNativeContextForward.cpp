// The operations of the native WebGL context that pass straight through to the back-end, made
// from their rows in WebGLOperationList.h (FORWARD, FORWARD_AS): the same arguments with an
// object's GL name after it and booleans reduced to 0 or 1.
#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGL_Impl.h"

namespace {

inline GLuint nameOf(const WebGLObjectRecord* record) {
  return record != nullptr ? record->glName : 0;
}

// An argument as the back-end takes it: a boolean as 0 or 1, anything else as it is.
template <typename T>
inline T forwarded(T value) {
  return value;
}
inline GLboolean forwarded(GLboolean b) {
  return b != 0 ? GL_TRUE : GL_FALSE;
}

}  // namespace

#define WEBGL_FORWARD_ARGUMENT_VALUE(type, name) forwarded(name)
#define WEBGL_FORWARD_ARGUMENT_OBJECT(name) name, nameOf(name)
#define WEBGL_FORWARD_ARGUMENT_LOCATION(name) name, nameOf(name)
#define WEBGL_OPERATION(Return, name, batch, context, ...)                                                           \
  WEBGL_IF_FORWARDED(                                                                                                \
      context, Return WebGLNativeContext::WEBGL_CONTEXT_NAME(name, context)(WEBGL_CONTEXT_PARAMETERS(__VA_ARGS__)) { \
        return _impl->name(WEBGL_MAP_LIST(WEBGL_FORWARD_ARGUMENT_, __VA_ARGS__));                                    \
      })
#include "graphics/WebGLOperationList.h"
#undef WEBGL_OPERATION
