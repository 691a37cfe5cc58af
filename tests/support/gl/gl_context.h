// The GL test group's fixture: a headless EGL display, an OpenGL ES context and a small pbuffer
// surface, made current on the calling thread (Mesa llvmpipe, surfaceless platform).
//
//   #include "support/gl/gl_context.h"
//   class MyTest : public vantri_test::GLTest {};      // SetUp makes a 3.x context current
//   TEST_F(MyTest, Clears) {
//     glClearColor(1, 0, 0, 1); glClear(GL_COLOR_BUFFER_BIT);
//     EXPECT_EQ(gl().width(), 16);
//   }
//
//   vantri_test::GLContext ctx({/*esMajor*/ 3, /*width*/ 64, /*height*/ 32});  // by hand
//   ASSERT_TRUE(ctx.ok()) << ctx.error();
//
// The group's main (tests/support/gl/main.cpp) sets EGL_PLATFORM=surfaceless unless it is
// already set, so eglGetDisplay(EGL_DEFAULT_DISPLAY) works headless in every gl test, also in
// code under test that opens its own display. The config is RGBA8 with depth 16 and stencil 8,
// renderable as GL ES 3 (or 2), with the pbuffer surface type (Mesa answers an ES 2 request
// with an ES 3.2 context too; esMajor() tells what the driver gave). The default framebuffer
// (name 0) is the pbuffer, and the viewport covers it. The destructor releases the context and destroys the
// surface and the context; it terminates the display only when `terminate` was asked for, since
// EGL_DEFAULT_DISPLAY is one display per process, shared with the code under test.
// One GLContext per thread at a time; it is current only on the thread that made it.
#ifndef VANTRI_TESTS_SUPPORT_GL_GL_CONTEXT_H
#define VANTRI_TESTS_SUPPORT_GL_GL_CONTEXT_H

#include <EGL/egl.h>
#include <GLES3/gl32.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vantri_test {

struct GLContextOptions {
  int esMajor = 3;  // 3 asks for ES 3.2, 2 for ES 2.0
  int width = 16;
  int height = 16;
  bool terminate = false;  // eglTerminate the display in the destructor
};

class GLContext {
 public:
  explicit GLContext(const GLContextOptions& options = GLContextOptions());
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  EGLDisplay display() const { return display_; }
  EGLConfig config() const { return config_; }
  EGLContext context() const { return context_; }
  EGLSurface surface() const { return surface_; }
  int width() const { return options_.width; }
  int height() const { return options_.height; }
  // The context's GL ES major version as the driver reports it (GL_MAJOR_VERSION).
  int esMajor() const { return esMajor_; }
  bool makeCurrent();

  // Drains glGetError, so a test starts from GL_NO_ERROR.
  static void clearErrors();

 private:
  GLContextOptions options_;
  std::string error_;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
  int esMajor_ = 0;
};

// A test whose SetUp makes a default GLContext current (and fails the test when it cannot).
class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  GLContext& gl() { return *gl_; }

 private:
  std::unique_ptr<GLContext> gl_;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_GL_GL_CONTEXT_H
