/*
 * Looks the functions up by name into one static table, taking core names for version 3 and
 * suffixed extension names for version 2, and hands every caller a reference to that same table.
 */
#include "graphics/WebGLEntryPoints.h"

#include <EGL/egl.h>

namespace {

template <typename Fn>
void resolveInto(Fn*& slot, WebGLProcResolver resolve, const char* name) {
  // A failed lookup stores null over whatever the slot held before.
  slot = reinterpret_cast<Fn*>(resolve(name));
}

}  // namespace

WebGLEntryPoints& webgl_entry_points() {
  static WebGLEntryPoints entries;
  return entries;
}

bool webgl_entry_points_resolve(int majorVersion, WebGLProcResolver resolve) {
  WebGLEntryPoints& e = webgl_entry_points();
  const bool es3 = majorVersion == 3;
  // Tested before the first lookup, so a version such as 1 or 4 touches no slot.
  if (!es3 && majorVersion != 2) return false;
  resolveInto(e.genVertexArrays, resolve, es3 ? "glGenVertexArrays" : "glGenVertexArraysOES");
  resolveInto(e.bindVertexArray, resolve, es3 ? "glBindVertexArray" : "glBindVertexArrayOES");
  resolveInto(e.deleteVertexArrays, resolve, es3 ? "glDeleteVertexArrays" : "glDeleteVertexArraysOES");
  resolveInto(e.isVertexArray, resolve, es3 ? "glIsVertexArray" : "glIsVertexArrayOES");
  resolveInto(e.vertexAttribDivisor, resolve, es3 ? "glVertexAttribDivisor" : "glVertexAttribDivisorANGLE");
  resolveInto(e.drawArraysInstanced, resolve, es3 ? "glDrawArraysInstanced" : "glDrawArraysInstancedANGLE");
  resolveInto(e.drawElementsInstanced, resolve, es3 ? "glDrawElementsInstanced" : "glDrawElementsInstancedANGLE");
  // True means the version was accepted; single slots may still be null.
  return true;
}
