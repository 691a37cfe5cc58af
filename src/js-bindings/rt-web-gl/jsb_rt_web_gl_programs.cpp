// Shaders and programs: sources, compiling and linking, attachments, their queries and logs, and
// the program in use. The program in use and the attached shaders stay rooted while the GL
// state names them (StateRoots).
#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_roots.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "scripting/utils/rt_log.h"

using vantri::webgl::Call;
using vantri::webgl::StateRoots;
using vantri::webgl::WebGLClass;

namespace {

// The program or shader that an operation must be given: without one (not an object, a deleted
// or foreign object, another class) GL's answer to the name 0 is recorded and nothing is called.
bool required(Call& call, const WebGLObjectRecord* record) {
  if (record != nullptr) return true;
  call.context()->setError(GL_INVALID_VALUE);
  return false;
}

// The text of argument i when it is a String; null for anything else.
const char* textOf(const Call& call, size_t i) {
  return i < call.argc() && call.args()[i].isString() ? call.args()[i].toString().c_str() : nullptr;
}

using ParameterQuery = void (WebGLNativeContext::*)(WebGLObjectRecord*, GLenum, GLint*);
using TextQuery = void (WebGLNativeContext::*)(WebGLObjectRecord*, GLsizei, char*);

// The three text queries: the text's length (its terminating zero included) by `Length` with
// `lengthName`, then the text by `Read`. "" for a length of 0, undefined when GL refused the
// length query (it stays below 0).
template <WebGLClass Cls, ParameterQuery Length, GLenum LengthName, TextQuery Read>
bool queryText(se::State& s, const char* method) {
  Call call(s, method);
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  WebGLObjectRecord* object = call.recordOf(0, Cls);
  if (!required(call, object)) return true;
  GLint length = -1;
  (context->*Length)(object, LengthName, &length);
  if (length < 0) return true;
  if (length == 0) {
    call.result().setString("");
    return true;
  }
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  (context->*Read)(object, length, buffer.data());
  call.result().setString(std::string(buffer.data()));
  return true;
}

// A parameter as the result: a status as a Boolean, anything else as a signed Number.
void setParameter(Call& call, GLint value, bool status) {
  if (status) {
    call.result().setBoolean(value != 0);
  } else {
    call.result().setInt32(value);
  }
}

// --- Shaders ---

bool _jsb_webgl_shader_source(se::State& s) {
  Call call(s, "shaderSource");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  WebGLObjectRecord* shader = call.recordOf(0, WebGLClass::Shader);
  const char* source = textOf(call, 1);
  if (source == nullptr || !required(call, shader)) return true;
  context->shaderSource(shader, source);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_shader_source)

bool _jsb_webgl_compile_shader(se::State& s) {
  Call call(s, "compileShader");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(1) || !call.objectType(0, "shader", WebGLClass::Shader)) return true;
  context->compileShader(call.recordOf(0, WebGLClass::Shader));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_compile_shader)

// DELETE_STATUS and COMPILE_STATUS as Booleans, every other name as a Number (0 when GL refuses
// it, leaving GL's error).
bool _jsb_webgl_get_shader_parameter(se::State& s) {
  Call call(s, "getShaderParameter");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  const GLenum pname = call.u32(1);
  GLint value = 0;
  context->getShaderParameter(call.recordOf(0, WebGLClass::Shader), pname, &value);
  setParameter(call, value, pname == GL_DELETE_STATUS || pname == GL_COMPILE_STATUS);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_shader_parameter)

bool _jsb_webgl_get_shader_info_log(se::State& s) {
  return queryText<WebGLClass::Shader, &WebGLNativeContext::getShaderParameter, GL_INFO_LOG_LENGTH,
                   &WebGLNativeContext::getShaderInfoLog>(s, "getShaderInfoLog");
}
SE_BIND_FUNC(_jsb_webgl_get_shader_info_log)

bool _jsb_webgl_get_shader_source(se::State& s) {
  return queryText<WebGLClass::Shader, &WebGLNativeContext::getShaderParameter, GL_SHADER_SOURCE_LENGTH,
                   &WebGLNativeContext::getShaderSource>(s, "getShaderSource");
}
SE_BIND_FUNC(_jsb_webgl_get_shader_source)

// Both shader types answer alike, from a fixed table; GL is not asked.
bool _jsb_webgl_get_shader_precision_format(se::State& s) {
  Call call(s, "getShaderPrecisionFormat");
  if (call.context() == nullptr) return true;
  const GLenum precision = call.u32(1);
  if (precision < GL_LOW_FLOAT || precision > GL_HIGH_INT) {
    rt_log(RT_LOG_WARN, vantri::webgl::kWebGLBindingTag, "getShaderPrecisionFormat: unsupported precisionType: %u",
           precision);
    return false;
  }
  const bool isFloat = precision <= GL_HIGH_FLOAT;
  se::Object* format = se::Object::newPlainObject();
  format->setProperty("rangeMin", se::ScriptValue(isFloat ? 127 : 31));
  format->setProperty("rangeMax", se::ScriptValue(isFloat ? 127 : 30));
  format->setProperty("precision", se::ScriptValue(isFloat ? 23 : 0));
  call.result().setObject(format);
  format->release();
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_shader_precision_format)

// --- Programs and attachments ---

bool _jsb_webgl_attach_shader(se::State& s) {
  Call call(s, "attachShader");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.objectType(1, "shader", WebGLClass::Shader)) {
    return true;
  }
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  WebGLObjectRecord* shader = call.recordOf(1, WebGLClass::Shader);
  std::string message;
  if (call.refused(_jsb_webgl_validate_attach_shader(program, shader, message), message)) return true;
  StateRoots::of(call.engine(), context)->attach(program, shader, call.args()[1].toObject());
  context->attachShader(program, shader);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_attach_shader)

// GL's refusal stays GL's error; only an attachment that attachShader made lets its shader go.
bool _jsb_webgl_detach_shader(se::State& s) {
  Call call(s, "detachShader");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.objectType(1, "shader", WebGLClass::Shader)) {
    return true;
  }
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  WebGLObjectRecord* shader = call.recordOf(1, WebGLClass::Shader);
  context->detachShader(program, shader);
  if (StateRoots* roots = StateRoots::find(call.engine(), context)) roots->detach(program, shader);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_detach_shader)

bool _jsb_webgl_bind_attrib_location(se::State& s) {
  Call call(s, "bindAttribLocation");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.number(1, "index") || !call.string(2, "name")) {
    return true;
  }
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  if (!required(call, program)) return true;
  context->bindAttribLocation(program, call.u32(1), textOf(call, 2));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_bind_attrib_location)

bool _jsb_webgl_link_program(se::State& s) {
  Call call(s, "linkProgram");
  if (WebGLNativeContext* context = call.context()) context->linkProgram(call.recordOf(0, WebGLClass::Program));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_link_program)

bool _jsb_webgl_validate_program(se::State& s) {
  Call call(s, "validateProgram");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  if (required(call, program)) context->validateProgram(program);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_validate_program)

// The three statuses as Booleans, the three counts as Numbers; null after a refusal.
bool _jsb_webgl_get_program_parameter(se::State& s) {
  Call call(s, "getProgramParameter");
  GLenum pname = 0;
  GLint value = 0;
  if (vantri::webgl::queryProgramParameter(call, &pname, &value)) {
    setParameter(call, value, pname == GL_DELETE_STATUS || pname == GL_LINK_STATUS || pname == GL_VALIDATE_STATUS);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_program_parameter)

bool _jsb_webgl_get_program_info_log(se::State& s) {
  return queryText<WebGLClass::Program, &WebGLNativeContext::getProgramParameter, GL_INFO_LOG_LENGTH,
                   &WebGLNativeContext::getProgramInfoLog>(s, "getProgramInfoLog");
}
SE_BIND_FUNC(_jsb_webgl_get_program_info_log)

// The shaders from the program's attachment slots (vertex first) as the objects createShader
// made; null when none is attached.
bool _jsb_webgl_get_attached_shaders(se::State& s) {
  Call call(s, "getAttachedShaders");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  GLint n = -1;
  context->getProgramParameter(program, GL_ATTACHED_SHADERS, &n);
  call.result().setNull();
  if (n < 1 || program == nullptr) return true;
  std::vector<WebGLObjectRecord*> shaders(static_cast<size_t>(n), nullptr);
  GLsizei count = 0;
  context->getAttachedShaders(program, n, &count, shaders.data());
  se::Object* list = se::Object::newArray(static_cast<uint32_t>(count));
  for (GLsizei i = 0; i < count; ++i) {
    se::ScriptValue element;
    vantri::webgl::setRecordResult(element, shaders[static_cast<size_t>(i)]);
    list->setArrayElement(static_cast<uint32_t>(i), element);
  }
  call.result().setObject(list);
  list->release();
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_attached_shaders)

// The name buffer is sized by the program's longest attribute name.
bool _jsb_webgl_get_active_attrib(se::State& s) {
  Call call(s, "getActiveAttrib");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  GLint bufSize = 0;
  context->getProgramParameter(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &bufSize);
  if (bufSize < 0) bufSize = 0;
  std::vector<char> name(static_cast<size_t>(bufSize) + 1, '\0');
  GLint size = -1;
  GLenum type = 0;
  context->getActiveAttrib(program, call.u32(1), bufSize, &size, &type, name.data());
  if (size != -1 && type != 0) vantri::webgl::setActiveInfoResult(call, size, type, name.data());
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_active_attrib)

// A fixed name buffer: a name of more than 1,023 characters is cut by GL.
bool _jsb_webgl_get_active_uniform(se::State& s) {
  Call call(s, "getActiveUniform");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  constexpr GLsizei kNameBytes = 1024;
  char name[kNameBytes + 1] = {};
  GLint size = -1;
  GLenum type = 0;
  context->getActiveUniform(call.recordOf(0, WebGLClass::Program), call.u32(1), kNameBytes, &size, &type, name);
  if (size != -1 && type != 0) vantri::webgl::setActiveInfoResult(call, size, type, name);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_active_uniform)

bool _jsb_webgl_get_attrib_location(se::State& s) {
  Call call(s, "getAttribLocation");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  call.result().setInt32(-1);
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  const char* name = textOf(call, 1);
  if (name == nullptr || !required(call, program)) return true;
  call.result().setInt32(context->getAttribLocation(program, name));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_attrib_location)

// The program in use keeps its script object rooted until another program (or none) is used, or
// it is deleted. A value that is neither an object, undefined nor null changes nothing and is
// reported to the log only; an object that is no live program of this context uses none.
bool _jsb_webgl_use_program(se::State& s) {
  Call call(s, "useProgram");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  se::Object* object = nullptr;
  if (call.argc() > 0 && !call.args()[0].isNullOrUndefined()) {
    if (!call.args()[0].isObject()) {
      SE_REPORT_ERROR("Failed to execute '%s.%s': Value is not of type '%s'.", vantri::webgl::kWebGLLabel, "useProgram",
                      "Object");
      return false;
    }
    object = call.args()[0].toObject();
  }
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  StateRoots::of(call.engine(), context)->useProgram(program, program != nullptr ? object : nullptr);
  context->useProgram(program);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_use_program)

}  // namespace

namespace vantri {
namespace webgl {

bool queryProgramParameter(Call& call, GLenum* pname, GLint* value) {
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.number(1, "pname")) {
    return false;
  }
  *pname = call.u32(1);
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  std::string message;
  if (call.refused(_jsb_webgl_validate_get_program_parameter(context, program, *pname, message), message)) {
    call.result().setNull();
    return false;
  }
  *value = 0;
  context->getProgramParameter(program, *pname, value);
  return true;
}

void defineProgramMethodsCommon(SharedMethods* cls) {
  cls->defineFunction("attachShader", SE_FN(_jsb_webgl_attach_shader));
  cls->defineFunction("bindAttribLocation", SE_FN(_jsb_webgl_bind_attrib_location));
  cls->defineFunction("compileShader", SE_FN(_jsb_webgl_compile_shader));
  cls->defineFunction("detachShader", SE_FN(_jsb_webgl_detach_shader));
  cls->defineFunction("getActiveAttrib", SE_FN(_jsb_webgl_get_active_attrib));
  cls->defineFunction("getActiveUniform", SE_FN(_jsb_webgl_get_active_uniform));
  cls->defineFunction("getAttachedShaders", SE_FN(_jsb_webgl_get_attached_shaders));
  cls->defineFunction("getAttribLocation", SE_FN(_jsb_webgl_get_attrib_location));
  cls->defineFunction("getProgramInfoLog", SE_FN(_jsb_webgl_get_program_info_log));
  cls->defineFunction("getShaderInfoLog", SE_FN(_jsb_webgl_get_shader_info_log));
  cls->defineFunction("getShaderParameter", SE_FN(_jsb_webgl_get_shader_parameter));
  cls->defineFunction("getShaderPrecisionFormat", SE_FN(_jsb_webgl_get_shader_precision_format));
  cls->defineFunction("getShaderSource", SE_FN(_jsb_webgl_get_shader_source));
  cls->defineFunction("linkProgram", SE_FN(_jsb_webgl_link_program));
  cls->defineFunction("shaderSource", SE_FN(_jsb_webgl_shader_source));
  cls->defineFunction("useProgram", SE_FN(_jsb_webgl_use_program));
  cls->defineFunction("validateProgram", SE_FN(_jsb_webgl_validate_program));
}

void defineProgramMethodsOwn(se::ScriptClass* cls) {
  cls->defineFunction("getProgramParameter", SE_FN(_jsb_webgl_get_program_parameter));
}

}  // namespace webgl
}  // namespace vantri
