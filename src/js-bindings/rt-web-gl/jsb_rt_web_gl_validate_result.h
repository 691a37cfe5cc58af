// The result helpers of the validator files (internal to js-bindings/rt-web-gl):
//   if (target != GL_FRAMEBUFFER) return vantri::webgl::fail(message, vantri::webgl::kInvalidEnum, "invalid target");
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_VALIDATE_RESULT_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_VALIDATE_RESULT_H

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

namespace vantri {
namespace webgl {

constexpr int32_t kInvalidEnum = GL_INVALID_ENUM;
constexpr int32_t kInvalidValue = GL_INVALID_VALUE;
constexpr int32_t kInvalidOperation = GL_INVALID_OPERATION;

// The refusal of a rule: its text into `message`, its code as the result.
inline int32_t fail(std::string& message, int32_t code, const char* text) {
  message = text;
  return code;
}

}  // namespace webgl
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_VALIDATE_RESULT_H
