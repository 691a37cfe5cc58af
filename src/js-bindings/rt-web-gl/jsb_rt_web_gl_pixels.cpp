// readPixels of the WebGL 1 context. GL writes as many bytes as the rectangle, the format, the
// type and the pack parameters ask for into the destination, whose length GL is not told: the
// bytes are counted here first (in 64 bits) and a destination that cannot hold them is refused.
#include <GLES3/gl3.h>

#include <cstdint>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLTextureFormat.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"

using vantri::webgl::Call;

uint64_t _jsb_webgl_pixel_bytes(GLenum format, GLenum type) {
  switch (type) {
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
      return format == GL_RGB ? 4 : 0;
    case GL_UNSIGNED_SHORT_5_6_5:
      return format == GL_RGB ? 2 : 0;
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
      return format == GL_RGBA ? 2 : 0;
    case GL_UNSIGNED_INT_2_10_10_10_REV:
      return format == GL_RGBA ? 4 : 0;
    default:
      break;
  }
  uint64_t channel = 0;
  switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
      channel = 1;
      break;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
    case kGLHalfFloatOES:
      channel = 2;
      break;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
      channel = 4;
      break;
    default:
      return 0;
  }
  switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED:
    case GL_RED_INTEGER:
      return channel;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
    case GL_RG_INTEGER:
      return 2 * channel;
    case GL_RGB:
    case GL_RGB_INTEGER:
      return 3 * channel;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
      return 4 * channel;
    default:
      return 0;
  }
}

// The row length and skips exist from OpenGL ES 3 on, and a WebGL 1 context forwards any
// pixelStorei name, so they are read too.
uint64_t _jsb_webgl_packed_bytes(WebGLNativeContext& context, uint64_t width, uint64_t height, uint64_t bytes) {
  GLint alignment = 4;
  GLint rowLength = 0;
  GLint skipRows = 0;
  GLint skipPixels = 0;
  context.getIntegerv(GL_PACK_ALIGNMENT, &alignment);
  if (gl_capabilities().max3DTextureSize > 0) {
    context.getIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    context.getIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
    context.getIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
  }
  const uint64_t align = alignment > 0 ? static_cast<uint64_t>(alignment) : 1;
  const uint64_t row = (rowLength > 0 ? static_cast<uint64_t>(rowLength) : width) * bytes;
  const uint64_t stride = (row + align - 1) / align * align;
  const uint64_t skippedRows = skipRows > 0 ? static_cast<uint64_t>(skipRows) : 0;
  const uint64_t skippedPixels = skipPixels > 0 ? static_cast<uint64_t>(skipPixels) : 0;
  return (skippedRows + height - 1) * stride + (skippedPixels + width) * bytes;
}

namespace {

// readPixels(x, y, width, height, format, type, pixels): no count or type test. A destination
// that is no ArrayBuffer or typed array gives INVALID_VALUE, a pair of format and type of no
// known size INVALID_ENUM, one too short for the rectangle INVALID_OPERATION; GL is not called.
bool _jsb_webgl_read_pixels(se::State& s) {
  Call call(s, "readPixels");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  const GLint x = call.i32(0);
  const GLint y = call.i32(1);
  const GLsizei width = call.i32(2);
  const GLsizei height = call.i32(3);
  const GLenum format = call.u32(4);
  const GLenum type = call.u32(5);
  uint8_t* destination = nullptr;
  size_t length = 0;
  if (!call.arrayData(6, &destination, &length)) {
    call.reject(GL_INVALID_VALUE, "no destination");
    return true;
  }
  if (width < 0 || height < 0) {
    call.reject(GL_INVALID_VALUE, "invalid width or height");
    return true;
  }
  const uint64_t bytes = _jsb_webgl_pixel_bytes(format, type);
  if (bytes == 0) {
    call.reject(GL_INVALID_ENUM, "invalid format or type");
    return true;
  }
  if (width > 0 && height > 0 &&
      _jsb_webgl_packed_bytes(*context, static_cast<uint64_t>(width), static_cast<uint64_t>(height), bytes) > length) {
    call.reject(GL_INVALID_OPERATION, "destination too small");
    return true;
  }
  context->readPixels(x, y, width, height, format, type, destination);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_read_pixels)

}  // namespace

namespace vantri {
namespace webgl {

void definePixelMethodsOwn(se::ScriptClass* cls) {
  cls->defineFunction("readPixels", SE_FN(_jsb_webgl_read_pixels));
}

}  // namespace webgl
}  // namespace vantri
