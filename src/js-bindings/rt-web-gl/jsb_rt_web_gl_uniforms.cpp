// Uniform locations, the uniform setters of the WebGL 1 context and getUniform. The setters act
// on GL's current program and report nothing but a location of the wrong kind: what GL refuses
// stays GL's error.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_uniform_data.h"
#include "scripting/utils/rt_log.h"

using vantri::webgl::Call;
using vantri::webgl::WebGLClass;

namespace {

// --- Locations ---

// The location of a setter, argument 0. Undefined and null (or no argument) make the call do
// nothing; any other value but a location of this context warns and does nothing.
WebGLObjectRecord* setterLocation(Call& call) {
  if (call.argc() == 0 || call.args()[0].isNullOrUndefined()) return nullptr;
  WebGLObjectRecord* location = call.recordOf(0, WebGLClass::UniformLocation);
  if (location == nullptr) call.warnType("location", vantri::webgl::className(WebGLClass::UniformLocation));
  return location;
}

// A new location object for every call, also for a name looked up before; null for a name that
// is no String or that the program does not know.
bool _jsb_webgl_get_uniform_location(se::State& s) {
  Call call(s, "getUniformLocation");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  call.result().setNull();
  if (call.argc() < 2 || !call.args()[1].isString()) return true;
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  if (program == nullptr) {
    context->setError(GL_INVALID_VALUE);  // GL's answer to the program 0
    return true;
  }
  WebGLObjectRecord* location = context->getUniformLocation(program, call.args()[1].toString().c_str());
  if (location != nullptr) vantri::webgl::wrapNewRecord(call, location, WebGLClass::UniformLocation);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_uniform_location)

// --- Scalar setters ---

// A value as a float (fv, f methods) or a signed integer (iv, i methods), without a type test.
template <typename T>
T converted(const se::ScriptValue& v);
template <>
GLfloat converted<GLfloat>(const se::ScriptValue& v) {
  return v.toFloat();
}
template <>
GLint converted<GLint>(const se::ScriptValue& v) {
  return v.toInt32();
}

// uniformNf and uniformNi: arguments 1..N converted (a missing one as 0). `NumberOnly`: argument
// 1 sets 0 unless it is a Number (uniform1f).
template <typename T, size_t N, void (WebGLNativeContext::*Set)(WebGLObjectRecord*, GLsizei, const T*),
          bool NumberOnly = false>
bool setScalars(se::State& s, const char* method) {
  Call call(s, method);
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  WebGLObjectRecord* location = setterLocation(call);
  if (location == nullptr) return true;
  T values[N];
  for (size_t i = 0; i < N; ++i) values[i] = i + 1 < call.argc() ? converted<T>(call.args()[i + 1]) : T();
  if (NumberOnly && !(call.argc() > 1 && call.args()[1].isNumber())) values[0] = T();
  (context->*Set)(location, N, values);
  return true;
}

bool _jsb_webgl_uniform1f(se::State& s) {
  return setScalars<GLfloat, 1, &WebGLNativeContext::uniform1fv, true>(s, "uniform1f");
}
SE_BIND_FUNC(_jsb_webgl_uniform1f)
bool _jsb_webgl_uniform2f(se::State& s) {
  return setScalars<GLfloat, 2, &WebGLNativeContext::uniform2fv>(s, "uniform2f");
}
SE_BIND_FUNC(_jsb_webgl_uniform2f)
bool _jsb_webgl_uniform3f(se::State& s) {
  return setScalars<GLfloat, 3, &WebGLNativeContext::uniform3fv>(s, "uniform3f");
}
SE_BIND_FUNC(_jsb_webgl_uniform3f)
bool _jsb_webgl_uniform4f(se::State& s) {
  return setScalars<GLfloat, 4, &WebGLNativeContext::uniform4fv>(s, "uniform4f");
}
SE_BIND_FUNC(_jsb_webgl_uniform4f)
bool _jsb_webgl_uniform1i(se::State& s) {
  return setScalars<GLint, 1, &WebGLNativeContext::uniform1iv>(s, "uniform1i");
}
SE_BIND_FUNC(_jsb_webgl_uniform1i)
bool _jsb_webgl_uniform2i(se::State& s) {
  return setScalars<GLint, 2, &WebGLNativeContext::uniform2iv>(s, "uniform2i");
}
SE_BIND_FUNC(_jsb_webgl_uniform2i)
bool _jsb_webgl_uniform3i(se::State& s) {
  return setScalars<GLint, 3, &WebGLNativeContext::uniform3iv>(s, "uniform3i");
}
SE_BIND_FUNC(_jsb_webgl_uniform3i)
bool _jsb_webgl_uniform4i(se::State& s) {
  return setScalars<GLint, 4, &WebGLNativeContext::uniform4iv>(s, "uniform4i");
}
SE_BIND_FUNC(_jsb_webgl_uniform4i)

// --- Array setters ---

// The values of a data argument, as 32-bit elements of T (GLfloat or GLint): an Array's elements
// converted into a copy, a typed array of any kind its bytes in place. Anything else gives no
// values.
template <typename T, T (*Convert)(const se::ScriptValue&)>
struct UniformValues {
  const T* data = nullptr;
  GLsizei count = 0;
  std::vector<T> copy;

  UniformValues(const Call& call, size_t i) {
    if (i >= call.argc()) return;
    vantri::webgl::UniformData source(call.args()[i]);
    data = source.values<T, Convert>(0, source.length(), copy, &count);
  }
};

// uniformNfv and uniformNiv(location, data): the number of values is the data's, the native
// context sets whole vectors of them.
template <typename T, void (WebGLNativeContext::*Set)(WebGLObjectRecord*, GLsizei, const T*)>
bool setVectors(se::State& s, const char* method) {
  Call call(s, method);
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  WebGLObjectRecord* location = setterLocation(call);
  if (location == nullptr) return true;
  UniformValues<T, converted<T>> values(call, 1);
  (context->*Set)(location, values.count, values.data);
  return true;
}

bool _jsb_webgl_uniform1fv(se::State& s) {
  return setVectors<GLfloat, &WebGLNativeContext::uniform1fv>(s, "uniform1fv");
}
SE_BIND_FUNC(_jsb_webgl_uniform1fv)
bool _jsb_webgl_uniform2fv(se::State& s) {
  return setVectors<GLfloat, &WebGLNativeContext::uniform2fv>(s, "uniform2fv");
}
SE_BIND_FUNC(_jsb_webgl_uniform2fv)
bool _jsb_webgl_uniform3fv(se::State& s) {
  return setVectors<GLfloat, &WebGLNativeContext::uniform3fv>(s, "uniform3fv");
}
SE_BIND_FUNC(_jsb_webgl_uniform3fv)
bool _jsb_webgl_uniform4fv(se::State& s) {
  return setVectors<GLfloat, &WebGLNativeContext::uniform4fv>(s, "uniform4fv");
}
SE_BIND_FUNC(_jsb_webgl_uniform4fv)
bool _jsb_webgl_uniform1iv(se::State& s) {
  return setVectors<GLint, &WebGLNativeContext::uniform1iv>(s, "uniform1iv");
}
SE_BIND_FUNC(_jsb_webgl_uniform1iv)
bool _jsb_webgl_uniform2iv(se::State& s) {
  return setVectors<GLint, &WebGLNativeContext::uniform2iv>(s, "uniform2iv");
}
SE_BIND_FUNC(_jsb_webgl_uniform2iv)
bool _jsb_webgl_uniform3iv(se::State& s) {
  return setVectors<GLint, &WebGLNativeContext::uniform3iv>(s, "uniform3iv");
}
SE_BIND_FUNC(_jsb_webgl_uniform3iv)
bool _jsb_webgl_uniform4iv(se::State& s) {
  return setVectors<GLint, &WebGLNativeContext::uniform4iv>(s, "uniform4iv");
}
SE_BIND_FUNC(_jsb_webgl_uniform4iv)

// uniformMatrixNfv(location, transpose, data): transpose as a GLboolean (GL refuses true).
template <void (WebGLNativeContext::*Set)(WebGLObjectRecord*, GLsizei, GLboolean, const GLfloat*)>
bool setMatrices(se::State& s, const char* method) {
  Call call(s, method);
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  WebGLObjectRecord* location = setterLocation(call);
  if (location == nullptr) return true;
  const GLboolean transpose = call.boolean(1) ? GL_TRUE : GL_FALSE;
  UniformValues<GLfloat, converted<GLfloat>> values(call, 2);
  (context->*Set)(location, values.count, transpose, values.data);
  return true;
}

bool _jsb_webgl_uniform_matrix2fv(se::State& s) {
  return setMatrices<&WebGLNativeContext::uniformMatrix2fv>(s, "uniformMatrix2fv");
}
SE_BIND_FUNC(_jsb_webgl_uniform_matrix2fv)
bool _jsb_webgl_uniform_matrix3fv(se::State& s) {
  return setMatrices<&WebGLNativeContext::uniformMatrix3fv>(s, "uniformMatrix3fv");
}
SE_BIND_FUNC(_jsb_webgl_uniform_matrix3fv)
bool _jsb_webgl_uniform_matrix4fv(se::State& s) {
  return setMatrices<&WebGLNativeContext::uniformMatrix4fv>(s, "uniformMatrix4fv");
}
SE_BIND_FUNC(_jsb_webgl_uniform_matrix4fv)

// --- getUniform ---

// The first active uniform of the program whose name (or, for an array, one of whose elements'
// names) has the location decides the type. A location no active uniform has, or a type of no
// shape, is reported and answers undefined.
bool _jsb_webgl_get_uniform(se::State& s) {
  Call call(s, "getUniform");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  WebGLObjectRecord* location = call.recordOf(1, WebGLClass::UniformLocation);
  GLenum type = 0;
  if (program != nullptr && location != nullptr) {
    GLint uniforms = 0;
    GLint longest = 0;
    context->getProgramParameter(program, GL_ACTIVE_UNIFORMS, &uniforms);
    context->getProgramParameter(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<char> name(static_cast<size_t>(std::max(longest, 0)) + 1, '\0');
    GLint size = -1;
    GLenum found = 0;
    for (GLint i = 0; i < uniforms; ++i) {
      context->getActiveUniform(program, static_cast<GLuint>(i), std::max(longest, 0), &size, &found, name.data());
      if (context->checkUniformLocation(program, location, name.data(), size)) {
        type = found;
        break;
      }
    }
  }
  const vantri::webgl::UniformShape* shape = vantri::webgl::uniformShapeOf(type, false);
  if (shape == nullptr) {
    rt_log(RT_LOG_WARN, vantri::webgl::kWebGLBindingTag, "getUniform: uniform Type (%u) not supported", type);
    return false;
  }
  vantri::webgl::readUniformResult(call, program, location, *shape);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_uniform)

}  // namespace

namespace vantri {
namespace webgl {

void defineUniformMethodsCommon(SharedMethods* cls) {
  cls->defineFunction("getUniformLocation", SE_FN(_jsb_webgl_get_uniform_location));
  cls->defineFunction("uniform1f", SE_FN(_jsb_webgl_uniform1f));
  cls->defineFunction("uniform1i", SE_FN(_jsb_webgl_uniform1i));
  cls->defineFunction("uniform2f", SE_FN(_jsb_webgl_uniform2f));
  cls->defineFunction("uniform2i", SE_FN(_jsb_webgl_uniform2i));
  cls->defineFunction("uniform3f", SE_FN(_jsb_webgl_uniform3f));
  cls->defineFunction("uniform3i", SE_FN(_jsb_webgl_uniform3i));
  cls->defineFunction("uniform4f", SE_FN(_jsb_webgl_uniform4f));
  cls->defineFunction("uniform4i", SE_FN(_jsb_webgl_uniform4i));
}

void defineUniformMethodsOwn(se::ScriptClass* cls) {
  cls->defineFunction("getUniform", SE_FN(_jsb_webgl_get_uniform));
  cls->defineFunction("uniform1fv", SE_FN(_jsb_webgl_uniform1fv));
  cls->defineFunction("uniform1iv", SE_FN(_jsb_webgl_uniform1iv));
  cls->defineFunction("uniform2fv", SE_FN(_jsb_webgl_uniform2fv));
  cls->defineFunction("uniform2iv", SE_FN(_jsb_webgl_uniform2iv));
  cls->defineFunction("uniform3fv", SE_FN(_jsb_webgl_uniform3fv));
  cls->defineFunction("uniform3iv", SE_FN(_jsb_webgl_uniform3iv));
  cls->defineFunction("uniform4fv", SE_FN(_jsb_webgl_uniform4fv));
  cls->defineFunction("uniform4iv", SE_FN(_jsb_webgl_uniform4iv));
  cls->defineFunction("uniformMatrix2fv", SE_FN(_jsb_webgl_uniform_matrix2fv));
  cls->defineFunction("uniformMatrix3fv", SE_FN(_jsb_webgl_uniform_matrix3fv));
  cls->defineFunction("uniformMatrix4fv", SE_FN(_jsb_webgl_uniform_matrix4fv));
}

}  // namespace webgl
}  // namespace vantri
