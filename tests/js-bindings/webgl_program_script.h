// What the shader, program and uniform tests of the WebGL bindings share: a script fixture whose
// scripts can link a program in one call, and weak watches that tell whether the script heap
// still keeps an object.
//   class MyTest : public vantri_test::WebGLProgramScriptTest {};
//   TEST_F(MyTest, Links) {
//     eval("var p = link(vertexSource, fragmentSource);");   // also vs and fs of the last link
//     watch("p");                    // the object the global `p` holds now
//     eval("p = null;");
//     EXPECT_TRUE(collected("p"));   // after a full collection
//     EXPECT_EQ(attempt("gl.bindBuffer(0)").error, 0);   // its warnings, GL error, whether it drew
//   }
// The globals `vertexSource` and `fragmentSource` hold kVertexSource and kFragmentSource (two
// attributes; a vec4 and a float[3] uniform). `link(vs, fs, bindings, context)` compiles both
// stages, attaches them, binds {name: index} pairs and links, on `context` (`gl` when not
// given); it leaves the shaders in the globals `vs` and `fs`. The watches are weak handles of
// the engine thread, dropped before the engine's clean-up. attempt(call) runs a call after the
// script's own reset() (when it has one) and tells what it warned, left in getError and whether it drew.
#ifndef VANTRI_TESTS_JS_BINDINGS_WEBGL_PROGRAM_SCRIPT_H
#define VANTRI_TESTS_JS_BINDINGS_WEBGL_PROGRAM_SCRIPT_H

#include <v8.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/WebGL_Impl.h"
#include "support/gl/webgl_script_fixture.h"

namespace vantri_test {

// Sources in the shading language of WebGL 1.
constexpr char kVertexSource[] =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_uv;\n"
    "varying vec2 v_uv;\n"
    "void main() { v_uv = a_uv; gl_Position = a_position; }\n";
constexpr char kFragmentSource[] =
    "precision mediump float;\n"
    "uniform vec4 u_color;\n"
    "uniform float u_weights[3];\n"
    "varying vec2 v_uv;\n"
    "void main() { gl_FragColor = u_color * (u_weights[0] + u_weights[2]) + vec4(v_uv, 0.0, 0.0); }\n";

class WebGLProgramScriptTest : public WebGLScriptTest {
 protected:
  void SetUp() override {
    WebGLScriptTest::SetUp();
    eval(
        "function link(vsText, fsText, bindings, context) {"
        "  var c = context || gl;"
        "  vs = c.createShader(0x8B31); fs = c.createShader(0x8B30);"
        "  c.shaderSource(vs, vsText); c.compileShader(vs);"
        "  c.shaderSource(fs, fsText); c.compileShader(fs);"
        "  var p = c.createProgram(); c.attachShader(p, vs); c.attachShader(p, fs);"
        "  for (var name in bindings || {}) c.bindAttribLocation(p, bindings[name], name);"
        "  c.linkProgram(p);"
        "  return p;"
        "}"
        "var vs = null, fs = null;");
    eval("var vertexSource = " + quoted(kVertexSource) + ", fragmentSource = " + quoted(kFragmentSource) + ";");
  }
  void TearDown() override {
    run([this](se::ScriptEngine&) {
      _watches.clear();
      return 0;
    });
    WebGLScriptTest::TearDown();
  }

  // `text` as a script string literal.
  static std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
      if (c == '\n') {
        out += "\\n";
      } else {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
      }
    }
    return out + "'";
  }

  std::string text(const std::string& code) { return eval(code).text; }

  double number(const std::string& code) { return eval(code).number; }

  // The draw calls that reached GL so far.
  uint32_t draws() {
    return run([&](se::ScriptEngine&) { return native().getImpl()->getDrawCalls(); });
  }
  // What a call left: its warnings (drained), the error and whether it drew.
  struct Outcome {
    std::vector<std::string> warnings;
    double error = 0;
    bool drew = false;
  };
  using CallOutcome = Outcome;
  // Runs `code` after the script's reset() (when it defines one) and once the pending errors are
  // read; its warnings (drained), the error it left, and whether it drew.
  Outcome attempt(const std::string& code) {
    eval("if (typeof reset === 'function') reset(); while (gl.getError() !== 0) {}");
    warnings();
    const uint32_t before = draws();
    eval(code);
    Outcome o;
    o.warnings = warnings();
    o.drew = draws() != before;
    o.error = number("gl.getError()");
    return o;
  }

  // A weak watch of the object that the global `name` holds now.
  void watch(const std::string& name) {
    run([&](se::ScriptEngine& e) {
      v8::Isolate* isolate = e.getIsolate();
      v8::Local<v8::Context> context = e.getContext();
      v8::Local<v8::Value> value;
      v8::Local<v8::String> key = v8::String::NewFromUtf8(isolate, name.c_str()).ToLocalChecked();
      v8::Global<v8::Value>& held = _watches[name];
      if (context->Global()->Get(context, key).ToLocal(&value) && value->IsObject()) {
        held.Reset(isolate, value);
        held.SetWeak();
      }
      return 0;
    });
  }
  // Whether a full collection took the watched object (also true for a watch of no object).
  bool collected(const std::string& name) {
    gc();
    return run([&](se::ScriptEngine&) { return _watches[name].IsEmpty(); });
  }

 private:
  std::map<std::string, v8::Global<v8::Value>> _watches;  // engine thread
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_JS_BINDINGS_WEBGL_PROGRAM_SCRIPT_H
