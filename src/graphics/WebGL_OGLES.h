// The back-end that calls OpenGL ES 2.0/3.0 directly, on the thread where its GL context is
// current.
//   WebGL_OGLES* gl = new WebGL_OGLES(3, 0);   // GL ES major version, default framebuffer name
//   gl->clear(GL_COLOR_BUFFER_BIT);            // counts as a default-framebuffer draw
//   bool swap = gl->getDefaultFramebufferDrawCalls() > presented;
// The WebGL context that creates it owns it; the native WebGL context borrows it. The first
// construction in the process runs the capability probe (GLCapabilities) with the new context
// current. It never reads GL errors itself: a failing call leaves its error for getError.
// Vertex-array and instancing calls go through webgl_entry_points(), which the WebGL context
// resolves before the first construction; one the driver lacks makes its call do nothing.
// The operations are defined by concern in WebGL_OGLES_{Objects,Draws,Textures,Programs,State}.cpp.
#ifndef VANTRI_GRAPHICS_WEBGL_OGLES_H
#define VANTRI_GRAPHICS_WEBGL_OGLES_H

#include "graphics/WebGL_Impl.h"

class WebGL_OGLES : public WebGL_Impl {
 public:
  // Requires a current GL context. `majorVersion` (3 or 2) matters only to the probe.
  WebGL_OGLES(int majorVersion, GLuint defaultFramebuffer);
  ~WebGL_OGLES() override = default;

  // Every operation of WebGLOperationList.h.
#define WEBGL_OPERATION(Return, name, batch, context, ...) Return name(WEBGL_PARAMETERS(__VA_ARGS__)) override;
#include "graphics/WebGLOperationList.h"
#undef WEBGL_OPERATION

 private:
  GLuint defaultFramebuffer_;
  GLuint currentFramebuffer_;
  uint32_t drawCalls_ = 0;
  uint32_t defaultFramebufferDraws_ = 0;

  void countDraw();
  void countColorClear(GLenum buffer);
};

#endif  // VANTRI_GRAPHICS_WEBGL_OGLES_H
