/*
 * Queues requests to read back pixels and answers them when the frame is presented, for subclasses
 * that add the platform's surface handling. requestCapture stores a rectangle with its callback,
 * present takes the whole queue and capturePixels reads each rectangle through the back-end from
 * getImpl. The GL context has to be current by then, since the reads are plain GL calls.
 */
#include "graphics/WebGLContext.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <limits>
#include <new>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGL_Impl.h"

WebGLContext::~WebGLContext() = default;

bool WebGLContext::requestCapture(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint64_t argument,
                                  CaptureCallback callback) {
  // With 16 waiting, the 17th is refused here, before its callback is stored.
  if (_pendingCaptures.size() >= kMaxPendingCaptures) return false;
  _pendingCaptures.push_back(CaptureRequest{x, y, width, height, argument, std::move(callback)});
  return true;
}

void WebGLContext::capturePixels(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                 const CaptureCallback& callback, uint64_t argument) {
  WebGL_Impl* gl = getImpl();
  BitmapInfo info{0, static_cast<uint32_t>(PixelFormat::RGBA8888), height, 0, static_cast<uint64_t>(width) * 4, width,
                  0};
  void* handedArgument = reinterpret_cast<void*>(static_cast<uintptr_t>(argument));
  if (gl == nullptr) {
    callback(handedArgument, info, nullptr);
    return;
  }
  // GL takes signed sizes and offsets; a rectangle beyond them cannot be read.
  const uint32_t kMax = static_cast<uint32_t>(std::numeric_limits<GLint>::max());
  // This can wrap only if a side exceeds kMax, which the next test refuses: two sides of kMax
  // still give less than 2^64 bytes.
  const uint64_t bytes = info.stride * height;
  unsigned char* pixels = nullptr;
  if (x <= kMax && y <= kMax && width <= kMax && height <= kMax && bytes <= SIZE_MAX) {
    // An empty rectangle still gets one byte, so that null keeps meaning failure.
    pixels = new (std::nothrow) unsigned char[bytes > 0 ? static_cast<size_t>(bytes) : 1];
  }
  if (pixels == nullptr) {
    callback(handedArgument, info, nullptr);
    return;
  }
  // The capture is of the default framebuffer into client memory, whatever the game left bound
  // for reading (a framebuffer it blitted from, a pixel-pack buffer); both come back afterwards.
  const bool es3 = gl_capabilities().esMajorVersion >= 3;
  // ES 2 has a single framebuffer target and no pixel-pack buffer.
  const GLenum readTarget = es3 ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
  GLint readFramebuffer = 0;
  GLint packBuffer = 0;
  GLint packAlignment = 4;
  gl->getIntegerv(es3 ? GL_READ_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING, &readFramebuffer);
  if (es3) gl->getIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
  gl->getIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  gl->bindFramebuffer(readTarget, nullptr, gl->getDefaultFramebuffer());
  if (packBuffer != 0) gl->bindBuffer(GL_PIXEL_PACK_BUFFER, nullptr, 0);
  // Rows must be packed as info.stride says. Under an alignment of 8, a row of 3 pixels (12 bytes)
  // would take 16 and overrun the buffer.
  gl->pixelStorei(GL_PACK_ALIGNMENT, 1);
  gl->readPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  const bool failed = gl->getError() != GL_NO_ERROR;
  gl->pixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  if (packBuffer != 0) gl->bindBuffer(GL_PIXEL_PACK_BUFFER, nullptr, static_cast<GLuint>(packBuffer));
  gl->bindFramebuffer(readTarget, nullptr, static_cast<GLuint>(readFramebuffer));
  // The bindings are already restored, so the callback runs with the game's own state.
  callback(handedArgument, info, failed ? nullptr : pixels);
  delete[] pixels;
}

int32_t WebGLContext::present() {
  // A callback may ask for another capture: that one waits for the next present.
  std::deque<CaptureRequest> requests;
  // The swap also keeps the loop valid: a push into the deque being walked would invalidate its
  // iterators.
  requests.swap(_pendingCaptures);
  for (const CaptureRequest& r : requests) capturePixels(r.x, r.y, r.width, r.height, r.callback, r.argument);
  return kWebGLPresented;
}
