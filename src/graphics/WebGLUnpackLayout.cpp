/*
 * Turns a format and type into a pixel size, and a pixel size with the unpack parameters into
 * strides, a start offset and a total read length. The pixel size is worked out first and passed
 * in by the caller. Each product and sum goes through the checked helpers, so an upload too large
 * for 64 bits is refused instead of wrapping to a small length that would pass a bounds check.
 */
#include "graphics/WebGLUnpackLayout.h"

#include "graphics/WebGLTextureFormat.h"

namespace {


// An unknown format counts 0 components, which makes the product in webgl_client_pixel_bytes 0,
// its answer for an undefined pair.
uint64_t componentsOf(GLenum format) {
  switch (format) {
    case GL_RED:
    case GL_RED_INTEGER:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_DEPTH_COMPONENT:
      return 1;
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_LUMINANCE_ALPHA:
    case GL_DEPTH_STENCIL:
      return 2;
    case GL_RGB:
    case GL_RGB_INTEGER:
    case kGLSRGBEXT:
      return 3;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
    case kGLSRGBAlphaEXT:
      return 4;
    default:
      return 0;
  }
}

bool mul(uint64_t a, uint64_t b, uint64_t* out) {
  return !__builtin_mul_overflow(a, b, out);
}
bool add(uint64_t a, uint64_t b, uint64_t* out) {
  return !__builtin_add_overflow(a, b, out);
}

}  // namespace

// The packed types are settled before the format is looked at: RGB with UNSIGNED_SHORT_5_6_5 is 2
// bytes, not 3 * 2. Otherwise components are multiplied by their size, so RGB with FLOAT is 3 * 4
// = 12.
uint64_t webgl_client_pixel_bytes(GLenum format, GLenum type) {
  // The packed types hold a whole pixel in one element.
  switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
      return 2;
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
    case GL_UNSIGNED_INT_24_8:
      return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
      return 8;
    default:
      break;
  }
  if (format == GL_DEPTH_STENCIL) return 0;  // only with the two packed types above
  uint64_t component = 0;
  switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
      component = 1;
      break;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
    case kGLHalfFloatOES:
      component = 2;
      break;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
      component = 4;
      break;
    default:
      return 0;
  }
  return componentsOf(format) * component;
}

// Adds alignment - 1 and clears the low bits: 15 aligned to 4 becomes 18, then 16. The mask works
// only for powers of two. An alignment of 0 counts as 1 and leaves the value alone.
bool webgl_align_up(uint64_t value, uint64_t alignment, uint64_t* out) {
  if (alignment == 0) alignment = 1;
  uint64_t padded = 0;
  if (!add(value, alignment - 1, &padded)) return false;
  *out = padded & ~(alignment - 1);
  return true;
}

// Five RGB pixels of 3 bytes by 2 rows at alignment 4: rowBytes 15, rowStride 16, readBytes 16 +
// 15 = 31. With skipRows 1, firstPixel is 16 and readBytes 47. On failure *out is left untouched.
bool webgl_unpack_layout(const WebGLUnpackParams& params, int64_t width, int64_t height, int64_t depth,
                         uint64_t pixelBytes, bool threeD, WebGLUnpackLayout* out) {
  if (width < 0 || height < 0 || depth < 0 || params.rowLength < 0 || params.imageHeight < 0 || params.skipPixels < 0 ||
      params.skipRows < 0 || params.skipImages < 0 || params.alignment <= 0) {
    return false;
  }
  const uint64_t w = static_cast<uint64_t>(width);
  const uint64_t h = static_cast<uint64_t>(height);
  const uint64_t d = threeD ? static_cast<uint64_t>(depth) : 1;
  const uint64_t rowPixels = params.rowLength > 0 ? static_cast<uint64_t>(params.rowLength) : w;
  const uint64_t imageRows = threeD && params.imageHeight > 0 ? static_cast<uint64_t>(params.imageHeight) : h;
  WebGLUnpackLayout l;
  uint64_t rowRead = 0, skipImages = 0, skipRows = 0, skipPixels = 0;
  // The order is fixed: rowStride feeds imageStride, and the skips need both.
  if (!mul(w, pixelBytes, &l.rowBytes) || !mul(rowPixels, pixelBytes, &rowRead) ||
      !webgl_align_up(rowRead, static_cast<uint64_t>(params.alignment), &l.rowStride) ||
      !mul(imageRows, l.rowStride, &l.imageStride) ||
      !mul(threeD ? static_cast<uint64_t>(params.skipImages) : 0, l.imageStride, &skipImages) ||
      !mul(static_cast<uint64_t>(params.skipRows), l.rowStride, &skipRows) ||
      !mul(static_cast<uint64_t>(params.skipPixels), pixelBytes, &skipPixels) ||
      !add(skipImages, skipRows, &l.firstPixel) || !add(l.firstPixel, skipPixels, &l.firstPixel)) {
    return false;
  }
  l.readBytes = 0;
  // An empty upload reads nothing, whatever the skips say; the test also keeps d - 1 and h - 1
  // from wrapping below zero.
  if (w != 0 && h != 0 && d != 0) {
    uint64_t images = 0, rows = 0;
    // The last row adds rowBytes rather than rowStride, because GL does not read the padding after
    // it. A buffer that ends right at the last pixel is long enough.
    if (!mul(d - 1, l.imageStride, &images) || !mul(h - 1, l.rowStride, &rows) ||
        !add(l.firstPixel, images, &l.readBytes) || !add(l.readBytes, rows, &l.readBytes) ||
        !add(l.readBytes, l.rowBytes, &l.readBytes)) {
      return false;
    }
  }
  *out = l;
  return true;
}
