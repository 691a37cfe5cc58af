// The WebGL 2 validators of texture-upload pixels: where the bytes come from (client memory or
// the PIXEL_UNPACK_BUFFER), the view's source range, and the byte counts GL reads. Every sum
// and product of script-supplied values is taken in 64 bits.
#include <cstdint>
#include <limits>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate_result.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"

using vantri::webgl::fail;
using vantri::webgl::kInvalidOperation;
using vantri::webgl::kInvalidValue;

namespace {

constexpr char kNoUnpackBuffer[] = "no PIXEL_UNPACK_BUFFER bound";
constexpr char kUnpackBufferBound[] = "a buffer is bound to PIXEL_UNPACK_BUFFER";
constexpr char kUnpackBufferTooSmall[] = "pixel unpack buffer not big enough for request";
constexpr char kOffsetPastData[] = "srcOffset > dataSize";
constexpr char kRangePastData[] = "srcOffset + srcLengthOverride > dataSize";
constexpr char kViewTooSmall[] = "ArrayBufferView not big enough for request";

inline bool isLive(const WebGLObjectRecord* record) {
  return record != nullptr && record->kind != kWebGLObjectFree;
}

// The bytes from the first byte handed to GL to the end of the last pixel it reads; false when
// GL reads nothing it could be refused for (negative sizes, unknown pairs: GL refuses those) —
// `*bytes` is then 0. `overflow` tells a size that no memory can hold.
bool bytesRead(const WebGLUnpackParams& params, GLsizei width, GLsizei height, GLsizei depth, bool threeD,
               GLenum format, GLenum type, uint64_t* bytes, bool* overflow) {
  *bytes = 0;
  *overflow = false;
  if (width < 0 || height < 0 || depth < 0) return false;
  const uint64_t pixelBytes = webgl_client_pixel_bytes(format, type);
  if (pixelBytes == 0) return false;
  WebGLUnpackLayout layout;
  if (!webgl_unpack_layout(params, width, height, threeD ? depth : 1, pixelBytes, threeD, &layout)) {
    *overflow = true;
    return false;
  }
  *bytes = layout.readBytes;
  return true;
}

// The source-range rule of the compressed pair.
int32_t takeCompressedRange(uint64_t dataLength, uint64_t srcOffset, uint64_t* length, std::string& message) {
  if (srcOffset > dataLength) return fail(message, kInvalidValue, kOffsetPastData);
  if (*length == 0) {
    *length = dataLength - srcOffset;
  } else if (*length > dataLength - srcOffset) {
    return fail(message, kInvalidValue, kRangePastData);
  }
  return 0;
}

// The byte count of one image of a `depth`-image upload for the WebGL 1 size rules: the count
// divided by the depth, or a count no image has when it does not divide evenly.
uint64_t perImage(uint64_t length, GLsizei depth) {
  if (depth <= 1) return length;
  const uint64_t d = static_cast<uint64_t>(depth);
  return length % d == 0 ? length / d : std::numeric_limits<uint64_t>::max();
}

}  // namespace

int32_t _jsb_webgl2_validate_tex_image_pixels(const WebGLObjectRecord* unpackBuffer, const WebGLUnpackParams& params,
                                              GLsizei width, GLsizei height, GLsizei depth, bool threeD,
                                              GLenum format, GLenum type, WebGL2PixelRange* range,
                                              std::string& message) {
  const bool bound = isLive(unpackBuffer);
  uint64_t needed = 0;
  bool overflow = false;
  const bool reads = bytesRead(params, width, height, depth, threeD, format, type, &needed, &overflow);
  switch (range->form) {
    case WebGL2PixelRange::Form::None:
      // With a buffer bound GL would read it from offset 0 instead of leaving the image empty.
      if (bound) return fail(message, kInvalidOperation, kUnpackBufferBound);
      return 0;
    case WebGL2PixelRange::Form::Offset: {
      if (!bound) return fail(message, kInvalidOperation, kNoUnpackBuffer);
      uint64_t end = 0;
      if (overflow || (reads && (__builtin_add_overflow(range->offset, needed, &end) || end > unpackBuffer->byteSize))) {
        return fail(message, kInvalidOperation, kUnpackBufferTooSmall);
      }
      return 0;
    }
    case WebGL2PixelRange::Form::View:
      break;
  }
  if (bound) return fail(message, kInvalidOperation, kUnpackBufferBound);
  if (range->skip > range->length) return fail(message, kInvalidValue, kOffsetPastData);
  range->data += range->skip;
  range->length -= range->skip;
  if (overflow || (reads && needed > range->length)) return fail(message, kInvalidOperation, kViewTooSmall);
  return 0;
}

int32_t _jsb_webgl2_validate_compressed_tex_image(const WebGLNativeContext* context, const WebGLExtensionHolder* holder,
                                                  GLenum internalFormat, GLint level, GLsizei width, GLsizei height,
                                                  GLsizei depth, uint64_t dataLength, uint64_t srcOffset,
                                                  uint64_t* length, std::string& message) {
  if (int32_t code = takeCompressedRange(dataLength, srcOffset, length, message)) return code;
  return _jsb_webgl_validate_compressed_tex_image(context, holder, internalFormat, level, width, height,
                                                  perImage(*length, depth), message);
}

int32_t _jsb_webgl2_validate_compressed_tex_sub_image(const WebGLExtensionHolder* holder, GLenum format, GLint xoffset,
                                                      GLint yoffset, GLsizei width, GLsizei height, GLsizei depth,
                                                      uint64_t dataLength, uint64_t srcOffset, uint64_t* length,
                                                      std::string& message) {
  if (int32_t code = takeCompressedRange(dataLength, srcOffset, length, message)) return code;
  return _jsb_webgl_validate_compressed_tex_sub_image(holder, format, xoffset, yoffset, width, height,
                                                      perImage(*length, depth), message);
}

int32_t _jsb_webgl2_validate_compressed_source(const WebGLObjectRecord* unpackBuffer, bool fromBuffer, uint64_t offset,
                                               uint64_t imageSize, std::string& message) {
  const bool bound = isLive(unpackBuffer);
  if (!fromBuffer) return bound ? fail(message, kInvalidOperation, kUnpackBufferBound) : 0;
  if (!bound) return fail(message, kInvalidOperation, kNoUnpackBuffer);
  uint64_t end = 0;
  if (__builtin_add_overflow(offset, imageSize, &end) || end > unpackBuffer->byteSize) {
    return fail(message, kInvalidOperation, kUnpackBufferTooSmall);
  }
  return 0;
}
