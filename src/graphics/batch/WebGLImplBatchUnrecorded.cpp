// The operations without a command: they record nothing, answer 0 (false for the is
// operations) and leave their outputs untouched. Among them are the WebGL 2 operations and the
// three counters that are not GL calls (the default framebuffer, the draw calls).
#include "graphics/batch/WebGLImplBatch.h"

void WebGLImplBatch::beginTransformFeedback(GLenum) {}
void WebGLImplBatch::beginQuery(GLenum, WebGLObjectRecord*, GLuint) {}
void WebGLImplBatch::bindBufferBase(GLenum, GLuint, WebGLObjectRecord*, GLuint) {}
void WebGLImplBatch::bindBufferRange(GLenum, GLuint, WebGLObjectRecord*, GLuint, uint32_t, uint32_t) {}
void WebGLImplBatch::bindSampler(GLuint, WebGLObjectRecord*, GLuint) {}
void WebGLImplBatch::bindTransformFeedback(GLenum, WebGLObjectRecord*, GLuint) {}
void WebGLImplBatch::blitFramebuffer(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) {}
void WebGLImplBatch::clearBufferfi(GLenum, GLint, GLfloat, GLint) {}
void WebGLImplBatch::clearBufferfv(GLenum, GLint, const GLfloat*) {}
void WebGLImplBatch::clearBufferiv(GLenum, GLint, const GLint*) {}
void WebGLImplBatch::clearBufferuiv(GLenum, GLint, const GLuint*) {}
GLenum WebGLImplBatch::clientWaitSync(WebGLObjectRecord*, GLbitfield, uint32_t) {
  return 0;
}
void WebGLImplBatch::compressedTexImage3D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLsizei,
                                          const void*) {}
void WebGLImplBatch::compressedTexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum,
                                             GLsizei, const void*) {}
void WebGLImplBatch::copyBufferSubData(GLenum, GLenum, int32_t, int32_t, int32_t) {}
void WebGLImplBatch::copyTexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) {}
void WebGLImplBatch::createQuery(WebGLObjectRecord*) {}
void WebGLImplBatch::createSampler(WebGLObjectRecord*) {}
void WebGLImplBatch::createTransformFeedback(WebGLObjectRecord*) {}
void WebGLImplBatch::deleteQuery(WebGLObjectRecord*, GLuint) {}
void WebGLImplBatch::deleteSampler(WebGLObjectRecord*, GLuint) {}
void WebGLImplBatch::deleteSync(WebGLObjectRecord*) {}
void WebGLImplBatch::deleteTransformFeedback(WebGLObjectRecord*, GLuint) {}
void WebGLImplBatch::drawBuffers(GLsizei, const GLenum*) {}
void WebGLImplBatch::drawRangeElements(GLenum, GLuint, GLuint, GLsizei, GLenum, uint32_t) {}
void WebGLImplBatch::endQuery(GLenum) {}
void WebGLImplBatch::endTransformFeedback() {}
void WebGLImplBatch::fenceSync(WebGLObjectRecord*, GLenum, GLbitfield) {}
void WebGLImplBatch::framebufferTextureLayer(GLenum, GLenum, WebGLObjectRecord*, GLuint, GLint, GLint) {}
void WebGLImplBatch::getActiveUniformBlockName(WebGLObjectRecord*, GLuint, GLuint, GLsizei, GLsizei*, char*) {}
void WebGLImplBatch::getActiveUniformBlockParameter(WebGLObjectRecord*, GLuint, GLuint, GLenum, GLint*) {}
void WebGLImplBatch::getActiveUniforms(WebGLObjectRecord*, GLuint, GLsizei, const GLuint*, GLenum, GLint*) {}
void WebGLImplBatch::getBufferSubData(GLenum, int32_t, int32_t, void*) {}
GLuint WebGLImplBatch::getDefaultFramebuffer() {
  return 0;
}
uint32_t WebGLImplBatch::getDrawCalls() {
  return 0;
}
uint32_t WebGLImplBatch::getDefaultFramebufferDrawCalls() {
  return 0;
}
bool WebGLImplBatch::getDefaultFramebufferSize(GLsizei*, GLsizei*) {
  return false;
}
GLint WebGLImplBatch::getFragDataLocation(WebGLObjectRecord*, GLuint, const char*) {
  return 0;
}
void WebGLImplBatch::getInteger64v(GLenum, GLint64*) {}
void WebGLImplBatch::getIntegeri_v(GLenum, GLuint, GLint*) {}
void WebGLImplBatch::getInternalformativ(GLenum, GLenum, GLenum, GLsizei, GLint*) {}
void WebGLImplBatch::getQueryParameter(WebGLObjectRecord*, GLuint, GLenum, GLuint*) {}
void WebGLImplBatch::getSamplerParameterfv(WebGLObjectRecord*, GLuint, GLenum, GLfloat*) {}
void WebGLImplBatch::getSamplerParameteriv(WebGLObjectRecord*, GLuint, GLenum, GLint*) {}
void WebGLImplBatch::getSyncParameter(WebGLObjectRecord*, GLenum, GLint*) {}
void WebGLImplBatch::getTexParameteriv(GLenum, GLenum, GLint*) {}
void WebGLImplBatch::getTransformFeedbackVarying(WebGLObjectRecord*, GLuint, GLuint, GLsizei, GLsizei*, GLsizei*,
                                                 GLenum*, char*) {}
GLuint WebGLImplBatch::getUniformBlockIndex(WebGLObjectRecord*, GLuint, const char*) {
  return 0;
}
void WebGLImplBatch::getUniformIndices(WebGLObjectRecord*, GLuint, GLsizei, const char* const*, GLuint*) {}
GLuint WebGLImplBatch::getUniformLocation(WebGLObjectRecord*, GLuint, const char*) {
  return 0;
}
void WebGLImplBatch::getUniformuiv(WebGLObjectRecord*, GLuint, WebGLObjectRecord*, GLuint, GLuint*) {}
void WebGLImplBatch::invalidateFramebuffer(GLenum, GLsizei, const GLenum*) {}
void WebGLImplBatch::invalidateSubFramebuffer(GLenum, GLsizei, const GLenum*, GLint, GLint, GLsizei, GLsizei) {}
bool WebGLImplBatch::isQuery(WebGLObjectRecord*, GLuint) {
  return false;
}
bool WebGLImplBatch::isSampler(WebGLObjectRecord*, GLuint) {
  return false;
}
bool WebGLImplBatch::isSync(WebGLObjectRecord*) {
  return false;
}
bool WebGLImplBatch::isTransformFeedback(WebGLObjectRecord*, GLuint) {
  return false;
}
void WebGLImplBatch::pauseTransformFeedback() {}
void WebGLImplBatch::readBuffer(GLenum) {}
void WebGLImplBatch::renderbufferStorageMultisample(GLenum, GLsizei, GLenum, GLsizei, GLsizei) {}
void WebGLImplBatch::resumeTransformFeedback() {}
void WebGLImplBatch::samplerParameterf(WebGLObjectRecord*, GLuint, GLenum, GLfloat) {}
void WebGLImplBatch::samplerParameteri(WebGLObjectRecord*, GLuint, GLenum, GLint) {}
void WebGLImplBatch::texImage3D(GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*,
                                uint32_t) {}
void WebGLImplBatch::texStorage2D(GLenum, GLsizei, GLenum, GLsizei, GLsizei) {}
void WebGLImplBatch::texStorage3D(GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLsizei) {}
void WebGLImplBatch::texSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum, GLenum,
                                   const void*, uint32_t) {}
void WebGLImplBatch::transformFeedbackVaryings(WebGLObjectRecord*, GLuint, GLsizei, const char* const*, GLenum) {}
void WebGLImplBatch::uniform1uiv(WebGLObjectRecord*, GLuint, GLsizei, const GLuint*) {}
void WebGLImplBatch::uniform2uiv(WebGLObjectRecord*, GLuint, GLsizei, const GLuint*) {}
void WebGLImplBatch::uniform3uiv(WebGLObjectRecord*, GLuint, GLsizei, const GLuint*) {}
void WebGLImplBatch::uniform4uiv(WebGLObjectRecord*, GLuint, GLsizei, const GLuint*) {}
void WebGLImplBatch::uniformBlockBinding(WebGLObjectRecord*, GLuint, GLuint, GLuint) {}
void WebGLImplBatch::uniformMatrix2x3fv(WebGLObjectRecord*, GLuint, GLsizei, GLboolean, const GLfloat*) {}
void WebGLImplBatch::uniformMatrix2x4fv(WebGLObjectRecord*, GLuint, GLsizei, GLboolean, const GLfloat*) {}
void WebGLImplBatch::uniformMatrix3x2fv(WebGLObjectRecord*, GLuint, GLsizei, GLboolean, const GLfloat*) {}
void WebGLImplBatch::uniformMatrix3x4fv(WebGLObjectRecord*, GLuint, GLsizei, GLboolean, const GLfloat*) {}
void WebGLImplBatch::uniformMatrix4x2fv(WebGLObjectRecord*, GLuint, GLsizei, GLboolean, const GLfloat*) {}
void WebGLImplBatch::uniformMatrix4x3fv(WebGLObjectRecord*, GLuint, GLsizei, GLboolean, const GLfloat*) {}
void WebGLImplBatch::vertexAttribI4iv(GLuint, const GLint*) {}
void WebGLImplBatch::vertexAttribI4uiv(GLuint, const GLuint*) {}
void WebGLImplBatch::vertexAttribIPointer(GLuint, GLint, GLenum, GLsizei, uint32_t) {}
void WebGLImplBatch::waitSync(WebGLObjectRecord*, GLbitfield, uint32_t) {}
