/*
 * Runs one EGL display, config, context and surface for the WebGL back-end. init builds the first
 * three in that order, each step using the result of the one before. createSurface then makes a
 * surface, binds it and, the first time, creates the back-end whose draw count present compares
 * with the last one swapped. A change of surface keeps the context and the back-end, so GL objects
 * and the draw count carry on. EGL is reached through the table copied at construction.
 */
#include "graphics/WebGLContextEGLAndroid.h"

#include <EGL/eglext.h>

#include <cstring>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLEntryPoints.h"
#include "graphics/WebGL_OGLES.h"
#include "scripting/utils/rt_log.h"

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this source.
const char kWebGLContextEGLTag[] = "rt_web_gl_context_egl";

// One failure line with the EGL error.
#define EGL_FAILURE(format, error) rt_log(RT_LOG_ERROR, kWebGLContextEGLTag, format, error)

// The caller owns the result and must call init, then createSurface, before getImpl returns a
// back-end.
WebGLContext* createWebGLContextEGLAndroid() {
  return new WebGLContextEGLAndroid();
}

// The table is copied, so installing another one later does not change the calls of this context.
WebGLContextEGLAndroid::WebGLContextEGLAndroid(const WebGLEGLCalls& calls) : _egl(calls) {}

// Teardown runs from the dependent to the depended on: back-end, binding, surfaces, context,
// display. The context is unbound first because EGL puts off destroying a surface or context that
// is still current. A failed step is logged and the next ones still run.
WebGLContextEGLAndroid::~WebGLContextEGLAndroid() {
  _backend.reset();
  if (_display == EGL_NO_DISPLAY) return;
  if (!_egl.makeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT)) {
    EGL_FAILURE("egl make current no surface no context error: %d", _egl.getError());
  }
  if (_windowSurface != EGL_NO_SURFACE && !_egl.destroySurface(_display, _windowSurface)) {
    EGL_FAILURE("egl destroy surface error: %d", _egl.getError());
  }
  if (_pbufferSurface != EGL_NO_SURFACE && !_egl.destroySurface(_display, _pbufferSurface)) {
    EGL_FAILURE("egl destroy pixel buffer surface error: %d", _egl.getError());
  }
  if (_context != EGL_NO_CONTEXT) {
    if (!_egl.destroyContext(_display, _context)) {
      EGL_FAILURE("egl destroy context error: %d", _egl.getError());
    }
    if (!_egl.terminate(_display)) EGL_FAILURE("egl terminate error: %d", _egl.getError());
  }
}

// Steps already done are skipped, so a call after a failure resumes at the step that failed. Once
// a config is chosen, the attributes of a later call are ignored. Null attributes count as 0, with
// every option off.
bool WebGLContextEGLAndroid::init(const uint32_t* attributes) {
  if (_display == EGL_NO_DISPLAY && !_initDisplay()) return false;
  if (_config == nullptr && !_chooseConfig(attributes != nullptr ? *attributes : 0)) return false;
  if (_context == EGL_NO_CONTEXT && !_createContext()) return false;
  return true;
}

bool WebGLContextEGLAndroid::_initDisplay() {
  EGLDisplay display = _egl.getDisplay(EGL_DEFAULT_DISPLAY);
  // Only the minor version decides, but the major one is asked for too: some EGLs (Mesa) write
  // neither unless both are asked for.
  EGLint major = 0;
  EGLint minor = 0;
  if (display == EGL_NO_DISPLAY || !_egl.initialize(display, &major, &minor)) {
    EGL_FAILURE("egl create display error: %d", _egl.getError());
    return false;
  }
  _display = display;
  // EGL 1.4 gives minor 4 and so version 3; EGL 1.3 gives version 2. The config's renderable type
  // and the context's client version both follow from this, so it has to be set before either is
  // made.
  _version = minor > 3 ? 3 : 2;
  return true;
}

// The word is kept because createSurface reads the preserve bit again. For example 5 (alpha and
// depth) asks for 8 alpha bits and 16 depth bits, with no stencil and no multisampling.
bool WebGLContextEGLAndroid::_chooseConfig(uint32_t attributes) {
  _attributes = attributes;
  const bool alpha = (attributes & kWebGLAttributeAlpha) != 0;
  const bool antialias = (attributes & kWebGLAttributeAntialias) != 0;
  const bool depth = (attributes & kWebGLAttributeDepth) != 0;
  const bool preserve = (attributes & kWebGLAttributePreserveDrawingBuffer) != 0;
  const bool stencil = (attributes & kWebGLAttributeStencil) != 0;
  rt_log(RT_LOG_INFO, kWebGLContextEGLTag,
         "WebGLContextAttributes:\nalpha:%d\nantialias:%d\ndepth:%d\nstencil:%d\n"
         "preserveDrawingBuffer:%d",
         alpha, antialias, depth, stencil, preserve);
  // One attribute and its value a line.
  // clang-format off
  const EGLint list[] = {
      EGL_RED_SIZE, 8,
      EGL_GREEN_SIZE, 8,
      EGL_BLUE_SIZE, 8,
      EGL_ALPHA_SIZE, alpha ? 8 : 0,
      EGL_DEPTH_SIZE, depth ? 16 : 0,
      EGL_STENCIL_SIZE, stencil ? 8 : 0,
      EGL_RENDERABLE_TYPE, _version == 3 ? EGL_OPENGL_ES3_BIT_KHR : EGL_OPENGL_ES2_BIT,
      EGL_SAMPLE_BUFFERS, antialias ? 1 : 0,
      EGL_SAMPLES, antialias ? 2 : 0,
      EGL_SURFACE_TYPE,
      EGL_WINDOW_BIT | EGL_PBUFFER_BIT | (preserve ? EGL_SWAP_BEHAVIOR_PRESERVED_BIT : 0),
      EGL_NONE,
  };
  // clang-format on
  EGLConfig config = nullptr;
  EGLint count = 0;
  // A true answer with no matching config is a failure too: there is nothing to create from.
  if (!_egl.chooseConfig(_display, list, &config, 1, &count) || count < 1 || config == nullptr) {
    EGL_FAILURE("egl get config error: %d", _egl.getError());
    return false;
  }
  _config = config;
  // The sizes asked for are minimums to EGL, so the config may hold more, such as 24 depth bits
  // for 16; the log shows what was really given.
  _logConfig();
  return true;
}

void WebGLContextEGLAndroid::_logConfig() {
  static const EGLint kAttributes[] = {
      EGL_RED_SIZE,     EGL_GREEN_SIZE,      EGL_BLUE_SIZE,      EGL_ALPHA_SIZE, EGL_DEPTH_SIZE,
      EGL_STENCIL_SIZE, EGL_RENDERABLE_TYPE, EGL_SAMPLE_BUFFERS, EGL_SAMPLES,    EGL_SURFACE_TYPE,
  };
  // The values follow the order of kAttributes and of the format string; all three must change
  // together.
  EGLint v[10] = {};
  for (int i = 0; i < 10; ++i) _egl.getConfigAttrib(_display, _config, kAttributes[i], &v[i]);
  rt_log(RT_LOG_INFO, kWebGLContextEGLTag,
         "EGLConfig:\nEGL_RED_SIZE:%d\nEGL_GREEN_SIZE:%d\nEGL_BLUE_SIZE:%d\nEGL_ALPHA_SIZE:%d\n"
         "EGL_DEPTH_SIZE:%d\nEGL_STENCIL_SIZE:%d\nEGL_RENDERABLE_TYPE:%d\nEGL_SAMPLE_BUFFERS:%d\n"
         "EGL_SAMPLES:%d\nEGL_SURFACE_TYPE:%d",
         v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

namespace {

// Whether the space-separated `list` names `extension`.
bool listsExtension(const char* list, const char* extension) {
  // Whole names are compared, not substrings: an extension whose name merely begins with the one
  // sought has another length and does not match. A null or empty list skips the loop and gives
  // false.
  const size_t n = std::strlen(extension);
  for (const char* at = list; at != nullptr && *at != '\0';) {
    const char* end = std::strchr(at, ' ');
    const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
    if (length == n && std::strncmp(at, extension, n) == 0) return true;
    // A trailing space leaves at on the terminator, which ends the loop; a doubled space gives a
    // name of length 0, which is passed over.
    at = end != nullptr ? end + 1 : nullptr;
  }
  return false;
}

}  // namespace

bool WebGLContextEGLAndroid::_createContext() {
  // Robust buffer access where the display offers it, behind the bindings' own range checks: a
  // read that a check missed gets zeros or the buffer's own bytes, never other memory. A display
  // that refuses the attribute gets the plain list.
  EGLContext context = EGL_NO_CONTEXT;
  const char* extensions = _egl.queryString != nullptr ? _egl.queryString(_display, EGL_EXTENSIONS) : nullptr;
  if (listsExtension(extensions, "EGL_EXT_create_context_robustness")) {
    const EGLint robust[] = {EGL_CONTEXT_CLIENT_VERSION, _version, EGL_CONTEXT_OPENGL_ROBUST_ACCESS_EXT, EGL_TRUE,
                             EGL_NONE};
    context = _egl.createContext(_display, _config, EGL_NO_CONTEXT, robust);
  }
  // Reached with no context either because the extension is not listed or because the robust
  // attempt was refused.
  if (context == EGL_NO_CONTEXT) {
    const EGLint list[] = {EGL_CONTEXT_CLIENT_VERSION, _version, EGL_NONE};
    context = _egl.createContext(_display, _config, EGL_NO_CONTEXT, list);
  }
  if (context == EGL_NO_CONTEXT) {
    EGL_FAILURE("egl create context error: %d", _egl.getError());
    return false;
  }
  _context = context;
  // The entry points are resolved for this version unless the capabilities are already marked as
  // probed, so a later context does not repeat the work.
  if (!gl_capabilities().probeDone && !webgl_entry_points_resolve(_version, _egl.getProcAddress)) {
    rt_log(RT_LOG_ERROR, kWebGLContextEGLTag, "unsupported gl version: %d", _version);
  }
  return true;
}

bool WebGLContextEGLAndroid::createSurface(ANativeWindow* window, int32_t width, int32_t height) {
  // One surface at a time: a surface still kept is given up first.
  if ((_windowSurface != EGL_NO_SURFACE || _pbufferSurface != EGL_NO_SURFACE) && !destroySurface()) {
    return false;
  }
  // The choice between window and pixel buffer is made here alone; width and height count only for
  // the pixel buffer, as a window brings its own size.
  if (window != nullptr) {
    _windowSurface = _egl.createWindowSurface(_display, _config, window, nullptr);
    if (_windowSurface == EGL_NO_SURFACE) {
      EGL_FAILURE("egl create surface error: %d", _egl.getError());
      return false;
    }
    // EGL accepts this only for a config with the preserved-swap bit, which _chooseConfig asked
    // for from the same attributes. On failure the surface stays in _windowSurface, so the next
    // createSurface or the destructor gives it up.
    if ((_attributes & kWebGLAttributePreserveDrawingBuffer) != 0 &&
        !_egl.surfaceAttrib(_display, _windowSurface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
      EGL_FAILURE("egl set EGL_SWAP_BEHAVIOR to EGL_BUFFER_PRESERVED error: %d", _egl.getError());
      return false;
    }
  } else {
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    _pbufferSurface = _egl.createPbufferSurface(_display, _config, size);
    if (_pbufferSurface == EGL_NO_SURFACE) {
      EGL_FAILURE("egl create pixel buffer error: %d", _egl.getError());
      return false;
    }
  }
  EGLint error = EGL_SUCCESS;
  if (!_makeSurfaceCurrent(&error)) {
    EGL_FAILURE("egl make current error: %d", error);
    return false;
  }
  // Made once, after a context is current, and kept for later surfaces. Until then getImpl returns
  // null.
  if (!_backend) _backend.reset(new WebGL_OGLES(_version, 0));
  return true;
}

bool WebGLContextEGLAndroid::_makeSurfaceCurrent(EGLint* error) {
  EGLSurface surface = _windowSurface != EGL_NO_SURFACE ? _windowSurface : _pbufferSurface;
  // The error is read straight after the call, since the next EGL call replaces it.
  const EGLBoolean made = _egl.makeCurrent(_display, surface, surface, _context);
  *error = _egl.getError();
  // A refusal without an error code would be logged as success, so it is given one.
  if (!made && *error == EGL_SUCCESS) *error = EGL_BAD_ACCESS;
  return made && *error == EGL_SUCCESS;
}

bool WebGLContextEGLAndroid::makeCurrent() {
  // This spares a rebind at every frame. The test for EGL_NO_CONTEXT matters: before init it would
  // equal the answer for a thread with nothing current, and the call would wrongly report success.
  if (_context != EGL_NO_CONTEXT && _egl.getCurrentContext() == _context) return true;
  EGLint error = EGL_SUCCESS;
  if (!_makeSurfaceCurrent(&error)) {
    EGL_FAILURE("egl make current error: %d", error);
    return false;
  }
  return true;
}

bool WebGLContextEGLAndroid::destroySurface() {
  if (_display == EGL_NO_DISPLAY) return true;  // never initialised: nothing to give up
  // A surface that is current is destroyed only once it is released, so the unbinding comes first.
  // The context itself is kept, and createSurface binds it again.
  if (!_egl.makeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT)) {
    EGL_FAILURE("egl make current when destroy surface error: %d", _egl.getError());
    return false;
  }
  // createSurface keeps one surface at a time, so one branch is enough. The field is cleared only
  // after EGL agrees, which lets a failed call be repeated.
  if (_windowSurface != EGL_NO_SURFACE) {
    if (!_egl.destroySurface(_display, _windowSurface)) {
      EGL_FAILURE("egl destroy surface error: %d", _egl.getError());
      return false;
    }
    _windowSurface = EGL_NO_SURFACE;
  } else if (_pbufferSurface != EGL_NO_SURFACE) {
    if (!_egl.destroySurface(_display, _pbufferSurface)) {
      EGL_FAILURE("egl destroy pixel buffer error: %d", _egl.getError());
      return false;
    }
    _pbufferSurface = EGL_NO_SURFACE;
  }
  return true;
}

int32_t WebGLContextEGLAndroid::getError() {
  return _egl.getError();
}

WebGL_Impl* WebGLContextEGLAndroid::getImpl() {
  return _backend.get();
}

int32_t WebGLContextEGLAndroid::present() {
  // Captures come before the swap, which may leave the back buffer undefined. They are served even
  // when nothing new was drawn, or with null pixels when there is no back-end.
  WebGLContext::present();
  if (!_backend) return kWebGLNothingToPresent;
  const uint32_t draws = _backend->getDefaultFramebufferDrawCalls();
  // The counter only grows (and wraps at 2^32): any other value means new drawing.
  if (draws == _presentedDrawCount) return kWebGLNothingToPresent;
  if (_windowSurface != EGL_NO_SURFACE) {
    // The count is stored only after a good swap: with 7 draws counted and 5 presented, a failure
    // leaves 5, and the next present tries again.
    if (!_egl.swapBuffers(_display, _windowSurface)) return kWebGLSwapFailed;
    _presentedDrawCount = draws;
    return kWebGLPresented;
  }
  if (_pbufferSurface != EGL_NO_SURFACE) {
    _backend->flush();
    return kWebGLPresented;
  }
  return kWebGLNothingToPresent;
}
