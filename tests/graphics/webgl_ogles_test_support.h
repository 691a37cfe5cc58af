// What the OpenGL ES back-end tests share: a current GL ES 3 context, the entry points
// resolved, one back-end over the default framebuffer 0, and records made like the native
// context makes them.
#ifndef VANTRI_TESTS_GRAPHICS_WEBGL_OGLES_TEST_SUPPORT_H
#define VANTRI_TESTS_GRAPHICS_WEBGL_OGLES_TEST_SUPPORT_H

#include <android/log.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/WebGLEntryPoints.h"
#include "graphics/WebGL_OGLES.h"
#include "support/gl/gl_context.h"
#include "vantri/platform/log_record.h"

namespace vantri_test {

class WebGLBackendTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    webgl_entry_points_resolve(3);
    backend_.reset(new WebGL_OGLES(3, 0));
    vantri::platform::LogRecord::clear();
  }
  void TearDown() override {
    backend_.reset();
    GLTest::TearDown();
  }

  WebGL_OGLES& be() { return *backend_; }

  // A record of `kind` in the next slot, as the native context would make it (GL name 0).
  WebGLObjectRecord* record(uint8_t kind) {
    records_.emplace_back(new WebGLObjectRecord());
    records_.back()->prepare(nullptr, kind, static_cast<int32_t>(records_.size() - 1));
    return records_.back().get();
  }

  WebGLObjectRecord* shader(GLenum type, const char* source) {
    WebGLObjectRecord* s = record(kWebGLObjectShader);
    be().createShader(type, s);
    be().shaderSource(s, 0, source);
    be().compileShader(s, 0);
    return s;
  }

  // A linked program of the two sources; the test fails when either stage or the link fails.
  WebGLObjectRecord* program(const char* vertex, const char* fragment) {
    WebGLObjectRecord* p = record(kWebGLObjectProgram);
    be().createProgram(p);
    for (WebGLObjectRecord* s :
         {shader(GL_VERTEX_SHADER, vertex), shader(GL_FRAGMENT_SHADER, fragment)}) {
      GLint ok = 0;
      be().getShaderiv(s, 0, GL_COMPILE_STATUS, &ok);
      char log[1024] = {};
      be().getShaderInfoLog(s, 0, sizeof(log), log);
      EXPECT_EQ(ok, GL_TRUE) << log;
      be().attachShader(p, 0, s, 0);
    }
    be().linkProgram(p, 0);
    GLint linked = 0;
    be().getProgramiv(p, 0, GL_LINK_STATUS, &linked);
    char log[1024] = {};
    be().getProgramInfoLog(p, 0, sizeof(log), log);
    EXPECT_EQ(linked, GL_TRUE) << log;
    return p;
  }

  static size_t invalidObjectLines(const std::string& operation) {
    return vantri::platform::LogRecord::count(
        ANDROID_LOG_ERROR, "rt_web_gl_es",
        "failed to execute '" + operation + "': invalid webgl object.");
  }
  static size_t backendLines() {
    return vantri::platform::LogRecord::count(-1, "rt_web_gl_es", "");
  }

 private:
  std::unique_ptr<WebGL_OGLES> backend_;
  std::vector<std::unique_ptr<WebGLObjectRecord>> records_;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_GRAPHICS_WEBGL_OGLES_TEST_SUPPORT_H
