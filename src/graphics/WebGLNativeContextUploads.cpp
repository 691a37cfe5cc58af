// Texture uploads of the native WebGL context: client pixels, images, canvases and image data
// brought into the layout GL reads (pixel format, premultiplied alpha, row order, alignment).
#include <algorithm>
#include <limits>

#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGLTables.h"
#include "graphics/WebGLTextureFormat.h"
#include "graphics/WebGL_Impl.h"
#include "image/PixelFormat.h"

// One upload call: which back-end operation and its arguments besides the pixels.
struct WebGLNativeContext::_Upload {
  static _Upload forImage(bool threeD, GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                          GLsizei depth, GLint border) {
    _Upload u;
    u.threeD = threeD;
    u.target = target;
    u.level = level;
    u.internalFormat = internalFormat;
    u.width = width;
    u.height = height;
    u.depth = depth;
    u.border = border;
    return u;
  }
  static _Upload forSubImage(bool threeD, GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei width,
                             GLsizei height, GLsizei depth) {
    _Upload u;
    u.image = false;
    u.threeD = threeD;
    u.target = target;
    u.level = level;
    u.x = x;
    u.y = y;
    u.z = z;
    u.width = width;
    u.height = height;
    u.depth = depth;
    return u;
  }

  bool image = true;  // texImage (records the level's size) or texSubImage
  bool threeD = false;
  GLenum target = 0;
  GLint level = 0;
  GLint internalFormat = 0;
  GLint border = 0;
  GLint x = 0, y = 0, z = 0;
  GLsizei width = 0, height = 0, depth = 1;
  GLenum format = 0;
  GLenum type = 0;
};

namespace {

// DEPTH_COMPONENT / UNSIGNED_INT pixels (D24) are 32-bit words in client memory though the
// pixel-format table lists 24 bits: they are converted as D32F, whose 4-byte pixels the
// same-format converter copies and flips byte for byte.
uint32_t conversionFormat(uint32_t pixelFormat) {
  return pixelFormat == D24 ? D32F : pixelFormat;
}

uint32_t byteCount(uint64_t bytes) {
  return static_cast<uint32_t>(std::min<uint64_t>(bytes, std::numeric_limits<uint32_t>::max()));
}

// Formats whose pixels carry alpha, which UNPACK_PREMULTIPLY_ALPHA_WEBGL multiplies into colour.
bool formatHasAlpha(GLenum format) {
  switch (format) {
    case GL_RGBA:
    case GL_RGBA_INTEGER:
    case GL_ALPHA:
    case GL_LUMINANCE_ALPHA:
    case kGLSRGBAlphaEXT:
      return true;
    default:
      return false;
  }
}

bool negativeSize(GLsizei width, GLsizei height, GLsizei depth) {
  return width < 0 || height < 0 || depth < 0;
}

constexpr GLenum kUnpackParameters[] = {GL_UNPACK_ROW_LENGTH, GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_PIXELS,
                                        GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_IMAGES};

int32_t* unpackField(WebGLUnpackParams& p, GLenum pname) {
  switch (pname) {
    case GL_UNPACK_ROW_LENGTH:
      return &p.rowLength;
    case GL_UNPACK_IMAGE_HEIGHT:
      return &p.imageHeight;
    case GL_UNPACK_SKIP_PIXELS:
      return &p.skipPixels;
    case GL_UNPACK_SKIP_ROWS:
      return &p.skipRows;
    case GL_UNPACK_SKIP_IMAGES:
      return &p.skipImages;
    default:
      return nullptr;
  }
}

}  // namespace

void WebGLNativeContext::_useScriptUnpackParameters(bool script) {
  for (GLenum pname : kUnpackParameters) {
    if (int32_t value = *unpackField(_unpack, pname)) _impl->pixelStorei(pname, script ? value : 0);
  }
}

WebGLUnpackParams WebGLNativeContext::getUnpackParams() const {
  WebGLUnpackParams p = _unpack;
  p.alignment = _state.unpackAlignment;
  return p;
}

void WebGLNativeContext::_keepUnpackParameter(GLenum pname) {
  int32_t* field = unpackField(_unpack, pname);
  if (field == nullptr) return;
  // GL's own value: it refuses negative values, and OpenGL ES 2 has none of these parameters.
  GLint value = 0;
  _impl->getIntegerv(pname, &value);
  *field = value > 0 ? value : 0;
}

bool WebGLNativeContext::_unpackPointer(const void* pixels, uint32_t byteLength, const void** out) {
  const bool bound = _state.pixelUnpackBuffer != nullptr;
  if (pixels == nullptr || byteLength == 0) {
    *out = bound ? pixels : nullptr;  // with a buffer bound, the pointer is an offset into it
    return true;
  }
  if (bound) {
    setError(GL_INVALID_OPERATION);
    return false;
  }
  *out = pixels;
  return true;
}

// An image upload records the level's size and internal format in the bound texture.
void WebGLNativeContext::_recordUpload(const _Upload& u) {
  if (u.image) _recordTextureImage(u.target, u.level, u.width, u.height, static_cast<GLenum>(u.internalFormat));
}

// The back-end operation of the upload, with `pixels` as they are.
void WebGLNativeContext::_issue(const _Upload& u, const void* pixels, uint32_t bytes) {
  if (u.threeD) {
    if (u.image) {
      _impl->texImage3D(u.target, u.level, u.internalFormat, u.width, u.height, u.depth, u.border, u.format, u.type,
                        pixels, bytes);
    } else {
      _impl->texSubImage3D(u.target, u.level, u.x, u.y, u.z, u.width, u.height, u.depth, u.format, u.type, pixels,
                           bytes);
    }
  } else if (u.image) {
    _impl->texImage2D(u.target, u.level, u.internalFormat, u.width, u.height, u.border, u.format, u.type, pixels,
                      bytes);
  } else {
    _impl->texSubImage2D(u.target, u.level, u.x, u.y, u.width, u.height, u.format, u.type, pixels, bytes);
  }
}

bool WebGLNativeContext::_uploadConverted(_Upload& u, const uint8_t* firstRow, const BitmapInfo& source,
                                          uint64_t imageStride, uint32_t pixelFormat) {
  BitmapInfo from = source;
  from.format = conversionFormat(source.format);
  BitmapInfo to{};
  to.format = conversionFormat(pixelFormat);
  to.premultiplied = _state.unpackPremultiplyAlpha;
  to.topDown = _state.unpackFlipY != 0 ? 0 : 1;
  const uint32_t alignment = static_cast<uint32_t>(_state.unpackAlignment);
  std::vector<uint8_t> storage;
  const uint8_t* data = nullptr;
  uint64_t bytes = 0;
  const int32_t images = u.threeD ? u.depth : 1;
  if (images <= 1) {
    if (!from.convertTo(firstRow, alignment, to, storage)) return false;
    data = storage.data() + to.offset;
    bytes = storage.size() - to.offset;
  } else {
    // Image by image, so that flip-Y turns each image and keeps their order.
    std::vector<uint8_t> image;
    for (int32_t i = 0; i < images; ++i) {
      BitmapInfo out = to;
      if (!from.convertTo(firstRow + static_cast<uint64_t>(i) * imageStride, alignment, out, image)) return false;
      if (i == 0) storage.reserve((image.size() - out.offset) * static_cast<size_t>(images));
      storage.insert(storage.end(), image.begin() + static_cast<std::ptrdiff_t>(out.offset), image.end());
    }
    data = storage.data();
    bytes = storage.size();
  }
  // The converted rows are tightly laid out at the alignment: GL must read them with no row
  // length or skips of the script's.
  _useScriptUnpackParameters(false);
  const void* pointer = bytes != 0 ? data : nullptr;
  _issue(u, pointer, byteCount(bytes));
  _useScriptUnpackParameters(true);
  _recordUpload(u);
  return true;
}

bool WebGLNativeContext::_uploadClientPixels(_Upload& u, GLenum format, GLenum type, const void* pixels,
                                             uint32_t byteLength) {
  u.format = format;
  u.type = type;
  if (negativeSize(u.width, u.height, u.depth)) {
    _issue(u, nullptr, 0);  // GL refuses the size
    return true;
  }
  const void* glPixels = nullptr;
  if (!_unpackPointer(pixels, byteLength, &glPixels)) return true;
  if (glPixels == nullptr || byteLength == 0) {
    _issue(u, glPixels, 0);
    _recordUpload(u);
    return true;
  }
  WebGLUnpackLayout layout;
  const WebGLUnpackParams params = getUnpackParams();
  const uint64_t pixelBytes = webgl_client_pixel_bytes(format, type);
  if (!webgl_unpack_layout(params, u.width, u.height, u.depth, pixelBytes, u.threeD, &layout) ||
      layout.readBytes > byteLength) {
    setError(GL_INVALID_OPERATION);  // GL would read past the pixels
    return true;
  }
  // Client rows are laid out as GL reads them: only flip-Y, and premultiplied alpha for a format
  // with alpha, change their bytes. Otherwise GL takes them as they are and judges the pair (one
  // it does not define gets no pixels: GL refuses it before reading).
  if (_state.unpackFlipY == 0 && !(_state.unpackPremultiplyAlpha != 0 && formatHasAlpha(format))) {
    _issue(u, pixelBytes != 0 ? pixels : nullptr, pixelBytes != 0 ? byteLength : 0);
    _recordUpload(u);
    return true;
  }
  const uint32_t pixelFormat = webgl_pixel_format(type, format);
  if (pixelFormat == NONE) return false;  // no converter takes the pair
  // The rows as GL reads them: padded to the alignment (or the row length), after the skips.
  const auto* first = static_cast<const uint8_t*>(pixels) + layout.firstPixel;
  const BitmapInfo source{
      0, pixelFormat, static_cast<uint64_t>(u.height), 0, layout.rowStride, static_cast<uint64_t>(u.width), 1};
  return _uploadConverted(u, first, source, layout.imageStride, pixelFormat);
}

bool WebGLNativeContext::_uploadSource(_Upload& u, GLenum format, GLenum type, const void* pixels, uint32_t byteLength,
                                       const BitmapInfo& source) {
  u.format = format;
  u.type = type;
  if (negativeSize(u.width, u.height, u.depth)) {
    _issue(u, nullptr, 0);
    return true;
  }
  const void* glPixels = nullptr;
  if (!_unpackPointer(pixels, byteLength, &glPixels)) return true;
  const uint64_t width = static_cast<uint64_t>(u.width);
  const uint64_t height = static_cast<uint64_t>(u.height);
  const uint64_t images = u.threeD ? static_cast<uint64_t>(u.depth) : 1;
  // The source is the image to upload: its width, and its rows the height of every image.
  uint64_t rows = 0;
  if (__builtin_mul_overflow(height, images, &rows) || source.width != width ||
      (u.threeD ? source.height < rows : source.height != height)) {
    setError(GL_INVALID_VALUE);
    return true;
  }
  uint64_t rowBytes = 0, needed = 0;
  if (__builtin_mul_overflow(width, pixel_format_bytes_per_pixel(source.format), &rowBytes)) {
    setError(GL_INVALID_OPERATION);
    return true;
  }
  if (rows != 0 && width != 0 &&
      (__builtin_mul_overflow(rows - 1, source.stride, &needed) || __builtin_add_overflow(needed, rowBytes, &needed))) {
    setError(GL_INVALID_OPERATION);
    return true;
  }
  if (glPixels == nullptr || needed == 0) {
    if (needed != 0) {
      setError(GL_INVALID_OPERATION);  // rows to read, but no pixels
      return true;
    }
    _issue(u, nullptr, 0);
    _recordUpload(u);
    return true;
  }
  if (needed > byteLength) {
    setError(GL_INVALID_OPERATION);
    return true;
  }
  const uint32_t pixelFormat = webgl_pixel_format(type, format);
  BitmapInfo target{};
  target.format = pixelFormat;
  target.premultiplied = _state.unpackPremultiplyAlpha;
  target.topDown = _state.unpackFlipY != 0 ? 0 : 1;
  const WebGLUnpackParams params = getUnpackParams();
  const auto alignment = static_cast<uint64_t>(params.alignment);
  uint64_t glRow = 0;
  // Unconverted only when GL reads the source's rows as they are: its stride is the aligned row.
  if (pixelFormat != NONE && params.plain() && webgl_align_up(rowBytes, alignment, &glRow) && source.stride == glRow &&
      source.isCompatibleWith(pixels, target, static_cast<uint32_t>(alignment))) {
    _issue(u, pixels, byteLength);
    _recordUpload(u);
    return true;
  }
  BitmapInfo image = source;
  image.height = height;
  uint64_t imageStride = 0;
  if (__builtin_mul_overflow(height, source.stride, &imageStride)) return false;
  return _uploadConverted(u, static_cast<const uint8_t*>(pixels), image, imageStride, pixelFormat);
}

bool WebGLNativeContext::texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                    GLint border, GLenum format, GLenum type, const void* pixels, uint32_t byteLength) {
  _Upload u = _Upload::forImage(false, target, level, internalFormat, width, height, 1, border);
  return _uploadClientPixels(u, format, type, pixels, byteLength);
}

bool WebGLNativeContext::texImage2DFromSource(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                                              GLsizei height, GLint border, GLenum format, GLenum type,
                                              const void* pixels, uint32_t byteLength, const BitmapInfo& source) {
  _Upload u = _Upload::forImage(false, target, level, internalFormat, width, height, 1, border);
  return _uploadSource(u, format, type, pixels, byteLength, source);
}

bool WebGLNativeContext::texSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width,
                                       GLsizei height, GLenum format, GLenum type, const void* pixels,
                                       uint32_t byteLength) {
  _Upload u = _Upload::forSubImage(false, target, level, xOffset, yOffset, 0, width, height, 1);
  return _uploadClientPixels(u, format, type, pixels, byteLength);
}

bool WebGLNativeContext::texSubImage2DFromSource(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                                 GLsizei width, GLsizei height, GLenum format, GLenum type,
                                                 const void* pixels, uint32_t byteLength, const BitmapInfo& source) {
  _Upload u = _Upload::forSubImage(false, target, level, xOffset, yOffset, 0, width, height, 1);
  return _uploadSource(u, format, type, pixels, byteLength, source);
}

bool WebGLNativeContext::texImage3DFromSource(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                                              GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type,
                                              const void* pixels, uint32_t byteLength, const BitmapInfo& source) {
  _Upload u = _Upload::forImage(true, target, level, internalFormat, width, height, depth, border);
  return _uploadSource(u, format, type, pixels, byteLength, source);
}

bool WebGLNativeContext::texSubImage3DFromSource(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                                 GLint zOffset, GLsizei width, GLsizei height, GLsizei depth,
                                                 GLenum format, GLenum type, const void* pixels, uint32_t byteLength,
                                                 const BitmapInfo& source) {
  _Upload u = _Upload::forSubImage(true, target, level, xOffset, yOffset, zOffset, width, height, depth);
  return _uploadSource(u, format, type, pixels, byteLength, source);
}

namespace {

// Array data handed over unchanged, once its length covers what GL reads for the pair (a pair
// GL does not define gets no pixels: GL refuses it before reading).
bool checkedArrayPixels(const WebGLUnpackParams& params, GLsizei width, GLsizei height, GLsizei depth, GLenum format,
                        GLenum type, const void* pixels, uint32_t byteLength, const void** out) {
  *out = pixels;
  if (pixels == nullptr || byteLength == 0) return true;
  const uint64_t pixelBytes = webgl_client_pixel_bytes(format, type);
  if (pixelBytes == 0) {
    *out = nullptr;
    return true;
  }
  WebGLUnpackLayout layout;
  return webgl_unpack_layout(params, width, height, depth, pixelBytes, true, &layout) && layout.readBytes <= byteLength;
}

}  // namespace

void WebGLNativeContext::_uploadArray3D(_Upload& u, const void* pixels, uint32_t byteLength) {
  const void* glPixels = nullptr;
  if (negativeSize(u.width, u.height, u.depth)) return _issue(u, nullptr, 0);
  if (!_unpackPointer(pixels, byteLength, &glPixels)) return;
  if (glPixels != nullptr && byteLength != 0 &&
      !checkedArrayPixels(getUnpackParams(), u.width, u.height, u.depth, u.format, u.type, glPixels, byteLength,
                          &glPixels)) {
    setError(GL_INVALID_OPERATION);
    return;
  }
  _issue(u, glPixels, glPixels != nullptr ? byteLength : 0);
  _recordUpload(u);
}

void WebGLNativeContext::texImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                    GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels,
                                    uint32_t pixelBytes) {
  _Upload u = _Upload::forImage(true, target, level, internalFormat, width, height, depth, border);
  u.format = format;
  u.type = type;
  _uploadArray3D(u, pixels, pixelBytes);
}

void WebGLNativeContext::texSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint zOffset,
                                       GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type,
                                       const void* pixels, uint32_t byteLength) {
  _Upload u = _Upload::forSubImage(true, target, level, xOffset, yOffset, zOffset, width, height, depth);
  u.format = format;
  u.type = type;
  _uploadArray3D(u, pixels, byteLength);
}
