// The sampler methods of the WebGL 2 context: createSampler, bindSampler, samplerParameterf and
// samplerParameteri, getSamplerParameter, isSampler and deleteSampler. A sampler argument is
// taken only as a live WebGLSampler of this context: any other object (a plain one, a deleted
// sampler, an object of another class) is refused with INVALID_OPERATION before the native
// context sees it, and bindSampler writes no unit past the sampler table.
#include <GLES3/gl3.h>

#include <string>
#include <type_traits>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"

using vantri::webgl::Call;
using vantri::webgl::kWebGL2Label;
using vantri::webgl::ObjectArg;
using vantri::webgl::WebGLClass;

namespace {

constexpr char kNoSampler[] = "object is not a sampler of this context";
constexpr char kUnitOutOfRange[] = "unit out of range";

// The sampler of argument 0, once its type test passed: null, with INVALID_OPERATION recorded,
// for an object that is no live sampler of the call's context.
WebGLObjectRecord* samplerArg(Call& call) {
  WebGLObjectRecord* record = call.recordOf(0, WebGLClass::Sampler);
  if (record == nullptr || record->kind != kWebGLObjectSampler) {
    call.reject(GL_INVALID_OPERATION, kNoSampler);
    return nullptr;
  }
  return record;
}

bool _jsb_webgl2_create_sampler(se::State& s) {
  Call call(s, "createSampler", kWebGL2Label);
  if (WebGLNativeContext* context = call.context()) {
    vantri::webgl::wrapNewRecord(call, context->createSampler(), WebGLClass::Sampler);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_create_sampler)

// bindSampler(unit, sampler): undefined and null unbind the unit.
bool _jsb_webgl2_bind_sampler(se::State& s) {
  Call call(s, "bindSampler", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.number(0, "unit")) return true;
  const ObjectArg sampler = call.object(1, "sampler", WebGLClass::Sampler);
  if (!sampler.ok) return true;
  if (!sampler.null && (sampler.record == nullptr || sampler.record->kind != kWebGLObjectSampler)) {
    call.reject(GL_INVALID_OPERATION, kNoSampler);
    return true;
  }
  const GLuint unit = call.u32(0);
  if (unit >= context->getBindingState().samplerBindings.size()) {
    call.reject(GL_INVALID_VALUE, kUnitOutOfRange);
    return true;
  }
  context->bindSampler(unit, sampler.record);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_bind_sampler)

// samplerParameterf and samplerParameteri: the type tests of all three arguments, then the
// sampler, then the native setter with the param converted as `T`.
template <typename T>
void setSamplerParameter(se::State& s, const char* method,
                         void (WebGLNativeContext::*set)(WebGLObjectRecord*, GLenum, T)) {
  Call call(s, method, kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.objectType(0, "sampler", WebGLClass::Sampler) ||
      !call.number(1, "pname") || !call.number(2, "param")) {
    return;
  }
  WebGLObjectRecord* sampler = samplerArg(call);
  if (sampler == nullptr) return;
  const T param = std::is_same<T, GLfloat>::value ? static_cast<T>(call.f32(2)) : static_cast<T>(call.i32(2));
  (context->*set)(sampler, call.u32(1), param);
}

bool _jsb_webgl2_sampler_parameterf(se::State& s) {
  setSamplerParameter<GLfloat>(s, "samplerParameterf", &WebGLNativeContext::samplerParameterf);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_sampler_parameterf)

bool _jsb_webgl2_sampler_parameteri(se::State& s) {
  setSamplerParameter<GLint>(s, "samplerParameteri", &WebGLNativeContext::samplerParameteri);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_sampler_parameteri)

// getSamplerParameter(sampler, pname): the filters, wraps and compare state as unsigned
// Numbers, the LODs as floats, null for any other name (GL is not asked).
bool _jsb_webgl2_get_sampler_parameter(se::State& s) {
  Call call(s, "getSamplerParameter", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.objectType(0, "sampler", WebGLClass::Sampler) ||
      !call.number(1, "pname")) {
    return true;
  }
  WebGLObjectRecord* sampler = samplerArg(call);
  if (sampler == nullptr) {
    call.result().setNull();
    return true;
  }
  const GLenum pname = call.u32(1);
  switch (pname) {
    case GL_TEXTURE_MAG_FILTER:
    case GL_TEXTURE_MIN_FILTER:
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
    case GL_TEXTURE_WRAP_R:
    case GL_TEXTURE_COMPARE_MODE:
    case GL_TEXTURE_COMPARE_FUNC: {
      GLint value = 0;
      context->getSamplerParameteriv(sampler, pname, &value);
      call.result().setUint32(static_cast<uint32_t>(value));
      break;
    }
    case GL_TEXTURE_MIN_LOD:
    case GL_TEXTURE_MAX_LOD: {
      GLfloat value = 0;
      context->getSamplerParameterfv(sampler, pname, &value);
      call.result().setFloat(value);
      break;
    }
    default:
      call.result().setNull();
      break;
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_sampler_parameter)

// GL's answer for a live sampler; false for any other object, undefined and null.
bool _jsb_webgl2_is_sampler(se::State& s) {
  Call call(s, "isSampler", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(1)) return true;
  const ObjectArg sampler = call.object(0, "sampler", WebGLClass::Sampler);
  if (!sampler.ok) return true;
  call.result().setBoolean(sampler.record != nullptr && sampler.record->kind == kWebGLObjectSampler &&
                           context->isSampler(sampler.record));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_is_sampler)

bool _jsb_webgl2_delete_sampler(se::State& s) {
  Call call(s, "deleteSampler", kWebGL2Label);
  if (WebGLNativeContext* context = call.context()) {
    _jsb_webgl_delete_object(s, context, "deleteSampler", "sampler", vantri::webgl::className(WebGLClass::Sampler));
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_delete_sampler)

}  // namespace

namespace vantri {
namespace webgl2 {

void defineSamplerMethods(se::ScriptClass* cls) {
  cls->defineFunction("createSampler", SE_FN(_jsb_webgl2_create_sampler));
  cls->defineFunction("bindSampler", SE_FN(_jsb_webgl2_bind_sampler));
  cls->defineFunction("samplerParameterf", SE_FN(_jsb_webgl2_sampler_parameterf));
  cls->defineFunction("samplerParameteri", SE_FN(_jsb_webgl2_sampler_parameteri));
  cls->defineFunction("getSamplerParameter", SE_FN(_jsb_webgl2_get_sampler_parameter));
  cls->defineFunction("isSampler", SE_FN(_jsb_webgl2_is_sampler));
  cls->defineFunction("deleteSampler", SE_FN(_jsb_webgl2_delete_sampler));
}

}  // namespace webgl2
}  // namespace vantri
