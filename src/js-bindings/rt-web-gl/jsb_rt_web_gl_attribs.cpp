// The vertex-attribute methods both WebGL contexts share: enabling attribute arrays, their
// pointers, the current values and the queries. They test neither the argument count nor the
// types (a missing argument reads as undefined), except that a value array shorter than its
// method's component count is refused with INVALID_VALUE rather than read past.
#include <GLES3/gl3.h>

#include <cstdint>
#include <cstring>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"

using vantri::webgl::Call;

namespace {

constexpr GLenum kVertexAttribArrayDivisor = 0x88FE;  // VERTEX_ATTRIB_ARRAY_DIVISOR(_ANGLE)

bool _jsb_webgl_enable_vertex_attrib_array(se::State& s) {
  Call call(s, "enableVertexAttribArray");
  if (WebGLNativeContext* context = call.context()) context->enableVertexAttribArray(call.u32(0));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_enable_vertex_attrib_array)

bool _jsb_webgl_disable_vertex_attrib_array(se::State& s) {
  Call call(s, "disableVertexAttribArray");
  if (WebGLNativeContext* context = call.context()) context->disableVertexAttribArray(call.u32(0));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_disable_vertex_attrib_array)

// The per-attribute integer pnames of WebGL 2 and of ANGLE_instanced_arrays answer only where
// they exist: the kind is that of the call's context, the extensions those of the engine's
// extension holder.
bool gatedPnameAnswers(Call& call, GLenum pname) {
  const WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_of(call.engine());
  const bool webgl2 = call.context() != nullptr && call.context()->getKind() == "webgl2";
  if (pname == GL_VERTEX_ATTRIB_ARRAY_INTEGER) return webgl2;
  return webgl2 || _jsb_webgl_is_extension_enabled(holder, "ANGLE_instanced_arrays");
}

bool _jsb_webgl_get_vertex_attrib(se::State& s) {
  Call call(s, "getVertexAttrib");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  const GLuint index = call.u32(0);
  const GLenum pname = call.u32(1);
  se::ScriptValue& result = call.result();
  GLint value = 0;
  switch (pname) {
    case GL_VERTEX_ATTRIB_ARRAY_ENABLED:
    case GL_VERTEX_ATTRIB_ARRAY_NORMALIZED:
      context->getVertexAttribiv(index, pname, &value);
      result.setBoolean(value != 0);
      break;
    case GL_VERTEX_ATTRIB_ARRAY_SIZE:
    case GL_VERTEX_ATTRIB_ARRAY_STRIDE:
    case GL_VERTEX_ATTRIB_ARRAY_TYPE:
      context->getVertexAttribiv(index, pname, &value);
      result.setInt32(value);
      break;
    case GL_CURRENT_VERTEX_ATTRIB: {
      // A new array on every call: a game may keep and change the one it was given.
      GLfloat current[4] = {0, 0, 0, 0};
      context->getVertexAttribfv(index, pname, current);
      se::Object* array = se::Object::createTypedArray(se::Object::TypedArrayType::FLOAT32, current, sizeof(current));
      if (array != nullptr) {
        result.setObject(array);
        array->release();
      }
      break;
    }
    case GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING: {
      WebGLObjectRecord* buffer = nullptr;
      context->getVertexAttribBuffer(index, pname, &buffer);
      vantri::webgl::setRecordResult(result, buffer);
      break;
    }
    case GL_VERTEX_ATTRIB_ARRAY_INTEGER:
      if (!gatedPnameAnswers(call, pname)) {
        result.setNull();
        break;
      }
      context->getVertexAttribiv(index, pname, &value);
      result.setBoolean(value != 0);
      break;
    case kVertexAttribArrayDivisor:
      if (!gatedPnameAnswers(call, pname)) {
        result.setNull();
        break;
      }
      context->getVertexAttribiv(index, pname, &value);
      result.setInt32(value);
      break;
    default:
      result.setNull();
      break;
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_vertex_attrib)

bool _jsb_webgl_get_vertex_attrib_offset(se::State& s) {
  Call call(s, "getVertexAttribOffset");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || call.u32(1) != GL_VERTEX_ATTRIB_ARRAY_POINTER) return true;
  uint32_t offset = 0;
  context->getVertexAttribOffset(call.u32(0), GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
  call.result().setUint32(offset);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_vertex_attrib_offset)

using AttribSetter = void (WebGLNativeContext::*)(GLuint, const GLfloat*);

// vertexAttribNf(index, x[, y, z, w]).
template <size_t N, AttribSetter Set>
bool setAttribValues(se::State& s, const char* method) {
  Call call(s, method);
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  GLfloat values[N];
  for (size_t i = 0; i < N; ++i) values[i] = call.f32(i + 1);
  (context->*Set)(call.u32(0), values);
  return true;
}

// The first N floats of argument 1: a script Array's elements converted, a typed array's bytes
// read as floats whatever its element type. False when it holds fewer (or is neither).
template <size_t N>
bool attribArray(const Call& call, GLfloat (&values)[N]) {
  if (call.argc() < 2 || !call.args()[1].isObject()) return false;
  se::Object* source = call.args()[1].toObject();
  if (source->isArray()) {
    uint32_t length = 0;
    if (!source->getArrayLength(&length) || length < N) return false;
    for (uint32_t i = 0; i < N; ++i) {
      se::ScriptValue element;
      if (!source->getArrayElement(i, &element)) return false;
      values[i] = element.toFloat();
    }
    return true;
  }
  if (!source->isTypedArray()) return false;
  uint8_t* bytes = nullptr;
  size_t length = 0;
  source->typedArrayData(&bytes, &length);
  if (bytes == nullptr || length / sizeof(GLfloat) < N) return false;
  std::memcpy(values, bytes, sizeof(values));  // the view need not start on a float boundary
  return true;
}

// vertexAttribNfv(index, values).
template <size_t N, AttribSetter Set>
bool setAttribArray(se::State& s, const char* method) {
  Call call(s, method);
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  GLfloat values[N];
  if (!attribArray(call, values)) {
    call.reject(GL_INVALID_VALUE, "invalid array");
    return true;
  }
  (context->*Set)(call.u32(0), values);
  return true;
}

bool _jsb_webgl_vertex_attrib1f(se::State& s) {
  return setAttribValues<1, &WebGLNativeContext::vertexAttrib1fv>(s, "vertexAttrib1f");
}
SE_BIND_FUNC(_jsb_webgl_vertex_attrib1f)
bool _jsb_webgl_vertex_attrib2f(se::State& s) {
  return setAttribValues<2, &WebGLNativeContext::vertexAttrib2fv>(s, "vertexAttrib2f");
}
SE_BIND_FUNC(_jsb_webgl_vertex_attrib2f)
bool _jsb_webgl_vertex_attrib3f(se::State& s) {
  return setAttribValues<3, &WebGLNativeContext::vertexAttrib3fv>(s, "vertexAttrib3f");
}
SE_BIND_FUNC(_jsb_webgl_vertex_attrib3f)
bool _jsb_webgl_vertex_attrib4f(se::State& s) {
  return setAttribValues<4, &WebGLNativeContext::vertexAttrib4fv>(s, "vertexAttrib4f");
}
SE_BIND_FUNC(_jsb_webgl_vertex_attrib4f)
bool _jsb_webgl_vertex_attrib1fv(se::State& s) {
  return setAttribArray<1, &WebGLNativeContext::vertexAttrib1fv>(s, "vertexAttrib1fv");
}
SE_BIND_FUNC(_jsb_webgl_vertex_attrib1fv)
bool _jsb_webgl_vertex_attrib2fv(se::State& s) {
  return setAttribArray<2, &WebGLNativeContext::vertexAttrib2fv>(s, "vertexAttrib2fv");
}
SE_BIND_FUNC(_jsb_webgl_vertex_attrib2fv)
bool _jsb_webgl_vertex_attrib3fv(se::State& s) {
  return setAttribArray<3, &WebGLNativeContext::vertexAttrib3fv>(s, "vertexAttrib3fv");
}
SE_BIND_FUNC(_jsb_webgl_vertex_attrib3fv)
bool _jsb_webgl_vertex_attrib4fv(se::State& s) {
  return setAttribArray<4, &WebGLNativeContext::vertexAttrib4fv>(s, "vertexAttrib4fv");
}
SE_BIND_FUNC(_jsb_webgl_vertex_attrib4fv)

// vertexAttribPointer(index, size, type, normalized, stride, offset): recorded with the array
// buffer bound now; the draws check what was recorded.
bool _jsb_webgl_vertex_attrib_pointer(se::State& s) {
  Call call(s, "vertexAttribPointer");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  context->vertexAttribPointer(call.u32(0), call.i32(1), call.u32(2), call.boolean(3) ? GL_TRUE : GL_FALSE,
                               call.i32(4), call.u32(5));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_vertex_attrib_pointer)

}  // namespace

namespace vantri {
namespace webgl {

void defineAttribMethodsCommon(SharedMethods* cls) {
  cls->defineFunction("disableVertexAttribArray", SE_FN(_jsb_webgl_disable_vertex_attrib_array));
  cls->defineFunction("enableVertexAttribArray", SE_FN(_jsb_webgl_enable_vertex_attrib_array));
  cls->defineFunction("getVertexAttrib", SE_FN(_jsb_webgl_get_vertex_attrib));
  cls->defineFunction("getVertexAttribOffset", SE_FN(_jsb_webgl_get_vertex_attrib_offset));
  cls->defineFunction("vertexAttrib1f", SE_FN(_jsb_webgl_vertex_attrib1f));
  cls->defineFunction("vertexAttrib1fv", SE_FN(_jsb_webgl_vertex_attrib1fv));
  cls->defineFunction("vertexAttrib2f", SE_FN(_jsb_webgl_vertex_attrib2f));
  cls->defineFunction("vertexAttrib2fv", SE_FN(_jsb_webgl_vertex_attrib2fv));
  cls->defineFunction("vertexAttrib3f", SE_FN(_jsb_webgl_vertex_attrib3f));
  cls->defineFunction("vertexAttrib3fv", SE_FN(_jsb_webgl_vertex_attrib3fv));
  cls->defineFunction("vertexAttrib4f", SE_FN(_jsb_webgl_vertex_attrib4f));
  cls->defineFunction("vertexAttrib4fv", SE_FN(_jsb_webgl_vertex_attrib4fv));
  cls->defineFunction("vertexAttribPointer", SE_FN(_jsb_webgl_vertex_attrib_pointer));
}

}  // namespace webgl
}  // namespace vantri
