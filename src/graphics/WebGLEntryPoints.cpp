#include "graphics/WebGLEntryPoints.h"

#include <EGL/egl.h>

namespace {

template <typename Fn>
void resolve(Fn*& slot, const char* name) {
  slot = reinterpret_cast<Fn*>(eglGetProcAddress(name));
}

}  // namespace

WebGLEntryPoints& webgl_entry_points() {
  static WebGLEntryPoints entries;
  return entries;
}

bool webgl_entry_points_resolve(int majorVersion) {
  WebGLEntryPoints& e = webgl_entry_points();
  const bool es3 = majorVersion == 3;
  if (!es3 && majorVersion != 2) return false;
  resolve(e.genVertexArrays, es3 ? "glGenVertexArrays" : "glGenVertexArraysOES");
  resolve(e.bindVertexArray, es3 ? "glBindVertexArray" : "glBindVertexArrayOES");
  resolve(e.deleteVertexArrays, es3 ? "glDeleteVertexArrays" : "glDeleteVertexArraysOES");
  resolve(e.isVertexArray, es3 ? "glIsVertexArray" : "glIsVertexArrayOES");
  resolve(e.vertexAttribDivisor, es3 ? "glVertexAttribDivisor" : "glVertexAttribDivisorANGLE");
  resolve(e.drawArraysInstanced, es3 ? "glDrawArraysInstanced" : "glDrawArraysInstancedANGLE");
  resolve(e.drawElementsInstanced,
          es3 ? "glDrawElementsInstanced" : "glDrawElementsInstancedANGLE");
  return true;
}
