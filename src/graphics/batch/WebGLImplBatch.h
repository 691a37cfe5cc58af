// The back-end of the render-thread mode, which the system never selects (the native WebGL
// context always calls the OpenGL ES back-end itself; the graphic context's batch stays null).
// This folder holds that mode alone: this back-end, its command buffer and its record layouts.
// It records every GL operation into a command buffer on the calling thread and replays the
// commands through a target back-end on the render thread, where the target's GL context is
// current.
//   WebGL_Impl* direct = ...;                              // made and used on the render thread
//   auto* batch = new WebGLImplBatch(direct, renderLooper);   // recording thread
//   batch->clearColor(1, 0, 0, 1); batch->clear(GL_COLOR_BUFFER_BIT);   // recorded
//   batch->flushCommands();                  // end of frame: one message to the render thread
//   GLenum e = batch->getError();            // sends and waits until everything before it ran
// Operations that answer, by result or through output pointers, wait for the render thread; the
// caller's pointers (outputs, the names of getAttribLocation and checkUniformLocation) must
// stay valid only for the call. Everything else is copied into the record. The operations that
// have no command answer 0 (false, null) and leave their outputs untouched.
// A record passed to a command belongs to the render thread until the command has run: the
// recording thread reads what the target writes into it (the GL name of a create) only after a
// synchronous operation. Called on the render thread itself, every flush replays at once on the
// spot, so a synchronous operation made there answers without waiting.
// The batch owns its handler (deleted on the render thread) and its buffer; the target and the
// looper are borrowed and must outlive it. One recording thread.
#ifndef VANTRI_GRAPHICS_BATCH_WEBGLIMPLBATCH_H
#define VANTRI_GRAPHICS_BATCH_WEBGLIMPLBATCH_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "graphics/batch/WebGLCommandBuffer.h"
#include "graphics/WebGL_Impl.h"
#include "runtime/message/MessageHandler.h"

class MessageLooper;

extern const char kWebGLImplBatchTag[];  // "rt_web_gl_impl_batch"

class WebGLImplBatch : public WebGL_Impl {
 public:
  // The block every batch of small commands is written into.
  static constexpr size_t kBlockSize = 1u << 20;
  // The `what` of a message of recorded commands.
  static constexpr uint16_t kExecuteCommands = 1;

  // Replays the commands on `looper`'s thread, through `target`.
  class _WebGLHandler : public MessageHandler {
   public:
    _WebGLHandler(WebGLImplBatch* batch, MessageLooper* looper);
    ~_WebGLHandler() override;
    void handleMessage(Message& msg) override;

   private:
    WebGLImplBatch* _batch;  // the owner
  };

  WebGLImplBatch(WebGL_Impl* target, MessageLooper* looper);
  // Commands not sent yet are dropped; those sent are replayed before the handler goes, which
  // the destructor waits for when it runs on another thread than the render thread.
  ~WebGLImplBatch() override;

  // Sends what is recorded to the render thread, as one message; nothing when nothing is.
  // Recording thread.
  void flushCommands();

  // Runs the commands of `message` (what kExecuteCommands, the records in its bytes) through
  // `target`, and completes the synchronous command among them for `batch` (may be null).
  // Unknown ids are logged and skipped; a record that cannot be read ends the replay.
  static void executeCommands(WebGL_Impl* target, WebGLImplBatch* batch, Message& message);

  // What is recorded and not sent yet (recording thread).
  const WebGLCommandBuffer& pending() const { return _buffer; }
  // How many messages of commands were sent or replayed on the spot (recording thread).
  uint64_t batchesSent() const { return _batchesSent; }

  void activeTexture(GLenum texture) override;
  void attachShader(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* shader,
                    GLuint shaderName) override;
  void beginTransformFeedback(GLenum primitiveMode) override;
  void beginQuery(GLenum target, WebGLObjectRecord* query, GLuint queryName) override;
  void bindAttribLocation(WebGLObjectRecord* program, GLuint programName, GLuint index, const char* name) override;
  void bindBuffer(GLenum target, WebGLObjectRecord* buffer, GLuint bufferName) override;
  void bindBufferBase(GLenum target, GLuint index, WebGLObjectRecord* buffer, GLuint bufferName) override;
  void bindBufferRange(GLenum target, GLuint index, WebGLObjectRecord* buffer, GLuint bufferName, uint32_t offset,
                       uint32_t size) override;
  void bindFramebuffer(GLenum target, WebGLObjectRecord* framebuffer, GLuint framebufferName) override;
  void bindRenderbuffer(GLenum target, WebGLObjectRecord* renderbuffer, GLuint renderbufferName) override;
  void bindSampler(GLuint unit, WebGLObjectRecord* sampler, GLuint samplerName) override;
  void bindTexture(GLenum target, WebGLObjectRecord* texture, GLuint textureName) override;
  void bindTransformFeedback(GLenum target, WebGLObjectRecord* feedback, GLuint feedbackName) override;
  void bindVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) override;
  void blendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
  void blendEquation(GLenum mode) override;
  void blendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) override;
  void blendFunc(GLenum sfactor, GLenum dfactor) override;
  void blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) override;
  void blitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                       GLint dstY1, GLbitfield mask, GLenum filter) override;
  void bufferData(GLenum target, uint32_t size, const void* data, GLenum usage) override;
  void bufferSubData(GLenum target, uint32_t offset, uint32_t size, const void* data) override;
  GLenum checkFramebufferStatus(GLenum target) override;
  bool checkUniformLocation(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* location,
                            GLuint locationValue, const char* name, GLint size) override;
  void clear(GLbitfield mask) override;
  void clearBufferfi(GLenum buffer, GLint drawBuffer, GLfloat depth, GLint stencil) override;
  void clearBufferfv(GLenum buffer, GLint drawBuffer, const GLfloat* values) override;
  void clearBufferiv(GLenum buffer, GLint drawBuffer, const GLint* values) override;
  void clearBufferuiv(GLenum buffer, GLint drawBuffer, const GLuint* values) override;
  void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
  void clearDepthf(GLfloat depth) override;
  void clearStencil(GLint stencil) override;
  GLenum clientWaitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) override;
  void colorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) override;
  void compileShader(WebGLObjectRecord* shader, GLuint shaderName) override;
  void compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLsizei imageSize, const void* data) override;
  void compressedTexImage3D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLsizei depth, GLint border, GLsizei imageSize, const void* data) override;
  void compressedTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height,
                               GLenum format, GLsizei imageSize, const void* data) override;
  void compressedTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint zOffset, GLsizei width,
                               GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize,
                               const void* data) override;
  void copyBufferSubData(GLenum readTarget, GLenum writeTarget, int32_t readOffset, int32_t writeOffset,
                         int32_t size) override;
  void copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                      GLsizei height, GLint border) override;
  void copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width,
                         GLsizei height) override;
  void copyTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint zOffset, GLint x, GLint y,
                         GLsizei width, GLsizei height) override;
  void createBuffer(WebGLObjectRecord* record) override;
  void createFramebuffer(WebGLObjectRecord* record) override;
  void createProgram(WebGLObjectRecord* record) override;
  void createQuery(WebGLObjectRecord* record) override;
  void createRenderbuffer(WebGLObjectRecord* record) override;
  void createSampler(WebGLObjectRecord* record) override;
  void createShader(GLenum type, WebGLObjectRecord* record) override;
  void createTexture(WebGLObjectRecord* record) override;
  void createTransformFeedback(WebGLObjectRecord* record) override;
  void createVertexArrayObject(WebGLObjectRecord* record) override;
  void cullFace(GLenum mode) override;
  void deleteBuffer(WebGLObjectRecord* buffer, GLuint bufferName) override;
  void deleteFramebuffer(WebGLObjectRecord* framebuffer, GLuint framebufferName) override;
  void deleteProgram(WebGLObjectRecord* program, GLuint programName) override;
  void deleteQuery(WebGLObjectRecord* query, GLuint queryName) override;
  void deleteRenderbuffer(WebGLObjectRecord* renderbuffer, GLuint renderbufferName) override;
  void deleteSampler(WebGLObjectRecord* sampler, GLuint samplerName) override;
  void deleteShader(WebGLObjectRecord* shader, GLuint shaderName) override;
  void deleteSync(WebGLObjectRecord* sync) override;
  void deleteTexture(WebGLObjectRecord* texture, GLuint textureName) override;
  void deleteTransformFeedback(WebGLObjectRecord* feedback, GLuint feedbackName) override;
  void deleteVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) override;
  void depthFunc(GLenum func) override;
  void depthMask(GLboolean flag) override;
  void depthRangef(GLfloat zNear, GLfloat zFar) override;
  void detachShader(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* shader,
                    GLuint shaderName) override;
  void disable(GLenum cap) override;
  void disableVertexAttribArray(GLuint index) override;
  void drawArrays(GLenum mode, GLint first, GLsizei count) override;
  void drawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instanceCount) override;
  void drawBuffers(GLsizei count, const GLenum* buffers) override;
  void drawElements(GLenum mode, GLsizei count, GLenum type, uint32_t offset) override;
  void drawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, uint32_t offset) override;
  void drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, uint32_t offset, GLsizei instanceCount) override;
  void enable(GLenum cap) override;
  void enableVertexAttribArray(GLuint index) override;
  void endQuery(GLenum target) override;
  void endTransformFeedback() override;
  void fenceSync(WebGLObjectRecord* sync, GLenum condition, GLbitfield flags) override;
  void finish() override;
  void flush() override;
  void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                               WebGLObjectRecord* renderbuffer, GLuint renderbufferName) override;
  void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, WebGLObjectRecord* texture,
                            GLuint textureName, GLint level) override;
  void framebufferTextureLayer(GLenum target, GLenum attachment, WebGLObjectRecord* texture, GLuint textureName,
                               GLint level, GLint layer) override;
  void frontFace(GLenum mode) override;
  void generateMipmap(GLenum target) override;
  void getActiveAttrib(WebGLObjectRecord* program, GLuint programName, GLuint index, GLsizei bufSize, GLint* size,
                       GLenum* type, char* name) override;
  void getActiveUniform(WebGLObjectRecord* program, GLuint programName, GLuint index, GLsizei bufSize, GLint* size,
                        GLenum* type, char* name) override;
  void getActiveUniformBlockName(WebGLObjectRecord* program, GLuint programName, GLuint blockIndex, GLsizei bufSize,
                                 GLsizei* length, char* name) override;
  void getActiveUniformBlockParameter(WebGLObjectRecord* program, GLuint programName, GLuint blockIndex, GLenum pname,
                                      GLint* params) override;
  void getActiveUniforms(WebGLObjectRecord* program, GLuint programName, GLsizei count, const GLuint* indices,
                         GLenum pname, GLint* params) override;
  void getAttachedShaders(WebGLObjectRecord* program, GLuint programName, GLsizei maxCount, GLsizei* count,
                          GLuint* shaders) override;
  GLint getAttribLocation(WebGLObjectRecord* program, GLuint programName, const char* name) override;
  void getBooleanv(GLenum pname, GLboolean* values) override;
  GLint getBufferParameteriv(GLenum target, GLenum pname) override;
  void getBufferSubData(GLenum target, int32_t offset, int32_t length, void* destination) override;
  GLuint getDefaultFramebuffer() override;
  uint32_t getDrawCalls() override;
  uint32_t getDefaultFramebufferDrawCalls() override;
  bool getDefaultFramebufferSize(GLsizei* width, GLsizei* height) override;
  GLenum getError() override;
  void getFloatv(GLenum pname, GLfloat* values) override;
  GLint getFragDataLocation(WebGLObjectRecord* program, GLuint programName, const char* name) override;
  void getFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint* values) override;
  void getInteger64v(GLenum pname, GLint64* values) override;
  void getIntegeri_v(GLenum target, GLuint index, GLint* values) override;
  void getIntegerv(GLenum pname, GLint* values) override;
  void getInternalformativ(GLenum target, GLenum internalFormat, GLenum pname, GLsizei bufSize, GLint* values) override;
  void getProgramInfoLog(WebGLObjectRecord* program, GLuint programName, GLsizei bufSize, char* log) override;
  void getProgramiv(WebGLObjectRecord* program, GLuint programName, GLenum pname, GLint* values) override;
  void getQueryParameter(WebGLObjectRecord* query, GLuint queryName, GLenum pname, GLuint* value) override;
  void getRenderbufferParameteriv(GLenum target, GLenum pname, GLint* values) override;
  void getSamplerParameterfv(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname, GLfloat* values) override;
  void getSamplerParameteriv(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname, GLint* values) override;
  void getShaderInfoLog(WebGLObjectRecord* shader, GLuint shaderName, GLsizei bufSize, char* log) override;
  void getShaderiv(WebGLObjectRecord* shader, GLuint shaderName, GLenum pname, GLint* values) override;
  void getShaderSource(WebGLObjectRecord* shader, GLuint shaderName, GLsizei bufSize, char* source) override;
  void getSyncParameter(WebGLObjectRecord* sync, GLenum pname, GLint* value) override;
  const GLubyte* getString(GLenum name) override;
  void getTexParameterfv(GLenum target, GLenum pname, GLfloat* values) override;
  void getTexParameteriv(GLenum target, GLenum pname, GLint* values) override;
  void getTransformFeedbackVarying(WebGLObjectRecord* program, GLuint programName, GLuint index, GLsizei bufSize,
                                   GLsizei* length, GLsizei* size, GLenum* type, char* name) override;
  GLuint getUniformBlockIndex(WebGLObjectRecord* program, GLuint programName, const char* blockName) override;
  void getUniformfv(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* location, GLuint locationValue,
                    GLfloat* values) override;
  void getUniformIndices(WebGLObjectRecord* program, GLuint programName, GLsizei count, const char* const* names,
                         GLuint* indices) override;
  void getUniformiv(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* location, GLuint locationValue,
                    GLint* values) override;
  GLuint getUniformLocation(WebGLObjectRecord* program, GLuint programName, const char* name) override;
  void getUniformuiv(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* location, GLuint locationValue,
                     GLuint* values) override;
  void getVertexAttribfv(GLuint index, GLenum pname, GLfloat* values) override;
  void getVertexAttribiv(GLuint index, GLenum pname, GLint* values) override;
  void getVertexAttribPointerv(GLuint index, GLenum pname, void** pointer) override;
  void hint(GLenum target, GLenum mode) override;
  void invalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments) override;
  void invalidateSubFramebuffer(GLenum target, GLsizei count, const GLenum* attachments, GLint x, GLint y,
                                GLsizei width, GLsizei height) override;
  bool isBuffer(WebGLObjectRecord* buffer, GLuint bufferName) override;
  bool isEnabled(GLenum cap) override;
  bool isFramebuffer(WebGLObjectRecord* framebuffer, GLuint framebufferName) override;
  bool isProgram(WebGLObjectRecord* program, GLuint programName) override;
  bool isQuery(WebGLObjectRecord* query, GLuint queryName) override;
  bool isRenderbuffer(WebGLObjectRecord* renderbuffer, GLuint renderbufferName) override;
  bool isSampler(WebGLObjectRecord* sampler, GLuint samplerName) override;
  bool isShader(WebGLObjectRecord* shader, GLuint shaderName) override;
  bool isSync(WebGLObjectRecord* sync) override;
  bool isTexture(WebGLObjectRecord* texture, GLuint textureName) override;
  bool isTransformFeedback(WebGLObjectRecord* feedback, GLuint feedbackName) override;
  bool isVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) override;
  void lineWidth(GLfloat width) override;
  void linkProgram(WebGLObjectRecord* program, GLuint programName) override;
  void pauseTransformFeedback() override;
  void pixelStorei(GLenum pname, GLint value) override;
  void polygonOffset(GLfloat factor, GLfloat units) override;
  void readBuffer(GLenum source) override;
  void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  void* destination) override;
  void releaseShaderCompiler() override;
  void renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height) override;
  void renderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width,
                                      GLsizei height) override;
  void resumeTransformFeedback() override;
  void sampleCoverage(GLfloat value, GLboolean invert) override;
  void samplerParameterf(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname, GLfloat value) override;
  void samplerParameteri(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname, GLint value) override;
  void scissor(GLint x, GLint y, GLsizei width, GLsizei height) override;
  void shaderSource(WebGLObjectRecord* shader, GLuint shaderName, const char* source) override;
  void stencilFunc(GLenum func, GLint ref, GLuint mask) override;
  void stencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) override;
  void stencilMask(GLuint mask) override;
  void stencilMaskSeparate(GLenum face, GLuint mask) override;
  void stencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass) override;
  void stencilOpSeparate(GLenum face, GLenum stencilFail, GLenum depthFail, GLenum pass) override;
  void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes) override;
  void texImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth,
                  GLint border, GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes) override;
  void texParameterf(GLenum target, GLenum pname, GLfloat value) override;
  void texParameteri(GLenum target, GLenum pname, GLint value) override;
  void texStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height) override;
  void texStorage3D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height,
                    GLsizei depth) override;
  void texSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes) override;
  void texSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint zOffset, GLsizei width,
                     GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels,
                     uint32_t pixelBytes) override;
  void transformFeedbackVaryings(WebGLObjectRecord* program, GLuint programName, GLsizei count,
                                 const char* const* varyings, GLenum bufferMode) override;
  void uniform1fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLfloat* data) override;
  void uniform1iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLint* data) override;
  void uniform1uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLuint* data) override;
  void uniform2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLfloat* data) override;
  void uniform2iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLint* data) override;
  void uniform2uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLuint* data) override;
  void uniform3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLfloat* data) override;
  void uniform3iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLint* data) override;
  void uniform3uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLuint* data) override;
  void uniform4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLfloat* data) override;
  void uniform4iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLint* data) override;
  void uniform4uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLuint* data) override;
  void uniformBlockBinding(WebGLObjectRecord* program, GLuint programName, GLuint blockIndex, GLuint binding) override;
  void uniformMatrix2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                        const GLfloat* data) override;
  void uniformMatrix3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                        const GLfloat* data) override;
  void uniformMatrix4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                        const GLfloat* data) override;
  void uniformMatrix2x3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override;
  void uniformMatrix2x4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override;
  void uniformMatrix3x2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override;
  void uniformMatrix3x4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override;
  void uniformMatrix4x2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override;
  void uniformMatrix4x3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override;
  void useProgram(WebGLObjectRecord* program, GLuint programName) override;
  void validateProgram(WebGLObjectRecord* program, GLuint programName) override;
  void vertexAttrib1fv(GLuint index, const GLfloat* values) override;
  void vertexAttrib2fv(GLuint index, const GLfloat* values) override;
  void vertexAttrib3fv(GLuint index, const GLfloat* values) override;
  void vertexAttrib4fv(GLuint index, const GLfloat* values) override;
  void vertexAttribDivisor(GLuint index, GLuint divisor) override;
  void vertexAttribI4iv(GLuint index, const GLint* values) override;
  void vertexAttribI4uiv(GLuint index, const GLuint* values) override;
  void vertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, uint32_t offset) override;
  void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                           uint32_t offset) override;
  void viewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
  void waitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) override;

 private:
  // Room for a record of `size` bytes (its header written), as the fixed-size commands take it:
  // in the current block, or in a new one after a flush. Null when the command cannot be
  // recorded (too large, or no memory); the next getError then answers GL_OUT_OF_MEMORY.
  uint8_t* _record(uint32_t id, uint64_t size);
  // As _record for a command of `head` bytes followed by `dataSize` bytes of data: one larger
  // than a block travels alone, in a block of its own sent by the next flush.
  uint8_t* _recordWithData(uint32_t id, uint64_t head, uint64_t dataSize);
  uint8_t* _place(uint32_t id, uint64_t size);
  // Records with `record` and waits until the render thread has run the command; the value
  // result (0 for the commands that answer through pointers).
  template <typename Record>
  uint32_t _syncCall(Record&& record);
  bool _onRenderThread() const;
  // Called by the replay for the synchronous command.
  void _complete(uint32_t result, const GLubyte* stringResult);

  std::mutex _mutex;
  std::condition_variable _condition;
  bool _done = false;                      // guarded by _mutex
  uint32_t _result = 0;                    // written by the replay before it sets _done
  const GLubyte* _stringResult = nullptr;  // likewise, for getString
  WebGL_Impl* _target;                     // not owned
  _WebGLHandler* _handler;                 // owned; deleted on the render thread
  WebGLCommandBuffer _buffer;              // recording thread
  uint64_t _batchesSent = 0;               // recording thread
  bool _droppedCommand = false;            // recording thread: answered by getError
};

#endif  // VANTRI_GRAPHICS_BATCH_WEBGLIMPLBATCH_H
