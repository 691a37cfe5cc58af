// A program that draws one point at the origin in the colour of its uniform `color`, for the
// benchmarks of the WebGL back-ends: a uniform update and a one-point draw are their commands.
//   WebGLObjectRecord* color = vantri_bench::usePointProgram(native);  // null when it failed
//   native.uniform4fv(color, 0, 4, rgba);  native.drawArrays(GL_POINTS, 0, 1);
// The program is in use and its point buffer bound as attribute 0 when it returns; the records
// belong to the native context, whose GL context must be current on the calling thread.
#ifndef VANTRI_BENCH_SUPPORT_WEBGL_POINT_PROGRAM_H
#define VANTRI_BENCH_SUPPORT_WEBGL_POINT_PROGRAM_H

#include <GLES3/gl3.h>

#include "graphics/WebGLNativeContext.h"
#include "support/gl/webgl_program.h"

namespace vantri_bench {

inline WebGLObjectRecord* usePointProgram(WebGLNativeContext& n) {
  static const char kFragment[] =
      "precision mediump float;\n"
      "uniform vec4 color;\n"
      "void main() { gl_FragColor = color; }\n";
  WebGLObjectRecord* program = vantri_test::linkProgram(n, vantri_test::kPositionVertexShader, kFragment, "p");
  if (program == nullptr) return nullptr;
  WebGLObjectRecord* point = n.createBuffer();
  n.bindBuffer(GL_ARRAY_BUFFER, point);
  const float origin[2] = {0, 0};
  n.bufferData(GL_ARRAY_BUFFER, sizeof(origin), origin, GL_STATIC_DRAW);
  n.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);
  n.enableVertexAttribArray(0);
  n.useProgram(program);
  return n.getUniformLocation(program, "color");
}

}  // namespace vantri_bench

#endif  // VANTRI_BENCH_SUPPORT_WEBGL_POINT_PROGRAM_H
