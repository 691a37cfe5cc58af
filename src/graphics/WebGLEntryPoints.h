// The seven vertex-array and instancing entry points, shared process-wide by the WebGL context
// that resolves them and the OpenGL ES back-end that calls them.
//   if (!gl_capabilities().probeDone) webgl_entry_points_resolve(version);  // before WebGL_OGLES
//   webgl_entry_points().bindVertexArray(name);
// GL ES 3 resolves the core names ("glGenVertexArrays" ...), GL ES 2 the OES and ANGLE names.
// A pointer the driver does not have stays null. Written and read on the game's script thread.
#ifndef VANTRI_GRAPHICS_WEBGLENTRYPOINTS_H
#define VANTRI_GRAPHICS_WEBGLENTRYPOINTS_H

#include <EGL/egl.h>
#include <GLES3/gl3.h>

struct WebGLEntryPoints {
  void (*genVertexArrays)(GLsizei n, GLuint* arrays) = nullptr;
  void (*bindVertexArray)(GLuint array) = nullptr;
  void (*deleteVertexArrays)(GLsizei n, const GLuint* arrays) = nullptr;
  GLboolean (*isVertexArray)(GLuint array) = nullptr;
  void (*vertexAttribDivisor)(GLuint index, GLuint divisor) = nullptr;
  void (*drawArraysInstanced)(GLenum mode, GLint first, GLsizei count, GLsizei instances) = nullptr;
  void (*drawElementsInstanced)(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                GLsizei instances) = nullptr;
};

// The process-wide entry points.
WebGLEntryPoints& webgl_entry_points();

// Looks up one GL function by name (eglGetProcAddress, or the WebGL context's EGL table).
using WebGLProcResolver = __eglMustCastToProperFunctionPointerType (*)(const char* name);

// Fills the process-wide entry points through `resolve` with the names for GL ES
// `majorVersion` (3 or 2). Any other version leaves them empty and returns false.
bool webgl_entry_points_resolve(int majorVersion, WebGLProcResolver resolve = eglGetProcAddress);

#endif  // VANTRI_GRAPHICS_WEBGLENTRYPOINTS_H
