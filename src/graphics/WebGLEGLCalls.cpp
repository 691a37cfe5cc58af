/*
 * Supplies the table of EGL functions through which a WebGL context works. The build picks one
 * constant table: direct EGL functions on Android, or a desktop set in which a few adapters turn
 * window requests into pixel buffers. webgl_egl_calls returns that table unless another one has
 * been installed through an atomic pointer.
 */
#include "graphics/WebGLEGLCalls.h"

#include <EGL/eglext.h>

#include <atomic>
#include <vector>

namespace {

#ifdef __ANDROID__

// Has the exact signature of the table's entry and passes the window on as EGL's native window
// type.
EGLSurface createWindowSurface(EGLDisplay display, EGLConfig config, ANativeWindow* window, const EGLint* attributes) {
  return eglCreateWindowSurface(display, config, window, attributes);
}

// The entries are matched to the fields of WebGLEGLCalls by position. Neighbours such as
// eglSwapBuffers and eglDestroySurface have the same type, so exchanging them would still compile.
const WebGLEGLCalls kCalls = {
    eglGetDisplay,       eglInitialize,           eglChooseConfig,   eglGetConfigAttrib, eglCreateContext,
    createWindowSurface, eglCreatePbufferSurface, eglSurfaceAttrib,  eglMakeCurrent,     eglGetCurrentContext,
    eglGetError,         eglSwapBuffers,          eglDestroySurface, eglDestroyContext,  eglTerminate,
    eglGetProcAddress,   eglQueryString,
};

#else  // the desktop: windows of the native-window stand-in over surfaceless pixel buffers

EGLDisplay surfacelessDisplay(EGLNativeDisplayType display) {
  return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, display, nullptr);
}

EGLBoolean chooseSurfacelessConfig(EGLDisplay display, const EGLint* attributes, EGLConfig* configs, EGLint size,
                                   EGLint* count) {
  std::vector<EGLint> list;
  // The list is read as pairs up to EGL_NONE and copied, because the caller's is const. A null
  // list becomes one holding just the terminator.
  for (const EGLint* a = attributes; a != nullptr && a[0] != EGL_NONE; a += 2) {
    EGLint value = a[1];
    if (a[0] == EGL_SURFACE_TYPE && (value & (EGL_WINDOW_BIT | EGL_SWAP_BEHAVIOR_PRESERVED_BIT)) != 0) {
      // Window, pixel-buffer and preserved bits together come out as the pixel-buffer bit alone;
      // other bits are kept.
      value = (value & ~(EGL_WINDOW_BIT | EGL_SWAP_BEHAVIOR_PRESERVED_BIT)) | EGL_PBUFFER_BIT;
    }
    list.push_back(a[0]);
    list.push_back(value);
  }
  list.push_back(EGL_NONE);
  return eglChooseConfig(display, list.data(), configs, size, count);
}

// The size is read once, here: a window resized later needs a new surface to match. The attribute
// list is ignored.
EGLSurface windowAsPbuffer(EGLDisplay display, EGLConfig config, ANativeWindow* window, const EGLint*) {
  const EGLint size[] = {EGL_WIDTH, ANativeWindow_getWidth(window), EGL_HEIGHT, ANativeWindow_getHeight(window),
                         EGL_NONE};
  return eglCreatePbufferSurface(display, config, size);
}

EGLBoolean pbufferSurfaceAttrib(EGLDisplay display, EGLSurface surface, EGLint attribute, EGLint value) {
  if (attribute == EGL_SWAP_BEHAVIOR && value == EGL_BUFFER_PRESERVED) return EGL_TRUE;
  return eglSurfaceAttrib(display, surface, attribute, value);
}

const WebGLEGLCalls kCalls = {
    surfacelessDisplay, eglInitialize,           chooseSurfacelessConfig, eglGetConfigAttrib, eglCreateContext,
    windowAsPbuffer,    eglCreatePbufferSurface, pbufferSurfaceAttrib,    eglMakeCurrent,     eglGetCurrentContext,
    eglGetError,        eglSwapBuffers,          eglDestroySurface,       eglDestroyContext,  eglTerminate,
    eglGetProcAddress,  eglQueryString,
};

#endif

// Null means the platform's table. The pointer is stored, not a copy of the table.
std::atomic<const WebGLEGLCalls*> gInstalled{nullptr};

}  // namespace

const WebGLEGLCalls& webgl_egl_platform_calls() {
  return kCalls;
}

const WebGLEGLCalls& webgl_egl_calls() {
  // Pairs with the release store in webgl_egl_calls_install, so a thread that sees the pointer
  // also sees the entries filled in before it was installed.
  const WebGLEGLCalls* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : kCalls;
}

void webgl_egl_calls_install(const WebGLEGLCalls* calls) {
  gInstalled.store(calls, std::memory_order_release);
}
