// The WebGL context's EGL calls, watched and made to fail one step at a time.
//
//   vantri_test::EGLCallRecorder egl;                 // active until destroyed (one at a time)
//   WebGLContextEGLAndroid context(egl.calls());      // the platform's calls, through egl
//   createWebGLContextEGLAndroid();                   // also through egl: it is installed
//   egl.fail(EGLStep::CreateContext, EGL_BAD_ALLOC);  // from now on the step fails ...
//   EXPECT_FALSE(context.init(&attributes));          // ... and eglGetError says EGL_BAD_ALLOC
//   egl.heal(EGLStep::CreateContext);
//   EXPECT_EQ(egl.count(EGLStep::SwapBuffers), 0);
//
// A failing step makes no EGL call: it answers as EGL does on failure (EGL_FALSE, or no
// display/context/surface) and leaves its error for the next getError. ChooseConfigNone answers
// true with no config. `reportMinorVersion` makes initialize report another EGL minor version.
// What the calls were given is kept: the last config and context attribute lists, every
// surfaceAttrib pair and the names looked up with getProcAddress. The display offers no EGL
// extension unless `offerExtensions` names some (EGL_EXTENSIONS of queryString).
#ifndef VANTRI_TESTS_SUPPORT_GL_EGL_CALL_RECORDER_H
#define VANTRI_TESTS_SUPPORT_GL_EGL_CALL_RECORDER_H

#include <EGL/egl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/WebGLEGLCalls.h"

namespace vantri_test {

enum class EGLStep {
  GetDisplay,
  Initialize,
  ChooseConfig,
  ChooseConfigNone,
  CreateContext,
  CreateWindowSurface,
  CreatePbufferSurface,
  SurfaceAttrib,
  MakeCurrent,
  SwapBuffers,
  DestroySurface,
  DestroyContext,
  Terminate,
};

class EGLCallRecorder {
 public:
  EGLCallRecorder();
  ~EGLCallRecorder();
  EGLCallRecorder(const EGLCallRecorder&) = delete;
  EGLCallRecorder& operator=(const EGLCallRecorder&) = delete;

  const WebGLEGLCalls& calls() const { return _calls; }

  void fail(EGLStep step, EGLint error = EGL_BAD_ALLOC) { _failing[step] = error; }
  void heal(EGLStep step) { _failing.erase(step); }
  void reportMinorVersion(EGLint minor) { _minor = minor; }
  void offerExtensions(const std::string& list) { _extensions = list; }
  // Calls of a step so far, failed ones included (ChooseConfigNone counts as ChooseConfig).
  int count(EGLStep step) const;

  std::vector<EGLint> configAttributes;   // the last chooseConfig list, EGL_NONE included
  std::vector<EGLint> contextAttributes;  // the last createContext list
  std::vector<std::pair<EGLint, EGLint>> surfaceAttribs;
  std::vector<std::string> procNames;

 private:
  friend struct EGLCallRecorderHooks;
  // True when `step` is set to fail: its error becomes the pending one.
  bool _failsNow(EGLStep step);

  WebGLEGLCalls _calls;
  std::map<EGLStep, EGLint> _failing;
  std::map<EGLStep, int> _counts;
  EGLint _pendingError = EGL_SUCCESS;
  EGLint _minor = -1;
  std::string _extensions;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_GL_EGL_CALL_RECORDER_H
