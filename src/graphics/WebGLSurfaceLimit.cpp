/*
 * Makes a throwaway context on a pixel buffer, makes it current, reads the viewport limit and
 * takes everything down again. The helper hands back a context and a surface together or reports
 * false with nothing left to free, so the caller has one clean-up path. ES 3 is tried before ES 2.
 */
#include "graphics/WebGLSurfaceLimit.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include "graphics/WebGLEGLCalls.h"

namespace {

// A context of the display's highest GL ES version (3, else 2) on a pixel buffer.
bool makeProbeContext(const WebGLEGLCalls& egl, EGLDisplay display, EGLContext* context, EGLSurface* surface) {
  const EGLint versions[][2] = {{3, EGL_OPENGL_ES3_BIT_KHR}, {2, EGL_OPENGL_ES2_BIT}};
  for (const auto& version : versions) {
    const EGLint list[] = {EGL_RENDERABLE_TYPE, version[1], EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // No matching config is no error to EGL: chooseConfig may succeed with a count of 0, so the
    // count is tested too.
    if (!egl.chooseConfig(display, list, &config, 1, &count) || count < 1 || config == nullptr) continue;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, version[0], EGL_NONE};
    *context = egl.createContext(display, config, EGL_NO_CONTEXT, attributes);
    if (*context == EGL_NO_CONTEXT) continue;
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    *surface = egl.createPbufferSurface(display, config, size);
    if (*surface != EGL_NO_SURFACE) return true;
    // Without a surface this context is of no use; it is destroyed here so that the next version
    // does not overwrite the only handle to it.
    egl.destroyContext(display, *context);
    *context = EGL_NO_CONTEXT;
  }
  return false;
}

}  // namespace

bool webgl_largest_surface(int32_t* width, int32_t* height) {
  const WebGLEGLCalls& egl = webgl_egl_calls();
  EGLDisplay display = egl.getDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0;
  EGLint minor = 0;
  if (display == EGL_NO_DISPLAY || !egl.initialize(display, &major, &minor)) return false;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  if (!makeProbeContext(egl, display, &context, &surface)) return false;
  GLint dims[2] = {0, 0};
  const bool current = egl.makeCurrent(display, surface, surface, context) == EGL_TRUE;
  if (current) glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  // Unbinding comes first because EGL puts off destroying a surface or context that is still
  // current.
  egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  egl.destroySurface(display, surface);
  egl.destroyContext(display, context);
  // dims stays 0, 0 when the query was skipped or failed, so the outputs are written only with a
  // real limit.
  if (!current || dims[0] < 1 || dims[1] < 1) return false;
  *width = dims[0];
  *height = dims[1];
  return true;
}
