// The owner of one GL context, its drawing surface and the back-end that issues GL calls.
//   std::unique_ptr<WebGLContext> gl(createWebGLContextEGLAndroid());
//   uint32_t attributes = kWebGLAttributeAlpha | kWebGLAttributeDepth;
//   if (!gl->init(&attributes) || !gl->createSurface(window, width, height)) ...;  // window or null
//   gl->makeCurrent();                        // at every frame begin
//   ... gl->getImpl()->clear(GL_COLOR_BUFFER_BIT) ...
//   int result = gl->present();               // 0 presented, 1 nothing new, 2 swap failed
// Capture requests (up to kMaxPendingCaptures) are served in order at the next present, before
// the swap: each callback gets its argument back, the rows described bottom-up and the RGBA
// pixels (null when reading failed or there is no back-end); the buffer is freed after the
// callback returns. Every request taken is answered, unless the context is destroyed first.
// Only the game's script thread uses a context. The context owns its back-end; the native WebGL
// context borrows it.
#ifndef VANTRI_GRAPHICS_WEBGLCONTEXT_H
#define VANTRI_GRAPHICS_WEBGLCONTEXT_H

#include <android/native_window.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "image/BitmapInfo.h"

class WebGL_Impl;

// Bits of the context attributes word (the canvas's WebGL context attributes).
enum WebGLContextAttribute : uint32_t {
  kWebGLAttributeAlpha = 1u << 0,
  kWebGLAttributeAntialias = 1u << 1,
  kWebGLAttributeDepth = 1u << 2,
  kWebGLAttributePreserveDrawingBuffer = 1u << 3,
  kWebGLAttributeStencil = 1u << 4,
};

// What present returns.
enum WebGLPresentResult : int32_t {
  kWebGLPresented = 0,
  kWebGLNothingToPresent = 1,
  kWebGLSwapFailed = 2,
};

class WebGLContext {
 public:
  using CaptureCallback = std::function<void(void*, BitmapInfo&, unsigned char*)>;

  WebGLContext() = default;
  WebGLContext(const WebGLContext&) = delete;
  WebGLContext& operator=(const WebGLContext&) = delete;
  virtual ~WebGLContext();  // drops the pending capture requests without calling them

  virtual bool makeCurrent() = 0;
  virtual bool init(const uint32_t* attributes) = 0;
  virtual bool createSurface(ANativeWindow* window, int32_t width, int32_t height) = 0;
  // Requests waiting for the next present at most; more are refused.
  static constexpr size_t kMaxPendingCaptures = 16;

  // Keeps the request for the next present, after those already pending; false (the callback
  // dropped uncalled) when kMaxPendingCaptures are pending.
  virtual bool requestCapture(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint64_t argument,
                              CaptureCallback callback);
  // Reads the rectangle from the framebuffer bound for reading and hands it to the callback
  // (null pixels when it cannot be read).
  virtual void capturePixels(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const CaptureCallback& callback,
                             uint64_t argument);
  virtual bool destroySurface() = 0;
  virtual uint32_t getPresentedDrawCount() = 0;
  virtual int32_t getError() = 0;
  // Serves the capture request; the base presents nothing and returns 0.
  virtual int32_t present();
  virtual WebGL_Impl* getImpl() = 0;

  // 2 until init, then the GL ES major version of the context (2 or 3).
  int32_t getVersion() const { return _version; }
  // The attributes word given to init (kWebGLAttribute* bits).
  uint32_t getAttributes() const { return _attributes; }
  bool hasPendingCapture() const { return !_pendingCaptures.empty(); }

 protected:
  int32_t _version = 2;
  uint32_t _attributes = 0;

 private:
  struct CaptureRequest {
    uint32_t x, y, width, height;
    uint64_t argument;
    CaptureCallback callback;
  };
  std::deque<CaptureRequest> _pendingCaptures;
};

// The EGL context of the platform (WebGLContextEGLAndroid), empty, version 2.
WebGLContext* createWebGLContextEGLAndroid();

#endif  // VANTRI_GRAPHICS_WEBGLCONTEXT_H
