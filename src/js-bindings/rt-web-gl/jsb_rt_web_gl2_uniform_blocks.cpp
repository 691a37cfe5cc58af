// The uniform-block methods of the WebGL 2 context: the active uniforms' parameters, the blocks'
// names and parameters, the indices of blocks and uniforms, and a block's binding point. A
// program argument must be a live program of this context (INVALID_OPERATION otherwise, and GL
// is not asked); a list of names or indices longer than the program's active uniforms is refused
// before anything is made for it, and every result list starts zeroed.
#include <GLES3/gl3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_uniform_data.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate_programs.h"

using vantri::webgl::Call;
using vantri::webgl::kWebGL2Label;
using vantri::webgl::WebGLClass;

namespace {

// Shared by the two getters that switch on pname; a value outside their cases ends with this text
// and INVALID_ENUM.
const char kInvalidName[] = "invalid parameter name";

// Argument 0 as a live program of this context, or null after the refusal.
WebGLObjectRecord* liveProgram(Call& call) {
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  std::string message;
  // refused() answers true when the check failed, and the call is then over: a caller that gets
  // null may still set its result, but must not go on to GL.
  if (call.refused(_jsb_webgl2_validate_object_kind(program, kWebGLObjectProgram, message), message)) return nullptr;
  return program;
}

// Whether `count` entries fit the program's active uniforms (refused otherwise).
bool fitsActiveUniforms(Call& call, WebGLObjectRecord* program, uint64_t count) {
  GLint active = 0;
  // active starts at 0, so the limit has a defined value even if the query writes nothing.
  call.context()->getProgramParameter(program, GL_ACTIVE_UNIFORMS, &active);
  std::string message;
  // The answer is turned round here: true means the caller may go on. The count is taken as 64
  // bits, so a very long list is not cut down to a small number before it is compared.
  return !call.refused(_jsb_webgl2_validate_uniform_list(count, active, message), message);
}

using TypedArrayType = se::Object::TypedArrayType;

bool _jsb_webgl2_get_active_uniforms(se::State& s) {
  Call call(s, "getActiveUniforms", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  // As in the other handlers of this group, true is returned on every path, also after a warning
  // or a refusal; the outcome reaches the script through the Call.
  if (context == nullptr || !call.count(3) || !call.objectType(0, "program", WebGLClass::Program)) return true;
  if (!call.args()[1].isObject()) {
    call.warnType("uniformIndices", "sequence<GLuint>");
    return true;
  }
  if (!call.number(2, "pname")) return true;
  const GLenum pname = call.u32(2);
  vantri::webgl::UniformData list(call.args()[1]);
  if (!list.isList()) {
    call.warnType("uniformIndices", "sequence<GLuint>");
    return true;
  }
  // The type checks above come first, so a wrongly typed argument gives a warning and no GL error
  // is raised for it.
  WebGLObjectRecord* program = liveProgram(call);
  // This has to stay ahead of the vectors below, whose size comes from a length the script chose.
  // Once it passes, n is at most the number of active uniforms and fits the signed GLsizei.
  if (program == nullptr || !fitsActiveUniforms(call, program, list.length())) return true;
  const uint32_t n = list.length();
  std::vector<GLuint> copy;
  const GLuint* indices = nullptr;
  // An Array is read element by element into copy, while a typed array goes through values(). copy
  // is declared outside both branches because indices may point into it until GL has been called.
  if (list.kind() == vantri::webgl::UniformData::Kind::Array) {
    // An element that cannot be read names no uniform: GL answers INVALID_VALUE for it.
    copy.assign(n, GL_INVALID_INDEX);
    se::Object* source = call.args()[1].toObject();
    for (uint32_t i = 0; i < n; ++i) {
      se::ScriptValue element;
      // Example: in a list of three where getArrayElement fails for the middle one, copy becomes
      // {first, GL_INVALID_INDEX, third}. A default of 0 would ask about uniform 0 instead.
      if (source->getArrayElement(i, &element)) copy[i] = element.toUint32();
    }
    indices = copy.data();
  } else {
    GLsizei taken = 0;
    indices = list.values<GLuint, vantri::webgl::uniformUintThroughFloat>(0, n, copy, &taken);
  }
  // If the query writes nothing, the script still gets n entries, all 0 or false, for a pname
  // handled below.
  std::vector<GLint> results(n, 0);
  context->getActiveUniforms(program, static_cast<GLsizei>(n), indices, pname, results.data());
  // The list type follows the range of the values. Types and sizes are never negative, but block
  // index, offset and strides are -1 for a uniform outside a named block, which an unsigned list
  // would show as 4294967295.
  switch (pname) {
    case GL_UNIFORM_TYPE:
    case GL_UNIFORM_SIZE:
      vantri::webgl::setTypedArrayResult(call.result(), TypedArrayType::UINT32, results.data(), n);
      return true;
    case GL_UNIFORM_BLOCK_INDEX:
    case GL_UNIFORM_OFFSET:
    case GL_UNIFORM_ARRAY_STRIDE:
    case GL_UNIFORM_MATRIX_STRIDE:
      vantri::webgl::setTypedArrayResult(call.result(), TypedArrayType::INT32, results.data(), n);
      return true;
    case GL_UNIFORM_IS_ROW_MAJOR:
      vantri::webgl::setBooleanArrayResult(call.result(), results.data(), n);
      return true;
    default:
      // results is dropped here and no list is set. GL_UNIFORM_NAME_LENGTH, which GL itself knows,
      // also ends in this branch.
      call.reject(GL_INVALID_ENUM, kInvalidName);
      return true;
  }
}
SE_BIND_FUNC(_jsb_webgl2_get_active_uniforms)

bool _jsb_webgl2_get_active_uniform_block_name(se::State& s) {
  Call call(s, "getActiveUniformBlockName", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.number(1, "uniformBlockIndex")) {
    return true;
  }
  WebGLObjectRecord* program = liveProgram(call);
  if (program == nullptr) {
    // Null stands for a refused program; a live program without a name to give answers with an
    // empty string instead.
    call.result().setNull();
    return true;
  }
  // -1 makes a query that writes nothing look like a program without blocks, and both leave at the
  // length test.
  GLint length = -1;
  context->getProgramParameter(program, GL_ACTIVE_UNIFORM_BLOCK_MAX_NAME_LENGTH, &length);
  // Set before the two early returns below, so that both of them answer with the empty string.
  call.result().setString("");
  if (length < 1) return true;
  // GL's maximum counts the terminating NUL: if the longest block name is "Lights", length is 7
  // and the buffer holds it whole.
  std::vector<char> name(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  context->getActiveUniformBlockName(program, call.u32(1), length, &written, name.data());
  // written stays 0 when GL gives no name, as for a block index out of range.
  if (written < 1) return true;
  // strnlen stops at the first NUL and at the end of the buffer at the latest, so the string never
  // takes in padding or reads beyond name.
  call.result().setString(std::string(name.data(), strnlen(name.data(), name.size())));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_active_uniform_block_name)

bool _jsb_webgl2_get_active_uniform_block_parameter(se::State& s) {
  Call call(s, "getActiveUniformBlockParameter", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.numbers({"uniformBlockIndex", "pname"}, 1)) {
    return true;
  }
  WebGLObjectRecord* program = liveProgram(call);
  if (program == nullptr) {
    call.result().setNull();
    return true;
  }
  const GLuint index = call.u32(1);
  const GLenum pname = call.u32(2);
  GLint value = 0;
  // Here pname is sorted out before GL is asked, so an unknown one never reaches GL. value starts
  // at 0, which a query that writes nothing turns into 0, false or an empty list.
  switch (pname) {
    case GL_UNIFORM_BLOCK_BINDING:
    case GL_UNIFORM_BLOCK_DATA_SIZE:
    case GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS:
      context->getActiveUniformBlockParameter(program, index, pname, &value);
      call.result().setInt32(value);
      return true;
    case GL_UNIFORM_BLOCK_REFERENCED_BY_VERTEX_SHADER:
    case GL_UNIFORM_BLOCK_REFERENCED_BY_FRAGMENT_SHADER:
      context->getActiveUniformBlockParameter(program, index, pname, &value);
      call.result().setBoolean(value != 0);
      return true;
    case GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES: {
      // GL's own count, never more than the program's active uniforms.
      context->getActiveUniformBlockParameter(program, index, GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS, &value);
      // A negative count must not reach the size_t cast, where it would become a huge size. A
      // count of 3 gives three entries for GL to fill; 0 skips the second query and yields an
      // Int32Array of length 0.
      std::vector<GLint> indices(static_cast<size_t>(value > 0 ? value : 0), 0);
      if (!indices.empty()) context->getActiveUniformBlockParameter(program, index, pname, indices.data());
      vantri::webgl::setTypedArrayResult(call.result(), TypedArrayType::INT32, indices.data(), indices.size());
      return true;
    }
    default:
      call.reject(GL_INVALID_ENUM, kInvalidName);
      return true;
  }
}
SE_BIND_FUNC(_jsb_webgl2_get_active_uniform_block_parameter)

bool _jsb_webgl2_get_uniform_block_index(se::State& s) {
  Call call(s, "getUniformBlockIndex", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.string(1, "uniformBlockName")) {
    return true;
  }
  WebGLObjectRecord* program = liveProgram(call);
  if (program == nullptr) {
    // GL gives the same value for a name that matches no active block, so a script tests for one
    // value in both cases.
    call.result().setUint32(GL_INVALID_INDEX);
    return true;
  }
  const std::string name = call.args()[1].toString();
  call.result().setUint32(context->getUniformBlockIndex(program, name.c_str()));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_uniform_block_index)

bool _jsb_webgl2_get_uniform_indices(se::State& s) {
  Call call(s, "getUniformIndices", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.objectType(0, "program", WebGLClass::Program)) return true;
  if (!call.args()[1].isObject()) {
    call.warnType("uniformNames", "sequence<DOMString>");
    return true;
  }
  // The list is used in stages: measured, then counted against the limit, and read only after
  // that. Names of a list that is too long are therefore never read.
  vantri::webgl::NameList names(call.args()[1].toObject());
  if (!names.measured()) {
    call.warnType("uniformNames", "sequence<DOMString>");
    return true;
  }
  WebGLObjectRecord* program = liveProgram(call);
  if (program == nullptr || !fitsActiveUniforms(call, program, names.count())) return true;
  if (!names.read()) {
    call.warnType("uniformNames", "sequence<DOMString>");
    return true;
  }
  std::vector<GLuint> indices(static_cast<size_t>(names.size()), 0);
  // GL writes GL_INVALID_INDEX for a name that is no active uniform. The unsigned result list
  // keeps it as 4294967295, the value scripts compare with. names must stay in scope until this
  // call is done.
  context->getUniformIndices(program, names.size(), names.pointers(), indices.data());
  vantri::webgl::setTypedArrayResult(call.result(), TypedArrayType::UINT32, indices.data(), indices.size());
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_uniform_indices)

bool _jsb_webgl2_uniform_block_binding(se::State& s) {
  Call call(s, "uniformBlockBinding", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.numbers({"uniformBlockIndex", "uniformBlockBinding"}, 1)) {
    return true;
  }
  WebGLObjectRecord* program = liveProgram(call);
  if (program == nullptr) return true;
  // No range check is made here on the block index or the binding point.
  context->uniformBlockBinding(program, call.u32(1), call.u32(2));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_uniform_block_binding)

}  // namespace

namespace vantri {
namespace webgl2 {

// These strings are the names scripts call. Each handler passes the same name to its Call, so a
// rename has to be made in both places.
void defineUniformBlockMethods(se::ScriptClass* cls) {
  cls->defineFunction("getActiveUniforms", SE_FN(_jsb_webgl2_get_active_uniforms));
  cls->defineFunction("getActiveUniformBlockName", SE_FN(_jsb_webgl2_get_active_uniform_block_name));
  cls->defineFunction("getActiveUniformBlockParameter", SE_FN(_jsb_webgl2_get_active_uniform_block_parameter));
  cls->defineFunction("getUniformBlockIndex", SE_FN(_jsb_webgl2_get_uniform_block_index));
  cls->defineFunction("getUniformIndices", SE_FN(_jsb_webgl2_get_uniform_indices));
  cls->defineFunction("uniformBlockBinding", SE_FN(_jsb_webgl2_uniform_block_binding));
}

}  // namespace webgl2
}  // namespace vantri
