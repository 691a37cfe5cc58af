// Copies from the read framebuffer into a texture level: copyTexImage2D and copyTexSubImage2D.
// GL leaves the texels whose source lies outside the read framebuffer undefined (the storage's
// old contents, earlier frames' pixels among them); WebGL reads them as 0, so after such a copy
// they are written with zeros.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGLTextureFormat.h"
#include "graphics/WebGLUnpackLayout.h"
#include "graphics/WebGL_Impl.h"

namespace {

// The largest block of zeros written at once: a band of more rows goes in several uploads.
constexpr uint64_t kZeroChunkBytes = 1u << 20;

struct Rect {
  int64_t x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

bool inside(const Rect& r, GLsizei width, GLsizei height) {
  return r.x0 >= 0 && r.y0 >= 0 && r.x1 <= width && r.y1 <= height;
}

}  // namespace

bool WebGLNativeContext::_readFramebufferSize(GLsizei* width, GLsizei* height) {
  const WebGLObjectRecord* framebuffer = _state.readFramebuffer;
  if (framebuffer == nullptr) return _impl->getDefaultFramebufferSize(width, height);
  const uint32_t read = framebuffer->readBufferValue;
  if (read < GL_COLOR_ATTACHMENT0 || read >= GL_COLOR_ATTACHMENT0 + WebGLObjectRecord::kColorAttachments) return false;
  const int slot = static_cast<int>(read - GL_COLOR_ATTACHMENT0);
  const WebGLObjectRecord* image = framebuffer->attachments[slot];
  if (image == nullptr || image->width <= 0 || image->height <= 0) return false;
  if (image->kind == kWebGLObjectRenderbuffer) {
    *width = image->width;
    *height = image->height;
    return true;
  }
  if (image->kind != kWebGLObjectTexture) return false;
  // The texture's recorded size is that of its last image call's level: a level at or below it
  // in the chain (smaller) has the size halved once per level, rounded down, at least 1.
  const int32_t steps = framebuffer->attachmentLevels[slot] - image->imageLevel;
  if (steps < 0 || steps > 30) return false;
  *width = std::max(1, image->width >> steps);
  *height = std::max(1, image->height >> steps);
  return true;
}

struct WebGLNativeContext::_Copy {
  bool image = true;  // copyTexImage2D (defines the level) or copyTexSubImage2D
  GLenum target = 0;
  GLint level = 0;
  GLenum internalFormat = 0;  // of the level written
  GLint border = 0;
  GLint x = 0, y = 0;              // where in the level (0, 0 for copyTexImage2D)
  GLint sourceX = 0, sourceY = 0;  // where in the read framebuffer
  GLsizei width = 0, height = 0;
};

void WebGLNativeContext::copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y,
                                        GLsizei width, GLsizei height, GLint border) {
  _Copy c;
  c.target = target;
  c.level = level;
  c.internalFormat = internalFormat;
  c.border = border;
  c.sourceX = x;
  c.sourceY = y;
  c.width = width;
  c.height = height;
  _copyFromReadFramebuffer(c);
}

void WebGLNativeContext::copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                                           GLsizei width, GLsizei height) {
  _Copy c;
  c.image = false;
  c.target = target;
  c.level = level;
  WebGLObjectRecord** texture = _textureSlot(target);
  c.internalFormat = texture != nullptr && *texture != nullptr ? (*texture)->internalFormat : 0;
  c.x = xOffset;
  c.y = yOffset;
  c.sourceX = x;
  c.sourceY = y;
  c.width = width;
  c.height = height;
  _copyFromReadFramebuffer(c);
}

void WebGLNativeContext::_copyFromReadFramebuffer(const _Copy& c) {
  GLsizei readWidth = 0, readHeight = 0;
  const Rect source{c.sourceX, c.sourceY, static_cast<int64_t>(c.sourceX) + c.width,
                    static_cast<int64_t>(c.sourceY) + c.height};
  const bool outside = c.width > 0 && c.height > 0 && _readFramebufferSize(&readWidth, &readHeight) &&
                       !inside(source, readWidth, readHeight);
  // Only a copy that reaches outside asks GL for errors: the game's unread one goes first.
  const GLenum pending = outside ? _impl->getError() : GL_NO_ERROR;
  if (c.image) {
    _impl->copyTexImage2D(c.target, c.level, c.internalFormat, c.sourceX, c.sourceY, c.width, c.height, c.border);
    _recordTextureImage(c.target, c.level, c.width, c.height, c.internalFormat);
  } else {
    _impl->copyTexSubImage2D(c.target, c.level, c.x, c.y, c.sourceX, c.sourceY, c.width, c.height);
  }
  if (!outside) return;
  const GLenum copied = _impl->getError();
  if (copied == GL_NO_ERROR) {
    _zeroOutsideCopy(c, readWidth, readHeight);
    _impl->getError();  // zeros the level does not take are the context's own failure, not the game's
  }
  // GL's error, kept for getError (after one recorded and not yet read, which it cannot follow).
  const GLenum first = pending != GL_NO_ERROR ? pending : copied;
  if (first != GL_NO_ERROR && _state.recordedError == 0) setError(first);
}

void WebGLNativeContext::_zeroOutsideCopy(const _Copy& c, GLsizei readWidth, GLsizei readHeight) {
  GLenum format = 0, type = 0;
  if (!webgl_texture_format_zero_upload(c.internalFormat, &format, &type)) return;
  const uint64_t pixelBytes = webgl_client_pixel_bytes(format, type);
  if (pixelBytes == 0) return;
  const Rect source{c.sourceX, c.sourceY, static_cast<int64_t>(c.sourceX) + c.width,
                    static_cast<int64_t>(c.sourceY) + c.height};
  // The part of the source that lies inside, and the bands around it (all of it when none does).
  Rect in{std::clamp<int64_t>(source.x0, 0, readWidth), std::clamp<int64_t>(source.y0, 0, readHeight),
          std::clamp<int64_t>(source.x1, 0, readWidth), std::clamp<int64_t>(source.y1, 0, readHeight)};
  std::vector<Rect> bands;
  if (in.empty()) {
    bands.push_back(source);
  } else {
    bands.push_back({source.x0, source.y0, source.x1, in.y0});  // below
    bands.push_back({source.x0, in.y1, source.x1, source.y1});  // above
    bands.push_back({source.x0, in.y0, in.x0, in.y1});          // left
    bands.push_back({in.x1, in.y0, source.x1, in.y1});          // right
  }

  // Zeros in rows as GL reads them with the script's alignment, from client memory.
  uint64_t stride = 0;
  const uint64_t alignment = static_cast<uint64_t>(std::max(1, _state.unpackAlignment));
  if (!webgl_align_up(static_cast<uint64_t>(c.width) * pixelBytes, alignment, &stride) || stride == 0) return;
  const uint64_t chunkRows =
      std::max<uint64_t>(1, std::min<uint64_t>(static_cast<uint64_t>(c.height), kZeroChunkBytes / stride));
  std::vector<uint8_t> zeros(static_cast<size_t>(chunkRows * stride), 0);
  WebGLObjectRecord* unpackBuffer = _state.pixelUnpackBuffer;
  if (unpackBuffer != nullptr) _impl->bindBuffer(GL_PIXEL_UNPACK_BUFFER, nullptr, 0);
  _useScriptUnpackParameters(false);
  for (const Rect& band : bands) {
    if (band.empty()) continue;
    for (int64_t row = band.y0; row < band.y1; row += static_cast<int64_t>(chunkRows)) {
      const int64_t rows = std::min<int64_t>(static_cast<int64_t>(chunkRows), band.y1 - row);
      _impl->texSubImage2D(c.target, c.level, static_cast<GLint>(c.x + (band.x0 - source.x0)),
                           static_cast<GLint>(c.y + (row - source.y0)), static_cast<GLsizei>(band.x1 - band.x0),
                           static_cast<GLsizei>(rows), format, type, zeros.data(),
                           static_cast<uint32_t>(static_cast<uint64_t>(rows) * stride));
    }
  }
  _useScriptUnpackParameters(true);
  if (unpackBuffer != nullptr) _impl->bindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer, unpackBuffer->glName);
}
