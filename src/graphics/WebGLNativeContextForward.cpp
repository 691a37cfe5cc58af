// The operations of the native WebGL context that pass straight through to the back-end: the
// same arguments with an object's GL name after it and booleans reduced to 0 or 1.
#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGL_Impl.h"

namespace {

inline GLuint nameOf(const WebGLObjectRecord* record) {
  return record != nullptr ? record->glName : 0;
}

inline GLboolean bit(GLboolean b) {
  return b != 0 ? GL_TRUE : GL_FALSE;
}

}  // namespace

void WebGLNativeContext::beginTransformFeedback(GLenum primitiveMode) {
  _impl->beginTransformFeedback(primitiveMode);
}

void WebGLNativeContext::blendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  _impl->blendColor(red, green, blue, alpha);
}

void WebGLNativeContext::blendEquation(GLenum mode) {
  _impl->blendEquation(mode);
}

void WebGLNativeContext::blendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) {
  _impl->blendEquationSeparate(modeRGB, modeAlpha);
}

void WebGLNativeContext::blendFunc(GLenum sfactor, GLenum dfactor) {
  _impl->blendFunc(sfactor, dfactor);
}

void WebGLNativeContext::blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) {
  _impl->blendFuncSeparate(srcRGB, dstRGB, srcAlpha, dstAlpha);
}

void WebGLNativeContext::blitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
                                         GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) {
  _impl->blitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

GLenum WebGLNativeContext::checkFramebufferStatus(GLenum target) {
  return _impl->checkFramebufferStatus(target);
}

void WebGLNativeContext::clear(GLbitfield mask) {
  _impl->clear(mask);
}

void WebGLNativeContext::clearBufferfi(GLenum buffer, GLint drawBuffer, GLfloat depth, GLint stencil) {
  _impl->clearBufferfi(buffer, drawBuffer, depth, stencil);
}

void WebGLNativeContext::clearBufferfv(GLenum buffer, GLint drawBuffer, const GLfloat* values) {
  _impl->clearBufferfv(buffer, drawBuffer, values);
}

void WebGLNativeContext::clearBufferiv(GLenum buffer, GLint drawBuffer, const GLint* values) {
  _impl->clearBufferiv(buffer, drawBuffer, values);
}

void WebGLNativeContext::clearBufferuiv(GLenum buffer, GLint drawBuffer, const GLuint* values) {
  _impl->clearBufferuiv(buffer, drawBuffer, values);
}

void WebGLNativeContext::clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  _impl->clearColor(red, green, blue, alpha);
}

void WebGLNativeContext::clearDepth(GLfloat depth) {
  _impl->clearDepthf(depth);
}

void WebGLNativeContext::clearStencil(GLint stencil) {
  _impl->clearStencil(stencil);
}

GLenum WebGLNativeContext::clientWaitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) {
  return _impl->clientWaitSync(sync, flags, timeout);
}

void WebGLNativeContext::colorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  _impl->colorMask(bit(red), bit(green), bit(blue), bit(alpha));
}

void WebGLNativeContext::compressedTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                                 GLsizei width, GLsizei height, GLenum format, GLsizei imageSize,
                                                 const void* data) {
  _impl->compressedTexSubImage2D(target, level, xOffset, yOffset, width, height, format, imageSize, data);
}

void WebGLNativeContext::compressedTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                                 GLint zOffset, GLsizei width, GLsizei height, GLsizei depth,
                                                 GLenum format, GLsizei imageSize, const void* data) {
  _impl->compressedTexSubImage3D(target, level, xOffset, yOffset, zOffset, width, height, depth, format, imageSize,
                                 data);
}

void WebGLNativeContext::copyTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint zOffset,
                                           GLint x, GLint y, GLsizei width, GLsizei height) {
  _impl->copyTexSubImage3D(target, level, xOffset, yOffset, zOffset, x, y, width, height);
}

void WebGLNativeContext::cullFace(GLenum mode) {
  _impl->cullFace(mode);
}

void WebGLNativeContext::depthFunc(GLenum func) {
  _impl->depthFunc(func);
}

void WebGLNativeContext::depthMask(GLboolean flag) {
  _impl->depthMask(bit(flag));
}

void WebGLNativeContext::depthRange(GLfloat zNear, GLfloat zFar) {
  _impl->depthRangef(zNear, zFar);
}

void WebGLNativeContext::disable(GLenum cap) {
  _impl->disable(cap);
}

void WebGLNativeContext::drawArrays(GLenum mode, GLint first, GLsizei count) {
  _impl->drawArrays(mode, first, count);
}

void WebGLNativeContext::drawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instanceCount) {
  _impl->drawArraysInstanced(mode, first, count, instanceCount);
}

void WebGLNativeContext::drawBuffers(GLsizei count, const GLenum* buffers) {
  _impl->drawBuffers(count, buffers);
}

void WebGLNativeContext::drawElements(GLenum mode, GLsizei count, GLenum type, uint32_t offset) {
  _impl->drawElements(mode, count, type, offset);
}

void WebGLNativeContext::drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, uint32_t offset,
                                               GLsizei instanceCount) {
  _impl->drawElementsInstanced(mode, count, type, offset, instanceCount);
}

void WebGLNativeContext::drawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                                           uint32_t offset) {
  _impl->drawRangeElements(mode, start, end, count, type, offset);
}

void WebGLNativeContext::enable(GLenum cap) {
  _impl->enable(cap);
}

void WebGLNativeContext::endTransformFeedback() {
  _impl->endTransformFeedback();
}

void WebGLNativeContext::finish() {
  _impl->finish();
}

void WebGLNativeContext::flush() {
  _impl->flush();
}

void WebGLNativeContext::frontFace(GLenum mode) {
  _impl->frontFace(mode);
}

void WebGLNativeContext::generateMipmap(GLenum target) {
  _impl->generateMipmap(target);
}

void WebGLNativeContext::getBooleanv(GLenum pname, GLboolean* values) {
  _impl->getBooleanv(pname, values);
}

GLint WebGLNativeContext::getBufferParameter(GLenum target, GLenum pname) {
  return _impl->getBufferParameteriv(target, pname);
}

void WebGLNativeContext::getBufferSubData(GLenum target, int32_t offset, int32_t length, void* destination) {
  _impl->getBufferSubData(target, offset, length, destination);
}

void WebGLNativeContext::getFloatv(GLenum pname, GLfloat* values) {
  _impl->getFloatv(pname, values);
}

void WebGLNativeContext::getFramebufferAttachmentParameter(GLenum target, GLenum attachment, GLenum pname,
                                                           GLint* values) {
  _impl->getFramebufferAttachmentParameteriv(target, attachment, pname, values);
}

void WebGLNativeContext::getInteger64v(GLenum pname, GLint64* values) {
  _impl->getInteger64v(pname, values);
}

void WebGLNativeContext::getIntegeri_v(GLenum target, GLuint index, GLint* values) {
  _impl->getIntegeri_v(target, index, values);
}

void WebGLNativeContext::getIntegerv(GLenum pname, GLint* values) {
  _impl->getIntegerv(pname, values);
}

void WebGLNativeContext::getInternalformatParameter(GLenum target, GLenum internalFormat, GLenum pname, GLsizei bufSize,
                                                    GLint* values) {
  _impl->getInternalformativ(target, internalFormat, pname, bufSize, values);
}

void WebGLNativeContext::getRenderbufferParameter(GLenum target, GLenum pname, GLint* values) {
  _impl->getRenderbufferParameteriv(target, pname, values);
}

const GLubyte* WebGLNativeContext::getString(GLenum name) {
  return _impl->getString(name);
}

void WebGLNativeContext::getSyncParameter(WebGLObjectRecord* sync, GLenum pname, GLint* value) {
  _impl->getSyncParameter(sync, pname, value);
}

void WebGLNativeContext::getVertexAttribfv(GLuint index, GLenum pname, GLfloat* values) {
  _impl->getVertexAttribfv(index, pname, values);
}

void WebGLNativeContext::getVertexAttribiv(GLuint index, GLenum pname, GLint* values) {
  _impl->getVertexAttribiv(index, pname, values);
}

void WebGLNativeContext::hint(GLenum target, GLenum mode) {
  _impl->hint(target, mode);
}

void WebGLNativeContext::invalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments) {
  _impl->invalidateFramebuffer(target, count, attachments);
}

void WebGLNativeContext::invalidateSubFramebuffer(GLenum target, GLsizei count, const GLenum* attachments, GLint x,
                                                  GLint y, GLsizei width, GLsizei height) {
  _impl->invalidateSubFramebuffer(target, count, attachments, x, y, width, height);
}

bool WebGLNativeContext::isSync(WebGLObjectRecord* sync) {
  return _impl->isSync(sync);
}

void WebGLNativeContext::lineWidth(GLfloat width) {
  _impl->lineWidth(width);
}

void WebGLNativeContext::pauseTransformFeedback() {
  _impl->pauseTransformFeedback();
}

void WebGLNativeContext::polygonOffset(GLfloat factor, GLfloat units) {
  _impl->polygonOffset(factor, units);
}

void WebGLNativeContext::readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                    void* destination) {
  _impl->readPixels(x, y, width, height, format, type, destination);
}

void WebGLNativeContext::releaseShaderCompiler() {
  _impl->releaseShaderCompiler();
}

void WebGLNativeContext::resumeTransformFeedback() {
  _impl->resumeTransformFeedback();
}

void WebGLNativeContext::sampleCoverage(GLfloat value, GLboolean invert) {
  _impl->sampleCoverage(value, bit(invert));
}

void WebGLNativeContext::scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  _impl->scissor(x, y, width, height);
}

void WebGLNativeContext::stencilFunc(GLenum func, GLint ref, GLuint mask) {
  _impl->stencilFunc(func, ref, mask);
}

void WebGLNativeContext::stencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) {
  _impl->stencilFuncSeparate(face, func, ref, mask);
}

void WebGLNativeContext::stencilMask(GLuint mask) {
  _impl->stencilMask(mask);
}

void WebGLNativeContext::stencilMaskSeparate(GLenum face, GLuint mask) {
  _impl->stencilMaskSeparate(face, mask);
}

void WebGLNativeContext::stencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass) {
  _impl->stencilOp(stencilFail, depthFail, pass);
}

void WebGLNativeContext::stencilOpSeparate(GLenum face, GLenum stencilFail, GLenum depthFail, GLenum pass) {
  _impl->stencilOpSeparate(face, stencilFail, depthFail, pass);
}

void WebGLNativeContext::texParameterf(GLenum target, GLenum pname, GLfloat value) {
  _impl->texParameterf(target, pname, value);
}

void WebGLNativeContext::texParameteri(GLenum target, GLenum pname, GLint value) {
  _impl->texParameteri(target, pname, value);
}

void WebGLNativeContext::vertexAttrib1fv(GLuint index, const GLfloat* values) {
  _impl->vertexAttrib1fv(index, values);
}

void WebGLNativeContext::vertexAttrib2fv(GLuint index, const GLfloat* values) {
  _impl->vertexAttrib2fv(index, values);
}

void WebGLNativeContext::vertexAttrib3fv(GLuint index, const GLfloat* values) {
  _impl->vertexAttrib3fv(index, values);
}

void WebGLNativeContext::vertexAttrib4fv(GLuint index, const GLfloat* values) {
  _impl->vertexAttrib4fv(index, values);
}

void WebGLNativeContext::vertexAttribI4iv(GLuint index, const GLint* values) {
  _impl->vertexAttribI4iv(index, values);
}

void WebGLNativeContext::vertexAttribI4uiv(GLuint index, const GLuint* values) {
  _impl->vertexAttribI4uiv(index, values);
}

void WebGLNativeContext::viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  _impl->viewport(x, y, width, height);
}

void WebGLNativeContext::waitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) {
  _impl->waitSync(sync, flags, timeout);
}

// --- Programs ---

void WebGLNativeContext::bindAttribLocation(WebGLObjectRecord* program, GLuint index, const char* name) {
  _impl->bindAttribLocation(program, nameOf(program), index, name);
}

void WebGLNativeContext::getActiveAttrib(WebGLObjectRecord* program, GLuint index, GLsizei bufSize, GLint* size,
                                         GLenum* type, char* name) {
  _impl->getActiveAttrib(program, nameOf(program), index, bufSize, size, type, name);
}

void WebGLNativeContext::getActiveUniform(WebGLObjectRecord* program, GLuint index, GLsizei bufSize, GLint* size,
                                          GLenum* type, char* name) {
  _impl->getActiveUniform(program, nameOf(program), index, bufSize, size, type, name);
}

void WebGLNativeContext::getActiveUniformBlockName(WebGLObjectRecord* program, GLuint blockIndex, GLsizei bufSize,
                                                   GLsizei* length, char* name) {
  _impl->getActiveUniformBlockName(program, nameOf(program), blockIndex, bufSize, length, name);
}

void WebGLNativeContext::getActiveUniformBlockParameter(WebGLObjectRecord* program, GLuint blockIndex, GLenum pname,
                                                        GLint* params) {
  _impl->getActiveUniformBlockParameter(program, nameOf(program), blockIndex, pname, params);
}

void WebGLNativeContext::getActiveUniforms(WebGLObjectRecord* program, GLsizei count, const GLuint* indices,
                                           GLenum pname, GLint* params) {
  _impl->getActiveUniforms(program, nameOf(program), count, indices, pname, params);
}

GLint WebGLNativeContext::getAttribLocation(WebGLObjectRecord* program, const char* name) {
  return _impl->getAttribLocation(program, nameOf(program), name);
}

GLint WebGLNativeContext::getFragDataLocation(WebGLObjectRecord* program, const char* name) {
  return _impl->getFragDataLocation(program, nameOf(program), name);
}

void WebGLNativeContext::getProgramInfoLog(WebGLObjectRecord* program, GLsizei bufSize, char* log) {
  _impl->getProgramInfoLog(program, nameOf(program), bufSize, log);
}

void WebGLNativeContext::getProgramParameter(WebGLObjectRecord* program, GLenum pname, GLint* values) {
  _impl->getProgramiv(program, nameOf(program), pname, values);
}

void WebGLNativeContext::getTransformFeedbackVarying(WebGLObjectRecord* program, GLuint index, GLsizei bufSize,
                                                     GLsizei* length, GLsizei* size, GLenum* type, char* name) {
  _impl->getTransformFeedbackVarying(program, nameOf(program), index, bufSize, length, size, type, name);
}

GLuint WebGLNativeContext::getUniformBlockIndex(WebGLObjectRecord* program, const char* blockName) {
  return _impl->getUniformBlockIndex(program, nameOf(program), blockName);
}

void WebGLNativeContext::getUniformIndices(WebGLObjectRecord* program, GLsizei count, const char* const* names,
                                           GLuint* indices) {
  _impl->getUniformIndices(program, nameOf(program), count, names, indices);
}

void WebGLNativeContext::linkProgram(WebGLObjectRecord* program) {
  _impl->linkProgram(program, nameOf(program));
}

void WebGLNativeContext::transformFeedbackVaryings(WebGLObjectRecord* program, GLsizei count,
                                                   const char* const* varyings, GLenum bufferMode) {
  _impl->transformFeedbackVaryings(program, nameOf(program), count, varyings, bufferMode);
}

void WebGLNativeContext::uniformBlockBinding(WebGLObjectRecord* program, GLuint blockIndex, GLuint binding) {
  _impl->uniformBlockBinding(program, nameOf(program), blockIndex, binding);
}

void WebGLNativeContext::validateProgram(WebGLObjectRecord* program) {
  _impl->validateProgram(program, nameOf(program));
}

void WebGLNativeContext::getShaderSource(WebGLObjectRecord* shader, GLsizei bufSize, char* source) {
  _impl->getShaderSource(shader, nameOf(shader), bufSize, source);
}

// --- Uniforms ---

bool WebGLNativeContext::checkUniformLocation(WebGLObjectRecord* program, WebGLObjectRecord* location, const char* name,
                                              GLint size) {
  return _impl->checkUniformLocation(program, nameOf(program), location, nameOf(location), name, size);
}

void WebGLNativeContext::getUniformfv(WebGLObjectRecord* program, WebGLObjectRecord* location, GLfloat* values) {
  _impl->getUniformfv(program, nameOf(program), location, nameOf(location), values);
}

void WebGLNativeContext::getUniformiv(WebGLObjectRecord* program, WebGLObjectRecord* location, GLint* values) {
  _impl->getUniformiv(program, nameOf(program), location, nameOf(location), values);
}

void WebGLNativeContext::getUniformuiv(WebGLObjectRecord* program, WebGLObjectRecord* location, GLuint* values) {
  _impl->getUniformuiv(program, nameOf(program), location, nameOf(location), values);
}

void WebGLNativeContext::uniform1fv(WebGLObjectRecord* location, GLsizei count, const GLfloat* data) {
  _impl->uniform1fv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform1iv(WebGLObjectRecord* location, GLsizei count, const GLint* data) {
  _impl->uniform1iv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform1uiv(WebGLObjectRecord* location, GLsizei count, const GLuint* data) {
  _impl->uniform1uiv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform2fv(WebGLObjectRecord* location, GLsizei count, const GLfloat* data) {
  _impl->uniform2fv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform2iv(WebGLObjectRecord* location, GLsizei count, const GLint* data) {
  _impl->uniform2iv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform2uiv(WebGLObjectRecord* location, GLsizei count, const GLuint* data) {
  _impl->uniform2uiv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform3fv(WebGLObjectRecord* location, GLsizei count, const GLfloat* data) {
  _impl->uniform3fv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform3iv(WebGLObjectRecord* location, GLsizei count, const GLint* data) {
  _impl->uniform3iv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform3uiv(WebGLObjectRecord* location, GLsizei count, const GLuint* data) {
  _impl->uniform3uiv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform4fv(WebGLObjectRecord* location, GLsizei count, const GLfloat* data) {
  _impl->uniform4fv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform4iv(WebGLObjectRecord* location, GLsizei count, const GLint* data) {
  _impl->uniform4iv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniform4uiv(WebGLObjectRecord* location, GLsizei count, const GLuint* data) {
  _impl->uniform4uiv(location, nameOf(location), count, data);
}

void WebGLNativeContext::uniformMatrix2fv(WebGLObjectRecord* location, GLsizei count, GLboolean transpose,
                                          const GLfloat* data) {
  _impl->uniformMatrix2fv(location, nameOf(location), count, bit(transpose), data);
}

void WebGLNativeContext::uniformMatrix3fv(WebGLObjectRecord* location, GLsizei count, GLboolean transpose,
                                          const GLfloat* data) {
  _impl->uniformMatrix3fv(location, nameOf(location), count, bit(transpose), data);
}

void WebGLNativeContext::uniformMatrix4fv(WebGLObjectRecord* location, GLsizei count, GLboolean transpose,
                                          const GLfloat* data) {
  _impl->uniformMatrix4fv(location, nameOf(location), count, bit(transpose), data);
}

void WebGLNativeContext::uniformMatrix2x3fv(WebGLObjectRecord* location, GLsizei count, GLboolean transpose,
                                            const GLfloat* data) {
  _impl->uniformMatrix2x3fv(location, nameOf(location), count, bit(transpose), data);
}

void WebGLNativeContext::uniformMatrix2x4fv(WebGLObjectRecord* location, GLsizei count, GLboolean transpose,
                                            const GLfloat* data) {
  _impl->uniformMatrix2x4fv(location, nameOf(location), count, bit(transpose), data);
}

void WebGLNativeContext::uniformMatrix3x2fv(WebGLObjectRecord* location, GLsizei count, GLboolean transpose,
                                            const GLfloat* data) {
  _impl->uniformMatrix3x2fv(location, nameOf(location), count, bit(transpose), data);
}

void WebGLNativeContext::uniformMatrix3x4fv(WebGLObjectRecord* location, GLsizei count, GLboolean transpose,
                                            const GLfloat* data) {
  _impl->uniformMatrix3x4fv(location, nameOf(location), count, bit(transpose), data);
}

void WebGLNativeContext::uniformMatrix4x2fv(WebGLObjectRecord* location, GLsizei count, GLboolean transpose,
                                            const GLfloat* data) {
  _impl->uniformMatrix4x2fv(location, nameOf(location), count, bit(transpose), data);
}

void WebGLNativeContext::uniformMatrix4x3fv(WebGLObjectRecord* location, GLsizei count, GLboolean transpose,
                                            const GLfloat* data) {
  _impl->uniformMatrix4x3fv(location, nameOf(location), count, bit(transpose), data);
}

// --- Queries and samplers ---

void WebGLNativeContext::getQueryParameter(WebGLObjectRecord* query, GLenum pname, GLuint* value) {
  _impl->getQueryParameter(query, nameOf(query), pname, value);
}

void WebGLNativeContext::getSamplerParameterfv(WebGLObjectRecord* sampler, GLenum pname, GLfloat* values) {
  _impl->getSamplerParameterfv(sampler, nameOf(sampler), pname, values);
}

void WebGLNativeContext::getSamplerParameteriv(WebGLObjectRecord* sampler, GLenum pname, GLint* values) {
  _impl->getSamplerParameteriv(sampler, nameOf(sampler), pname, values);
}

void WebGLNativeContext::samplerParameterf(WebGLObjectRecord* sampler, GLenum pname, GLfloat value) {
  _impl->samplerParameterf(sampler, nameOf(sampler), pname, value);
}

void WebGLNativeContext::samplerParameteri(WebGLObjectRecord* sampler, GLenum pname, GLint value) {
  _impl->samplerParameteri(sampler, nameOf(sampler), pname, value);
}

bool WebGLNativeContext::isQuery(WebGLObjectRecord* query) {
  return _impl->isQuery(query, nameOf(query));
}

bool WebGLNativeContext::isSampler(WebGLObjectRecord* sampler) {
  return _impl->isSampler(sampler, nameOf(sampler));
}

bool WebGLNativeContext::isTransformFeedback(WebGLObjectRecord* feedback) {
  return _impl->isTransformFeedback(feedback, nameOf(feedback));
}

bool WebGLNativeContext::isVertexArray(WebGLObjectRecord* array) {
  return _impl->isVertexArrayObject(array, nameOf(array));
}
