// The back-end's construction. The operations live by concern beside this file:
// WebGL_OGLES_Objects.cpp (create, delete and is; sync objects, queries, samplers, transform
// feedbacks, vertex arrays), WebGL_OGLES_Draws.cpp (buffers, vertex attributes, framebuffers,
// clears and draws), WebGL_OGLES_Textures.cpp, WebGL_OGLES_Programs.cpp (shaders, programs and
// uniforms) and WebGL_OGLES_State.cpp (fixed-function state and the getters).
#include "graphics/WebGL_OGLES.h"

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLEntryPoints.h"

WebGL_OGLES::WebGL_OGLES(int majorVersion, GLuint defaultFramebuffer)
    : defaultFramebuffer_(defaultFramebuffer), currentFramebuffer_(defaultFramebuffer) {
  GLCapabilities& caps = gl_capabilities();
  if (!caps.probeDone) {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    caps.probe(majorVersion, ext, webgl_entry_points());
  }
}
