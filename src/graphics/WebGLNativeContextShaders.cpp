// Shader sources and their compiles. What a source would cost the driver's compiler is measured
// before GL sees it (webgl_shader_cost): one that is too long, or whose macros expand too far,
// goes to GL as an empty source, so that its compile fails at once, and the compile's status and
// info log say why; the game goes on.
#include <algorithm>
#include <cstring>

#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGLShaderCost.h"
#include "graphics/WebGL_Impl.h"

namespace {

inline GLuint nameOf(const WebGLObjectRecord* record) {
  return record != nullptr ? record->glName : 0;
}

inline bool isShader(const WebGLObjectRecord* record) {
  return record != nullptr && record->kind == kWebGLObjectShader;
}

}  // namespace

void WebGLNativeContext::shaderSource(WebGLObjectRecord* shader, const char* source) {
  if (isShader(shader) && source != nullptr) {
    const WebGLShaderCost cost = webgl_shader_cost(source, std::strlen(source));
    shader->sourceRefusal = cost.ok ? std::string() : "ERROR: " + cost.reason + "\n";
    if (!cost.ok) source = "";
  }
  _impl->shaderSource(shader, nameOf(shader), source);
}

void WebGLNativeContext::compileShader(WebGLObjectRecord* shader) {
  if (isShader(shader)) shader->compileRefusal = shader->sourceRefusal;
  _impl->compileShader(shader, nameOf(shader));
}

void WebGLNativeContext::getShaderParameter(WebGLObjectRecord* shader, GLenum pname, GLint* values) {
  if (isShader(shader) && !shader->compileRefusal.empty()) {
    if (pname == GL_COMPILE_STATUS) {
      *values = GL_FALSE;
      return;
    }
    if (pname == GL_INFO_LOG_LENGTH) {
      *values = static_cast<GLint>(shader->compileRefusal.size() + 1);
      return;
    }
  }
  _impl->getShaderiv(shader, nameOf(shader), pname, values);
}

void WebGLNativeContext::getShaderInfoLog(WebGLObjectRecord* shader, GLsizei bufSize, char* log) {
  if (isShader(shader) && !shader->compileRefusal.empty()) {
    if (bufSize <= 0 || log == nullptr) return;
    const size_t n = std::min(shader->compileRefusal.size(), static_cast<size_t>(bufSize) - 1);
    std::memcpy(log, shader->compileRefusal.data(), n);
    log[n] = '\0';
    return;
  }
  _impl->getShaderInfoLog(shader, nameOf(shader), bufSize, log);
}
