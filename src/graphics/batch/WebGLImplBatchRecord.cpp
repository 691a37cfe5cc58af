// The recorded operations: each writes its command (the offsets of WebGLCommands.h's layouts);
// the synchronous ones then send the buffer and wait for the render thread's answer.
#include <cstring>

#include "graphics/batch/WebGLCommands.h"
#include "graphics/batch/WebGLImplBatch.h"
#include "graphics/batch/WebGLImplBatch_Internal.h"

using vantri::graphics::put;
using vantri::graphics::putPointer;
using vantri::graphics::putWords;

// Room for the command, or a return from the operation (or lambda) when it cannot be recorded.
#define RECORD(id, size)                         \
  uint8_t* r = _record(kWebGLCommand##id, size); \
  if (r == nullptr) return

#define RECORD_WITH_DATA(id, head, dataSize)                       \
  uint8_t* r = _recordWithData(kWebGLCommand##id, head, dataSize); \
  if (r == nullptr) return

namespace {

// The data bytes of an i32 count or size: none for a negative one.
uint64_t countBytes(GLsizei count, uint64_t each) {
  return count > 0 ? static_cast<uint64_t>(count) * each : 0;
}

void copyData(uint8_t* r, size_t at, const void* data, uint64_t size) {
  if (data != nullptr && size != 0) std::memcpy(r + at, data, static_cast<size_t>(size));
}

}  // namespace

template <typename Record>
uint32_t WebGLImplBatch::_syncCall(Record&& record) {
  if (_onRenderThread()) {
    record();
    flushCommands();  // replays here, the command included
    return _result;
  }
  std::unique_lock<std::mutex> lock(_mutex);
  _done = false;
  record();
  flushCommands();
  _condition.wait(lock, [this] { return _done; });
  return _result;
}

// --- No arguments ---

void WebGLImplBatch::finish() {
  RECORD(Finish, 8);
}
void WebGLImplBatch::flush() {
  RECORD(Flush, 8);
}
void WebGLImplBatch::releaseShaderCompiler() {
  RECORD(ReleaseShaderCompiler, 8);
}

GLenum WebGLImplBatch::getError() {
  const GLenum error = _syncCall([&] { RECORD(GetError, 8); });
  if (error == GL_NO_ERROR && _droppedCommand) {
    _droppedCommand = false;
    return GL_OUT_OF_MEMORY;
  }
  return error;
}

// --- One u32 argument ---

#define ONE_ARGUMENT(op, Id, type)  \
  void WebGLImplBatch::op(type v) { \
    RECORD(Id, 12);                 \
    put<uint32_t>(r, 8, v);         \
  }

ONE_ARGUMENT(activeTexture, ActiveTexture, GLenum)
ONE_ARGUMENT(blendEquation, BlendEquation, GLenum)
ONE_ARGUMENT(clear, Clear, GLbitfield)
ONE_ARGUMENT(cullFace, CullFace, GLenum)
ONE_ARGUMENT(depthFunc, DepthFunc, GLenum)
ONE_ARGUMENT(disable, Disable, GLenum)
ONE_ARGUMENT(disableVertexAttribArray, DisableVertexAttribArray, GLuint)
ONE_ARGUMENT(enable, Enable, GLenum)
ONE_ARGUMENT(enableVertexAttribArray, EnableVertexAttribArray, GLuint)
ONE_ARGUMENT(frontFace, FrontFace, GLenum)
ONE_ARGUMENT(generateMipmap, GenerateMipmap, GLenum)
ONE_ARGUMENT(stencilMask, StencilMask, GLuint)

void WebGLImplBatch::clearStencil(GLint s) {
  RECORD(ClearStencil, 12);
  put<int32_t>(r, 8, s);
}

GLenum WebGLImplBatch::checkFramebufferStatus(GLenum target) {
  return _syncCall([&] {
    RECORD(CheckFramebufferStatus, 12);
    put<uint32_t>(r, 8, target);
  });
}

const GLubyte* WebGLImplBatch::getString(GLenum name) {
  _syncCall([&] {
    RECORD(GetString, 12);
    put<uint32_t>(r, 8, name);
  });
  return _stringResult;
}

bool WebGLImplBatch::isEnabled(GLenum cap) {
  return _syncCall([&] {
           RECORD(IsEnabled, 12);
           put<uint32_t>(r, 8, cap);
         }) != 0;
}

void WebGLImplBatch::clearDepthf(GLfloat depth) {
  RECORD(ClearDepthf, 12);
  put<float>(r, 8, depth);
}

void WebGLImplBatch::lineWidth(GLfloat width) {
  RECORD(LineWidth, 12);
  put<float>(r, 8, width);
}

void WebGLImplBatch::depthMask(GLboolean flag) {
  RECORD(DepthMask, 12);
  put<uint8_t>(r, 8, flag);
}

void WebGLImplBatch::colorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  RECORD(ColorMask, 12);
  const uint8_t mask[4] = {red, green, blue, alpha};
  std::memcpy(r + 8, mask, sizeof(mask));
}

// --- Two, three and four arguments ---

#define TWO_ARGUMENTS(op, Id, A, B)   \
  void WebGLImplBatch::op(A a, B b) { \
    RECORD(Id, 16);                   \
    putWords(r, 8, a, b);             \
  }

TWO_ARGUMENTS(blendEquationSeparate, BlendEquationSeparate, GLenum, GLenum)
TWO_ARGUMENTS(blendFunc, BlendFunc, GLenum, GLenum)
TWO_ARGUMENTS(hint, Hint, GLenum, GLenum)
TWO_ARGUMENTS(pixelStorei, PixelStorei, GLenum, GLint)
TWO_ARGUMENTS(stencilMaskSeparate, StencilMaskSeparate, GLenum, GLuint)
TWO_ARGUMENTS(vertexAttribDivisor, VertexAttribDivisor, GLuint, GLuint)
TWO_ARGUMENTS(depthRangef, DepthRangef, GLfloat, GLfloat)
TWO_ARGUMENTS(polygonOffset, PolygonOffset, GLfloat, GLfloat)

GLint WebGLImplBatch::getBufferParameteriv(GLenum target, GLenum pname) {
  return static_cast<GLint>(_syncCall([&] {
    RECORD(GetBufferParameteriv, 16);
    putWords(r, 8, target, pname);
  }));
}

void WebGLImplBatch::sampleCoverage(GLfloat value, GLboolean invert) {
  RECORD(SampleCoverage, 16);
  put<float>(r, 8, value);
  put<uint8_t>(r, 12, invert);
}

#define THREE_ARGUMENTS(op, Id, A, B, C)   \
  void WebGLImplBatch::op(A a, B b, C c) { \
    RECORD(Id, 20);                        \
    putWords(r, 8, a, b, c);               \
  }

THREE_ARGUMENTS(drawArrays, DrawArrays, GLenum, GLint, GLsizei)
THREE_ARGUMENTS(stencilFunc, StencilFunc, GLenum, GLint, GLuint)
THREE_ARGUMENTS(stencilOp, StencilOp, GLenum, GLenum, GLenum)
THREE_ARGUMENTS(texParameteri, TexParameteri, GLenum, GLenum, GLint)
THREE_ARGUMENTS(texParameterf, TexParameterf, GLenum, GLenum, GLfloat)

#define FOUR_ARGUMENTS(op, Id, A, B, C, D)      \
  void WebGLImplBatch::op(A a, B b, C c, D d) { \
    RECORD(Id, 24);                             \
    putWords(r, 8, a, b, c, d);                 \
  }

FOUR_ARGUMENTS(blendFuncSeparate, BlendFuncSeparate, GLenum, GLenum, GLenum, GLenum)
FOUR_ARGUMENTS(drawElements, DrawElements, GLenum, GLsizei, GLenum, uint32_t)
FOUR_ARGUMENTS(renderbufferStorage, RenderbufferStorage, GLenum, GLenum, GLsizei, GLsizei)
FOUR_ARGUMENTS(scissor, Scissor, GLint, GLint, GLsizei, GLsizei)
FOUR_ARGUMENTS(stencilFuncSeparate, StencilFuncSeparate, GLenum, GLenum, GLint, GLuint)
FOUR_ARGUMENTS(stencilOpSeparate, StencilOpSeparate, GLenum, GLenum, GLenum, GLenum)
FOUR_ARGUMENTS(viewport, Viewport, GLint, GLint, GLsizei, GLsizei)
FOUR_ARGUMENTS(drawArraysInstanced, DrawArraysInstanced, GLenum, GLint, GLsizei, GLsizei)
FOUR_ARGUMENTS(blendColor, BlendColor, GLfloat, GLfloat, GLfloat, GLfloat)
FOUR_ARGUMENTS(clearColor, ClearColor, GLfloat, GLfloat, GLfloat, GLfloat)

void WebGLImplBatch::drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, uint32_t offset,
                                           GLsizei instanceCount) {
  RECORD(DrawElementsInstanced, 28);
  putWords(r, 8, mode, count, type, offset, instanceCount);
}

// --- Vertex attributes ---

#define VERTEX_ATTRIB(op, Id, n)                                 \
  void WebGLImplBatch::op(GLuint index, const GLfloat* values) { \
    RECORD(Id, 12 + 4 * (n));                                    \
    put<uint32_t>(r, 8, index);                                  \
    if (values != nullptr) std::memcpy(r + 12, values, 4 * (n)); \
  }

VERTEX_ATTRIB(vertexAttrib1fv, VertexAttrib1fv, 1)
VERTEX_ATTRIB(vertexAttrib2fv, VertexAttrib2fv, 2)
VERTEX_ATTRIB(vertexAttrib3fv, VertexAttrib3fv, 3)
VERTEX_ATTRIB(vertexAttrib4fv, VertexAttrib4fv, 4)

void WebGLImplBatch::vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                         uint32_t offset) {
  RECORD(VertexAttribPointer, 32);
  putWords(r, 8, index, size, type, stride, offset);
  put<uint8_t>(r, 28, normalized);
}

// --- Objects: create, delete, bind, is ---

#define CREATE(Kind)                                             \
  void WebGLImplBatch::create##Kind(WebGLObjectRecord* record) { \
    RECORD(Create##Kind, 16);                                    \
    putPointer(r, 8, record);                                    \
  }

CREATE(Buffer)
CREATE(Framebuffer)
CREATE(Program)
CREATE(Renderbuffer)
CREATE(Texture)
CREATE(VertexArrayObject)

void WebGLImplBatch::createShader(GLenum type, WebGLObjectRecord* record) {
  RECORD(CreateShader, 24);
  putPointer(r, 8, record);
  put<uint32_t>(r, 16, type);
}

// (record, name) commands: delete, compile, link, use, validate, bind vertex array.
#define OBJECT(op, Id)                                              \
  void WebGLImplBatch::op(WebGLObjectRecord* object, GLuint name) { \
    RECORD(Id, 24);                                                 \
    putPointer(r, 8, object);                                       \
    put<uint32_t>(r, 16, name);                                     \
  }

OBJECT(compileShader, CompileShader)
OBJECT(deleteBuffer, DeleteBuffer)
OBJECT(deleteFramebuffer, DeleteFramebuffer)
OBJECT(deleteProgram, DeleteProgram)
OBJECT(deleteRenderbuffer, DeleteRenderbuffer)
OBJECT(deleteShader, DeleteShader)
OBJECT(deleteTexture, DeleteTexture)
OBJECT(linkProgram, LinkProgram)
OBJECT(useProgram, UseProgram)
OBJECT(validateProgram, ValidateProgram)
OBJECT(bindVertexArrayObject, BindVertexArrayObject)
OBJECT(deleteVertexArrayObject, DeleteVertexArrayObject)

#define IS_OBJECT(op, Id)                                           \
  bool WebGLImplBatch::op(WebGLObjectRecord* object, GLuint name) { \
    return _syncCall([&] {                                          \
             RECORD(Id, 24);                                        \
             putPointer(r, 8, object);                              \
             put<uint32_t>(r, 16, name);                            \
           }) != 0;                                                 \
  }

IS_OBJECT(isBuffer, IsBuffer)
IS_OBJECT(isFramebuffer, IsFramebuffer)
IS_OBJECT(isProgram, IsProgram)
IS_OBJECT(isRenderbuffer, IsRenderbuffer)
IS_OBJECT(isShader, IsShader)
IS_OBJECT(isTexture, IsTexture)
IS_OBJECT(isVertexArrayObject, IsVertexArrayObject)

#define BIND(op, Id)                                                               \
  void WebGLImplBatch::op(GLenum target, WebGLObjectRecord* object, GLuint name) { \
    RECORD(Id, 24);                                                                \
    putPointer(r, 8, object);                                                      \
    putWords(r, 16, target, name);                                                 \
  }

BIND(bindBuffer, BindBuffer)
BIND(bindFramebuffer, BindFramebuffer)
BIND(bindRenderbuffer, BindRenderbuffer)
BIND(bindTexture, BindTexture)

#define SHADER_LINK(op, Id)                                                                          \
  void WebGLImplBatch::op(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* shader, \
                          GLuint shaderName) {                                                       \
    RECORD(Id, 32);                                                                                  \
    putPointer(r, 8, program);                                                                       \
    putPointer(r, 16, shader);                                                                       \
    putWords(r, 24, programName, shaderName);                                                        \
  }

SHADER_LINK(attachShader, AttachShader)
SHADER_LINK(detachShader, DetachShader)

void WebGLImplBatch::framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                             WebGLObjectRecord* renderbuffer, GLuint renderbufferName) {
  RECORD(FramebufferRenderbuffer, 32);
  putPointer(r, 8, renderbuffer);
  putWords(r, 16, target, attachment, renderbufferTarget, renderbufferName);
}

void WebGLImplBatch::framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                          WebGLObjectRecord* texture, GLuint textureName, GLint level) {
  RECORD(FramebufferTexture2D, 40);
  putPointer(r, 8, texture);
  putWords(r, 16, target, attachment, textureTarget, textureName, level);
}

// --- Texts ---

void WebGLImplBatch::bindAttribLocation(WebGLObjectRecord* program, GLuint programName, GLuint index,
                                        const char* name) {
  const uint64_t length = name != nullptr ? std::strlen(name) : 0;
  RECORD_WITH_DATA(BindAttribLocation, 32, length == 0 ? 0 : length + 1);
  putPointer(r, 8, program);
  putWords(r, 16, programName, index, static_cast<uint32_t>(length));
  copyData(r, 28, name, length);  // the NUL is the zero byte after it
}

void WebGLImplBatch::shaderSource(WebGLObjectRecord* shader, GLuint shaderName, const char* source) {
  const uint64_t length = source != nullptr ? std::strlen(source) : 0;
  RECORD_WITH_DATA(ShaderSource, 24, length == 0 ? 0 : length + 1);
  putPointer(r, 8, shader);
  putWords(r, 16, shaderName, static_cast<uint32_t>(length));
  copyData(r, 24, source, length);
}

// --- Data uploads ---

void WebGLImplBatch::bufferData(GLenum target, uint32_t size, const void* data, GLenum usage) {
  RECORD_WITH_DATA(BufferData, 20, size);
  putWords(r, 8, target, size, usage);
  copyData(r, 20, data, size);  // zeros without data
}

void WebGLImplBatch::bufferSubData(GLenum target, uint32_t offset, uint32_t size, const void* data) {
  RECORD_WITH_DATA(BufferSubData, 20, size);
  putWords(r, 8, target, offset, size);
  copyData(r, 20, data, size);
}

void WebGLImplBatch::compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                          GLsizei height, GLint border, GLsizei imageSize, const void* data) {
  RECORD_WITH_DATA(CompressedTexImage2D, 36, countBytes(imageSize, 1));
  putWords(r, 8, target, level, internalFormat, width, height, border, imageSize);
  copyData(r, 36, data, countBytes(imageSize, 1));
}

void WebGLImplBatch::compressedTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width,
                                             GLsizei height, GLenum format, GLsizei imageSize, const void* data) {
  RECORD_WITH_DATA(CompressedTexSubImage2D, 40, countBytes(imageSize, 1));
  putWords(r, 8, target, level, xOffset, yOffset, width, height, format, imageSize);
  copyData(r, 40, data, countBytes(imageSize, 1));
}

// Without pixels the length is stored as 0, so the replay hands GL null as the caller did.
void WebGLImplBatch::texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                GLint border, GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes) {
  const uint32_t length = pixels != nullptr ? pixelBytes : 0;
  RECORD_WITH_DATA(TexImage2D, 44, length);
  putWords(r, 8, target, level, internalFormat, width, height, border, format, type, length);
  copyData(r, 44, pixels, length);
}

void WebGLImplBatch::texSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width,
                                   GLsizei height, GLenum format, GLenum type, const void* pixels,
                                   uint32_t pixelBytes) {
  const uint32_t length = pixels != nullptr ? pixelBytes : 0;
  RECORD_WITH_DATA(TexSubImage2D, 44, length);
  putWords(r, 8, target, level, xOffset, yOffset, width, height, format, type, length);
  copyData(r, 44, pixels, length);
}

// --- Copies from the read framebuffer ---

#define EIGHT_ARGUMENTS(op, Id, A, B, C, D, E, F, G, H)             \
  void WebGLImplBatch::op(A a, B b, C c, D d, E e, F f, G g, H h) { \
    RECORD(Id, 40);                                                 \
    putWords(r, 8, a, b, c, d, e, f, g, h);                         \
  }

EIGHT_ARGUMENTS(copyTexImage2D, CopyTexImage2D, GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint)
EIGHT_ARGUMENTS(copyTexSubImage2D, CopyTexSubImage2D, GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei)

// --- Uniforms ---

#define UNIFORM(op, Id, type)                                                                                   \
  void WebGLImplBatch::op(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const type* data) { \
    RECORD_WITH_DATA(Id, 24, countBytes(count, 4));                                                             \
    putPointer(r, 8, location);                                                                                 \
    putWords(r, 16, locationValue, count);                                                                      \
    copyData(r, 24, data, countBytes(count, 4));                                                                \
  }

UNIFORM(uniform1fv, Uniform1fv, GLfloat)
UNIFORM(uniform1iv, Uniform1iv, GLint)
UNIFORM(uniform2fv, Uniform2fv, GLfloat)
UNIFORM(uniform2iv, Uniform2iv, GLint)
UNIFORM(uniform3fv, Uniform3fv, GLfloat)
UNIFORM(uniform3iv, Uniform3iv, GLint)
UNIFORM(uniform4fv, Uniform4fv, GLfloat)
UNIFORM(uniform4iv, Uniform4iv, GLint)

// The values follow the transpose byte, at offset 25; the record keeps 32 + 4 x count bytes.
#define UNIFORM_MATRIX(op, Id)                                                                                   \
  void WebGLImplBatch::op(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose, \
                          const GLfloat* data) {                                                                 \
    RECORD_WITH_DATA(Id, 32, countBytes(count, 4));                                                              \
    putPointer(r, 8, location);                                                                                  \
    put<uint32_t>(r, 16, locationValue);                                                                         \
    put<int32_t>(r, 20, count);                                                                                  \
    put<uint8_t>(r, 24, transpose);                                                                              \
    copyData(r, 25, data, countBytes(count, 4));                                                                 \
  }

UNIFORM_MATRIX(uniformMatrix2fv, UniformMatrix2fv)
UNIFORM_MATRIX(uniformMatrix3fv, UniformMatrix3fv)
UNIFORM_MATRIX(uniformMatrix4fv, UniformMatrix4fv)

// --- Queries that write through the caller's pointers ---

void WebGLImplBatch::readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                void* destination) {
  _syncCall([&] {
    RECORD(ReadPixels, 40);
    putWords(r, 8, x, y, width, height, format, type);
    putPointer(r, 32, destination);
  });
}

#define GET_STATE(op, Id, type)                         \
  void WebGLImplBatch::op(GLenum pname, type* values) { \
    _syncCall([&] {                                     \
      RECORD(Id, 24);                                   \
      putPointer(r, 8, values);                         \
      put<uint32_t>(r, 16, pname);                      \
    });                                                 \
  }

GET_STATE(getBooleanv, GetBooleanv, GLboolean)
GET_STATE(getFloatv, GetFloatv, GLfloat)
GET_STATE(getIntegerv, GetIntegerv, GLint)

#define GET_PARAMETER(op, Id, A, type)                       \
  void WebGLImplBatch::op(A a, GLenum pname, type* values) { \
    _syncCall([&] {                                          \
      RECORD(Id, 24);                                        \
      putPointer(r, 8, values);                              \
      putWords(r, 16, a, pname);                             \
    });                                                      \
  }

GET_PARAMETER(getRenderbufferParameteriv, GetRenderbufferParameteriv, GLenum, GLint)
GET_PARAMETER(getTexParameterfv, GetTexParameterfv, GLenum, GLfloat)
GET_PARAMETER(getVertexAttribfv, GetVertexAttribfv, GLuint, GLfloat)
GET_PARAMETER(getVertexAttribiv, GetVertexAttribiv, GLuint, GLint)
GET_PARAMETER(getVertexAttribPointerv, GetVertexAttribPointerv, GLuint, void*)

void WebGLImplBatch::getFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname,
                                                         GLint* values) {
  _syncCall([&] {
    RECORD(GetFramebufferAttachmentParameteriv, 32);
    putPointer(r, 8, values);
    putWords(r, 16, target, attachment, pname);
  });
}

#define GET_TEXT(op, Id)                                                                         \
  void WebGLImplBatch::op(WebGLObjectRecord* object, GLuint name, GLsizei bufSize, char* text) { \
    _syncCall([&] {                                                                              \
      RECORD(Id, 32);                                                                            \
      putPointer(r, 8, object);                                                                  \
      putPointer(r, 16, text);                                                                   \
      putWords(r, 24, name, bufSize);                                                            \
    });                                                                                          \
  }

GET_TEXT(getProgramInfoLog, GetProgramInfoLog)
GET_TEXT(getShaderInfoLog, GetShaderInfoLog)
GET_TEXT(getShaderSource, GetShaderSource)

#define GET_OBJECT_PARAMETER(op, Id)                                                             \
  void WebGLImplBatch::op(WebGLObjectRecord* object, GLuint name, GLenum pname, GLint* values) { \
    _syncCall([&] {                                                                              \
      RECORD(Id, 32);                                                                            \
      putPointer(r, 8, object);                                                                  \
      putPointer(r, 16, values);                                                                 \
      putWords(r, 24, name, pname);                                                              \
    });                                                                                          \
  }

GET_OBJECT_PARAMETER(getProgramiv, GetProgramiv)
GET_OBJECT_PARAMETER(getShaderiv, GetShaderiv)

GLint WebGLImplBatch::getAttribLocation(WebGLObjectRecord* program, GLuint programName, const char* name) {
  return static_cast<GLint>(_syncCall([&] {
    RECORD(GetAttribLocation, 32);
    putPointer(r, 8, program);
    putPointer(r, 16, name);
    put<uint32_t>(r, 24, programName);
  }));
}

void WebGLImplBatch::getAttachedShaders(WebGLObjectRecord* program, GLuint programName, GLsizei maxCount,
                                        GLsizei* count, GLuint* shaders) {
  _syncCall([&] {
    RECORD(GetAttachedShaders, 40);
    putPointer(r, 8, program);
    putPointer(r, 16, count);
    putPointer(r, 24, shaders);
    putWords(r, 32, programName, maxCount);
  });
}

#define GET_UNIFORM(op, Id, type)                                                                      \
  void WebGLImplBatch::op(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* location, \
                          GLuint locationValue, type* values) {                                        \
    _syncCall([&] {                                                                                    \
      RECORD(Id, 40);                                                                                  \
      putPointer(r, 8, program);                                                                       \
      putPointer(r, 16, location);                                                                     \
      putPointer(r, 24, values);                                                                       \
      putWords(r, 32, programName, locationValue);                                                     \
    });                                                                                                \
  }

GET_UNIFORM(getUniformfv, GetUniformfv, GLfloat)
GET_UNIFORM(getUniformiv, GetUniformiv, GLint)

bool WebGLImplBatch::checkUniformLocation(WebGLObjectRecord* program, GLuint programName, WebGLObjectRecord* location,
                                          GLuint locationValue, const char* name, GLint size) {
  return _syncCall([&] {
           RECORD(CheckUniformLocation, 48);
           putPointer(r, 8, program);
           putPointer(r, 16, location);
           putPointer(r, 24, name);
           putWords(r, 32, programName, locationValue, size);
         }) != 0;
}

#define GET_ACTIVE(op, Id)                                                                                            \
  void WebGLImplBatch::op(WebGLObjectRecord* program, GLuint programName, GLuint index, GLsizei bufSize, GLint* size, \
                          GLenum* type, char* name) {                                                                 \
    _syncCall([&] {                                                                                                   \
      RECORD(Id, 56);                                                                                                 \
      putPointer(r, 8, program);                                                                                      \
      putPointer(r, 16, size);                                                                                        \
      putPointer(r, 24, type);                                                                                        \
      putPointer(r, 32, name);                                                                                        \
      putWords(r, 40, programName, index, bufSize);                                                                   \
    });                                                                                                               \
  }

GET_ACTIVE(getActiveAttrib, GetActiveAttrib)
GET_ACTIVE(getActiveUniform, GetActiveUniform)
