// The WebGL 2 validators of buffer ranges, indexed buffer bindings, range draws and readPixels'
// destinations. Every sum and product of script-supplied values is taken in 64 bits.
#include <cstdint>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate_result.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"

using vantri::webgl::fail;
using vantri::webgl::kInvalidEnum;
using vantri::webgl::kInvalidOperation;
using vantri::webgl::kInvalidValue;

namespace {

// A record can outlast its GL object: once freed, its kind reads kWebGLObjectFree, so a non-null
// pointer alone does not prove that there is a buffer to use.
inline bool isLive(const WebGLObjectRecord* record) {
  return record != nullptr && record->kind != kWebGLObjectFree;
}

// The range rule over a view: true with the pointer and the length moved to the range.
bool takeRange(uint8_t** data, uint64_t* byteLength, uint32_t elementSize, uint32_t offset, uint32_t length) {
  // Both factors are 32 bits wide, so widening one before the multiplication keeps the product
  // from wrapping.
  const uint64_t from = static_cast<uint64_t>(offset) * elementSize;
  const uint64_t bytes = static_cast<uint64_t>(length) * elementSize;
  // The length is compared with what remains after `from`, and the first test keeps that
  // subtraction from going below zero. For a 16-byte view of 4-byte elements, offset 1 and length
  // 2 give from 4 and bytes 8, which fit the 12 left. Offset 4 with length 0 passes as an empty
  // range, while offset 5 (byte 20) fails.
  if (from > *byteLength || bytes > *byteLength - from) return false;
  // Pointer and length change only after the range has passed, so a refused range leaves the
  // caller's values as they were.
  if (*data != nullptr) *data += from;
  *byteLength = length != 0 ? bytes : *byteLength - from;
  return true;
}

}  // namespace

bool _jsb_webgl2_is_buffer_target(GLenum target) {
  switch (target) {
    case GL_ARRAY_BUFFER:
    case GL_ELEMENT_ARRAY_BUFFER:
    case GL_PIXEL_PACK_BUFFER:
    case GL_PIXEL_UNPACK_BUFFER:
    case GL_UNIFORM_BUFFER:
    case GL_TRANSFORM_FEEDBACK_BUFFER:
    case GL_COPY_READ_BUFFER:
    case GL_COPY_WRITE_BUFFER:
      return true;
    default:
      return false;
  }
}

int32_t _jsb_webgl2_validate_bind_buffer_indexed(GLenum target, GLuint index, uint32_t points,
                                                 const WebGLObjectRecord* buffer, bool nullAllowed,
                                                 std::string& message) {
  if (target != GL_UNIFORM_BUFFER && target != GL_TRANSFORM_FEEDBACK_BUFFER) {
    return fail(message, kInvalidEnum, "invalid target");
  }
  // The index counts from 0, so with 24 points 23 is the last one accepted.
  if (index >= points) return fail(message, kInvalidValue, "index out of range");
  if (!nullAllowed) {
    if (int32_t code = _jsb_webgl_validate_object(buffer, message)) return code;
  }
  // The target alone is not enough: a buffer that carries kept element indices is refused here
  // even when its recorded target is another one.
  if (buffer != nullptr && (buffer->target == GL_ELEMENT_ARRAY_BUFFER || buffer->elementIndices != nullptr)) {
    return fail(message, kInvalidOperation, "element array buffers can not be bound to a different target");
  }
  return 0;
}

int32_t _jsb_webgl2_validate_buffer_data(const WebGLObjectRecord* bound, GLenum target, GLenum usage, uint8_t** data,
                                         uint64_t* byteLength, uint32_t elementSize, uint32_t srcOffset,
                                         uint32_t length, std::string& message) {
  // The order of the tests decides which error a call with several wrong arguments reports:
  // target, usage, missing buffer, then range.
  if (!_jsb_webgl2_is_buffer_target(target)) return fail(message, kInvalidEnum, "invalid target");
  switch (usage) {
    case GL_STREAM_DRAW:
    case GL_STREAM_READ:
    case GL_STREAM_COPY:
    case GL_STATIC_DRAW:
    case GL_STATIC_READ:
    case GL_STATIC_COPY:
    case GL_DYNAMIC_DRAW:
    case GL_DYNAMIC_READ:
    case GL_DYNAMIC_COPY:
      break;
    default:
      return fail(message, kInvalidEnum, "invalid usage");
  }
  if (!isLive(bound)) return fail(message, kInvalidOperation, "no buffer");
  if (*data == nullptr) return 0;  // the sized form: its size is the whole story
  if (!takeRange(data, byteLength, elementSize, srcOffset, length)) {
    return fail(message, kInvalidValue, "buffer overflow");
  }
  return 0;
}

int32_t _jsb_webgl2_validate_buffer_sub_data(const WebGLObjectRecord* bound, GLenum target, uint8_t** data,
                                             uint64_t* byteLength, uint32_t elementSize, uint32_t dstByteOffset,
                                             uint32_t srcOffset, uint32_t length, std::string& message) {
  if (!_jsb_webgl2_is_buffer_target(target)) return fail(message, kInvalidEnum, "invalid target");
  if (!isLive(bound)) return fail(message, kInvalidOperation, "no buffer");
  // takeRange must run first, because it turns `*byteLength` into the size of the chosen range,
  // which the sum then uses. Into a 16-byte buffer, 8 bytes at dstByteOffset 8 end exactly at 16
  // and pass; at 12 they would end at 20 and fail. When only the second test fails, the pointer
  // and length have already moved.
  if (!takeRange(data, byteLength, elementSize, srcOffset, length) ||
      static_cast<uint64_t>(dstByteOffset) + *byteLength > bound->byteSize) {
    return fail(message, kInvalidValue, "buffer overflow");
  }
  return 0;
}

int32_t _jsb_webgl2_validate_get_buffer_sub_data(const WebGLObjectRecord* bound, GLenum target, int32_t srcByteOffset,
                                                 uint8_t** data, uint64_t* byteLength, uint32_t elementSize,
                                                 uint32_t dstOffset, uint32_t length, std::string& message) {
  if (!_jsb_webgl2_is_buffer_target(target)) return fail(message, kInvalidEnum, "invalid target");
  if (!isLive(bound)) return fail(message, kInvalidOperation, "no buffer");
  if (!takeRange(data, byteLength, elementSize, dstOffset, length)) {
    return fail(message, kInvalidValue, "buffer overflow");
  }
  // Tested last, so a call that also has a bad destination range reports "buffer overflow"
  // instead.
  if (srcByteOffset < 0) return fail(message, kInvalidValue, "srcByteOffset < 0");
  return 0;
}

int32_t _jsb_webgl2_validate_draw_range_elements(WebGLNativeContext* context, GLuint start, GLuint end, GLsizei count,
                                                 GLenum type, GLint offset, std::string& message) {
  if (end < start) return fail(message, kInvalidValue, "end < start");
  if (int32_t code = _jsb_webgl_validate_draw_elements(context, count, type, offset, message)) return code;
  // An empty draw reads no index, so there is no smallest or largest one to compare.
  if (count == 0) return 0;
  // The element draw's rules have found the buffer and its kept bytes for this range.
  WebGLElementIndices* indices = context->getVertexArrayInUse()->elementArrayBuffer->elementIndices.get();
  // Signed 64-bit values hold every GLuint, so an `end` of 4294967295 stays a large bound and does
  // not turn into -1. A `low` left at -1 lies below any start and is refused.
  int64_t low = -1;
  int64_t top = -1;
  // `low` and `top` are the smallest and largest index of the drawn range. With start 2 and end 5,
  // indices 2, 3, 5 pass, while 1, 3, 5 give low 1 and are refused.
  if (indices == nullptr || !indices->bounds(type, static_cast<uint64_t>(offset), static_cast<uint64_t>(count), &low,
                                             &top) ||
      low < static_cast<int64_t>(start) || top > static_cast<int64_t>(end)) {
    return fail(message, kInvalidOperation, "attempt to access out of range vertices");
  }
  return 0;
}

int32_t _jsb_webgl2_validate_read_pixels(WebGLNativeContext* context, GLsizei width, GLsizei height, GLenum format,
                                         GLenum type, const WebGLObjectRecord* packBuffer, bool toOffset,
                                         uint64_t offset, uint64_t available, std::string& message) {
  // Negative sizes must go first, as the casts to unsigned below would turn them into huge ones.
  if (width < 0 || height < 0) return fail(message, kInvalidValue, "invalid width or height");
  const uint64_t pixel = _jsb_webgl_pixel_bytes(format, type);
  if (pixel == 0) return fail(message, kInvalidEnum, "invalid format or type");
  // The offset form returns here without a live buffer, which is what lets `packBuffer` be
  // dereferenced for its size below.
  if (toOffset && !isLive(packBuffer)) return fail(message, kInvalidOperation, "no PIXEL_PACK_BUFFER bound");
  if (!toOffset && packBuffer != nullptr) return fail(message, kInvalidOperation, "a PIXEL_PACK_BUFFER is bound");
  // An empty rectangle writes nothing and needs 0 bytes, though in the offset form its offset must
  // still lie within the buffer.
  const uint64_t bytes =
      width == 0 || height == 0
          ? 0
          : _jsb_webgl_packed_bytes(*context, static_cast<uint64_t>(width), static_cast<uint64_t>(height), pixel);
  const uint64_t room = toOffset ? packBuffer->byteSize : available;
  // This keeps the subtraction in the next test from wrapping. With a 64-byte buffer and 48 bytes
  // to write, offset 16 leaves exactly 48 and passes, while offset 20 leaves 44 and fails.
  if (toOffset && offset > room) return fail(message, kInvalidOperation, "destination too small");
  if (bytes > room - (toOffset ? offset : 0)) return fail(message, kInvalidOperation, "destination too small");
  return 0;
}
