// The replay on the render thread: each record of a batch becomes the target's operation. A
// fixed-size command (FIXED in WebGLOperationList.h) reads each argument from the field of its
// name in its struct; the commands with data after their fields are read by hand below.
#include <cstring>
#include <type_traits>
#include <vector>

#include "graphics/batch/WebGLCommands.h"
#include "graphics/batch/WebGLImplBatch.h"
#include "scripting/utils/rt_log.h"

using vantri::graphics::CommandField;
using vantri::graphics::CommandOf;

namespace {

// Runs `call` and keeps what it answers where the synchronous caller reads it.
template <typename Return, typename Call>
void answer(const Call& call, uint32_t* result, const GLubyte** stringResult) {
  // The choice is made at compile time, so each instantiation holds just the branch for its return
  // type: a void call is never cast. A void operation leaves the caller's result at the 0 it was
  // set to, and a signed answer of -1 is kept as 0xFFFFFFFF.
  if constexpr (std::is_void<Return>::value) {
    call();
  } else if constexpr (std::is_same<Return, const GLubyte*>::value) {
    *stringResult = call();
  } else {
    *result = static_cast<uint32_t>(call());
  }
}

uint32_t readU32(const uint8_t* at) {
  uint32_t value;
  // Copied byte by byte because a record pointer need not stand on a 4-byte boundary for a direct
  // uint32_t read.
  std::memcpy(&value, at, sizeof(value));
  return value;
}

// A command's data, or null when its length says it holds none.
template <typename Command, typename T>
const T* dataOf(const uint8_t* record, int64_t length) {
  // The length is just tested, never used to bound the data, so it may be a byte count or an
  // element count. A signed 64-bit parameter keeps a negative 32-bit count negative, which gives
  // null. The pointer leads into the record itself and dies with the command buffer.
  return length > 0 ? reinterpret_cast<const T*>(record + Command::kDataAt) : nullptr;
}

// A stored text, or "" when it is empty: the target takes no null name or source.
template <typename Command>
const char* textOf(const uint8_t* record, uint32_t length) {
  // The length is not handed on to the target, so the end of a non-empty text has to be marked in
  // the record's own bytes.
  return length != 0 ? reinterpret_cast<const char*>(record + Command::kDataAt) : "";
}

// The matrix values of a record, which stand unaligned after the transpose byte, copied to
// 4-byte-aligned floats.
template <typename Command>
const GLfloat* alignedMatrix(const uint8_t* record, int32_t count, std::vector<GLfloat>* scratch) {
  // `count` is taken as a number of floats: 16 copies 64 bytes, one 4x4 matrix. Zero or less gives
  // null before the cast to size_t could turn a negative count into a huge one.
  if (count <= 0) return nullptr;
  // One vector serves all matrices of a replay, so the returned pointer holds until the next call
  // with the same scratch. Its capacity stays, and later matrices of the same size allocate
  // nothing.
  scratch->resize(static_cast<size_t>(count));
  std::memcpy(scratch->data(), record + Command::kDataAt, static_cast<size_t>(count) * sizeof(GLfloat));
  return scratch->data();
}

}  // namespace

// The field `field` of the record `record` of a `Command`, as its argument.
#define GET(field) CommandField<decltype(Command::field)>::read(record, offsetof(Command, field))

// Walks the records in the order they were stored, checks each one and calls the matching
// operation on `target`. `batch` may be null, in which case nobody is told of results.
void WebGLImplBatch::executeCommands(WebGL_Impl* target, WebGLImplBatch* batch, Message& message) {
  WebGLCommandBuffer buffer;
  // The swap moves the commands into a local, so they are released on each way out, the early
  // return included. Data pointers handed to the target lead into this buffer, which therefore has
  // to outlive the loop.
  buffer.swap(message.data);
  std::vector<GLfloat> matrix;
  for (const uint8_t* record = buffer.next(0); record != nullptr;) {
    // The bytes from the cursor to the end of the buffer, against which the check measures the
    // record.
    const size_t available = buffer.size() - static_cast<size_t>(buffer.cursor());
    const uint32_t id = readU32(record);
    // The header is the id at byte 0 and the size at byte 4. The size is the step to the next
    // record, so it is needed for records that are skipped as well.
    const uint32_t size = readU32(record + 4);
    switch (webgl_command_check(record, available)) {
      // Ends the replay, because a record that is cut off gives no start for a next one. The
      // commands before it have already run.
      case WebGLCommandCheck::kBroken:
        rt_log(RT_LOG_ERROR, kWebGLImplBatchTag, "commands are cut off at offset %d", buffer.cursor());
        return;
      // One unknown command costs only itself: its size still leads to the record behind it.
      // `continue` belongs to the for loop, so it passes over both the dispatch and the completion
      // at the loop's end.
      case WebGLCommandCheck::kUnknown:
        rt_log(RT_LOG_WARN, kWebGLImplBatchTag, "command is not handled type=%d", static_cast<int>(id));
        record = buffer.next(size);
        continue;
      // The layout is dereferenced below without a null test, which relies on the check reporting
      // an id that has no layout as kUnknown and not as kMalformed.
      case WebGLCommandCheck::kMalformed:
        rt_log(RT_LOG_ERROR, kWebGLImplBatchTag, "command is malformed type=%d size=%u", static_cast<int>(id), size);
        // A synchronous caller still gets its answer (0), so it does not wait forever.
        if (batch != nullptr && webgl_command_layout(id)->sync) batch->_complete(0, nullptr);
        record = buffer.next(size);
        continue;
      case WebGLCommandCheck::kValid:
        break;
    }
    WebGL_Impl& t = *target;
    // These start afresh for each record, so an answer never carries over to a later command. Only
    // the generated cases set `sync`; the ones read by hand leave it false and complete nothing.
    bool sync = false;
    uint32_t result = 0;
    const GLubyte* stringResult = nullptr;
    switch (id) {
      // Fixed-size commands.
#define WEBGL_REPLAY_ARGUMENT_VALUE(type, name) GET(name)
// An object or a location fills two parameters of the operation: an object listed as `program`
// expands to GET(program), GET(programName), a location to the field and its Value twin.
#define WEBGL_REPLAY_ARGUMENT_OBJECT(name) GET(name), GET(name##Name)
#define WEBGL_REPLAY_ARGUMENT_LOCATION(name) GET(name), GET(name##Value)
// Including the list inside the switch turns each fixed-size entry into a case, and the other
// entries into nothing. Two commands with the same id would be a duplicate case label and fail to
// compile. The lambda delays the call until answer() has picked where its result goes.
#define WEBGL_OPERATION(Return, name, batch, context, ...)                                                   \
  WEBGL_IF_FIXED(                                                                                            \
      batch, case CommandOf<&WebGL_Impl::name>::kId                                                          \
      : {                                                                                                    \
        using Command = CommandOf<&WebGL_Impl::name>;                                                        \
        sync = Command::kSync;                                                                               \
        answer<Return>([&] { return t.name(WEBGL_MAP_LIST(WEBGL_REPLAY_ARGUMENT_, __VA_ARGS__)); }, &result, \
                       &stringResult);                                                                       \
        break;                                                                                               \
      })
#include "graphics/WebGLOperationList.h"
#undef WEBGL_OPERATION
#undef WEBGL_REPLAY_ARGUMENT_VALUE
#undef WEBGL_REPLAY_ARGUMENT_OBJECT
#undef WEBGL_REPLAY_ARGUMENT_LOCATION
      // Texts and data.
      case kWebGLCommandBindAttribLocation: {
        using Command = vantri::graphics::BindAttribLocationCommand;
        // GET relies on the names `Command` and `record` being in scope, hence the alias at the
        // top of each case.
        t.bindAttribLocation(GET(program), GET(programName), GET(index), textOf<Command>(record, GET(length)));
        break;
      }
      case kWebGLCommandShaderSource: {
        using Command = vantri::graphics::ShaderSourceCommand;
        t.shaderSource(GET(shader), GET(shaderName), textOf<Command>(record, GET(length)));
        break;
      }
      case kWebGLCommandBufferData: {
        using Command = vantri::graphics::BufferDataCommand;
        // GET(target) and GET(size) are fields of the command, not the parameter `target` or the
        // local `size`, which is the length of the whole record. A size of zero or less reaches
        // the operation unchanged, with null data.
        t.bufferData(GET(target), GET(size), dataOf<Command, void>(record, GET(size)), GET(usage));
        break;
      }
      case kWebGLCommandBufferSubData: {
        using Command = vantri::graphics::BufferSubDataCommand;
        t.bufferSubData(GET(target), GET(offset), GET(size), dataOf<Command, void>(record, GET(size)));
        break;
      }
      case kWebGLCommandCompressedTexImage2D: {
        using Command = vantri::graphics::CompressedTexImage2DCommand;
        // `imageSize` serves twice, as the argument the operation takes and as the test for
        // whether data follows the fields.
        t.compressedTexImage2D(GET(target), GET(level), GET(internalFormat), GET(width), GET(height), GET(border),
                               GET(imageSize), dataOf<Command, void>(record, GET(imageSize)));
        break;
      }
      case kWebGLCommandCompressedTexSubImage2D: {
        using Command = vantri::graphics::CompressedTexSubImage2DCommand;
        t.compressedTexSubImage2D(GET(target), GET(level), GET(xOffset), GET(yOffset), GET(width), GET(height),
                                  GET(format), GET(imageSize), dataOf<Command, void>(record, GET(imageSize)));
        break;
      }
      case kWebGLCommandTexImage2D: {
        using Command = vantri::graphics::TexImage2DCommand;
        // `pixelBytes` goes along as an extra last argument, so the target knows how much data
        // there is. At 0 it gets a null pointer, with which GL reserves the texture's storage
        // without filling it.
        t.texImage2D(GET(target), GET(level), GET(internalFormat), GET(width), GET(height), GET(border), GET(format),
                     GET(type), dataOf<Command, void>(record, GET(pixelBytes)), GET(pixelBytes));
        break;
      }
      case kWebGLCommandTexSubImage2D: {
        using Command = vantri::graphics::TexSubImage2DCommand;
        t.texSubImage2D(GET(target), GET(level), GET(xOffset), GET(yOffset), GET(width), GET(height), GET(format),
                        GET(type), dataOf<Command, void>(record, GET(pixelBytes)), GET(pixelBytes));
        break;
      }
// The id is pasted into both names: Uniform1fv gives kWebGLCommandUniform1fv and
// Uniform1fvCommand. The values are read in place in the record, unlike the matrices below, which
// a transpose byte shifts off their alignment.
#define REPLAY_UNIFORM(Id, op, type)                                                                \
  case kWebGLCommand##Id: {                                                                         \
    using Command = vantri::graphics::Id##Command;                                                  \
    t.op(GET(location), GET(locationValue), GET(count), dataOf<Command, type>(record, GET(count))); \
    break;                                                                                          \
  }
        REPLAY_UNIFORM(Uniform1fv, uniform1fv, GLfloat)
        REPLAY_UNIFORM(Uniform1iv, uniform1iv, GLint)
        REPLAY_UNIFORM(Uniform2fv, uniform2fv, GLfloat)
        REPLAY_UNIFORM(Uniform2iv, uniform2iv, GLint)
        REPLAY_UNIFORM(Uniform3fv, uniform3fv, GLfloat)
        REPLAY_UNIFORM(Uniform3iv, uniform3iv, GLint)
        REPLAY_UNIFORM(Uniform4fv, uniform4fv, GLfloat)
        REPLAY_UNIFORM(Uniform4iv, uniform4iv, GLint)
#undef REPLAY_UNIFORM
#define REPLAY_UNIFORM_MATRIX(Id, op)                                   \
  case kWebGLCommand##Id: {                                             \
    using Command = vantri::graphics::Id##Command;                      \
    t.op(GET(location), GET(locationValue), GET(count), GET(transpose), \
         alignedMatrix<Command>(record, GET(count), &matrix));          \
    break;                                                              \
  }
        REPLAY_UNIFORM_MATRIX(UniformMatrix2fv, uniformMatrix2fv)
        REPLAY_UNIFORM_MATRIX(UniformMatrix3fv, uniformMatrix3fv)
        REPLAY_UNIFORM_MATRIX(UniformMatrix4fv, uniformMatrix4fv)
#undef REPLAY_UNIFORM_MATRIX
      default:  // every id with a layout is above; kept for a layout without its case
        rt_log(RT_LOG_WARN, kWebGLImplBatchTag, "command is not handled type=%d", static_cast<int>(id));
        break;
    }
    // Comes after the operation has run, since the waiting caller reads what is passed here. A
    // synchronous operation that returns void completes with 0 and null.
    if (sync && batch != nullptr) batch->_complete(result, stringResult);
    // Steps by the header's size and not by what the case read, so padding or unused data at a
    // record's end does no harm.
    record = buffer.next(size);
  }
}
