// The console warnings of the WebGL bindings as tests expect them, in their three formats.
//   EXPECT_THAT(warnings(), ElementsAre(vantri_test::webglCountWarning("bindBuffer", 2, 1),
//                                       vantri_test::webglTypeWarning("target", "number"),
//                                       vantri_test::webglInvalid("bindBuffer", "invalid target")));
// The label is that of the methods both context classes share ('WebGLRenderingContext'); the
// methods that only WebGL2RenderingContext has name it instead (kWebGL2Warning).
#ifndef VANTRI_TESTS_SUPPORT_GL_WEBGL_WARNINGS_H
#define VANTRI_TESTS_SUPPORT_GL_WEBGL_WARNINGS_H

#include <string>

namespace vantri_test {

constexpr char kWebGLWarning[] = "WebGLRenderingContext";
constexpr char kWebGL2Warning[] = "WebGL2RenderingContext";

// A value a validation refused: "Failed to execute '...<method>': <message>".
inline std::string webglInvalid(const char* method, const char* message, const char* label = kWebGLWarning) {
  return std::string("Failed to execute '") + label + "." + method + "': " + message;
}

// A value of the wrong type; the warning names the parameter where the method would stand.
inline std::string webglTypeWarning(const char* param, const char* type, const char* label = kWebGLWarning) {
  return std::string("Failed to execute '") + label + "." + param + "': Value is not of type '" + type + "'.";
}

inline std::string webglCountWarning(const char* method, int required, int given, const char* label = kWebGLWarning) {
  return std::string("Failed to execute '") + label + "." + method + "': Least " + std::to_string(required) +
         " arguments required, but only " + std::to_string(given) + " present.";
}

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_GL_WEBGL_WARNINGS_H
