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
// The virtual operations keep this order; other code relies on it.
#ifndef VANTRI_GRAPHICS_WEBGL_IMPL_H
#define VANTRI_GRAPHICS_WEBGL_IMPL_H

#include <GLES3/gl3.h>

#include <cstdint>

#include "graphics/WebGLObjectRecord.h"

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

  virtual void activeTexture(GLenum texture) = 0;
  virtual void attachShader(WebGLObjectRecord* program, GLuint programName,
                            WebGLObjectRecord* shader, GLuint shaderName) = 0;
  virtual void beginTransformFeedback(GLenum primitiveMode) = 0;
  virtual void beginQuery(GLenum target, WebGLObjectRecord* query, GLuint queryName) = 0;
  virtual void bindAttribLocation(WebGLObjectRecord* program, GLuint programName, GLuint index,
                                  const char* name) = 0;
  virtual void bindBuffer(GLenum target, WebGLObjectRecord* buffer, GLuint bufferName) = 0;
  virtual void bindBufferBase(GLenum target, GLuint index, WebGLObjectRecord* buffer,
                              GLuint bufferName) = 0;
  virtual void bindBufferRange(GLenum target, GLuint index, WebGLObjectRecord* buffer,
                               GLuint bufferName, uint32_t offset, uint32_t size) = 0;
  virtual void bindFramebuffer(GLenum target, WebGLObjectRecord* framebuffer,
                               GLuint framebufferName) = 0;
  virtual void bindRenderbuffer(GLenum target, WebGLObjectRecord* renderbuffer,
                                GLuint renderbufferName) = 0;
  virtual void bindSampler(GLuint unit, WebGLObjectRecord* sampler, GLuint samplerName) = 0;
  virtual void bindTexture(GLenum target, WebGLObjectRecord* texture, GLuint textureName) = 0;
  virtual void bindTransformFeedback(GLenum target, WebGLObjectRecord* feedback,
                                     GLuint feedbackName) = 0;
  virtual void bindVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) = 0;
  virtual void blendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
  virtual void blendEquation(GLenum mode) = 0;
  virtual void blendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) = 0;
  virtual void blendFunc(GLenum sfactor, GLenum dfactor) = 0;
  virtual void blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha,
                                 GLenum dstAlpha) = 0;
  virtual void blitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                               GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask,
                               GLenum filter) = 0;
  virtual void bufferData(GLenum target, uint32_t size, const void* data, GLenum usage) = 0;
  virtual void bufferSubData(GLenum target, uint32_t offset, uint32_t size, const void* data) = 0;
  virtual GLenum checkFramebufferStatus(GLenum target) = 0;
  virtual bool checkUniformLocation(WebGLObjectRecord* program, GLuint programName,
                                    WebGLObjectRecord* location, GLuint locationValue,
                                    const char* name, GLint size) = 0;
  virtual void clear(GLbitfield mask) = 0;
  virtual void clearBufferfi(GLenum buffer, GLint drawBuffer, GLfloat depth, GLint stencil) = 0;
  virtual void clearBufferfv(GLenum buffer, GLint drawBuffer, const GLfloat* values) = 0;
  virtual void clearBufferiv(GLenum buffer, GLint drawBuffer, const GLint* values) = 0;
  virtual void clearBufferuiv(GLenum buffer, GLint drawBuffer, const GLuint* values) = 0;
  virtual void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
  virtual void clearDepthf(GLfloat depth) = 0;
  virtual void clearStencil(GLint stencil) = 0;
  virtual GLenum clientWaitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) = 0;
  virtual void colorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) = 0;
  virtual void compileShader(WebGLObjectRecord* shader, GLuint shaderName) = 0;
  virtual void compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat,
                                    GLsizei width, GLsizei height, GLint border, GLsizei imageSize,
                                    const void* data) = 0;
  virtual void compressedTexImage3D(GLenum target, GLint level, GLenum internalFormat,
                                    GLsizei width, GLsizei height, GLsizei depth, GLint border,
                                    GLsizei imageSize, const void* data) = 0;
  virtual void compressedTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                       GLsizei width, GLsizei height, GLenum format,
                                       GLsizei imageSize, const void* data) = 0;
  virtual void compressedTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                       GLint zOffset, GLsizei width, GLsizei height, GLsizei depth,
                                       GLenum format, GLsizei imageSize, const void* data) = 0;
  virtual void copyBufferSubData(GLenum readTarget, GLenum writeTarget, int32_t readOffset,
                                 int32_t writeOffset, int32_t size) = 0;
  virtual void copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y,
                              GLsizei width, GLsizei height, GLint border) = 0;
  virtual void copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x,
                                 GLint y, GLsizei width, GLsizei height) = 0;
  virtual void copyTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                 GLint zOffset, GLint x, GLint y, GLsizei width,
                                 GLsizei height) = 0;
  virtual void createBuffer(WebGLObjectRecord* record) = 0;
  virtual void createFramebuffer(WebGLObjectRecord* record) = 0;
  virtual void createProgram(WebGLObjectRecord* record) = 0;
  virtual void createQuery(WebGLObjectRecord* record) = 0;
  virtual void createRenderbuffer(WebGLObjectRecord* record) = 0;
  virtual void createSampler(WebGLObjectRecord* record) = 0;
  virtual void createShader(GLenum type, WebGLObjectRecord* record) = 0;
  virtual void createTexture(WebGLObjectRecord* record) = 0;
  virtual void createTransformFeedback(WebGLObjectRecord* record) = 0;
  virtual void createVertexArrayObject(WebGLObjectRecord* record) = 0;
  virtual void cullFace(GLenum mode) = 0;
  virtual void deleteBuffer(WebGLObjectRecord* buffer, GLuint bufferName) = 0;
  virtual void deleteFramebuffer(WebGLObjectRecord* framebuffer, GLuint framebufferName) = 0;
  virtual void deleteProgram(WebGLObjectRecord* program, GLuint programName) = 0;
  virtual void deleteQuery(WebGLObjectRecord* query, GLuint queryName) = 0;
  virtual void deleteRenderbuffer(WebGLObjectRecord* renderbuffer, GLuint renderbufferName) = 0;
  virtual void deleteSampler(WebGLObjectRecord* sampler, GLuint samplerName) = 0;
  virtual void deleteShader(WebGLObjectRecord* shader, GLuint shaderName) = 0;
  virtual void deleteSync(WebGLObjectRecord* sync) = 0;
  virtual void deleteTexture(WebGLObjectRecord* texture, GLuint textureName) = 0;
  virtual void deleteTransformFeedback(WebGLObjectRecord* feedback, GLuint feedbackName) = 0;
  virtual void deleteVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) = 0;
  virtual void depthFunc(GLenum func) = 0;
  virtual void depthMask(GLboolean flag) = 0;
  virtual void depthRangef(GLfloat zNear, GLfloat zFar) = 0;
  virtual void detachShader(WebGLObjectRecord* program, GLuint programName,
                            WebGLObjectRecord* shader, GLuint shaderName) = 0;
  virtual void disable(GLenum cap) = 0;
  virtual void disableVertexAttribArray(GLuint index) = 0;
  virtual void drawArrays(GLenum mode, GLint first, GLsizei count) = 0;
  virtual void drawArraysInstanced(GLenum mode, GLint first, GLsizei count,
                                   GLsizei instanceCount) = 0;
  virtual void drawBuffers(GLsizei count, const GLenum* buffers) = 0;
  virtual void drawElements(GLenum mode, GLsizei count, GLenum type, uint32_t offset) = 0;
  virtual void drawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                                 uint32_t offset) = 0;
  virtual void drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, uint32_t offset,
                                     GLsizei instanceCount) = 0;
  virtual void enable(GLenum cap) = 0;
  virtual void enableVertexAttribArray(GLuint index) = 0;
  virtual void endQuery(GLenum target) = 0;
  virtual void endTransformFeedback() = 0;
  virtual void fenceSync(WebGLObjectRecord* sync, GLenum condition, GLbitfield flags) = 0;
  virtual void finish() = 0;
  virtual void flush() = 0;
  virtual void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                       WebGLObjectRecord* renderbuffer,
                                       GLuint renderbufferName) = 0;
  virtual void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                    WebGLObjectRecord* texture, GLuint textureName,
                                    GLint level) = 0;
  virtual void framebufferTextureLayer(GLenum target, GLenum attachment, WebGLObjectRecord* texture,
                                       GLuint textureName, GLint level, GLint layer) = 0;
  virtual void frontFace(GLenum mode) = 0;
  virtual void generateMipmap(GLenum target) = 0;
  virtual void getActiveAttrib(WebGLObjectRecord* program, GLuint programName, GLuint index,
                               GLsizei bufSize, GLint* size, GLenum* type, char* name) = 0;
  virtual void getActiveUniform(WebGLObjectRecord* program, GLuint programName, GLuint index,
                                GLsizei bufSize, GLint* size, GLenum* type, char* name) = 0;
  virtual void getActiveUniformBlockName(WebGLObjectRecord* program, GLuint programName,
                                         GLuint blockIndex, GLsizei bufSize, GLsizei* length,
                                         char* name) = 0;
  virtual void getActiveUniformBlockParameter(WebGLObjectRecord* program, GLuint programName,
                                              GLuint blockIndex, GLenum pname, GLint* params) = 0;
  virtual void getActiveUniforms(WebGLObjectRecord* program, GLuint programName, GLsizei count,
                                 const GLuint* indices, GLenum pname, GLint* params) = 0;
  virtual void getAttachedShaders(WebGLObjectRecord* program, GLuint programName, GLsizei maxCount,
                                  GLsizei* count, GLuint* shaders) = 0;
  virtual GLint getAttribLocation(WebGLObjectRecord* program, GLuint programName,
                                  const char* name) = 0;
  virtual void getBooleanv(GLenum pname, GLboolean* values) = 0;
  virtual GLint getBufferParameteriv(GLenum target, GLenum pname) = 0;
  virtual void getBufferSubData(GLenum target, int32_t offset, int32_t length,
                                void* destination) = 0;
  virtual GLuint getDefaultFramebuffer() = 0;
  virtual uint32_t getDrawCalls() = 0;
  virtual uint32_t getDefaultFramebufferDrawCalls() = 0;
  // The size of the surface the default framebuffer reads from; false when there is none.
  virtual bool getDefaultFramebufferSize(GLsizei* width, GLsizei* height) = 0;
  virtual GLenum getError() = 0;
  virtual void getFloatv(GLenum pname, GLfloat* values) = 0;
  virtual GLint getFragDataLocation(WebGLObjectRecord* program, GLuint programName,
                                    const char* name) = 0;
  virtual void getFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname,
                                                   GLint* values) = 0;
  virtual void getInteger64v(GLenum pname, GLint64* values) = 0;
  virtual void getIntegeri_v(GLenum target, GLuint index, GLint* values) = 0;
  virtual void getIntegerv(GLenum pname, GLint* values) = 0;
  virtual void getInternalformativ(GLenum target, GLenum internalFormat, GLenum pname,
                                   GLsizei bufSize, GLint* values) = 0;
  virtual void getProgramInfoLog(WebGLObjectRecord* program, GLuint programName, GLsizei bufSize,
                                 char* log) = 0;
  virtual void getProgramiv(WebGLObjectRecord* program, GLuint programName, GLenum pname,
                            GLint* values) = 0;
  virtual void getQueryParameter(WebGLObjectRecord* query, GLuint queryName, GLenum pname,
                                 GLuint* value) = 0;
  virtual void getRenderbufferParameteriv(GLenum target, GLenum pname, GLint* values) = 0;
  virtual void getSamplerParameterfv(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname,
                                     GLfloat* values) = 0;
  virtual void getSamplerParameteriv(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname,
                                     GLint* values) = 0;
  virtual void getShaderInfoLog(WebGLObjectRecord* shader, GLuint shaderName, GLsizei bufSize,
                                char* log) = 0;
  virtual void getShaderiv(WebGLObjectRecord* shader, GLuint shaderName, GLenum pname,
                           GLint* values) = 0;
  virtual void getShaderSource(WebGLObjectRecord* shader, GLuint shaderName, GLsizei bufSize,
                               char* source) = 0;
  virtual void getSyncParameter(WebGLObjectRecord* sync, GLenum pname, GLint* value) = 0;
  virtual const GLubyte* getString(GLenum name) = 0;
  virtual void getTexParameterfv(GLenum target, GLenum pname, GLfloat* values) = 0;
  virtual void getTexParameteriv(GLenum target, GLenum pname, GLint* values) = 0;
  virtual void getTransformFeedbackVarying(WebGLObjectRecord* program, GLuint programName,
                                           GLuint index, GLsizei bufSize, GLsizei* length,
                                           GLsizei* size, GLenum* type, char* name) = 0;
  virtual GLuint getUniformBlockIndex(WebGLObjectRecord* program, GLuint programName,
                                      const char* blockName) = 0;
  virtual void getUniformfv(WebGLObjectRecord* program, GLuint programName,
                            WebGLObjectRecord* location, GLuint locationValue, GLfloat* values) = 0;
  virtual void getUniformIndices(WebGLObjectRecord* program, GLuint programName, GLsizei count,
                                 const char* const* names, GLuint* indices) = 0;
  virtual void getUniformiv(WebGLObjectRecord* program, GLuint programName,
                            WebGLObjectRecord* location, GLuint locationValue, GLint* values) = 0;
  virtual GLuint getUniformLocation(WebGLObjectRecord* program, GLuint programName,
                                    const char* name) = 0;
  virtual void getUniformuiv(WebGLObjectRecord* program, GLuint programName,
                             WebGLObjectRecord* location, GLuint locationValue, GLuint* values) = 0;
  virtual void getVertexAttribfv(GLuint index, GLenum pname, GLfloat* values) = 0;
  virtual void getVertexAttribiv(GLuint index, GLenum pname, GLint* values) = 0;
  virtual void getVertexAttribPointerv(GLuint index, GLenum pname, void** pointer) = 0;
  virtual void hint(GLenum target, GLenum mode) = 0;
  virtual void invalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments) = 0;
  virtual void invalidateSubFramebuffer(GLenum target, GLsizei count, const GLenum* attachments,
                                        GLint x, GLint y, GLsizei width, GLsizei height) = 0;
  virtual bool isBuffer(WebGLObjectRecord* buffer, GLuint bufferName) = 0;
  virtual bool isEnabled(GLenum cap) = 0;
  virtual bool isFramebuffer(WebGLObjectRecord* framebuffer, GLuint framebufferName) = 0;
  virtual bool isProgram(WebGLObjectRecord* program, GLuint programName) = 0;
  virtual bool isQuery(WebGLObjectRecord* query, GLuint queryName) = 0;
  virtual bool isRenderbuffer(WebGLObjectRecord* renderbuffer, GLuint renderbufferName) = 0;
  virtual bool isSampler(WebGLObjectRecord* sampler, GLuint samplerName) = 0;
  virtual bool isShader(WebGLObjectRecord* shader, GLuint shaderName) = 0;
  virtual bool isSync(WebGLObjectRecord* sync) = 0;
  virtual bool isTexture(WebGLObjectRecord* texture, GLuint textureName) = 0;
  virtual bool isTransformFeedback(WebGLObjectRecord* feedback, GLuint feedbackName) = 0;
  virtual bool isVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) = 0;
  virtual void lineWidth(GLfloat width) = 0;
  virtual void linkProgram(WebGLObjectRecord* program, GLuint programName) = 0;
  virtual void pauseTransformFeedback() = 0;
  virtual void pixelStorei(GLenum pname, GLint value) = 0;
  virtual void polygonOffset(GLfloat factor, GLfloat units) = 0;
  virtual void readBuffer(GLenum source) = 0;
  virtual void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                          GLenum type, void* destination) = 0;
  virtual void releaseShaderCompiler() = 0;
  virtual void renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width,
                                   GLsizei height) = 0;
  virtual void renderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalFormat,
                                              GLsizei width, GLsizei height) = 0;
  virtual void resumeTransformFeedback() = 0;
  virtual void sampleCoverage(GLfloat value, GLboolean invert) = 0;
  virtual void samplerParameterf(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname,
                                 GLfloat value) = 0;
  virtual void samplerParameteri(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname,
                                 GLint value) = 0;
  virtual void scissor(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
  virtual void shaderSource(WebGLObjectRecord* shader, GLuint shaderName, const char* source) = 0;
  virtual void stencilFunc(GLenum func, GLint ref, GLuint mask) = 0;
  virtual void stencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) = 0;
  virtual void stencilMask(GLuint mask) = 0;
  virtual void stencilMaskSeparate(GLenum face, GLuint mask) = 0;
  virtual void stencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass) = 0;
  virtual void stencilOpSeparate(GLenum face, GLenum stencilFail, GLenum depthFail,
                                 GLenum pass) = 0;
  virtual void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                          GLsizei height, GLint border, GLenum format, GLenum type,
                          const void* pixels, uint32_t pixelBytes) = 0;
  virtual void texImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                          GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type,
                          const void* pixels, uint32_t pixelBytes) = 0;
  virtual void texParameterf(GLenum target, GLenum pname, GLfloat value) = 0;
  virtual void texParameteri(GLenum target, GLenum pname, GLint value) = 0;
  virtual void texStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width,
                            GLsizei height) = 0;
  virtual void texStorage3D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width,
                            GLsizei height, GLsizei depth) = 0;
  virtual void texSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                             GLsizei width, GLsizei height, GLenum format, GLenum type,
                             const void* pixels, uint32_t pixelBytes) = 0;
  virtual void texSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                             GLint zOffset, GLsizei width, GLsizei height, GLsizei depth,
                             GLenum format, GLenum type, const void* pixels,
                             uint32_t pixelBytes) = 0;
  virtual void transformFeedbackVaryings(WebGLObjectRecord* program, GLuint programName,
                                         GLsizei count, const char* const* varyings,
                                         GLenum bufferMode) = 0;
  virtual void uniform1fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                          const GLfloat* data) = 0;
  virtual void uniform1iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                          const GLint* data) = 0;
  virtual void uniform1uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                           const GLuint* data) = 0;
  virtual void uniform2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                          const GLfloat* data) = 0;
  virtual void uniform2iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                          const GLint* data) = 0;
  virtual void uniform2uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                           const GLuint* data) = 0;
  virtual void uniform3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                          const GLfloat* data) = 0;
  virtual void uniform3iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                          const GLint* data) = 0;
  virtual void uniform3uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                           const GLuint* data) = 0;
  virtual void uniform4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                          const GLfloat* data) = 0;
  virtual void uniform4iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                          const GLint* data) = 0;
  virtual void uniform4uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                           const GLuint* data) = 0;
  virtual void uniformBlockBinding(WebGLObjectRecord* program, GLuint programName,
                                   GLuint blockIndex, GLuint binding) = 0;
  virtual void uniformMatrix2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                                GLboolean transpose, const GLfloat* data) = 0;
  virtual void uniformMatrix3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                                GLboolean transpose, const GLfloat* data) = 0;
  virtual void uniformMatrix4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                                GLboolean transpose, const GLfloat* data) = 0;
  virtual void uniformMatrix2x3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                                  GLboolean transpose, const GLfloat* data) = 0;
  virtual void uniformMatrix2x4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                                  GLboolean transpose, const GLfloat* data) = 0;
  virtual void uniformMatrix3x2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                                  GLboolean transpose, const GLfloat* data) = 0;
  virtual void uniformMatrix3x4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                                  GLboolean transpose, const GLfloat* data) = 0;
  virtual void uniformMatrix4x2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                                  GLboolean transpose, const GLfloat* data) = 0;
  virtual void uniformMatrix4x3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count,
                                  GLboolean transpose, const GLfloat* data) = 0;
  virtual void useProgram(WebGLObjectRecord* program, GLuint programName) = 0;
  virtual void validateProgram(WebGLObjectRecord* program, GLuint programName) = 0;
  virtual void vertexAttrib1fv(GLuint index, const GLfloat* values) = 0;
  virtual void vertexAttrib2fv(GLuint index, const GLfloat* values) = 0;
  virtual void vertexAttrib3fv(GLuint index, const GLfloat* values) = 0;
  virtual void vertexAttrib4fv(GLuint index, const GLfloat* values) = 0;
  virtual void vertexAttribDivisor(GLuint index, GLuint divisor) = 0;
  virtual void vertexAttribI4iv(GLuint index, const GLint* values) = 0;
  virtual void vertexAttribI4uiv(GLuint index, const GLuint* values) = 0;
  virtual void vertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride,
                                    uint32_t offset) = 0;
  virtual void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                   GLsizei stride, uint32_t offset) = 0;
  virtual void viewport(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
  // timeout kWebGLWaitSyncTimeoutIgnored is GL_TIMEOUT_IGNORED; any other reaches GL zero-extended.
  virtual void waitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) = 0;
};

#endif  // VANTRI_GRAPHICS_WEBGL_IMPL_H
