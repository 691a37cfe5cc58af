// The back-end through which the native WebGL context issues every GL operation.
//   WebGL_Impl* gl = webglContext->getImpl();           // borrowed; the WebGL context owns it
//   gl->bindBuffer(GL_ARRAY_BUFFER, record, record->glName);
//   GLuint loc = gl->getUniformLocation(program, program->glName, "u_color");  // GL location + 1
//   gl->uniform4fv(nullptr, loc, 4, rgba);               // element count: 4 scalars
// Conventions of every operation:
// - An object travels as (record, GL name). A non-zero name goes to GL as it is; name 0 with a
//   record takes the record's GL name after its kind is checked; neither gives GL 0. A sync
//   travels as its record alone (the record keeps the GL sync handle).
// - A uniform location value is the GL location plus 1 (0 = no location, GL -1).
// - Uniform counts are element counts (scalars), not vectors or matrices.
// - Booleans are bytes of which only the lowest bit counts.
// - Create operations fill the record's GL name; delete operations clear it and set its kind to 0.
// - The four uploads with client pixels carry the pixel byte length after the pointer.
// - getDefaultFramebuffer, getDrawCalls and getDefaultFramebufferDrawCalls are not GL calls: the
//   name that stands for "no framebuffer", all draw calls so far, and those (plus colour-only
//   clears, colour clears of one buffer and colour blits) into the default framebuffer, the draw
//   binding; the counters start at 0 and wrap at 2^32. getDefaultFramebufferSize asks the
//   surface (EGL), not GL.
// One thread at a time calls an implementation (the thread on which its GL context is current).
// The virtual operations keep the order of their list (WebGLOperationList.h); other code relies
// on it.
#ifndef VANTRI_GRAPHICS_WEBGL_IMPL_H
#define VANTRI_GRAPHICS_WEBGL_IMPL_H

#include <GLES3/gl3.h>

#include <cstdint>

#include "graphics/WebGLObjectRecord.h"
#include "graphics/WebGLOperation.h"

// MAX_CLIENT_WAIT_TIMEOUT_WEBGL, which getInteger64v answers without a GL call: the longest
// time-out clientWaitSync takes (an unsigned 32-bit count of nanoseconds).
constexpr GLenum kGLMaxClientWaitTimeoutWebGL = 0x9247;
constexpr GLint64 kWebGLMaxClientWaitTimeout = 0xFFFFFFFFll;
// waitSync's time-out standing for GL_TIMEOUT_IGNORED (the script's TIMEOUT_IGNORED, -1), the
// one time-out GL takes for a server-side wait.
constexpr uint32_t kWebGLWaitSyncTimeoutIgnored = 0xFFFFFFFFu;

class WebGL_Impl {
 public:
  WebGL_Impl() = default;
  WebGL_Impl(const WebGL_Impl&) = delete;
  WebGL_Impl& operator=(const WebGL_Impl&) = delete;
  virtual ~WebGL_Impl() = default;

  // One pure virtual per row of WebGLOperationList.h, in its order.
#define WEBGL_OPERATION(Return, name, batch, context, ...) virtual Return name(WEBGL_PARAMETERS(__VA_ARGS__)) = 0;
#include "graphics/WebGLOperationList.h"
#undef WEBGL_OPERATION
};

#endif  // VANTRI_GRAPHICS_WEBGL_IMPL_H
