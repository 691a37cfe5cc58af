// Scanning a shader source before it goes to GL, without regular expressions (linear time,
// no recursion, so megabyte sources are fine).
//   WebGLShaderSourceParts parts = webgl_shader_source_split(source);
//   glShaderSource(shader, parts.count, parts.strings, parts.lengths);
// Leading white space is dropped. A source whose first "#version N es" directive (N >= 300)
// ends with a line feed gets "layout(std140) uniform;\n" right after that line feed, which
// makes std140 the default layout of its uniform blocks. White space is the six ASCII
// characters space, \t, \n, \v, \f, \r.
#ifndef VANTRI_GRAPHICS_WEBGLSHADERSOURCE_H
#define VANTRI_GRAPHICS_WEBGLSHADERSOURCE_H

#include <GLES3/gl3.h>

#include <cstddef>

// The first match of the version directive "#\s*version\s+([0-9]+)\s+es\s*\n" in [text, end).
struct WebGLVersionDirective {
  bool found = false;
  size_t begin = 0;  // offset of the '#'
  size_t end = 0;    // offset just past the directive's last line feed
  long version = 0;  // the digits read with strtol, base 10
};

// Length of the leading white space of `text` ("^\s+").
size_t webgl_shader_source_leading_space(const char* text, size_t length);
WebGLVersionDirective webgl_shader_source_find_version(const char* text, size_t length);

// The strings handed to glShaderSource; they point into the caller's source.
struct WebGLShaderSourceParts {
  GLsizei count = 1;
  const GLchar* strings[3] = {};
  GLint lengths[3] = {-1, -1, -1};
};

extern const char kWebGLDefaultBlockLayout[];  // "layout(std140) uniform;\n"

WebGLShaderSourceParts webgl_shader_source_split(const char* source);

#endif  // VANTRI_GRAPHICS_WEBGLSHADERSOURCE_H
