// What the OpenGL ES back-end's files share; included by WebGL_OGLES_*.cpp only.
//   void WebGL_OGLES::bindBuffer(GLenum target, WebGLObjectRecord* buffer, GLuint bufferName) {
//     RESOLVE(b, buffer, bufferName, Buffer, );   // kind check; returns on a mismatch
//     glBindBuffer(target, b);
//   }
// The operation name in the kind-mismatch line is the calling method's (__func__).
#ifndef VANTRI_GRAPHICS_WEBGL_OGLES_INTERNAL_H
#define VANTRI_GRAPHICS_WEBGL_OGLES_INTERNAL_H

#include <GLES3/gl3.h>

#include "graphics/WebGLObjectCheck.h"
#include "graphics/WebGLObjectRecord.h"

// Resolves an object argument into `var`, or returns `fail` from the operation.
#define RESOLVE(var, record, name, kind, fail)                                   \
  GLuint var;                                                                    \
  if (!webgl_object_resolve(__func__, record, name, kWebGLObject##kind, &var)) { \
    return fail;                                                                 \
  }

namespace vantri {
namespace graphics {

// A WebGL boolean reduced to its lowest bit.
inline GLboolean lowBit(GLboolean b) { return static_cast<GLboolean>(b & 1); }

}  // namespace graphics
}  // namespace vantri

#endif  // VANTRI_GRAPHICS_WEBGL_OGLES_INTERNAL_H
