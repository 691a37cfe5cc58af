// Scripts against the WebGL bindings on a real engine and a real GL context: a script thread
// whose engine has a bare runtime as owner, the registrations as the game runs them (WebGL 1
// with the command stream on its context class, the extension classes and the holder, WebGL 2),
// and, current on that thread, the system's WebGL context over a 16x16 pixel buffer (Mesa,
// surfaceless) with a native context of contextKind() ("webgl"; a fixture that answers "webgl2"
// gets a WebGL2RenderingContext) whose script object is the global `gl`.
//
//   class MyTest : public vantri_test::WebGLScriptTest {};
//   TEST_F(MyTest, Binds) {
//     EXPECT_EQ(eval("var b = gl.createBuffer(); gl.bindBuffer(0x8892, b); gl.getError()").number, 0);
//     EXPECT_EQ(warnings(), std::vector<std::string>{});          // console.warn texts, drained
//     run([&](se::ScriptEngine&) { return native().getBoundBuffer(GL_ARRAY_BUFFER) != nullptr; });
//     beginFrame();                                               // the sweep of a frame begin
//   }
//
// native() and the GL calls belong to the engine thread: reach them inside run(). A second
// native context over the same GL context is made on demand (secondContext(), the global `gl2`).
// TearDown cleans the engine up (finalisers run with the GL context current) before the native
// contexts and the GL context go. Do not mix with GLTest or WebGLContextTest in one test.
#ifndef VANTRI_TESTS_SUPPORT_GL_WEBGL_SCRIPT_FIXTURE_H
#define VANTRI_TESTS_SUPPORT_GL_WEBGL_SCRIPT_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/WebGLContextEGLAndroid.h"
#include "graphics/WebGLNativeContext.h"
#include "runtime/vm/JSVM.h"
#include "support/v8/script_harness.h"

namespace vantri_test {

class WebGLScriptTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The kind of the native contexts: "webgl" or "webgl2".
  virtual const char* contextKind() const { return "webgl"; }

  EvalResult eval(const std::string& code) { return _thread->eval(code); }
  template <typename F>
  auto run(F&& fn) -> decltype(fn(std::declval<se::ScriptEngine&>())) {
    return _thread->run(std::forward<F>(fn));
  }
  void gc() { _thread->gc(); }
  // The console.warn texts since the last call.
  std::vector<std::string> warnings();
  // What the graphic context does around a frame: the sweep of its begin, the reset of its end.
  void beginFrame();
  // A second native context of the same kind over the same GL context, as the global `gl2`.
  WebGLNativeContext& secondContext();

  WebGLNativeContext& native() { return *_native; }
  JSVM::Runtime& runtime() { return _runtime; }
  ScriptThread& thread() { return *_thread; }

 private:
  JSVM::Runtime _runtime{nullptr};
  std::unique_ptr<ScriptThread> _thread;
  std::unique_ptr<WebGLContextEGLAndroid> _gl;  // engine thread
  std::unique_ptr<WebGLNativeContext> _native;
  std::unique_ptr<WebGLNativeContext> _second;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_GL_WEBGL_SCRIPT_FIXTURE_H
