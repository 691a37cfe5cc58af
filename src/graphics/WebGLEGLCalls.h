// The EGL functions the WebGL context calls, gathered in one table so that a test can put a
// failing step in place of one of them.
//   WebGLEGLCalls calls = webgl_egl_platform_calls(); // the platform's table
//   calls.createContext = failingCreateContext;      // a test's stand-in
//   WebGLContextEGLAndroid context(calls);           // this context only, or
//   webgl_egl_calls_install(&calls);                 // every context made from now on
//   ...
//   webgl_egl_calls_install(nullptr);                // the platform's table again
// On Android every entry is the EGL function of the same name. On the desktop the windows of
// the native-window stand-in have no EGL window type, and Mesa's surfaceless platform offers
// only pixel buffers, so three entries stand in for a window system:
//   getDisplay           the surfaceless platform's display (whatever EGL_PLATFORM says);
//   chooseConfig         asks for EGL_PBUFFER_BIT where the list asks for window or preserved
//                        swap surface types;
//   createWindowSurface  a pixel buffer of the window's size, which a swap never discards, so
//   surfaceAttrib        EGL_SWAP_BEHAVIOR = EGL_BUFFER_PRESERVED holds without asking EGL.
// eglSwapBuffers stays a real call (a pixel buffer's swap does nothing in EGL).
#ifndef VANTRI_GRAPHICS_WEBGLEGLCALLS_H
#define VANTRI_GRAPHICS_WEBGLEGLCALLS_H

#include <EGL/egl.h>
#include <android/native_window.h>

struct WebGLEGLCalls {
  EGLDisplay (*getDisplay)(EGLNativeDisplayType display);
  EGLBoolean (*initialize)(EGLDisplay display, EGLint* major, EGLint* minor);
  EGLBoolean (*chooseConfig)(EGLDisplay display, const EGLint* attributes, EGLConfig* configs, EGLint size,
                             EGLint* count);
  EGLBoolean (*getConfigAttrib)(EGLDisplay display, EGLConfig config, EGLint attribute, EGLint* value);
  EGLContext (*createContext)(EGLDisplay display, EGLConfig config, EGLContext share, const EGLint* attributes);
  EGLSurface (*createWindowSurface)(EGLDisplay display, EGLConfig config, ANativeWindow* window,
                                    const EGLint* attributes);
  EGLSurface (*createPbufferSurface)(EGLDisplay display, EGLConfig config, const EGLint* attributes);
  EGLBoolean (*surfaceAttrib)(EGLDisplay display, EGLSurface surface, EGLint attribute, EGLint value);
  EGLBoolean (*makeCurrent)(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context);
  EGLContext (*getCurrentContext)();
  EGLint (*getError)();
  EGLBoolean (*swapBuffers)(EGLDisplay display, EGLSurface surface);
  EGLBoolean (*destroySurface)(EGLDisplay display, EGLSurface surface);
  EGLBoolean (*destroyContext)(EGLDisplay display, EGLContext context);
  EGLBoolean (*terminate)(EGLDisplay display);
  __eglMustCastToProperFunctionPointerType (*getProcAddress)(const char* name);
  // The display's strings (EGL_EXTENSIONS); a table without it offers no extension.
  const char* (*queryString)(EGLDisplay display, EGLint name);
};

// The platform's table (above).
const WebGLEGLCalls& webgl_egl_platform_calls();

// The table a WebGL context copies when it is made without one: the platform's, or the one a
// test installed. Installing (null: back to the platform's) affects only contexts made later;
// the installed table must outlive them.
const WebGLEGLCalls& webgl_egl_calls();
void webgl_egl_calls_install(const WebGLEGLCalls* calls);

#endif  // VANTRI_GRAPHICS_WEBGLEGLCALLS_H
