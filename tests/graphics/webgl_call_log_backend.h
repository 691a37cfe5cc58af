// A back-end that calls no GL: it notes every operation with its arguments as a line of text,
// so that two ways of reaching a back-end can be compared call by call.
//   vantri_test::CallLogBackend log;
//   log.clearColor(1, 0, 0, 1);
//   EXPECT_EQ(log.lines().back(), "clearColor(1,0,0,1)");
// Records and output pointers are noted by address, texts by content, client data by its first
// four bytes (in hex); value results answer `answer`. One thread at a time.
#ifndef VANTRI_TESTS_GRAPHICS_WEBGL_CALL_LOG_BACKEND_H
#define VANTRI_TESTS_GRAPHICS_WEBGL_CALL_LOG_BACKEND_H

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "graphics/WebGL_Impl.h"

namespace vantri_test {

class CallLogBackend : public WebGL_Impl {
 public:
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  uint32_t answer = 0;

  void activeTexture(GLenum texture) override { note("activeTexture", {number(texture)}); }
  void attachShader(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* shader,
                    GLuint shaderName) override {
    note("attachShader", {address(program), number(programName), address(shader), number(shaderName)});
  }
  void beginTransformFeedback(GLenum primitiveMode) override {
    note("beginTransformFeedback", {number(primitiveMode)});
  }
  void beginQuery(GLenum target, WebGLObjectRecord* query, GLuint queryName) override {
    note("beginQuery", {number(target), address(query), number(queryName)});
  }
  void bindAttribLocation(WebGLObjectRecord* program, GLuint programName, GLuint index, const char* name) override {
    note("bindAttribLocation", {address(program), number(programName), number(index), quoted(name)});
  }
  void bindBuffer(GLenum target, WebGLObjectRecord* buffer, GLuint bufferName) override {
    note("bindBuffer", {number(target), address(buffer), number(bufferName)});
  }
  void bindBufferBase(GLenum target, GLuint index, WebGLObjectRecord* buffer, GLuint bufferName) override {
    note("bindBufferBase", {number(target), number(index), address(buffer), number(bufferName)});
  }
  void bindBufferRange(GLenum target, GLuint index, WebGLObjectRecord* buffer, GLuint bufferName, uint32_t offset,
                       uint32_t size) override {
    note("bindBufferRange",
         {number(target), number(index), address(buffer), number(bufferName), number(offset), number(size)});
  }
  void bindFramebuffer(GLenum target, WebGLObjectRecord* framebuffer, GLuint framebufferName) override {
    note("bindFramebuffer", {number(target), address(framebuffer), number(framebufferName)});
  }
  void bindRenderbuffer(GLenum target, WebGLObjectRecord* renderbuffer, GLuint renderbufferName) override {
    note("bindRenderbuffer", {number(target), address(renderbuffer), number(renderbufferName)});
  }
  void bindSampler(GLuint unit, WebGLObjectRecord* sampler, GLuint samplerName) override {
    note("bindSampler", {number(unit), address(sampler), number(samplerName)});
  }
  void bindTexture(GLenum target, WebGLObjectRecord* texture, GLuint textureName) override {
    note("bindTexture", {number(target), address(texture), number(textureName)});
  }
  void bindTransformFeedback(GLenum target, WebGLObjectRecord* feedback, GLuint feedbackName) override {
    note("bindTransformFeedback", {number(target), address(feedback), number(feedbackName)});
  }
  void bindVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) override {
    note("bindVertexArrayObject", {address(array), number(arrayName)});
  }
  void blendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override {
    note("blendColor", {number(red), number(green), number(blue), number(alpha)});
  }
  void blendEquation(GLenum mode) override { note("blendEquation", {number(mode)}); }
  void blendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) override {
    note("blendEquationSeparate", {number(modeRGB), number(modeAlpha)});
  }
  void blendFunc(GLenum sfactor, GLenum dfactor) override { note("blendFunc", {number(sfactor), number(dfactor)}); }
  void blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) override {
    note("blendFuncSeparate", {number(srcRGB), number(dstRGB), number(srcAlpha), number(dstAlpha)});
  }
  void blitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                       GLint dstY1, GLbitfield mask, GLenum filter) override {
    note("blitFramebuffer", {number(srcX0), number(srcY0), number(srcX1), number(srcY1), number(dstX0), number(dstY0),
                             number(dstX1), number(dstY1), number(mask), number(filter)});
  }
  void bufferData(GLenum target, uint32_t size, const void* data, GLenum usage) override {
    note("bufferData", {number(target), number(size), bytes(data), number(usage)});
  }
  void bufferSubData(GLenum target, uint32_t offset, uint32_t size, const void* data) override {
    note("bufferSubData", {number(target), number(offset), number(size), bytes(data)});
  }
  GLenum checkFramebufferStatus(GLenum target) override {
    note("checkFramebufferStatus", {number(target)});
    return static_cast<GLenum>(answer);
  }
  bool checkUniformLocation(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* location,
                            GLuint locationValue, const char* name, GLint size) override {
    note("checkUniformLocation",
         {address(program), number(programName), address(location), number(locationValue), quoted(name), number(size)});
    return answer != 0;
  }
  void clear(GLbitfield mask) override { note("clear", {number(mask)}); }
  void clearBufferfi(GLenum buffer, GLint drawBuffer, GLfloat depth, GLint stencil) override {
    note("clearBufferfi", {number(buffer), number(drawBuffer), number(depth), number(stencil)});
  }
  void clearBufferfv(GLenum buffer, GLint drawBuffer, const GLfloat* values) override {
    note("clearBufferfv", {number(buffer), number(drawBuffer), bytes(values)});
  }
  void clearBufferiv(GLenum buffer, GLint drawBuffer, const GLint* values) override {
    note("clearBufferiv", {number(buffer), number(drawBuffer), bytes(values)});
  }
  void clearBufferuiv(GLenum buffer, GLint drawBuffer, const GLuint* values) override {
    note("clearBufferuiv", {number(buffer), number(drawBuffer), bytes(values)});
  }
  void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override {
    note("clearColor", {number(red), number(green), number(blue), number(alpha)});
  }
  void clearDepthf(GLfloat depth) override { note("clearDepthf", {number(depth)}); }
  void clearStencil(GLint stencil) override { note("clearStencil", {number(stencil)}); }
  GLenum clientWaitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) override {
    note("clientWaitSync", {address(sync), number(flags), number(timeout)});
    return static_cast<GLenum>(answer);
  }
  void colorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) override {
    note("colorMask", {number(red), number(green), number(blue), number(alpha)});
  }
  void compileShader(WebGLObjectRecord* shader, GLuint shaderName) override {
    note("compileShader", {address(shader), number(shaderName)});
  }
  void compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLsizei imageSize, const void* data) override {
    note("compressedTexImage2D", {number(target), number(level), number(internalFormat), number(width), number(height),
                                  number(border), number(imageSize), bytes(data)});
  }
  void compressedTexImage3D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLsizei depth, GLint border, GLsizei imageSize, const void* data) override {
    note("compressedTexImage3D", {number(target), number(level), number(internalFormat), number(width), number(height),
                                  number(depth), number(border), number(imageSize), bytes(data)});
  }
  void compressedTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height,
                               GLenum format, GLsizei imageSize, const void* data) override {
    note("compressedTexSubImage2D", {number(target), number(level), number(xOffset), number(yOffset), number(width),
                                     number(height), number(format), number(imageSize), bytes(data)});
  }
  void compressedTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint zOffset, GLsizei width,
                               GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize,
                               const void* data) override {
    note("compressedTexSubImage3D",
         {number(target), number(level), number(xOffset), number(yOffset), number(zOffset), number(width),
          number(height), number(depth), number(format), number(imageSize), bytes(data)});
  }
  void copyBufferSubData(GLenum readTarget, GLenum writeTarget, int32_t readOffset, int32_t writeOffset,
                         int32_t size) override {
    note("copyBufferSubData",
         {number(readTarget), number(writeTarget), number(readOffset), number(writeOffset), number(size)});
  }
  void copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                      GLsizei height, GLint border) override {
    note("copyTexImage2D", {number(target), number(level), number(internalFormat), number(x), number(y), number(width),
                            number(height), number(border)});
  }
  void copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width,
                         GLsizei height) override {
    note("copyTexSubImage2D", {number(target), number(level), number(xOffset), number(yOffset), number(x), number(y),
                               number(width), number(height)});
  }
  void copyTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint zOffset, GLint x, GLint y,
                         GLsizei width, GLsizei height) override {
    note("copyTexSubImage3D", {number(target), number(level), number(xOffset), number(yOffset), number(zOffset),
                               number(x), number(y), number(width), number(height)});
  }
  void createBuffer(WebGLObjectRecord* record) override { note("createBuffer", {address(record)}); }
  void createFramebuffer(WebGLObjectRecord* record) override { note("createFramebuffer", {address(record)}); }
  void createProgram(WebGLObjectRecord* record) override { note("createProgram", {address(record)}); }
  void createQuery(WebGLObjectRecord* record) override { note("createQuery", {address(record)}); }
  void createRenderbuffer(WebGLObjectRecord* record) override { note("createRenderbuffer", {address(record)}); }
  void createSampler(WebGLObjectRecord* record) override { note("createSampler", {address(record)}); }
  void createShader(GLenum type, WebGLObjectRecord* record) override {
    note("createShader", {number(type), address(record)});
  }
  void createTexture(WebGLObjectRecord* record) override { note("createTexture", {address(record)}); }
  void createTransformFeedback(WebGLObjectRecord* record) override {
    note("createTransformFeedback", {address(record)});
  }
  void createVertexArrayObject(WebGLObjectRecord* record) override {
    note("createVertexArrayObject", {address(record)});
  }
  void cullFace(GLenum mode) override { note("cullFace", {number(mode)}); }
  void deleteBuffer(WebGLObjectRecord* buffer, GLuint bufferName) override {
    note("deleteBuffer", {address(buffer), number(bufferName)});
  }
  void deleteFramebuffer(WebGLObjectRecord* framebuffer, GLuint framebufferName) override {
    note("deleteFramebuffer", {address(framebuffer), number(framebufferName)});
  }
  void deleteProgram(WebGLObjectRecord* program, GLuint programName) override {
    note("deleteProgram", {address(program), number(programName)});
  }
  void deleteQuery(WebGLObjectRecord* query, GLuint queryName) override {
    note("deleteQuery", {address(query), number(queryName)});
  }
  void deleteRenderbuffer(WebGLObjectRecord* renderbuffer, GLuint renderbufferName) override {
    note("deleteRenderbuffer", {address(renderbuffer), number(renderbufferName)});
  }
  void deleteSampler(WebGLObjectRecord* sampler, GLuint samplerName) override {
    note("deleteSampler", {address(sampler), number(samplerName)});
  }
  void deleteShader(WebGLObjectRecord* shader, GLuint shaderName) override {
    note("deleteShader", {address(shader), number(shaderName)});
  }
  void deleteSync(WebGLObjectRecord* sync) override { note("deleteSync", {address(sync)}); }
  void deleteTexture(WebGLObjectRecord* texture, GLuint textureName) override {
    note("deleteTexture", {address(texture), number(textureName)});
  }
  void deleteTransformFeedback(WebGLObjectRecord* feedback, GLuint feedbackName) override {
    note("deleteTransformFeedback", {address(feedback), number(feedbackName)});
  }
  void deleteVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) override {
    note("deleteVertexArrayObject", {address(array), number(arrayName)});
  }
  void depthFunc(GLenum func) override { note("depthFunc", {number(func)}); }
  void depthMask(GLboolean flag) override { note("depthMask", {number(flag)}); }
  void depthRangef(GLfloat zNear, GLfloat zFar) override { note("depthRangef", {number(zNear), number(zFar)}); }
  void detachShader(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* shader,
                    GLuint shaderName) override {
    note("detachShader", {address(program), number(programName), address(shader), number(shaderName)});
  }
  void disable(GLenum cap) override { note("disable", {number(cap)}); }
  void disableVertexAttribArray(GLuint index) override { note("disableVertexAttribArray", {number(index)}); }
  void drawArrays(GLenum mode, GLint first, GLsizei count) override {
    note("drawArrays", {number(mode), number(first), number(count)});
  }
  void drawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instanceCount) override {
    note("drawArraysInstanced", {number(mode), number(first), number(count), number(instanceCount)});
  }
  void drawBuffers(GLsizei count, const GLenum* buffers) override {
    note("drawBuffers", {number(count), bytes(buffers)});
  }
  void drawElements(GLenum mode, GLsizei count, GLenum type, uint32_t offset) override {
    note("drawElements", {number(mode), number(count), number(type), number(offset)});
  }
  void drawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, uint32_t offset) override {
    note("drawRangeElements", {number(mode), number(start), number(end), number(count), number(type), number(offset)});
  }
  void drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, uint32_t offset, GLsizei instanceCount) override {
    note("drawElementsInstanced", {number(mode), number(count), number(type), number(offset), number(instanceCount)});
  }
  void enable(GLenum cap) override { note("enable", {number(cap)}); }
  void enableVertexAttribArray(GLuint index) override { note("enableVertexAttribArray", {number(index)}); }
  void endQuery(GLenum target) override { note("endQuery", {number(target)}); }
  void endTransformFeedback() override { note("endTransformFeedback", {}); }
  void fenceSync(WebGLObjectRecord* sync, GLenum condition, GLbitfield flags) override {
    note("fenceSync", {address(sync), number(condition), number(flags)});
  }
  void finish() override { note("finish", {}); }
  void flush() override { note("flush", {}); }
  void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                               WebGLObjectRecord* renderbuffer, GLuint renderbufferName) override {
    note("framebufferRenderbuffer", {number(target), number(attachment), number(renderbufferTarget),
                                     address(renderbuffer), number(renderbufferName)});
  }
  void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, WebGLObjectRecord* texture,
                            GLuint textureName, GLint level) override {
    note("framebufferTexture2D", {number(target), number(attachment), number(textureTarget), address(texture),
                                  number(textureName), number(level)});
  }
  void framebufferTextureLayer(GLenum target, GLenum attachment, WebGLObjectRecord* texture, GLuint textureName,
                               GLint level, GLint layer) override {
    note("framebufferTextureLayer",
         {number(target), number(attachment), address(texture), number(textureName), number(level), number(layer)});
  }
  void frontFace(GLenum mode) override { note("frontFace", {number(mode)}); }
  void generateMipmap(GLenum target) override { note("generateMipmap", {number(target)}); }
  void getActiveAttrib(WebGLObjectRecord* program, GLuint programName, GLuint index, GLsizei bufSize, GLint* size,
                       GLenum* type, char* name) override {
    note("getActiveAttrib", {address(program), number(programName), number(index), number(bufSize), address(size),
                             address(type), address(name)});
  }
  void getActiveUniform(WebGLObjectRecord* program, GLuint programName, GLuint index, GLsizei bufSize, GLint* size,
                        GLenum* type, char* name) override {
    note("getActiveUniform", {address(program), number(programName), number(index), number(bufSize), address(size),
                              address(type), address(name)});
  }
  void getActiveUniformBlockName(WebGLObjectRecord* program, GLuint programName, GLuint blockIndex, GLsizei bufSize,
                                 GLsizei* length, char* name) override {
    note("getActiveUniformBlockName",
         {address(program), number(programName), number(blockIndex), number(bufSize), address(length), address(name)});
  }
  void getActiveUniformBlockParameter(WebGLObjectRecord* program, GLuint programName, GLuint blockIndex, GLenum pname,
                                      GLint* params) override {
    note("getActiveUniformBlockParameter",
         {address(program), number(programName), number(blockIndex), number(pname), address(params)});
  }
  void getActiveUniforms(WebGLObjectRecord* program, GLuint programName, GLsizei count, const GLuint* indices,
                         GLenum pname, GLint* params) override {
    note("getActiveUniforms",
         {address(program), number(programName), number(count), bytes(indices), number(pname), address(params)});
  }
  void getAttachedShaders(WebGLObjectRecord* program, GLuint programName, GLsizei maxCount, GLsizei* count,
                          GLuint* shaders) override {
    note("getAttachedShaders",
         {address(program), number(programName), number(maxCount), address(count), address(shaders)});
  }
  GLint getAttribLocation(WebGLObjectRecord* program, GLuint programName, const char* name) override {
    note("getAttribLocation", {address(program), number(programName), quoted(name)});
    return static_cast<GLint>(answer);
  }
  void getBooleanv(GLenum pname, GLboolean* values) override { note("getBooleanv", {number(pname), address(values)}); }
  GLint getBufferParameteriv(GLenum target, GLenum pname) override {
    note("getBufferParameteriv", {number(target), number(pname)});
    return static_cast<GLint>(answer);
  }
  void getBufferSubData(GLenum target, int32_t offset, int32_t length, void* destination) override {
    note("getBufferSubData", {number(target), number(offset), number(length), address(destination)});
  }
  GLuint getDefaultFramebuffer() override {
    note("getDefaultFramebuffer", {});
    return static_cast<GLuint>(answer);
  }
  uint32_t getDrawCalls() override {
    note("getDrawCalls", {});
    return static_cast<uint32_t>(answer);
  }
  bool getDefaultFramebufferSize(GLsizei*, GLsizei*) override {
    note("getDefaultFramebufferSize", {});
    return false;
  }
  uint32_t getDefaultFramebufferDrawCalls() override {
    note("getDefaultFramebufferDrawCalls", {});
    return static_cast<uint32_t>(answer);
  }
  GLenum getError() override {
    note("getError", {});
    return static_cast<GLenum>(answer);
  }
  void getFloatv(GLenum pname, GLfloat* values) override { note("getFloatv", {number(pname), address(values)}); }
  GLint getFragDataLocation(WebGLObjectRecord* program, GLuint programName, const char* name) override {
    note("getFragDataLocation", {address(program), number(programName), quoted(name)});
    return static_cast<GLint>(answer);
  }
  void getFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint* values) override {
    note("getFramebufferAttachmentParameteriv", {number(target), number(attachment), number(pname), address(values)});
  }
  void getInteger64v(GLenum pname, GLint64* values) override {
    note("getInteger64v", {number(pname), address(values)});
  }
  void getIntegeri_v(GLenum target, GLuint index, GLint* values) override {
    note("getIntegeri_v", {number(target), number(index), address(values)});
  }
  void getIntegerv(GLenum pname, GLint* values) override { note("getIntegerv", {number(pname), address(values)}); }
  void getInternalformativ(GLenum target, GLenum internalFormat, GLenum pname, GLsizei bufSize,
                           GLint* values) override {
    note("getInternalformativ",
         {number(target), number(internalFormat), number(pname), number(bufSize), address(values)});
  }
  void getProgramInfoLog(WebGLObjectRecord* program, GLuint programName, GLsizei bufSize, char* log) override {
    note("getProgramInfoLog", {address(program), number(programName), number(bufSize), address(log)});
  }
  void getProgramiv(WebGLObjectRecord* program, GLuint programName, GLenum pname, GLint* values) override {
    note("getProgramiv", {address(program), number(programName), number(pname), address(values)});
  }
  void getQueryParameter(WebGLObjectRecord* query, GLuint queryName, GLenum pname, GLuint* value) override {
    note("getQueryParameter", {address(query), number(queryName), number(pname), address(value)});
  }
  void getRenderbufferParameteriv(GLenum target, GLenum pname, GLint* values) override {
    note("getRenderbufferParameteriv", {number(target), number(pname), address(values)});
  }
  void getSamplerParameterfv(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname, GLfloat* values) override {
    note("getSamplerParameterfv", {address(sampler), number(samplerName), number(pname), address(values)});
  }
  void getSamplerParameteriv(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname, GLint* values) override {
    note("getSamplerParameteriv", {address(sampler), number(samplerName), number(pname), address(values)});
  }
  void getShaderInfoLog(WebGLObjectRecord* shader, GLuint shaderName, GLsizei bufSize, char* log) override {
    note("getShaderInfoLog", {address(shader), number(shaderName), number(bufSize), address(log)});
  }
  void getShaderiv(WebGLObjectRecord* shader, GLuint shaderName, GLenum pname, GLint* values) override {
    note("getShaderiv", {address(shader), number(shaderName), number(pname), address(values)});
  }
  void getShaderSource(WebGLObjectRecord* shader, GLuint shaderName, GLsizei bufSize, char* source) override {
    note("getShaderSource", {address(shader), number(shaderName), number(bufSize), address(source)});
  }
  void getSyncParameter(WebGLObjectRecord* sync, GLenum pname, GLint* value) override {
    note("getSyncParameter", {address(sync), number(pname), address(value)});
  }
  const GLubyte* getString(GLenum name) override {
    note("getString", {number(name)});
    return reinterpret_cast<const GLubyte*>("answer");
  }
  void getTexParameterfv(GLenum target, GLenum pname, GLfloat* values) override {
    note("getTexParameterfv", {number(target), number(pname), address(values)});
  }
  void getTexParameteriv(GLenum target, GLenum pname, GLint* values) override {
    note("getTexParameteriv", {number(target), number(pname), address(values)});
  }
  void getTransformFeedbackVarying(WebGLObjectRecord* program, GLuint programName, GLuint index, GLsizei bufSize,
                                   GLsizei* length, GLsizei* size, GLenum* type, char* name) override {
    note("getTransformFeedbackVarying", {address(program), number(programName), number(index), number(bufSize),
                                         address(length), address(size), address(type), address(name)});
  }
  GLuint getUniformBlockIndex(WebGLObjectRecord* program, GLuint programName, const char* blockName) override {
    note("getUniformBlockIndex", {address(program), number(programName), quoted(blockName)});
    return static_cast<GLuint>(answer);
  }
  void getUniformfv(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* location, GLuint locationValue,
                    GLfloat* values) override {
    note("getUniformfv",
         {address(program), number(programName), address(location), number(locationValue), address(values)});
  }
  void getUniformIndices(WebGLObjectRecord* program, GLuint programName, GLsizei count, const char* const* names,
                         GLuint* indices) override {
    note("getUniformIndices", {address(program), number(programName), number(count), bytes(names), address(indices)});
  }
  void getUniformiv(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* location, GLuint locationValue,
                    GLint* values) override {
    note("getUniformiv",
         {address(program), number(programName), address(location), number(locationValue), address(values)});
  }
  GLuint getUniformLocation(WebGLObjectRecord* program, GLuint programName, const char* name) override {
    note("getUniformLocation", {address(program), number(programName), quoted(name)});
    return static_cast<GLuint>(answer);
  }
  void getUniformuiv(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* location, GLuint locationValue,
                     GLuint* values) override {
    note("getUniformuiv",
         {address(program), number(programName), address(location), number(locationValue), address(values)});
  }
  void getVertexAttribfv(GLuint index, GLenum pname, GLfloat* values) override {
    note("getVertexAttribfv", {number(index), number(pname), address(values)});
  }
  void getVertexAttribiv(GLuint index, GLenum pname, GLint* values) override {
    note("getVertexAttribiv", {number(index), number(pname), address(values)});
  }
  void getVertexAttribPointerv(GLuint index, GLenum pname, void** pointer) override {
    note("getVertexAttribPointerv", {number(index), number(pname), address(pointer)});
  }
  void hint(GLenum target, GLenum mode) override { note("hint", {number(target), number(mode)}); }
  void invalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments) override {
    note("invalidateFramebuffer", {number(target), number(count), bytes(attachments)});
  }
  void invalidateSubFramebuffer(GLenum target, GLsizei count, const GLenum* attachments, GLint x, GLint y,
                                GLsizei width, GLsizei height) override {
    note("invalidateSubFramebuffer",
         {number(target), number(count), bytes(attachments), number(x), number(y), number(width), number(height)});
  }
  bool isBuffer(WebGLObjectRecord* buffer, GLuint bufferName) override {
    note("isBuffer", {address(buffer), number(bufferName)});
    return answer != 0;
  }
  bool isEnabled(GLenum cap) override {
    note("isEnabled", {number(cap)});
    return answer != 0;
  }
  bool isFramebuffer(WebGLObjectRecord* framebuffer, GLuint framebufferName) override {
    note("isFramebuffer", {address(framebuffer), number(framebufferName)});
    return answer != 0;
  }
  bool isProgram(WebGLObjectRecord* program, GLuint programName) override {
    note("isProgram", {address(program), number(programName)});
    return answer != 0;
  }
  bool isQuery(WebGLObjectRecord* query, GLuint queryName) override {
    note("isQuery", {address(query), number(queryName)});
    return answer != 0;
  }
  bool isRenderbuffer(WebGLObjectRecord* renderbuffer, GLuint renderbufferName) override {
    note("isRenderbuffer", {address(renderbuffer), number(renderbufferName)});
    return answer != 0;
  }
  bool isSampler(WebGLObjectRecord* sampler, GLuint samplerName) override {
    note("isSampler", {address(sampler), number(samplerName)});
    return answer != 0;
  }
  bool isShader(WebGLObjectRecord* shader, GLuint shaderName) override {
    note("isShader", {address(shader), number(shaderName)});
    return answer != 0;
  }
  bool isSync(WebGLObjectRecord* sync) override {
    note("isSync", {address(sync)});
    return answer != 0;
  }
  bool isTexture(WebGLObjectRecord* texture, GLuint textureName) override {
    note("isTexture", {address(texture), number(textureName)});
    return answer != 0;
  }
  bool isTransformFeedback(WebGLObjectRecord* feedback, GLuint feedbackName) override {
    note("isTransformFeedback", {address(feedback), number(feedbackName)});
    return answer != 0;
  }
  bool isVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) override {
    note("isVertexArrayObject", {address(array), number(arrayName)});
    return answer != 0;
  }
  void lineWidth(GLfloat width) override { note("lineWidth", {number(width)}); }
  void linkProgram(WebGLObjectRecord* program, GLuint programName) override {
    note("linkProgram", {address(program), number(programName)});
  }
  void pauseTransformFeedback() override { note("pauseTransformFeedback", {}); }
  void pixelStorei(GLenum pname, GLint value) override { note("pixelStorei", {number(pname), number(value)}); }
  void polygonOffset(GLfloat factor, GLfloat units) override { note("polygonOffset", {number(factor), number(units)}); }
  void readBuffer(GLenum source) override { note("readBuffer", {number(source)}); }
  void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  void* destination) override {
    note("readPixels",
         {number(x), number(y), number(width), number(height), number(format), number(type), address(destination)});
  }
  void releaseShaderCompiler() override { note("releaseShaderCompiler", {}); }
  void renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height) override {
    note("renderbufferStorage", {number(target), number(internalFormat), number(width), number(height)});
  }
  void renderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width,
                                      GLsizei height) override {
    note("renderbufferStorageMultisample",
         {number(target), number(samples), number(internalFormat), number(width), number(height)});
  }
  void resumeTransformFeedback() override { note("resumeTransformFeedback", {}); }
  void sampleCoverage(GLfloat value, GLboolean invert) override {
    note("sampleCoverage", {number(value), number(invert)});
  }
  void samplerParameterf(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname, GLfloat value) override {
    note("samplerParameterf", {address(sampler), number(samplerName), number(pname), number(value)});
  }
  void samplerParameteri(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname, GLint value) override {
    note("samplerParameteri", {address(sampler), number(samplerName), number(pname), number(value)});
  }
  void scissor(GLint x, GLint y, GLsizei width, GLsizei height) override {
    note("scissor", {number(x), number(y), number(width), number(height)});
  }
  void shaderSource(WebGLObjectRecord* shader, GLuint shaderName, const char* source) override {
    note("shaderSource", {address(shader), number(shaderName), quoted(source)});
  }
  void stencilFunc(GLenum func, GLint ref, GLuint mask) override {
    note("stencilFunc", {number(func), number(ref), number(mask)});
  }
  void stencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) override {
    note("stencilFuncSeparate", {number(face), number(func), number(ref), number(mask)});
  }
  void stencilMask(GLuint mask) override { note("stencilMask", {number(mask)}); }
  void stencilMaskSeparate(GLenum face, GLuint mask) override {
    note("stencilMaskSeparate", {number(face), number(mask)});
  }
  void stencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass) override {
    note("stencilOp", {number(stencilFail), number(depthFail), number(pass)});
  }
  void stencilOpSeparate(GLenum face, GLenum stencilFail, GLenum depthFail, GLenum pass) override {
    note("stencilOpSeparate", {number(face), number(stencilFail), number(depthFail), number(pass)});
  }
  void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes) override {
    note("texImage2D", {number(target), number(level), number(internalFormat), number(width), number(height),
                        number(border), number(format), number(type), bytes(pixels), number(pixelBytes)});
  }
  void texImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth,
                  GLint border, GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes) override {
    note("texImage3D", {number(target), number(level), number(internalFormat), number(width), number(height),
                        number(depth), number(border), number(format), number(type), bytes(pixels), number(pixelBytes)});
  }
  void texParameterf(GLenum target, GLenum pname, GLfloat value) override {
    note("texParameterf", {number(target), number(pname), number(value)});
  }
  void texParameteri(GLenum target, GLenum pname, GLint value) override {
    note("texParameteri", {number(target), number(pname), number(value)});
  }
  void texStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height) override {
    note("texStorage2D", {number(target), number(levels), number(internalFormat), number(width), number(height)});
  }
  void texStorage3D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height,
                    GLsizei depth) override {
    note("texStorage3D",
         {number(target), number(levels), number(internalFormat), number(width), number(height), number(depth)});
  }
  void texSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes) override {
    note("texSubImage2D", {number(target), number(level), number(xOffset), number(yOffset), number(width),
                           number(height), number(format), number(type), bytes(pixels), number(pixelBytes)});
  }
  void texSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint zOffset, GLsizei width,
                     GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels,
                     uint32_t pixelBytes) override {
    note("texSubImage3D",
         {number(target), number(level), number(xOffset), number(yOffset), number(zOffset), number(width),
          number(height), number(depth), number(format), number(type), bytes(pixels), number(pixelBytes)});
  }
  void transformFeedbackVaryings(WebGLObjectRecord* program, GLuint programName, GLsizei count,
                                 const char* const* varyings, GLenum bufferMode) override {
    note("transformFeedbackVaryings",
         {address(program), number(programName), number(count), bytes(varyings), number(bufferMode)});
  }
  void uniform1fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLfloat* data) override {
    note("uniform1fv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform1iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLint* data) override {
    note("uniform1iv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform1uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLuint* data) override {
    note("uniform1uiv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLfloat* data) override {
    note("uniform2fv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform2iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLint* data) override {
    note("uniform2iv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform2uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLuint* data) override {
    note("uniform2uiv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLfloat* data) override {
    note("uniform3fv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform3iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLint* data) override {
    note("uniform3iv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform3uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLuint* data) override {
    note("uniform3uiv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLfloat* data) override {
    note("uniform4fv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform4iv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLint* data) override {
    note("uniform4iv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniform4uiv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const GLuint* data) override {
    note("uniform4uiv", {address(location), number(locationValue), number(count), bytes(data)});
  }
  void uniformBlockBinding(WebGLObjectRecord* program, GLuint programName, GLuint blockIndex, GLuint binding) override {
    note("uniformBlockBinding", {address(program), number(programName), number(blockIndex), number(binding)});
  }
  void uniformMatrix2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                        const GLfloat* data) override {
    note("uniformMatrix2fv", {address(location), number(locationValue), number(count), number(transpose), bytes(data)});
  }
  void uniformMatrix3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                        const GLfloat* data) override {
    note("uniformMatrix3fv", {address(location), number(locationValue), number(count), number(transpose), bytes(data)});
  }
  void uniformMatrix4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                        const GLfloat* data) override {
    note("uniformMatrix4fv", {address(location), number(locationValue), number(count), number(transpose), bytes(data)});
  }
  void uniformMatrix2x3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override {
    note("uniformMatrix2x3fv",
         {address(location), number(locationValue), number(count), number(transpose), bytes(data)});
  }
  void uniformMatrix2x4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override {
    note("uniformMatrix2x4fv",
         {address(location), number(locationValue), number(count), number(transpose), bytes(data)});
  }
  void uniformMatrix3x2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override {
    note("uniformMatrix3x2fv",
         {address(location), number(locationValue), number(count), number(transpose), bytes(data)});
  }
  void uniformMatrix3x4fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override {
    note("uniformMatrix3x4fv",
         {address(location), number(locationValue), number(count), number(transpose), bytes(data)});
  }
  void uniformMatrix4x2fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override {
    note("uniformMatrix4x2fv",
         {address(location), number(locationValue), number(count), number(transpose), bytes(data)});
  }
  void uniformMatrix4x3fv(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose,
                          const GLfloat* data) override {
    note("uniformMatrix4x3fv",
         {address(location), number(locationValue), number(count), number(transpose), bytes(data)});
  }
  void useProgram(WebGLObjectRecord* program, GLuint programName) override {
    note("useProgram", {address(program), number(programName)});
  }
  void validateProgram(WebGLObjectRecord* program, GLuint programName) override {
    note("validateProgram", {address(program), number(programName)});
  }
  void vertexAttrib1fv(GLuint index, const GLfloat* values) override {
    note("vertexAttrib1fv", {number(index), bytes(values)});
  }
  void vertexAttrib2fv(GLuint index, const GLfloat* values) override {
    note("vertexAttrib2fv", {number(index), bytes(values)});
  }
  void vertexAttrib3fv(GLuint index, const GLfloat* values) override {
    note("vertexAttrib3fv", {number(index), bytes(values)});
  }
  void vertexAttrib4fv(GLuint index, const GLfloat* values) override {
    note("vertexAttrib4fv", {number(index), bytes(values)});
  }
  void vertexAttribDivisor(GLuint index, GLuint divisor) override {
    note("vertexAttribDivisor", {number(index), number(divisor)});
  }
  void vertexAttribI4iv(GLuint index, const GLint* values) override {
    note("vertexAttribI4iv", {number(index), bytes(values)});
  }
  void vertexAttribI4uiv(GLuint index, const GLuint* values) override {
    note("vertexAttribI4uiv", {number(index), bytes(values)});
  }
  void vertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, uint32_t offset) override {
    note("vertexAttribIPointer", {number(index), number(size), number(type), number(stride), number(offset)});
  }
  void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                           uint32_t offset) override {
    note("vertexAttribPointer",
         {number(index), number(size), number(type), number(normalized), number(stride), number(offset)});
  }
  void viewport(GLint x, GLint y, GLsizei width, GLsizei height) override {
    note("viewport", {number(x), number(y), number(width), number(height)});
  }
  void waitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) override {
    note("waitSync", {address(sync), number(flags), number(timeout)});
  }

 private:
  template <typename T>
  static std::string number(T value) {
    if (std::is_floating_point<T>::value) {
      char text[32];
      std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
      return text;
    }
    return std::to_string(value);
  }
  static std::string address(const void* p) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", p);
    return p ? text : "null";
  }
  static std::string quoted(const char* s) { return s ? std::string("\"") + s + "\"" : "null"; }
  static std::string bytes(const void* p) {
    if (p == nullptr) return "null";
    unsigned char b[4];
    std::memcpy(b, p, sizeof(b));
    char text[16];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", b[0], b[1], b[2], b[3]);
    return text;
  }
  void note(const char* name, std::initializer_list<std::string> args) {
    std::string line = std::string(name) + "(";
    bool first = true;
    for (const std::string& a : args) {
      if (!first) line += ",";
      line += a;
      first = false;
    }
    lines_.push_back(line + ")");
  }

  std::vector<std::string> lines_;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_GRAPHICS_WEBGL_CALL_LOG_BACKEND_H
