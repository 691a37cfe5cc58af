// The owner of one GL context, its drawing surface and the back-end that issues GL calls.
//   std::unique_ptr<WebGLContext> gl(createWebGLContextEGLAndroid());
//   uint32_t attributes = kWebGLAttributeAlpha | kWebGLAttributeDepth;
//   if (!gl->init(&attributes) || !gl->createSurface(window, width, height)) ...;  // window or null
//   gl->makeCurrent();                        // at every frame begin
//   ... gl->getImpl()->clear(GL_COLOR_BUFFER_BIT) ...
//   int result = gl->present();               // 0 presented, 1 nothing new, 2 swap failed
// A capture request (one at a time) is served at the next present, before the swap: the
// callback gets its argument back, the rows described bottom-up and the RGBA pixels (null when
// reading failed); the buffer is freed after the callback returns.
// Only the game's script thread uses a context. The context owns its back-end; the native WebGL
// context borrows it.
#ifndef VANTRI_GRAPHICS_WEBGLCONTEXT_H
#define VANTRI_GRAPHICS_WEBGLCONTEXT_H

#include <android/native_window.h>

#include <cstdint>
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
  virtual ~WebGLContext();  // drops a pending capture request without calling it

  virtual bool makeCurrent() = 0;
  virtual bool init(const uint32_t* attributes) = 0;
  virtual bool createSurface(ANativeWindow* window, int32_t width, int32_t height) = 0;
  // Keeps the request for the next present; while one is pending a new one is dropped.
  virtual void requestCapture(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint64_t argument,
                              CaptureCallback callback);
  // Reads the rectangle from the framebuffer bound for reading and hands it to the callback.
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
  bool hasPendingCapture() const { return _pendingCapture != nullptr; }

 protected:
  int32_t _version = 2;
  uint32_t _attributes = 0;

 private:
  struct CaptureRequest {
    uint32_t x, y, width, height;
    uint64_t argument;
    CaptureCallback callback;
  };
  std::unique_ptr<CaptureRequest> _pendingCapture;
};

// The EGL context of the platform (WebGLContextEGLAndroid), empty, version 2.
WebGLContext* createWebGLContextEGLAndroid();

#endif  // VANTRI_GRAPHICS_WEBGLCONTEXT_H
