// What a shader source would cost the driver's compiler, measured before the driver sees it: the
// length of the source, and the number of tokens its text comes to once every macro is expanded,
// counted without expanding anything.
//   WebGLShaderCost cost = webgl_shader_cost(source, length);
//   if (!cost.ok) giveGL("");  // and report cost.reason as the compile's info log
// A macro's size is counted from its definition: an object-like macro is the tokens its body
// comes to, a function-like one a constant plus so many times the size of each argument, so that
// macros that double at every level (or invocations nested inside one another) are seen at once,
// in time and memory linear in the source. Conditional sections are all counted (a bound from
// above); #if lines count as text, since the preprocessor expands them too. Pure functions.
#ifndef VANTRI_GRAPHICS_WEBGLSHADERCOST_H
#define VANTRI_GRAPHICS_WEBGLSHADERCOST_H

#include <cstddef>
#include <cstdint>
#include <string>

// The largest source handed to the driver, in bytes.
constexpr size_t kWebGLShaderSourceLimit = 1u << 20;
// The most tokens a source may come to after macro expansion.
constexpr uint64_t kWebGLShaderTokenLimit = 1u << 20;
// How deeply macros may expand inside one another (and invocations nest in their arguments).
constexpr int kWebGLShaderMacroDepthLimit = 256;

struct WebGLShaderCost {
  bool ok = true;
  uint64_t tokens = 0;  // the expanded size, as far as it was counted
  std::string reason;   // why the source is refused, for the compile's info log
};

WebGLShaderCost webgl_shader_cost(const char* source, size_t length);

#endif  // VANTRI_GRAPHICS_WEBGLSHADERCOST_H
