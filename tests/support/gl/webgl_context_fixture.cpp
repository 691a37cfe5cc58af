/*
 * Builds the WebGL context under test on the recorder's EGL table, with a pixel buffer or a native
 * window as its surface. Teardown runs from user to used: native context, WebGL context, then
 * windows.
 */
#include "support/gl/webgl_context_fixture.h"

#include "vantri/platform/log_record.h"
#include "vantri/platform/native_window.h"

namespace vantri_test {

void WebGLContextTest::SetUp() {
  vantri::platform::LogRecord::clear();
}

void WebGLContextTest::TearDown() {
  _context.reset();
  for (ANativeWindow* w : _windows) ANativeWindow_release(w);
  _windows.clear();
}

WebGLContextEGLAndroid& WebGLContextTest::newContext() {
  // Deleted before the new one is constructed, since deleting a context terminates the display
  // both would share.
  _context.reset();
  _context.reset(new WebGLContextEGLAndroid(_egl.calls()));
  return *_context;
}

bool WebGLContextTest::makeContext(uint32_t attributes, int32_t width, int32_t height) {
  WebGLContextEGLAndroid& c = newContext();
  // A null window selects the pixel buffer; a failed init skips createSurface.
  return c.init(&attributes) && c.createSurface(nullptr, width, height);
}

bool WebGLContextTest::makeWindowContext(uint32_t attributes, int32_t width, int32_t height) {
  WebGLContextEGLAndroid& c = newContext();
  return c.init(&attributes) && c.createSurface(window(width, height), width, height);
}

ANativeWindow* WebGLContextTest::window(int32_t width, int32_t height) {
  _windows.push_back(vantri::platform::NativeWindow::create(width, height));
  return _windows.back();
}

EGLint WebGLContextTest::surfaceSize(EGLSurface surface, EGLint which) {
  // Stays -1 if the query fails, which no real size equals.
  EGLint v = -1;
  eglQuerySurface(_context->getDisplay(), surface, which, &v);
  return v;
}

void WebGLNativeContextTest::SetUp() {
  WebGLContextTest::SetUp();
  ASSERT_TRUE(makeContext(kWebGLAttributeAlpha | kWebGLAttributeDepth | kWebGLAttributeStencil));
  _native.reset(new WebGLNativeContext("webgl2"));
  _native->setImpl(context().getImpl());
  // Drops what the setup itself logged, so a test sees only its own records.
  vantri::platform::LogRecord::clear();
}

void WebGLNativeContextTest::TearDown() {
  _native.reset();
  WebGLContextTest::TearDown();
}

}  // namespace vantri_test
