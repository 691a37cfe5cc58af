/*
 * Builds a headless GL ES context in a fixed chain of display, config, context, pbuffer and
 * make-current, where each step uses the handles before it. The first failure stores a message and
 * returns, and ok() only tests that message. The destructor checks which handles were set, so it
 * also takes down a half-built chain. GLTest holds one such context per test.
 */
#include "support/gl/gl_context.h"

#include <EGL/eglext.h>

namespace vantri_test {

namespace {

// eglGetError reports on the latest EGL call of this thread, so call this straight after the
// failure. EGL_BAD_ALLOC reads "0x3003".
std::string eglFailure(const char* what) {
  char code[16];
  snprintf(code, sizeof(code), "0x%04x", eglGetError());
  return std::string(what) + " failed: " + code;
}

}  // namespace

GLContext::GLContext(const GLContextOptions& options) : options_(options) {
  display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
    error_ = eglFailure("eglInitialize");
    // Makes the destructor return at once, as there is nothing to release.
    display_ = EGL_NO_DISPLAY;
    return;
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint renderable = options_.esMajor >= 3 ? EGL_OPENGL_ES3_BIT_KHR : EGL_OPENGL_ES2_BIT;
  const EGLint configAttribs[] = {EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_DEPTH_SIZE,
                                  16,
                                  EGL_STENCIL_SIZE,
                                  8,
                                  EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RENDERABLE_TYPE,
                                  renderable,
                                  EGL_NONE};
  EGLint count = 0;
  // EGL may succeed with zero matches, hence the count test; the message then ends in 0x3000,
  // EGL_SUCCESS.
  if (!eglChooseConfig(display_, configAttribs, &config_, 1, &count) || count < 1) {
    error_ = eglFailure("eglChooseConfig");
    return;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, options_.esMajor >= 3 ? 3 : 2,
                                   EGL_CONTEXT_MINOR_VERSION, options_.esMajor >= 3 ? 2 : 0,
                                   EGL_NONE};
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttribs);
  if (context_ == EGL_NO_CONTEXT) {
    error_ = eglFailure("eglCreateContext");
    return;
  }
  const EGLint surfaceAttribs[] = {EGL_WIDTH, options_.width, EGL_HEIGHT, options_.height,
                                   EGL_NONE};
  surface_ = eglCreatePbufferSurface(display_, config_, surfaceAttribs);
  if (surface_ == EGL_NO_SURFACE) {
    error_ = eglFailure("eglCreatePbufferSurface");
    return;
  }
  if (!makeCurrent()) {
    error_ = eglFailure("eglMakeCurrent");
    return;
  }
  // An ES 2.0 driver does not know GL_MAJOR_VERSION: glMajor stays 0, which is read as 2, and the
  // error this raises is drained by clearErrors below.
  GLint glMajor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &glMajor);
  esMajor_ = glMajor > 0 ? glMajor : 2;
  glViewport(0, 0, options_.width, options_.height);
  clearErrors();
}

GLContext::~GLContext() {
  if (display_ == EGL_NO_DISPLAY) return;
  // Unbound first, because EGL puts off destroying a context or surface while it is current.
  // Another current context is not unbound here.
  if (eglGetCurrentContext() == context_) {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  if (options_.terminate) eglTerminate(display_);
  eglReleaseThread();
}

bool GLContext::makeCurrent() {
  return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

void GLContext::clearErrors() {
  // The limit of 64 keeps a driver that reports errors without end from hanging the test.
  for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

void GLTest::SetUp() {
  gl_.reset(new GLContext());
  // A fatal failure in SetUp makes gtest skip the test body, so gl() is not used on a broken
  // context.
  ASSERT_TRUE(gl_->ok()) << gl_->error();
}

void GLTest::TearDown() { gl_.reset(); }

}  // namespace vantri_test
