#include "graphics/WebGL_OGLES.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLEntryPoints.h"
#include "graphics/WebGLObjectCheck.h"
#include "graphics/WebGLShaderSource.h"
#include "graphics/WebGLTextureFormat.h"

// Resolves an object argument into `var`, or returns `fail` from the operation.
#define RESOLVE(var, record, name, kind, fail)                                   \
  GLuint var;                                                                    \
  if (!webgl_object_resolve(__func__, record, name, kWebGLObject##kind, &var)) { \
    return fail;                                                                 \
  }

namespace {

inline GLboolean bit(GLboolean b) { return static_cast<GLboolean>(b & 1); }
inline GLint glLocation(GLuint value) { return static_cast<GLint>(value) - 1; }
inline const void* offsetPointer(uint32_t offset) {
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}
// Delete operations free the record's slot.
inline void freeRecord(WebGLObjectRecord* record) {
  if (record) {
    record->glName = 0;
    record->kind = kWebGLObjectFree;
  }
}

}  // namespace

WebGL_OGLES::WebGL_OGLES(int majorVersion, GLuint defaultFramebuffer)
    : defaultFramebuffer_(defaultFramebuffer), currentFramebuffer_(defaultFramebuffer) {
  GLCapabilities& caps = gl_capabilities();
  if (!caps.probeDone) {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    caps.probe(majorVersion, ext, webgl_entry_points());
  }
}

void WebGL_OGLES::countDraw() {
  if (currentFramebuffer_ == defaultFramebuffer_) ++defaultFramebufferDraws_;
  ++drawCalls_;
}

void WebGL_OGLES::activeTexture(GLenum texture) { glActiveTexture(texture); }

void WebGL_OGLES::attachShader(WebGLObjectRecord* program, GLuint programName,
                               WebGLObjectRecord* shader, GLuint shaderName) {
  RESOLVE(p, program, programName, Program, );
  RESOLVE(s, shader, shaderName, Shader, );
  glAttachShader(p, s);
}

void WebGL_OGLES::beginTransformFeedback(GLenum primitiveMode) {
  glBeginTransformFeedback(primitiveMode);
}

void WebGL_OGLES::beginQuery(GLenum target, WebGLObjectRecord* query, GLuint queryName) {
  RESOLVE(q, query, queryName, Query, );
  glBeginQuery(target, q);
}

void WebGL_OGLES::bindAttribLocation(WebGLObjectRecord* program, GLuint programName, GLuint index,
                                     const char* name) {
  RESOLVE(p, program, programName, Program, );
  glBindAttribLocation(p, index, name);
}

void WebGL_OGLES::bindBuffer(GLenum target, WebGLObjectRecord* buffer, GLuint bufferName) {
  RESOLVE(b, buffer, bufferName, Buffer, );
  glBindBuffer(target, b);
}

void WebGL_OGLES::bindBufferBase(GLenum target, GLuint index, WebGLObjectRecord* buffer,
                                 GLuint bufferName) {
  RESOLVE(b, buffer, bufferName, Buffer, );
  glBindBufferBase(target, index, b);
}

void WebGL_OGLES::bindBufferRange(GLenum target, GLuint index, WebGLObjectRecord* buffer,
                                  GLuint bufferName, uint32_t offset, uint32_t size) {
  RESOLVE(b, buffer, bufferName, Buffer, );
  glBindBufferRange(target, index, b, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
}

void WebGL_OGLES::bindFramebuffer(GLenum target, WebGLObjectRecord* framebuffer,
                                  GLuint framebufferName) {
  RESOLVE(f, framebuffer, framebufferName, Framebuffer, );
  if (f == 0) f = defaultFramebuffer_;
  currentFramebuffer_ = f;
  glBindFramebuffer(target, f);
}

void WebGL_OGLES::bindRenderbuffer(GLenum target, WebGLObjectRecord* renderbuffer,
                                   GLuint renderbufferName) {
  RESOLVE(r, renderbuffer, renderbufferName, Renderbuffer, );
  glBindRenderbuffer(target, r);
}

void WebGL_OGLES::bindSampler(GLuint unit, WebGLObjectRecord* sampler, GLuint samplerName) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glBindSampler(unit, s);
}

void WebGL_OGLES::bindTexture(GLenum target, WebGLObjectRecord* texture, GLuint textureName) {
  RESOLVE(t, texture, textureName, Texture, );
  glBindTexture(target, t);
}

void WebGL_OGLES::bindTransformFeedback(GLenum target, WebGLObjectRecord* feedback,
                                        GLuint feedbackName) {
  RESOLVE(t, feedback, feedbackName, TransformFeedback, );
  glBindTransformFeedback(target, t);
}

void WebGL_OGLES::bindVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) {
  RESOLVE(a, array, arrayName, VertexArray, );
  if (auto fn = webgl_entry_points().bindVertexArray) fn(a);
}

void WebGL_OGLES::blendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  glBlendColor(red, green, blue, alpha);
}

void WebGL_OGLES::blendEquation(GLenum mode) { glBlendEquation(mode); }

void WebGL_OGLES::blendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) {
  glBlendEquationSeparate(modeRGB, modeAlpha);
}

void WebGL_OGLES::blendFunc(GLenum sfactor, GLenum dfactor) { glBlendFunc(sfactor, dfactor); }

void WebGL_OGLES::blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha,
                                    GLenum dstAlpha) {
  glBlendFuncSeparate(srcRGB, dstRGB, srcAlpha, dstAlpha);
}

void WebGL_OGLES::blitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                                  GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask,
                                  GLenum filter) {
  glBlitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

void WebGL_OGLES::bufferData(GLenum target, uint32_t size, const void* data, GLenum usage) {
  if (data == nullptr && size != 0) {
    // GL leaves a buffer made without data undefined; WebGL promises zeros.
    void* zeros = std::calloc(size, 1);
    glBufferData(target, static_cast<GLsizeiptr>(size), zeros, usage);
    std::free(zeros);
    return;
  }
  glBufferData(target, static_cast<GLsizeiptr>(size), data, usage);
}

void WebGL_OGLES::bufferSubData(GLenum target, uint32_t offset, uint32_t size, const void* data) {
  glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

GLenum WebGL_OGLES::checkFramebufferStatus(GLenum target) {
  return glCheckFramebufferStatus(target);
}

bool WebGL_OGLES::checkUniformLocation(WebGLObjectRecord* program, GLuint programName,
                                       WebGLObjectRecord* location, GLuint locationValue,
                                       const char* name, GLint size) {
  RESOLVE(p, program, programName, Program, false);
  RESOLVE(value, location, locationValue, UniformLocation, false);
  const GLint wanted = glLocation(value);
  if (size <= 1) return glGetUniformLocation(p, name) == wanted;
  const char* open = std::strchr(name, '[');
  const char* close = std::strchr(name, ']');
  if (!open || !close) return false;
  const std::string head(name, static_cast<size_t>(open - name) + 1);
  const char* tail = close;
  std::string element;
  char digits[16];
  for (GLint i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof(digits), "%d", i);
    element.assign(head).append(digits).append(tail);
    if (glGetUniformLocation(p, element.c_str()) == wanted) return true;
  }
  return false;
}

void WebGL_OGLES::clear(GLbitfield mask) {
  glClear(mask);
  if (mask == GL_COLOR_BUFFER_BIT && currentFramebuffer_ == defaultFramebuffer_) {
    ++defaultFramebufferDraws_;
  }
}

void WebGL_OGLES::clearBufferfi(GLenum buffer, GLint drawBuffer, GLfloat depth, GLint stencil) {
  glClearBufferfi(buffer, drawBuffer, depth, stencil);
}

void WebGL_OGLES::clearBufferfv(GLenum buffer, GLint drawBuffer, const GLfloat* values) {
  glClearBufferfv(buffer, drawBuffer, values);
}

void WebGL_OGLES::clearBufferiv(GLenum buffer, GLint drawBuffer, const GLint* values) {
  glClearBufferiv(buffer, drawBuffer, values);
}

void WebGL_OGLES::clearBufferuiv(GLenum buffer, GLint drawBuffer, const GLuint* values) {
  glClearBufferuiv(buffer, drawBuffer, values);
}

void WebGL_OGLES::clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  glClearColor(red, green, blue, alpha);
}

void WebGL_OGLES::clearDepthf(GLfloat depth) { glClearDepthf(depth); }

void WebGL_OGLES::clearStencil(GLint stencil) { glClearStencil(stencil); }

GLenum WebGL_OGLES::clientWaitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) {
  if (sync == nullptr || sync->kind != kWebGLObjectSync) webgl_object_report_invalid(__func__);
  return glClientWaitSync(webgl_object_sync(sync), flags, timeout);
}

void WebGL_OGLES::colorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  glColorMask(bit(red), bit(green), bit(blue), bit(alpha));
}

void WebGL_OGLES::compileShader(WebGLObjectRecord* shader, GLuint shaderName) {
  RESOLVE(s, shader, shaderName, Shader, );
  glCompileShader(s);
}

void WebGL_OGLES::compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat,
                                       GLsizei width, GLsizei height, GLint border,
                                       GLsizei imageSize, const void* data) {
  glCompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
}

void WebGL_OGLES::compressedTexImage3D(GLenum target, GLint level, GLenum internalFormat,
                                       GLsizei width, GLsizei height, GLsizei depth, GLint border,
                                       GLsizei imageSize, const void* data) {
  glCompressedTexImage3D(target, level, internalFormat, width, height, depth, border, imageSize,
                         data);
}

void WebGL_OGLES::compressedTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                          GLsizei width, GLsizei height, GLenum format,
                                          GLsizei imageSize, const void* data) {
  glCompressedTexSubImage2D(target, level, xOffset, yOffset, width, height, format, imageSize,
                            data);
}

void WebGL_OGLES::compressedTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                          GLint zOffset, GLsizei width, GLsizei height,
                                          GLsizei depth, GLenum format, GLsizei imageSize,
                                          const void* data) {
  glCompressedTexSubImage3D(target, level, xOffset, yOffset, zOffset, width, height, depth, format,
                            imageSize, data);
}

void WebGL_OGLES::copyBufferSubData(GLenum readTarget, GLenum writeTarget, int32_t readOffset,
                                    int32_t writeOffset, int32_t size) {
  glCopyBufferSubData(readTarget, writeTarget, readOffset, writeOffset, size);
}

void WebGL_OGLES::copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x,
                                 GLint y, GLsizei width, GLsizei height, GLint border) {
  glCopyTexImage2D(target, level, internalFormat, x, y, width, height, border);
}

void WebGL_OGLES::copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                    GLint x, GLint y, GLsizei width, GLsizei height) {
  glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
}

void WebGL_OGLES::copyTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                    GLint zOffset, GLint x, GLint y, GLsizei width,
                                    GLsizei height) {
  glCopyTexSubImage3D(target, level, xOffset, yOffset, zOffset, x, y, width, height);
}

void WebGL_OGLES::createBuffer(WebGLObjectRecord* record) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  record->glName = name;
}

void WebGL_OGLES::createFramebuffer(WebGLObjectRecord* record) {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  record->glName = name;
}

void WebGL_OGLES::createProgram(WebGLObjectRecord* record) { record->glName = glCreateProgram(); }

void WebGL_OGLES::createQuery(WebGLObjectRecord* record) {
  GLuint name = 0;
  glGenQueries(1, &name);
  record->glName = name;
}

void WebGL_OGLES::createRenderbuffer(WebGLObjectRecord* record) {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  record->glName = name;
}

void WebGL_OGLES::createSampler(WebGLObjectRecord* record) {
  GLuint name = 0;
  glGenSamplers(1, &name);
  record->glName = name;
}

void WebGL_OGLES::createShader(GLenum type, WebGLObjectRecord* record) {
  record->glName = glCreateShader(type);
}

void WebGL_OGLES::createTexture(WebGLObjectRecord* record) {
  GLuint name = 0;
  glGenTextures(1, &name);
  record->glName = name;
}

void WebGL_OGLES::createTransformFeedback(WebGLObjectRecord* record) {
  GLuint name = 0;
  glGenTransformFeedbacks(1, &name);
  record->glName = name;
}

void WebGL_OGLES::createVertexArrayObject(WebGLObjectRecord* record) {
  GLuint name = 0;
  if (auto fn = webgl_entry_points().genVertexArrays) fn(1, &name);
  record->glName = name;
}

void WebGL_OGLES::cullFace(GLenum mode) { glCullFace(mode); }

void WebGL_OGLES::deleteBuffer(WebGLObjectRecord* buffer, GLuint bufferName) {
  RESOLVE(b, buffer, bufferName, Buffer, );
  glDeleteBuffers(1, &b);
  freeRecord(buffer);
}

void WebGL_OGLES::deleteFramebuffer(WebGLObjectRecord* framebuffer, GLuint framebufferName) {
  RESOLVE(f, framebuffer, framebufferName, Framebuffer, );
  glDeleteFramebuffers(1, &f);
  if (f == currentFramebuffer_) currentFramebuffer_ = defaultFramebuffer_;
  freeRecord(framebuffer);
}

void WebGL_OGLES::deleteProgram(WebGLObjectRecord* program, GLuint programName) {
  RESOLVE(p, program, programName, Program, );
  glDeleteProgram(p);
  freeRecord(program);
}

void WebGL_OGLES::deleteQuery(WebGLObjectRecord* query, GLuint queryName) {
  RESOLVE(q, query, queryName, Query, );
  glDeleteQueries(1, &q);
  freeRecord(query);
}

void WebGL_OGLES::deleteRenderbuffer(WebGLObjectRecord* renderbuffer, GLuint renderbufferName) {
  RESOLVE(r, renderbuffer, renderbufferName, Renderbuffer, );
  glDeleteRenderbuffers(1, &r);
  freeRecord(renderbuffer);
}

void WebGL_OGLES::deleteSampler(WebGLObjectRecord* sampler, GLuint samplerName) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glDeleteSamplers(1, &s);
  freeRecord(sampler);
}

void WebGL_OGLES::deleteShader(WebGLObjectRecord* shader, GLuint shaderName) {
  RESOLVE(s, shader, shaderName, Shader, );
  glDeleteShader(s);
  freeRecord(shader);
}

void WebGL_OGLES::deleteSync(WebGLObjectRecord* sync) {
  if (sync == nullptr || sync->kind != kWebGLObjectSync) return;
  if (sync->syncHandle == nullptr) {
    webgl_object_report_invalid(__func__);
    return;
  }
  glDeleteSync(sync->syncHandle);
  sync->syncHandle = nullptr;
  freeRecord(sync);
}

void WebGL_OGLES::deleteTexture(WebGLObjectRecord* texture, GLuint textureName) {
  RESOLVE(t, texture, textureName, Texture, );
  glDeleteTextures(1, &t);
  freeRecord(texture);
}

void WebGL_OGLES::deleteTransformFeedback(WebGLObjectRecord* feedback, GLuint feedbackName) {
  RESOLVE(t, feedback, feedbackName, TransformFeedback, );
  glDeleteTransformFeedbacks(1, &t);
  freeRecord(feedback);
}

void WebGL_OGLES::deleteVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) {
  if (array == nullptr) return;
  RESOLVE(a, array, arrayName, VertexArray, );
  if (auto fn = webgl_entry_points().deleteVertexArrays) fn(1, &a);
  freeRecord(array);
}

void WebGL_OGLES::depthFunc(GLenum func) { glDepthFunc(func); }

void WebGL_OGLES::depthMask(GLboolean flag) { glDepthMask(bit(flag)); }

void WebGL_OGLES::depthRangef(GLfloat zNear, GLfloat zFar) { glDepthRangef(zNear, zFar); }

void WebGL_OGLES::detachShader(WebGLObjectRecord* program, GLuint programName,
                               WebGLObjectRecord* shader, GLuint shaderName) {
  RESOLVE(p, program, programName, Program, );
  RESOLVE(s, shader, shaderName, Shader, );
  glDetachShader(p, s);
}

void WebGL_OGLES::disable(GLenum cap) { glDisable(cap); }

void WebGL_OGLES::disableVertexAttribArray(GLuint index) { glDisableVertexAttribArray(index); }

void WebGL_OGLES::drawArrays(GLenum mode, GLint first, GLsizei count) {
  glDrawArrays(mode, first, count);
  countDraw();
}

void WebGL_OGLES::drawArraysInstanced(GLenum mode, GLint first, GLsizei count,
                                      GLsizei instanceCount) {
  if (auto fn = webgl_entry_points().drawArraysInstanced) fn(mode, first, count, instanceCount);
  countDraw();
}

void WebGL_OGLES::drawBuffers(GLsizei count, const GLenum* buffers) {
  glDrawBuffers(count, buffers);
}

void WebGL_OGLES::drawElements(GLenum mode, GLsizei count, GLenum type, uint32_t offset) {
  glDrawElements(mode, count, type, offsetPointer(offset));
  countDraw();
}

void WebGL_OGLES::drawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count,
                                    GLenum type, uint32_t offset) {
  glDrawRangeElements(mode, start, end, count, type, offsetPointer(offset));
  countDraw();
}

void WebGL_OGLES::drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, uint32_t offset,
                                        GLsizei instanceCount) {
  if (auto fn = webgl_entry_points().drawElementsInstanced) {
    fn(mode, count, type, offsetPointer(offset), instanceCount);
  }
  countDraw();
}

void WebGL_OGLES::enable(GLenum cap) { glEnable(cap); }

void WebGL_OGLES::enableVertexAttribArray(GLuint index) { glEnableVertexAttribArray(index); }

void WebGL_OGLES::endQuery(GLenum target) { glEndQuery(target); }

void WebGL_OGLES::endTransformFeedback() { glEndTransformFeedback(); }

void WebGL_OGLES::fenceSync(WebGLObjectRecord* sync, GLenum condition, GLbitfield flags) {
  sync->syncHandle = glFenceSync(condition, flags);
}

void WebGL_OGLES::finish() { glFinish(); }

void WebGL_OGLES::flush() { glFlush(); }

void WebGL_OGLES::framebufferRenderbuffer(GLenum target, GLenum attachment,
                                          GLenum renderbufferTarget,
                                          WebGLObjectRecord* renderbuffer,
                                          GLuint renderbufferName) {
  RESOLVE(r, renderbuffer, renderbufferName, Renderbuffer, );
  glFramebufferRenderbuffer(target, attachment, renderbufferTarget, r);
}

void WebGL_OGLES::framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                       WebGLObjectRecord* texture, GLuint textureName,
                                       GLint level) {
  RESOLVE(t, texture, textureName, Texture, );
  glFramebufferTexture2D(target, attachment, textureTarget, t, level);
}

void WebGL_OGLES::framebufferTextureLayer(GLenum target, GLenum attachment,
                                          WebGLObjectRecord* texture, GLuint textureName,
                                          GLint level, GLint layer) {
  RESOLVE(t, texture, textureName, Texture, );
  glFramebufferTextureLayer(target, attachment, t, level, layer);
}

void WebGL_OGLES::frontFace(GLenum mode) { glFrontFace(mode); }

void WebGL_OGLES::generateMipmap(GLenum target) { glGenerateMipmap(target); }

void WebGL_OGLES::getActiveAttrib(WebGLObjectRecord* program, GLuint programName, GLuint index,
                                  GLsizei bufSize, GLint* size, GLenum* type, char* name) {
  RESOLVE(p, program, programName, Program, );
  glGetActiveAttrib(p, index, bufSize, nullptr, size, type, name);
}

void WebGL_OGLES::getActiveUniform(WebGLObjectRecord* program, GLuint programName, GLuint index,
                                   GLsizei bufSize, GLint* size, GLenum* type, char* name) {
  RESOLVE(p, program, programName, Program, );
  glGetActiveUniform(p, index, bufSize, nullptr, size, type, name);
}

void WebGL_OGLES::getActiveUniformBlockName(WebGLObjectRecord* program, GLuint programName,
                                            GLuint blockIndex, GLsizei bufSize, GLsizei* length,
                                            char* name) {
  RESOLVE(p, program, programName, Program, );
  glGetActiveUniformBlockName(p, blockIndex, bufSize, length, name);
}

void WebGL_OGLES::getActiveUniformBlockParameter(WebGLObjectRecord* program, GLuint programName,
                                                 GLuint blockIndex, GLenum pname, GLint* params) {
  RESOLVE(p, program, programName, Program, );
  glGetActiveUniformBlockiv(p, blockIndex, pname, params);
}

void WebGL_OGLES::getActiveUniforms(WebGLObjectRecord* program, GLuint programName, GLsizei count,
                                    const GLuint* indices, GLenum pname, GLint* params) {
  RESOLVE(p, program, programName, Program, );
  glGetActiveUniformsiv(p, count, indices, pname, params);
}

void WebGL_OGLES::getAttachedShaders(WebGLObjectRecord* program, GLuint programName,
                                     GLsizei maxCount, GLsizei* count, GLuint* shaders) {
  RESOLVE(p, program, programName, Program, );
  glGetAttachedShaders(p, maxCount, count, shaders);
}

GLint WebGL_OGLES::getAttribLocation(WebGLObjectRecord* program, GLuint programName,
                                     const char* name) {
  RESOLVE(p, program, programName, Program, -1);
  return glGetAttribLocation(p, name);
}

void WebGL_OGLES::getBooleanv(GLenum pname, GLboolean* values) { glGetBooleanv(pname, values); }

GLint WebGL_OGLES::getBufferParameteriv(GLenum target, GLenum pname) {
  GLint value = 0;
  glGetBufferParameteriv(target, pname, &value);
  return value;
}

void WebGL_OGLES::getBufferSubData(GLenum target, int32_t offset, int32_t length,
                                   void* destination) {
  void* mapped = glMapBufferRange(target, offset, length, GL_MAP_READ_BIT);
  if (mapped == nullptr) return;
  if (length > 0) std::memcpy(destination, mapped, static_cast<size_t>(length));
  glUnmapBuffer(target);
}

GLuint WebGL_OGLES::getDefaultFramebuffer() { return defaultFramebuffer_; }

uint32_t WebGL_OGLES::getDrawCalls() { return drawCalls_; }

uint32_t WebGL_OGLES::getDefaultFramebufferDrawCalls() { return defaultFramebufferDraws_; }

GLenum WebGL_OGLES::getError() { return glGetError(); }

void WebGL_OGLES::getFloatv(GLenum pname, GLfloat* values) { glGetFloatv(pname, values); }

GLint WebGL_OGLES::getFragDataLocation(WebGLObjectRecord* program, GLuint programName,
                                       const char* name) {
  RESOLVE(p, program, programName, Program, -1);
  return glGetFragDataLocation(p, name);
}

void WebGL_OGLES::getFramebufferAttachmentParameteriv(GLenum target, GLenum attachment,
                                                      GLenum pname, GLint* values) {
  glGetFramebufferAttachmentParameteriv(target, attachment, pname, values);
}

void WebGL_OGLES::getInteger64v(GLenum pname, GLint64* values) { glGetInteger64v(pname, values); }

void WebGL_OGLES::getIntegeri_v(GLenum target, GLuint index, GLint* values) {
  glGetIntegeri_v(target, index, values);
}

void WebGL_OGLES::getIntegerv(GLenum pname, GLint* values) { glGetIntegerv(pname, values); }

void WebGL_OGLES::getInternalformativ(GLenum target, GLenum internalFormat, GLenum pname,
                                      GLsizei bufSize, GLint* values) {
  glGetInternalformativ(target, internalFormat, pname, bufSize, values);
}

void WebGL_OGLES::getProgramInfoLog(WebGLObjectRecord* program, GLuint programName, GLsizei bufSize,
                                    char* log) {
  RESOLVE(p, program, programName, Program, );
  glGetProgramInfoLog(p, bufSize, nullptr, log);
}

void WebGL_OGLES::getProgramiv(WebGLObjectRecord* program, GLuint programName, GLenum pname,
                               GLint* values) {
  RESOLVE(p, program, programName, Program, );
  glGetProgramiv(p, pname, values);
}

void WebGL_OGLES::getQueryParameter(WebGLObjectRecord* query, GLuint queryName, GLenum pname,
                                    GLuint* value) {
  RESOLVE(q, query, queryName, Query, );
  glGetQueryObjectuiv(q, pname, value);
}

void WebGL_OGLES::getRenderbufferParameteriv(GLenum target, GLenum pname, GLint* values) {
  glGetRenderbufferParameteriv(target, pname, values);
}

void WebGL_OGLES::getSamplerParameterfv(WebGLObjectRecord* sampler, GLuint samplerName,
                                        GLenum pname, GLfloat* values) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glGetSamplerParameterfv(s, pname, values);
}

void WebGL_OGLES::getSamplerParameteriv(WebGLObjectRecord* sampler, GLuint samplerName,
                                        GLenum pname, GLint* values) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glGetSamplerParameteriv(s, pname, values);
}

void WebGL_OGLES::getShaderInfoLog(WebGLObjectRecord* shader, GLuint shaderName, GLsizei bufSize,
                                   char* log) {
  RESOLVE(s, shader, shaderName, Shader, );
  glGetShaderInfoLog(s, bufSize, nullptr, log);
}

void WebGL_OGLES::getShaderiv(WebGLObjectRecord* shader, GLuint shaderName, GLenum pname,
                              GLint* values) {
  RESOLVE(s, shader, shaderName, Shader, );
  glGetShaderiv(s, pname, values);
}

void WebGL_OGLES::getShaderSource(WebGLObjectRecord* shader, GLuint shaderName, GLsizei bufSize,
                                  char* source) {
  RESOLVE(s, shader, shaderName, Shader, );
  glGetShaderSource(s, bufSize, nullptr, source);
}

void WebGL_OGLES::getSyncParameter(WebGLObjectRecord* sync, GLenum pname, GLint* value) {
  if (sync == nullptr || sync->kind != kWebGLObjectSync) webgl_object_report_invalid(__func__);
  glGetSynciv(webgl_object_sync(sync), pname, 1, nullptr, value);
}

const GLubyte* WebGL_OGLES::getString(GLenum name) { return glGetString(name); }

void WebGL_OGLES::getTexParameterfv(GLenum target, GLenum pname, GLfloat* values) {
  glGetTexParameterfv(target, pname, values);
}

void WebGL_OGLES::getTexParameteriv(GLenum target, GLenum pname, GLint* values) {
  glGetTexParameteriv(target, pname, values);
}

void WebGL_OGLES::getTransformFeedbackVarying(WebGLObjectRecord* program, GLuint programName,
                                              GLuint index, GLsizei bufSize, GLsizei* length,
                                              GLsizei* size, GLenum* type, char* name) {
  RESOLVE(p, program, programName, Program, );
  glGetTransformFeedbackVarying(p, index, bufSize, length, size, type, name);
}

GLuint WebGL_OGLES::getUniformBlockIndex(WebGLObjectRecord* program, GLuint programName,
                                         const char* blockName) {
  RESOLVE(p, program, programName, Program, 0);
  return glGetUniformBlockIndex(p, blockName);
}

void WebGL_OGLES::getUniformfv(WebGLObjectRecord* program, GLuint programName,
                               WebGLObjectRecord* location, GLuint locationValue, GLfloat* values) {
  RESOLVE(p, program, programName, Program, );
  RESOLVE(l, location, locationValue, UniformLocation, );
  glGetUniformfv(p, glLocation(l), values);
}

void WebGL_OGLES::getUniformIndices(WebGLObjectRecord* program, GLuint programName, GLsizei count,
                                    const char* const* names, GLuint* indices) {
  RESOLVE(p, program, programName, Program, );
  glGetUniformIndices(p, count, names, indices);
}

void WebGL_OGLES::getUniformiv(WebGLObjectRecord* program, GLuint programName,
                               WebGLObjectRecord* location, GLuint locationValue, GLint* values) {
  RESOLVE(p, program, programName, Program, );
  RESOLVE(l, location, locationValue, UniformLocation, );
  glGetUniformiv(p, glLocation(l), values);
}

GLuint WebGL_OGLES::getUniformLocation(WebGLObjectRecord* program, GLuint programName,
                                       const char* name) {
  RESOLVE(p, program, programName, Program, 0);
  return static_cast<GLuint>(glGetUniformLocation(p, name) + 1);
}

void WebGL_OGLES::getUniformuiv(WebGLObjectRecord* program, GLuint programName,
                                WebGLObjectRecord* location, GLuint locationValue, GLuint* values) {
  RESOLVE(p, program, programName, Program, );
  RESOLVE(l, location, locationValue, UniformLocation, );
  glGetUniformuiv(p, glLocation(l), values);
}

void WebGL_OGLES::getVertexAttribfv(GLuint index, GLenum pname, GLfloat* values) {
  glGetVertexAttribfv(index, pname, values);
}

void WebGL_OGLES::getVertexAttribiv(GLuint index, GLenum pname, GLint* values) {
  glGetVertexAttribiv(index, pname, values);
}

void WebGL_OGLES::getVertexAttribPointerv(GLuint index, GLenum pname, void** pointer) {
  glGetVertexAttribPointerv(index, pname, pointer);
}

void WebGL_OGLES::hint(GLenum target, GLenum mode) { glHint(target, mode); }

void WebGL_OGLES::invalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments) {
  glInvalidateFramebuffer(target, count, attachments);
}

void WebGL_OGLES::invalidateSubFramebuffer(GLenum target, GLsizei count, const GLenum* attachments,
                                           GLint x, GLint y, GLsizei width, GLsizei height) {
  glInvalidateSubFramebuffer(target, count, attachments, x, y, width, height);
}

bool WebGL_OGLES::isBuffer(WebGLObjectRecord* buffer, GLuint bufferName) {
  RESOLVE(b, buffer, bufferName, Buffer, false);
  return glIsBuffer(b) != 0;
}

bool WebGL_OGLES::isEnabled(GLenum cap) { return glIsEnabled(cap) != 0; }

bool WebGL_OGLES::isFramebuffer(WebGLObjectRecord* framebuffer, GLuint framebufferName) {
  RESOLVE(f, framebuffer, framebufferName, Framebuffer, false);
  if (f == 0) f = defaultFramebuffer_;
  return glIsFramebuffer(f) != 0;
}

bool WebGL_OGLES::isProgram(WebGLObjectRecord* program, GLuint programName) {
  RESOLVE(p, program, programName, Program, false);
  return glIsProgram(p) != 0;
}

bool WebGL_OGLES::isQuery(WebGLObjectRecord* query, GLuint queryName) {
  RESOLVE(q, query, queryName, Query, false);
  return glIsQuery(q) != 0;
}

bool WebGL_OGLES::isRenderbuffer(WebGLObjectRecord* renderbuffer, GLuint renderbufferName) {
  RESOLVE(r, renderbuffer, renderbufferName, Renderbuffer, false);
  return glIsRenderbuffer(r) != 0;
}

bool WebGL_OGLES::isSampler(WebGLObjectRecord* sampler, GLuint samplerName) {
  RESOLVE(s, sampler, samplerName, Sampler, false);
  return glIsSampler(s) != 0;
}

bool WebGL_OGLES::isShader(WebGLObjectRecord* shader, GLuint shaderName) {
  RESOLVE(s, shader, shaderName, Shader, false);
  return glIsShader(s) != 0;
}

bool WebGL_OGLES::isSync(WebGLObjectRecord* sync) {
  if (sync == nullptr || sync->kind != kWebGLObjectSync) return false;
  if (sync->syncHandle == nullptr) {
    webgl_object_report_invalid(__func__);
    return false;
  }
  return glIsSync(sync->syncHandle) != 0;
}

bool WebGL_OGLES::isTexture(WebGLObjectRecord* texture, GLuint textureName) {
  RESOLVE(t, texture, textureName, Texture, false);
  return glIsTexture(t) != 0;
}

bool WebGL_OGLES::isTransformFeedback(WebGLObjectRecord* feedback, GLuint feedbackName) {
  RESOLVE(t, feedback, feedbackName, TransformFeedback, false);
  return glIsTransformFeedback(t) != 0;
}

bool WebGL_OGLES::isVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) {
  RESOLVE(a, array, arrayName, VertexArray, false);
  auto fn = webgl_entry_points().isVertexArray;
  return fn && fn(a) != 0;
}

void WebGL_OGLES::lineWidth(GLfloat width) { glLineWidth(width); }

void WebGL_OGLES::linkProgram(WebGLObjectRecord* program, GLuint programName) {
  RESOLVE(p, program, programName, Program, );
  glLinkProgram(p);
}

void WebGL_OGLES::pauseTransformFeedback() { glPauseTransformFeedback(); }

void WebGL_OGLES::pixelStorei(GLenum pname, GLint value) { glPixelStorei(pname, value); }

void WebGL_OGLES::polygonOffset(GLfloat factor, GLfloat units) { glPolygonOffset(factor, units); }

void WebGL_OGLES::readBuffer(GLenum source) { glReadBuffer(source); }

void WebGL_OGLES::readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, void* destination) {
  glReadPixels(x, y, width, height, format, type, destination);
}

void WebGL_OGLES::releaseShaderCompiler() { glReleaseShaderCompiler(); }

void WebGL_OGLES::renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width,
                                      GLsizei height) {
  glRenderbufferStorage(target, internalFormat, width, height);
}

void WebGL_OGLES::renderbufferStorageMultisample(GLenum target, GLsizei samples,
                                                 GLenum internalFormat, GLsizei width,
                                                 GLsizei height) {
  glRenderbufferStorageMultisample(target, samples, internalFormat, width, height);
}

void WebGL_OGLES::resumeTransformFeedback() { glResumeTransformFeedback(); }

void WebGL_OGLES::sampleCoverage(GLfloat value, GLboolean invert) {
  glSampleCoverage(value, bit(invert));
}

void WebGL_OGLES::samplerParameterf(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname,
                                    GLfloat value) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glSamplerParameterf(s, pname, value);
}

void WebGL_OGLES::samplerParameteri(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname,
                                    GLint value) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glSamplerParameteri(s, pname, value);
}

void WebGL_OGLES::scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  glScissor(x, y, width, height);
}

void WebGL_OGLES::shaderSource(WebGLObjectRecord* shader, GLuint shaderName, const char* source) {
  RESOLVE(s, shader, shaderName, Shader, );
  WebGLShaderSourceParts parts = webgl_shader_source_split(source);
  if (parts.count == 1) {
    glShaderSource(s, 1, parts.strings, nullptr);
  } else {
    glShaderSource(s, parts.count, parts.strings, parts.lengths);
  }
}

void WebGL_OGLES::stencilFunc(GLenum func, GLint ref, GLuint mask) {
  glStencilFunc(func, ref, mask);
}

void WebGL_OGLES::stencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) {
  glStencilFuncSeparate(face, func, ref, mask);
}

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

void WebGL_OGLES::texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const void* pixels, uint32_t) {
  webgl_texture_format_adapt_image(format, &internalFormat, &type);
  glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void WebGL_OGLES::texImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLsizei depth, GLint border, GLenum format,
                             GLenum type, const void* pixels, uint32_t) {
  glTexImage3D(target, level, internalFormat, width, height, depth, border, format, type, pixels);
}

void WebGL_OGLES::texParameterf(GLenum target, GLenum pname, GLfloat value) {
  glTexParameterf(target, pname, value);
}

void WebGL_OGLES::texParameteri(GLenum target, GLenum pname, GLint value) {
  glTexParameteri(target, pname, value);
}

void WebGL_OGLES::texStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width,
                               GLsizei height) {
  glTexStorage2D(target, levels, internalFormat, width, height);
}

void WebGL_OGLES::texStorage3D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width,
                               GLsizei height, GLsizei depth) {
  glTexStorage3D(target, levels, internalFormat, width, height, depth);
}

void WebGL_OGLES::texSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                GLsizei width, GLsizei height, GLenum format, GLenum type,
                                const void* pixels, uint32_t) {
  webgl_texture_format_adapt_sub_image(&type);
  glTexSubImage2D(target, level, xOffset, yOffset, width, height, format, type, pixels);
}

void WebGL_OGLES::texSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                GLint zOffset, GLsizei width, GLsizei height, GLsizei depth,
                                GLenum format, GLenum type, const void* pixels, uint32_t) {
  glTexSubImage3D(target, level, xOffset, yOffset, zOffset, width, height, depth, format, type,
                  pixels);
}

void WebGL_OGLES::transformFeedbackVaryings(WebGLObjectRecord* program, GLuint programName,
                                            GLsizei count, const char* const* varyings,
                                            GLenum bufferMode) {
  RESOLVE(p, program, programName, Program, );
  glTransformFeedbackVaryings(p, count, varyings, bufferMode);
}

// Uniform uploads: the location value minus 1, the element count in vectors (or matrices).
#define UNIFORM_VECTOR(op, glOp, type, n)                                                \
  void WebGL_OGLES::op(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, \
                       const type* data) {                                               \
    RESOLVE(l, location, locationValue, UniformLocation, );                              \
    glOp(glLocation(l), count / (n), data);                                              \
  }

UNIFORM_VECTOR(uniform1fv, glUniform1fv, GLfloat, 1)
UNIFORM_VECTOR(uniform1iv, glUniform1iv, GLint, 1)
UNIFORM_VECTOR(uniform1uiv, glUniform1uiv, GLuint, 1)
UNIFORM_VECTOR(uniform2fv, glUniform2fv, GLfloat, 2)
UNIFORM_VECTOR(uniform2iv, glUniform2iv, GLint, 2)
UNIFORM_VECTOR(uniform2uiv, glUniform2uiv, GLuint, 2)
UNIFORM_VECTOR(uniform3fv, glUniform3fv, GLfloat, 3)
UNIFORM_VECTOR(uniform3iv, glUniform3iv, GLint, 3)
UNIFORM_VECTOR(uniform3uiv, glUniform3uiv, GLuint, 3)
UNIFORM_VECTOR(uniform4fv, glUniform4fv, GLfloat, 4)
UNIFORM_VECTOR(uniform4iv, glUniform4iv, GLint, 4)
UNIFORM_VECTOR(uniform4uiv, glUniform4uiv, GLuint, 4)

void WebGL_OGLES::uniformBlockBinding(WebGLObjectRecord* program, GLuint programName,
                                      GLuint blockIndex, GLuint binding) {
  RESOLVE(p, program, programName, Program, );
  glUniformBlockBinding(p, blockIndex, binding);
}

#define UNIFORM_MATRIX(op, glOp, n)                                                      \
  void WebGL_OGLES::op(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, \
                       GLboolean transpose, const GLfloat* data) {                       \
    RESOLVE(l, location, locationValue, UniformLocation, );                              \
    glOp(glLocation(l), count / (n), bit(transpose), data);                              \
  }

UNIFORM_MATRIX(uniformMatrix2fv, glUniformMatrix2fv, 4)
UNIFORM_MATRIX(uniformMatrix3fv, glUniformMatrix3fv, 9)
UNIFORM_MATRIX(uniformMatrix4fv, glUniformMatrix4fv, 16)
UNIFORM_MATRIX(uniformMatrix2x3fv, glUniformMatrix2x3fv, 6)
UNIFORM_MATRIX(uniformMatrix2x4fv, glUniformMatrix2x4fv, 8)
UNIFORM_MATRIX(uniformMatrix3x2fv, glUniformMatrix3x2fv, 6)
UNIFORM_MATRIX(uniformMatrix3x4fv, glUniformMatrix3x4fv, 12)
UNIFORM_MATRIX(uniformMatrix4x2fv, glUniformMatrix4x2fv, 8)
UNIFORM_MATRIX(uniformMatrix4x3fv, glUniformMatrix4x3fv, 12)

void WebGL_OGLES::useProgram(WebGLObjectRecord* program, GLuint programName) {
  RESOLVE(p, program, programName, Program, );
  glUseProgram(p);
}

void WebGL_OGLES::validateProgram(WebGLObjectRecord* program, GLuint programName) {
  RESOLVE(p, program, programName, Program, );
  glValidateProgram(p);
}

void WebGL_OGLES::vertexAttrib1fv(GLuint index, const GLfloat* values) {
  glVertexAttrib1fv(index, values);
}
void WebGL_OGLES::vertexAttrib2fv(GLuint index, const GLfloat* values) {
  glVertexAttrib2fv(index, values);
}
void WebGL_OGLES::vertexAttrib3fv(GLuint index, const GLfloat* values) {
  glVertexAttrib3fv(index, values);
}
void WebGL_OGLES::vertexAttrib4fv(GLuint index, const GLfloat* values) {
  glVertexAttrib4fv(index, values);
}

void WebGL_OGLES::vertexAttribDivisor(GLuint index, GLuint divisor) {
  if (auto fn = webgl_entry_points().vertexAttribDivisor) fn(index, divisor);
}

void WebGL_OGLES::vertexAttribI4iv(GLuint index, const GLint* values) {
  glVertexAttribI4iv(index, values);
}
void WebGL_OGLES::vertexAttribI4uiv(GLuint index, const GLuint* values) {
  glVertexAttribI4uiv(index, values);
}

void WebGL_OGLES::vertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride,
                                       uint32_t offset) {
  glVertexAttribIPointer(index, size, type, stride, offsetPointer(offset));
}

void WebGL_OGLES::vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, uint32_t offset) {
  glVertexAttribPointer(index, size, type, bit(normalized), stride, offsetPointer(offset));
}

void WebGL_OGLES::viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  glViewport(x, y, width, height);
}

void WebGL_OGLES::waitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) {
  if (sync == nullptr || sync->kind != kWebGLObjectSync) webgl_object_report_invalid(__func__);
  glWaitSync(webgl_object_sync(sync), flags, timeout);
}
