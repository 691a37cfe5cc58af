// The WebGL context over EGL and OpenGL ES.
//   WebGLContext* gl = createWebGLContextEGLAndroid();       // the platform's EGL calls
//   WebGLContextEGLAndroid gl(calls);                         // or a table of one's own (tests)
// init: display, config from the attributes, context (ES 3 when EGL is 1.4 or later, else
// ES 2); createSurface: a window surface for a window, a pixel buffer otherwise (the first one
// creates the back-end); present swaps a window surface only after new draws into the default
// framebuffer and flushes a pixel buffer. Every EGL failure logs one line at error level under
// "rt_web_gl_context_egl" with the EGL error and makes the operation answer false (2 from
// present). Owns its back-end; game's script thread only.
#ifndef VANTRI_GRAPHICS_WEBGLCONTEXTEGLANDROID_H
#define VANTRI_GRAPHICS_WEBGLCONTEXTEGLANDROID_H

#include <EGL/egl.h>

#include <memory>

#include "graphics/WebGLContext.h"
#include "graphics/WebGLEGLCalls.h"

class WebGL_OGLES;

extern const char kWebGLContextEGLTag[];  // "rt_web_gl_context_egl"

class WebGLContextEGLAndroid : public WebGLContext {
 public:
  explicit WebGLContextEGLAndroid(const WebGLEGLCalls& calls = webgl_egl_calls());
  ~WebGLContextEGLAndroid() override;

  bool makeCurrent() override;
  bool init(const uint32_t* attributes) override;
  bool createSurface(ANativeWindow* window, int32_t width, int32_t height) override;
  bool destroySurface() override;
  uint32_t getPresentedDrawCount() override { return _presentedDrawCount; }
  int32_t getError() override;
  int32_t present() override;
  WebGL_Impl* getImpl() override;

  EGLDisplay getDisplay() const { return _display; }
  EGLConfig getConfig() const { return _config; }
  EGLContext getContext() const { return _context; }
  EGLSurface getWindowSurface() const { return _windowSurface; }
  EGLSurface getPbufferSurface() const { return _pbufferSurface; }

 private:
  bool _initDisplay();
  bool _chooseConfig(uint32_t attributes);
  bool _createContext();
  void _logConfig();
  // eglMakeCurrent with the kept surface; false (and the error in *error) unless EGL reports
  // success.
  bool _makeSurfaceCurrent(EGLint* error);

  const WebGLEGLCalls _egl;
  EGLConfig _config = nullptr;
  EGLContext _context = EGL_NO_CONTEXT;
  EGLDisplay _display = EGL_NO_DISPLAY;
  EGLSurface _pbufferSurface = EGL_NO_SURFACE;
  EGLSurface _windowSurface = EGL_NO_SURFACE;
  uint32_t _presentedDrawCount = 0;
  std::unique_ptr<WebGL_OGLES> _backend;
};

#endif  // VANTRI_GRAPHICS_WEBGLCONTEXTEGLANDROID_H
