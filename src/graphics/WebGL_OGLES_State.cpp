// The back-end's fixed-function state and queries: capabilities, blending, depth and stencil,
// rasterisation, clear values, the GL getters, getError and the flush calls.
#include <GLES3/gl3.h>

#include "graphics/WebGL_OGLES.h"
#include "graphics/WebGL_OGLES_Internal.h"

using vantri::graphics::lowBit;

// --- Capabilities ---

void WebGL_OGLES::disable(GLenum cap) { glDisable(cap); }

// An unknown cap changes nothing and records GL_INVALID_ENUM, which stays pending until getError
// reads it.
void WebGL_OGLES::enable(GLenum cap) { glEnable(cap); }

// GL also answers false for a cap it does not know, so false alone does not prove that a known
// capability is off.
bool WebGL_OGLES::isEnabled(GLenum cap) { return glIsEnabled(cap) != 0; }

void WebGL_OGLES::hint(GLenum target, GLenum mode) { glHint(target, mode); }

// --- Blending and masks ---

void WebGL_OGLES::blendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  // This constant matters only while a blend factor such as GL_CONSTANT_COLOR or GL_CONSTANT_ALPHA
  // is selected.
  glBlendColor(red, green, blue, alpha);
}

// Sets the RGB and alpha equations together, overwriting whatever blendEquationSeparate had set.
void WebGL_OGLES::blendEquation(GLenum mode) { glBlendEquation(mode); }

void WebGL_OGLES::blendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) {
  glBlendEquationSeparate(modeRGB, modeAlpha);
}

void WebGL_OGLES::blendFunc(GLenum sfactor, GLenum dfactor) { glBlendFunc(sfactor, dfactor); }

void WebGL_OGLES::blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha,
                                    GLenum dstAlpha) {
  glBlendFuncSeparate(srcRGB, dstRGB, srcAlpha, dstAlpha);
}

void WebGL_OGLES::colorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  // Each flag passes through lowBit before GL sees it, as in depthMask and sampleCoverage; keep
  // the four in step.
  glColorMask(lowBit(red), lowBit(green), lowBit(blue), lowBit(alpha));
}

// --- Depth and stencil ---

void WebGL_OGLES::depthFunc(GLenum func) { glDepthFunc(func); }

void WebGL_OGLES::depthMask(GLboolean flag) { glDepthMask(lowBit(flag)); }

// No range check happens here: GL clamps both values to 0..1 and accepts zNear greater than zFar,
// which reverses the depth mapping.
void WebGL_OGLES::depthRangef(GLfloat zNear, GLfloat zFar) { glDepthRangef(zNear, zFar); }

void WebGL_OGLES::stencilFunc(GLenum func, GLint ref, GLuint mask) {
  // GL ANDs mask with both ref and the stored value before comparing: with ref 5 and mask 3, the
  // test uses 1.
  glStencilFunc(func, ref, mask);
}

void WebGL_OGLES::stencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) {
  glStencilFuncSeparate(face, func, ref, mask);
}

// This mask selects the bits that may be written, clears included; the mask of stencilFunc affects
// only the comparison.
void WebGL_OGLES::stencilMask(GLuint mask) { glStencilMask(mask); }

void WebGL_OGLES::stencilMaskSeparate(GLenum face, GLuint mask) {
  glStencilMaskSeparate(face, mask);
}

void WebGL_OGLES::stencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass) {
  glStencilOp(stencilFail, depthFail, pass);
}

void WebGL_OGLES::stencilOpSeparate(GLenum face, GLenum stencilFail, GLenum depthFail,
                                    GLenum pass) {
  glStencilOpSeparate(face, stencilFail, depthFail, pass);
}

// --- Rasterisation ---

void WebGL_OGLES::cullFace(GLenum mode) { glCullFace(mode); }

void WebGL_OGLES::frontFace(GLenum mode) { glFrontFace(mode); }

void WebGL_OGLES::lineWidth(GLfloat width) { glLineWidth(width); }

// Has an effect only while GL_POLYGON_OFFSET_FILL is enabled. GL scales factor by the polygon's
// depth slope and units by the smallest resolvable depth step.
void WebGL_OGLES::polygonOffset(GLfloat factor, GLfloat units) { glPolygonOffset(factor, units); }

void WebGL_OGLES::sampleCoverage(GLfloat value, GLboolean invert) {
  glSampleCoverage(value, lowBit(invert));
}

void WebGL_OGLES::scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  // A negative width or height records GL_INVALID_VALUE and leaves the previous box in place.
  glScissor(x, y, width, height);
}

void WebGL_OGLES::viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  glViewport(x, y, width, height);
}

// --- Clear values ---

void WebGL_OGLES::clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  // Only stores the value; nothing is cleared until a later clear of the colour buffer.
  glClearColor(red, green, blue, alpha);
}

void WebGL_OGLES::clearDepthf(GLfloat depth) { glClearDepthf(depth); }

void WebGL_OGLES::clearStencil(GLint stencil) { glClearStencil(stencil); }

// --- Queries, errors and flushing ---

void WebGL_OGLES::getBooleanv(GLenum pname, GLboolean* values) { glGetBooleanv(pname, values); }

// GL receives no array length, so values must have room for all that pname yields, for example
// four floats for GL_VIEWPORT.
void WebGL_OGLES::getFloatv(GLenum pname, GLfloat* values) { glGetFloatv(pname, values); }

// MAX_CLIENT_WAIT_TIMEOUT_WEBGL is WebGL's own name: GL does not know it (and would record
// INVALID_ENUM), so it is answered here.
void WebGL_OGLES::getInteger64v(GLenum pname, GLint64* values) {
  // Only this 64-bit getter intercepts the name; getIntegerv and getFloatv hand each pname to GL
  // unchanged.
  if (pname == kGLMaxClientWaitTimeoutWebGL) {
    *values = kWebGLMaxClientWaitTimeout;
    return;
  }
  glGetInteger64v(pname, values);
}

void WebGL_OGLES::getIntegeri_v(GLenum target, GLuint index, GLint* values) {
  glGetIntegeri_v(target, index, values);
}

void WebGL_OGLES::getIntegerv(GLenum pname, GLint* values) { glGetIntegerv(pname, values); }

void WebGL_OGLES::getInternalformativ(GLenum target, GLenum internalFormat, GLenum pname,
                                      GLsizei bufSize, GLint* values) {
  // bufSize counts GLints, not bytes, and GL writes no more than that many.
  glGetInternalformativ(target, internalFormat, pname, bufSize, values);
}

// The string belongs to GL and must not be freed; an unknown name gives null.
const GLubyte* WebGL_OGLES::getString(GLenum name) { return glGetString(name); }

// Reading an error also clears it, so an extra call, even for logging, hides that error from the
// next caller.
GLenum WebGL_OGLES::getError() { return glGetError(); }

// Blocks until GL has completed all earlier commands, whereas flush only makes sure they get
// started.
void WebGL_OGLES::finish() { glFinish(); }

void WebGL_OGLES::flush() { glFlush(); }
