#include "graphics/WebGLContext.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <limits>
#include <new>

#include "graphics/WebGL_Impl.h"

WebGLContext::~WebGLContext() = default;

void WebGLContext::requestCapture(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint64_t argument,
                                  CaptureCallback callback) {
  if (_pendingCapture) return;
  _pendingCapture.reset(new CaptureRequest{x, y, width, height, argument, std::move(callback)});
}

void WebGLContext::capturePixels(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                 const CaptureCallback& callback, uint64_t argument) {
  WebGL_Impl* gl = getImpl();
  if (gl == nullptr) return;
  BitmapInfo info{0, static_cast<uint32_t>(PixelFormat::RGBA8888), height, 0, static_cast<uint64_t>(width) * 4, width,
                  0};
  void* handedArgument = reinterpret_cast<void*>(static_cast<uintptr_t>(argument));
  // GL takes signed sizes and offsets; a rectangle beyond them cannot be read.
  const uint32_t kMax = static_cast<uint32_t>(std::numeric_limits<GLint>::max());
  const uint64_t bytes = info.stride * height;
  unsigned char* pixels = nullptr;
  if (x <= kMax && y <= kMax && width <= kMax && height <= kMax && bytes <= SIZE_MAX) {
    pixels = new (std::nothrow) unsigned char[bytes > 0 ? static_cast<size_t>(bytes) : 1];
  }
  if (pixels == nullptr) {
    callback(handedArgument, info, nullptr);
    return;
  }
  GLint packAlignment = 4;
  gl->getIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  gl->pixelStorei(GL_PACK_ALIGNMENT, 1);
  gl->readPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  gl->pixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  const bool failed = gl->getError() != GL_NO_ERROR;
  callback(handedArgument, info, failed ? nullptr : pixels);
  delete[] pixels;
}

int32_t WebGLContext::present() {
  if (_pendingCapture) {
    std::unique_ptr<CaptureRequest> request = std::move(_pendingCapture);
    capturePixels(request->x, request->y, request->width, request->height, request->callback, request->argument);
  }
  return kWebGLPresented;
}
