// GL tests through the system's own WebGL context (EGL on Mesa's surfaceless platform) instead
// of a context of the test's own, with every EGL call passing an EGLCallRecorder.
//
//   class MyTest : public vantri_test::WebGLContextTest {};
//   TEST_F(MyTest, Presents) {
//     ASSERT_TRUE(makeContext(kWebGLAttributeAlpha, 32, 16));       // pixel buffer 32x16
//     ANativeWindow* w = window(64, 48);                            // released at tear-down
//     ASSERT_TRUE(context().destroySurface() && context().createSurface(w, 64, 48));
//     ASSERT_TRUE(makeWindowContext(0, 8, 8));                      // or a window at once
//     egl().fail(EGLStep::SwapBuffers);
//   }
//
//   class MyStateTest : public vantri_test::WebGLNativeContextTest {};  // + a "webgl2" native
//   TEST_F(MyStateTest, Binds) { native().bindBuffer(GL_ARRAY_BUFFER, native().createBuffer()); }
//
// Do not mix these with GLTest in one test: the WebGL context terminates the process's one
// default display when it is deleted.
#ifndef VANTRI_TESTS_SUPPORT_GL_WEBGL_CONTEXT_FIXTURE_H
#define VANTRI_TESTS_SUPPORT_GL_WEBGL_CONTEXT_FIXTURE_H

#include <android/native_window.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/WebGLContextEGLAndroid.h"
#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGL_Impl.h"
#include "support/gl/egl_call_recorder.h"

namespace vantri_test {

class WebGLContextTest : public ::testing::Test {
 public:
  // A new context (the previous one deleted), initialised with `attributes`, with a pixel
  // buffer of the size; false when a step failed.
  bool makeContext(uint32_t attributes, int32_t width = 16, int32_t height = 16);
  // The same with a window surface for a new native window of the size.
  bool makeWindowContext(uint32_t attributes, int32_t width = 16, int32_t height = 16);
  // A fresh, uninitialised context.
  WebGLContextEGLAndroid& newContext();
  void deleteContext() { _context.reset(); }
  WebGLContextEGLAndroid& context() { return *_context; }
  bool hasContext() const { return _context != nullptr; }
  WebGL_Impl& gl() { return *_context->getImpl(); }
  EGLCallRecorder& egl() { return _egl; }
  // A native window of the size, released at tear-down.
  ANativeWindow* window(int32_t width, int32_t height);
  // The width and height of an EGL surface of the context.
  EGLint surfaceSize(EGLSurface surface, EGLint which);

 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  EGLCallRecorder _egl;  // outlives the context, which calls through it
  std::unique_ptr<WebGLContextEGLAndroid> _context;
  std::vector<ANativeWindow*> _windows;
};

// A "webgl2" native context over a pixel-buffer WebGL context of 16x16.
class WebGLNativeContextTest : public WebGLContextTest {
 public:
  WebGLNativeContext& native() { return *_native; }

 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::unique_ptr<WebGLNativeContext> _native;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_GL_WEBGL_CONTEXT_FIXTURE_H
