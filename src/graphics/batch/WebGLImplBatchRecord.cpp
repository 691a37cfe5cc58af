// The recorded operations. A fixed-size command (FIXED in WebGLOperationList.h) is written from
// its struct in WebGLCommands.h, each argument into the field of its name; the commands with data
// after their fields are written by hand below. The synchronous ones then send the buffer and
// wait for the render thread's answer.
#include <cstring>
#include <type_traits>

#include "graphics/batch/WebGLCommands.h"
#include "graphics/batch/WebGLImplBatch.h"

using vantri::graphics::CommandField;
using vantri::graphics::CommandOf;

namespace {

// The data bytes of an i32 count or size: none for a negative one.
uint64_t countBytes(GLsizei count, uint64_t each) {
  return count > 0 ? static_cast<uint64_t>(count) * each : 0;
}

void copyData(uint8_t* r, size_t at, const void* data, uint64_t size) {
  if (data != nullptr && size != 0) std::memcpy(r + at, data, static_cast<size_t>(size));
}

}  // namespace

// Writes `value` into the field `field` of the record `r` of a `Command`.
#define PUT(field, value) CommandField<decltype(Command::field)>::write(r, offsetof(Command, field), value)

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

template <typename Return, typename Command, typename Write>
Return WebGLImplBatch::_recordFixed(const Write& write) {
  const auto record = [&] {
    if (uint8_t* r = _record(Command::kId, sizeof(Command))) write(r);
  };
  if constexpr (!Command::kSync) {
    static_assert(std::is_void<Return>::value, "an operation that answers waits for its command");
    record();
  } else {
    [[maybe_unused]] const uint32_t result = _syncCall(record);
    if constexpr (std::is_same<Return, const GLubyte*>::value) {
      return _stringResult;
    } else if constexpr (std::is_same<Command, vantri::graphics::GetErrorCommand>::value) {
      // A command that could not be recorded answers as GL's first error after it.
      if (result == GL_NO_ERROR && _droppedCommand) {
        _droppedCommand = false;
        return GL_OUT_OF_MEMORY;
      }
      return result;
    } else {
      return static_cast<Return>(result);
    }
  }
}

// --- Fixed-size commands ---

#define WEBGL_RECORD_FIELD_VALUE(type, name) PUT(name, name);
#define WEBGL_RECORD_FIELD_OBJECT(name) \
  PUT(name, name);                      \
  PUT(name##Name, name##Name);
#define WEBGL_RECORD_FIELD_LOCATION(name) \
  PUT(name, name);                        \
  PUT(name##Value, name##Value);
#define WEBGL_OPERATION(Return, name, batch, context, ...)                                                         \
  WEBGL_IF_FIXED(                                                                                                  \
      batch, Return WebGLImplBatch::name(WEBGL_PARAMETERS(__VA_ARGS__)) {                                          \
        using Command = CommandOf<&WebGL_Impl::name>;                                                              \
        return _recordFixed<Return, Command>([&](uint8_t* r) { WEBGL_MAP_SEQ(WEBGL_RECORD_FIELD_, __VA_ARGS__) }); \
      })
#include "graphics/WebGLOperationList.h"
#undef WEBGL_OPERATION
#undef WEBGL_RECORD_FIELD_VALUE
#undef WEBGL_RECORD_FIELD_OBJECT
#undef WEBGL_RECORD_FIELD_LOCATION

// --- Commands with data after their fields ---

// Room for the command, or a return from the operation when it cannot be recorded.
#define RECORD_WITH_DATA(dataSize)                                       \
  uint8_t* r = _recordWithData(Command::kId, sizeof(Command), dataSize); \
  if (r == nullptr) return

// Texts: the length, then the bytes and their NUL (the zero byte after them) when there are any.
void WebGLImplBatch::bindAttribLocation(WebGLObjectRecord* program, GLuint programName, GLuint index,
                                        const char* name) {
  using Command = vantri::graphics::BindAttribLocationCommand;
  const uint64_t length = name != nullptr ? std::strlen(name) : 0;
  RECORD_WITH_DATA(length == 0 ? 0 : length + 1);
  Command::writeFields(r, program, programName, index, static_cast<uint32_t>(length));
  copyData(r, Command::kDataAt, name, length);
}

void WebGLImplBatch::shaderSource(WebGLObjectRecord* shader, GLuint shaderName, const char* source) {
  using Command = vantri::graphics::ShaderSourceCommand;
  const uint64_t length = source != nullptr ? std::strlen(source) : 0;
  RECORD_WITH_DATA(length == 0 ? 0 : length + 1);
  Command::writeFields(r, shader, shaderName, static_cast<uint32_t>(length));
  copyData(r, Command::kDataAt, source, length);
}

// --- Data uploads ---

void WebGLImplBatch::bufferData(GLenum target, uint32_t size, const void* data, GLenum usage) {
  using Command = vantri::graphics::BufferDataCommand;
  RECORD_WITH_DATA(size);
  Command::writeFields(r, target, size, usage);
  copyData(r, Command::kDataAt, data, size);  // zeros without data
}

void WebGLImplBatch::bufferSubData(GLenum target, uint32_t offset, uint32_t size, const void* data) {
  using Command = vantri::graphics::BufferSubDataCommand;
  RECORD_WITH_DATA(size);
  Command::writeFields(r, target, offset, size);
  copyData(r, Command::kDataAt, data, size);
}

void WebGLImplBatch::compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                          GLsizei height, GLint border, GLsizei imageSize, const void* data) {
  using Command = vantri::graphics::CompressedTexImage2DCommand;
  RECORD_WITH_DATA(countBytes(imageSize, 1));
  Command::writeFields(r, target, level, internalFormat, width, height, border, imageSize);
  copyData(r, Command::kDataAt, data, countBytes(imageSize, 1));
}

void WebGLImplBatch::compressedTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width,
                                             GLsizei height, GLenum format, GLsizei imageSize, const void* data) {
  using Command = vantri::graphics::CompressedTexSubImage2DCommand;
  RECORD_WITH_DATA(countBytes(imageSize, 1));
  Command::writeFields(r, target, level, xOffset, yOffset, width, height, format, imageSize);
  copyData(r, Command::kDataAt, data, countBytes(imageSize, 1));
}

// Without pixels the length is stored as 0, so the replay hands GL null as the caller did.
void WebGLImplBatch::texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                GLint border, GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes) {
  using Command = vantri::graphics::TexImage2DCommand;
  const uint32_t length = pixels != nullptr ? pixelBytes : 0;
  RECORD_WITH_DATA(length);
  Command::writeFields(r, target, level, internalFormat, width, height, border, format, type, length);
  copyData(r, Command::kDataAt, pixels, length);
}

void WebGLImplBatch::texSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width,
                                   GLsizei height, GLenum format, GLenum type, const void* pixels,
                                   uint32_t pixelBytes) {
  using Command = vantri::graphics::TexSubImage2DCommand;
  const uint32_t length = pixels != nullptr ? pixelBytes : 0;
  RECORD_WITH_DATA(length);
  Command::writeFields(r, target, level, xOffset, yOffset, width, height, format, type, length);
  copyData(r, Command::kDataAt, pixels, length);
}

// --- Uniforms ---

#define UNIFORM(op, Id, type)                                                                                   \
  void WebGLImplBatch::op(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, const type* data) { \
    using Command = vantri::graphics::Id##Command;                                                              \
    RECORD_WITH_DATA(countBytes(count, 4));                                                                     \
    Command::writeFields(r, location, locationValue, count);                                                    \
    copyData(r, Command::kDataAt, data, countBytes(count, 4));                                                  \
  }

UNIFORM(uniform1fv, Uniform1fv, GLfloat)
UNIFORM(uniform1iv, Uniform1iv, GLint)
UNIFORM(uniform2fv, Uniform2fv, GLfloat)
UNIFORM(uniform2iv, Uniform2iv, GLint)
UNIFORM(uniform3fv, Uniform3fv, GLfloat)
UNIFORM(uniform3iv, Uniform3iv, GLint)
UNIFORM(uniform4fv, Uniform4fv, GLfloat)
UNIFORM(uniform4iv, Uniform4iv, GLint)

// The values follow the transpose byte, unaligned; the record keeps sizeof(Command) + 4 x count
// bytes.
#define UNIFORM_MATRIX(op, Id)                                                                                   \
  void WebGLImplBatch::op(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, GLboolean transpose, \
                          const GLfloat* data) {                                                                 \
    using Command = vantri::graphics::Id##Command;                                                               \
    RECORD_WITH_DATA(countBytes(count, 4));                                                                      \
    Command::writeFields(r, location, locationValue, count, transpose);                                          \
    copyData(r, Command::kDataAt, data, countBytes(count, 4));                                                   \
  }

UNIFORM_MATRIX(uniformMatrix2fv, UniformMatrix2fv)
UNIFORM_MATRIX(uniformMatrix3fv, UniformMatrix3fv)
UNIFORM_MATRIX(uniformMatrix4fv, UniformMatrix4fv)
