/*
 * Puts counting functions that can fail on request in front of the platform's EGL calls. The
 * constructor fills a table with these hooks and installs it; the hooks are static and receive no
 * object, so they find their recorder through one global pointer. A hook with a step asks
 * _failsNow first, which counts the call and stores the error, and goes on to the platform only
 * when the step is not set to fail. The stored error waits for the next getError.
 */
#include "support/gl/egl_call_recorder.h"

#include <gtest/gtest.h>

namespace vantri_test {

namespace {

// Set for the life of the recorder. The hooks dereference it without a check, so its table may be
// called only while the recorder exists.
EGLCallRecorder* gActive = nullptr;

// Copies name and value pairs up to and including EGL_NONE: {EGL_RED_SIZE, 8, EGL_NONE} gives
// three elements, a null list none. The terminator is tested before a[1] is read, because no value
// follows it.
std::vector<EGLint> attributeList(const EGLint* list) {
  std::vector<EGLint> out;
  for (const EGLint* a = list; a != nullptr; a += 2) {
    out.push_back(a[0]);
    if (a[0] == EGL_NONE) break;
    out.push_back(a[1]);
  }
  return out;
}

}  // namespace

// The table's entries: each counts its step, fails when asked, else calls the platform's entry.
struct EGLCallRecorderHooks {
  static EGLCallRecorder& r() { return *gActive; }
  static const WebGLEGLCalls& platform() { return webgl_egl_platform_calls(); }

  static EGLDisplay getDisplay(EGLNativeDisplayType d) {
    if (r()._failsNow(EGLStep::GetDisplay)) return EGL_NO_DISPLAY;
    return platform().getDisplay(d);
  }
  static EGLBoolean initialize(EGLDisplay d, EGLint* major, EGLint* minor) {
    if (r()._failsNow(EGLStep::Initialize)) return EGL_FALSE;
    EGLBoolean ok = platform().initialize(d, major, minor);
    // The driver's minor version is replaced only after a real success; the default of -1 leaves
    // it alone.
    if (ok && r()._minor >= 0 && minor != nullptr) *minor = r()._minor;
    return ok;
  }
  static EGLBoolean chooseConfig(EGLDisplay d, const EGLint* list, EGLConfig* configs, EGLint size, EGLint* count) {
    // Stored before the failure test, so a call made to fail still shows what it was given.
    r().configAttributes = attributeList(list);
    if (r()._failsNow(EGLStep::ChooseConfig)) return EGL_FALSE;
    // Looked up directly instead of through _failsNow, so it adds no second count and leaves no
    // pending error. When both steps are set, the ChooseConfig failure above wins.
    if (r()._failing.count(EGLStep::ChooseConfigNone) != 0) {
      *count = 0;
      return EGL_TRUE;
    }
    return platform().chooseConfig(d, list, configs, size, count);
  }
  static EGLBoolean getConfigAttrib(EGLDisplay d, EGLConfig c, EGLint attribute, EGLint* value) {
    return platform().getConfigAttrib(d, c, attribute, value);
  }
  static EGLContext createContext(EGLDisplay d, EGLConfig c, EGLContext share, const EGLint* list) {
    r().contextAttributes = attributeList(list);
    if (r()._failsNow(EGLStep::CreateContext)) return EGL_NO_CONTEXT;
    return platform().createContext(d, c, share, list);
  }
  static EGLSurface createWindowSurface(EGLDisplay d, EGLConfig c, ANativeWindow* w, const EGLint* list) {
    if (r()._failsNow(EGLStep::CreateWindowSurface)) return EGL_NO_SURFACE;
    return platform().createWindowSurface(d, c, w, list);
  }
  static EGLSurface createPbufferSurface(EGLDisplay d, EGLConfig c, const EGLint* list) {
    if (r()._failsNow(EGLStep::CreatePbufferSurface)) return EGL_NO_SURFACE;
    return platform().createPbufferSurface(d, c, list);
  }
  static EGLBoolean surfaceAttrib(EGLDisplay d, EGLSurface s, EGLint attribute, EGLint value) {
    // Pairs add up over all calls, while the config and context lists are replaced each time.
    r().surfaceAttribs.emplace_back(attribute, value);
    if (r()._failsNow(EGLStep::SurfaceAttrib)) return EGL_FALSE;
    return platform().surfaceAttrib(d, s, attribute, value);
  }
  static EGLBoolean makeCurrent(EGLDisplay d, EGLSurface draw, EGLSurface read, EGLContext c) {
    if (r()._failsNow(EGLStep::MakeCurrent)) return EGL_FALSE;
    return platform().makeCurrent(d, draw, read, c);
  }
  static EGLContext getCurrentContext() { return platform().getCurrentContext(); }
  // The platform's error is read even when an injected one is returned, so it is consumed too and
  // does not surface in a later call. After a step failed with EGL_BAD_ALLOC, the first getError
  // gives EGL_BAD_ALLOC and the second the platform's own answer.
  static EGLint getError() {
    EGLint pending = r()._pendingError;
    EGLint real = platform().getError();
    if (pending == EGL_SUCCESS) return real;
    r()._pendingError = EGL_SUCCESS;
    return pending;
  }
  static EGLBoolean swapBuffers(EGLDisplay d, EGLSurface s) {
    if (r()._failsNow(EGLStep::SwapBuffers)) return EGL_FALSE;
    return platform().swapBuffers(d, s);
  }
  static EGLBoolean destroySurface(EGLDisplay d, EGLSurface s) {
    // A destroy step that fails leaves the real object alive, as the platform never hears of the
    // call.
    if (r()._failsNow(EGLStep::DestroySurface)) return EGL_FALSE;
    return platform().destroySurface(d, s);
  }
  static EGLBoolean destroyContext(EGLDisplay d, EGLContext c) {
    if (r()._failsNow(EGLStep::DestroyContext)) return EGL_FALSE;
    return platform().destroyContext(d, c);
  }
  static EGLBoolean terminate(EGLDisplay d) {
    if (r()._failsNow(EGLStep::Terminate)) return EGL_FALSE;
    return platform().terminate(d);
  }
  static const char* queryString(EGLDisplay d, EGLint name) {
    // The driver's own extension list is never passed on; the pointer refers to the recorder's
    // string, which offerExtensions replaces.
    if (name == EGL_EXTENSIONS) return r()._extensions.c_str();
    return platform().queryString(d, name);
  }
  static __eglMustCastToProperFunctionPointerType getProcAddress(const char* name) {
    r().procNames.emplace_back(name);
    return platform().getProcAddress(name);
  }
};

EGLCallRecorder::EGLCallRecorder() {
  EXPECT_EQ(gActive, nullptr) << "one EGLCallRecorder at a time";
  gActive = this;
  using H = EGLCallRecorderHooks;
  // Filled by position, so the order must match the fields of WebGLEGLCalls. EGL's surface and
  // context handles are both plain pointers, so swapping destroySurface and destroyContext could
  // still compile.
  _calls = WebGLEGLCalls{H::getDisplay,           H::initialize,     H::chooseConfig,
                         H::getConfigAttrib,      H::createContext,  H::createWindowSurface,
                         H::createPbufferSurface, H::surfaceAttrib,  H::makeCurrent,
                         H::getCurrentContext,    H::getError,       H::swapBuffers,
                         H::destroySurface,       H::destroyContext, H::terminate,
                         H::getProcAddress,       H::queryString};
  webgl_egl_calls_install(&_calls);
}

EGLCallRecorder::~EGLCallRecorder() {
  // The table is uninstalled before gActive is cleared, so that no installed hook meets a null
  // recorder.
  webgl_egl_calls_install(nullptr);
  gActive = nullptr;
}

// Counts first, so failed calls are included. The failure repeats until heal(), and a later
// failure overwrites an error that was not yet read.
bool EGLCallRecorder::_failsNow(EGLStep step) {
  ++_counts[step];
  auto it = _failing.find(step);
  if (it == _failing.end()) return false;
  _pendingError = it->second;
  return true;
}

int EGLCallRecorder::count(EGLStep step) const {
  auto it = _counts.find(step);
  return it != _counts.end() ? it->second : 0;
}

}  // namespace vantri_test
