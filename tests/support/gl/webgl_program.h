// A linked program made through a native WebGL context, for the GL tests and benchmarks that draw
// (header-only: the benchmarks include it too).
//   WebGLObjectRecord* p = vantri_test::linkProgram(native, kVertex, kFragment, "p");  // attribute 0
//   if (p == nullptr) ...   // a stage or the link failed; `log` (when given) says why
// The shaders stay attached; the records belong to the native context. Its GL context must be
// current on the calling thread.
#ifndef VANTRI_TESTS_SUPPORT_GL_WEBGL_PROGRAM_H
#define VANTRI_TESTS_SUPPORT_GL_WEBGL_PROGRAM_H

#include <GLES3/gl3.h>

#include <string>
#include <utility>

#include "graphics/WebGLNativeContext.h"

namespace vantri_test {

// A vertex shader that places attribute `p` (x, y) as it is, points one pixel wide.
constexpr const char kPositionVertexShader[] =
    "attribute vec2 p;\n"
    "void main() { gl_Position = vec4(p, 0.0, 1.0); gl_PointSize = 1.0; }\n";

// `attribute0`, when given, is bound to location 0 before the link.
inline WebGLObjectRecord* linkProgram(WebGLNativeContext& n, const char* vertex, const char* fragment,
                                      const char* attribute0 = nullptr, std::string* log = nullptr) {
  WebGLObjectRecord* program = n.createProgram();
  for (auto stage : {std::make_pair(GL_VERTEX_SHADER, vertex), std::make_pair(GL_FRAGMENT_SHADER, fragment)}) {
    WebGLObjectRecord* s = n.createShader(stage.first);
    n.shaderSource(s, stage.second);
    n.compileShader(s);
    GLint compiled = 0;
    n.getShaderParameter(s, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
      char text[1024] = {};
      n.getShaderInfoLog(s, sizeof text, text);
      if (log != nullptr) *log = text;
      return nullptr;
    }
    n.attachShader(program, s);
  }
  if (attribute0 != nullptr) n.bindAttribLocation(program, 0, attribute0);
  n.linkProgram(program);
  GLint linked = 0;
  n.getProgramParameter(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    char text[1024] = {};
    n.getProgramInfoLog(program, sizeof text, text);
    if (log != nullptr) *log = text;
    return nullptr;
  }
  return program;
}

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_GL_WEBGL_PROGRAM_H
