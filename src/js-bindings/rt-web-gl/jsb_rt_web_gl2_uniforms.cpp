// The uniform methods of the WebGL 2 context: the array setters with a source offset and length,
// the unsigned setters, the square and non-square matrix setters and getUniform. Arguments of
// the wrong type warn; a location or program that is no live object of its class is
// INVALID_OPERATION and a run outside its data INVALID_VALUE, and GL is not called. What GL
// refuses beyond that stays GL's error.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_uniform_data.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate_programs.h"

using vantri::webgl::Call;
using vantri::webgl::kWebGL2Label;
using vantri::webgl::UniformData;
using vantri::webgl::WebGLClass;

namespace {

// Names the location argument in warnings, whether it is argument 0 (the setters) or argument 1
// (getUniform).
const char kLocation[] = "location";

// The location of argument 0 as a live location of this context, or null after the refusal.
WebGLObjectRecord* liveLocation(Call& call) {
  // The setters test no more than that argument 0 is an object, so an object of another class is
  // caught here, as a GL error and not as a warning. getUniform does its own check because its
  // location is argument 1.
  WebGLObjectRecord* location = call.recordOf(0, WebGLClass::UniformLocation);
  std::string message;
  if (call.refused(_jsb_webgl2_validate_object_kind(location, kWebGLObjectUniformLocation, message), message)) {
    return nullptr;
  }
  return location;
}

// srcOffset and srcLength after the data at `data`: each given one must be a Number (an
// undefined one counts as given).
bool sourceRange(Call& call, size_t data, uint32_t* offset, uint32_t* length) {
  *offset = 0;
  *length = 0;
  // Positions are relative to the data: for uniform1fv data is 1, so srcOffset is argument 2 and
  // srcLength argument 3; for the matrix setters data is 2 and they are 3 and 4.
  if (call.argc() > data + 1) {
    if (!call.number(data + 1, "srcOffset")) return false;
    *offset = call.u32(data + 1);
  }
  // A missing srcLength and an explicit 0 look the same to the caller, and take() reads both as
  // "up to the end of the data".
  if (call.argc() > data + 2) {
    if (!call.number(data + 2, "srcLength")) return false;
    *length = call.u32(data + 2);
  }
  return true;
}

// The checks and the run of an array or matrix setter whose data is argument `d`; false when
// the call ends (warned or refused). `otherIsEmpty`: an object that is neither an Array nor a
// typed array is data without elements, else it warns with `dataType`.
template <typename T, T (*Convert)(const se::ScriptValue&)>
struct Run {
  // The fields mean something only after take() has returned true. values may point into copy, so
  // the Run has to stay alive and in place until the GL setter has returned.
  WebGLObjectRecord* location = nullptr;
  const T* values = nullptr;
  GLsizei count = 0;
  std::vector<T> copy;

  bool take(Call& call, size_t d, const char* dataType, bool otherIsEmpty) {
    // Steps run from argument types to the location to the range, so a call with several mistakes
    // reports the first in that order, and a wrong type warns before any GL error can be raised.
    if (!call.args()[d].isObject()) {
      call.warnType("data", dataType);
      return false;
    }
    uint32_t offset = 0;
    uint32_t length = 0;
    if (!sourceRange(call, d, &offset, &length)) return false;
    UniformData data(call.args()[d]);
    // Example: a plain object without elements ends uniform1fv with a warning, while uniform1uiv
    // goes on and treats it as a list of length 0.
    if (!data.isList() && !otherIsEmpty) {
      call.warnType("data", dataType);
      return false;
    }
    location = liveLocation(call);
    if (location == nullptr) return false;
    std::string message;
    // This must come before the subtraction below. With 4 elements and an offset of 6,
    // data.length() - offset would wrap round to 4294967294.
    if (call.refused(_jsb_webgl2_validate_uniform_source(data.length(), offset, length, message), message)) {
      return false;
    }
    // Example: with 16 elements and an offset of 4, a length of 0 gives n = 12 and a length of 8
    // gives n = 8.
    const uint32_t n = length != 0 ? length : data.length() - offset;
    // values() also fills in count, and it is this count, not n, that is passed on to the setter.
    // It is a number of elements, not of vectors or matrices.
    values = data.values<T, Convert>(offset, n, copy, &count);
    return true;
  }
};

// uniform[1234]{f,i,ui}v(location, data, srcOffset, srcLength).
template <typename T, T (*Convert)(const se::ScriptValue&),
          void (WebGLNativeContext::*Set)(WebGLObjectRecord*, GLsizei, const T*)>
bool setVectors(se::State& s, const char* method, const char* dataType, bool otherIsEmpty) {
  // The element type, the converter and the context method are template arguments, so all the
  // vector setters share this one sequence of checks and differ just in their row of the macro
  // table below.
  Call call(s, method, kWebGL2Label);
  WebGLNativeContext* context = call.context();
  // Two arguments are enough: srcOffset and srcLength are optional and are looked at in
  // sourceRange().
  if (context == nullptr || !call.count(2)) return true;
  if (!call.args()[0].isObject()) {
    call.warnType(kLocation, vantri::webgl::className(WebGLClass::UniformLocation));
    return true;
  }
  Run<T, Convert> run;
  // take() has already warned or raised the error when it returns false, so nothing is added here.
  // run is a local that outlives the setter call, which keeps the values it points to valid.
  if (!run.take(call, 1, dataType, otherIsEmpty)) return true;
  (context->*Set)(run.location, run.count, run.values);
  return true;
}

// uniformMatrix*fv(location, transpose, data, srcOffset, srcLength).
template <void (WebGLNativeContext::*Set)(WebGLObjectRecord*, GLsizei, GLboolean, const GLfloat*)>
bool setMatrices(se::State& s, const char* method) {
  Call call(s, method, kWebGL2Label);
  WebGLNativeContext* context = call.context();
  // Location, transpose and data are required; the offset and length may be left out.
  if (context == nullptr || !call.count(3)) return true;
  if (!call.args()[0].isObject()) {
    call.warnType(kLocation, vantri::webgl::className(WebGLClass::UniformLocation));
    return true;
  }
  // A Number is taken as well as a boolean, and whichever it is gets reduced to GL_TRUE or
  // GL_FALSE when the setter is called.
  if (!call.args()[1].isNumber() && !call.args()[1].isBoolean()) {
    call.warnType("transpose", "boolean");
    return true;
  }
  Run<GLfloat, vantri::webgl::uniformFloat> run;
  // The data is argument 2 here because transpose stands before it. The last argument makes an
  // object that is no list count as empty data, as for the unsigned vector setters.
  if (!run.take(call, 2, "Float32Array", true)) return true;
  (context->*Set)(run.location, run.count, call.boolean(1) ? GL_TRUE : GL_FALSE, run.values);
  return true;
}

// uniform[1234]ui(location, v0, ...): N unsigned values as one vector.
template <size_t N, void (WebGLNativeContext::*Set)(WebGLObjectRecord*, GLsizei, const GLuint*)>
bool setUnsigned(se::State& s, const char* method) {
  // Four names bound N: a setter with more values would read past this array.
  static const char* const kNames[] = {"v0", "v1", "v2", "v3"};
  Call call(s, method, kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(N + 1)) return true;
  if (!call.args()[0].isObject()) {
    call.warnType(kLocation, vantri::webgl::className(WebGLClass::UniformLocation));
    return true;
  }
  // All values are checked before the location is looked up, so a wrong type among them warns even
  // when the location is dead as well.
  for (size_t i = 0; i < N; ++i) {
    if (!call.number(i + 1, kNames[i])) return true;
  }
  WebGLObjectRecord* location = liveLocation(call);
  if (location == nullptr) return true;
  GLuint values[N];
  // Value i is argument i + 1, after the location. uniform3ui(location, 7, 8, 9) fills {7, 8, 9}
  // and calls uniform3uiv with a count of 3: the context's setters take the number of values,
  // where GL's own take the number of vectors, here 1.
  for (size_t i = 0; i < N; ++i) values[i] = call.u32(i + 1);
  (context->*Set)(location, static_cast<GLsizei>(N), values);
  return true;
}

// One row makes a handler and its SE_BIND_FUNC registration. set is a bare member name of
// WebGLNativeContext, and type is the text shown in the warning about the data. The macro is
// undefined again after its table.
#define VECTOR_SETTER(fn, method, T, convert, set, type, otherIsEmpty)                           \
  bool fn(se::State& s) {                                                                        \
    return setVectors<T, convert, &WebGLNativeContext::set>(s, method, type, otherIsEmpty);      \
  }                                                                                              \
  SE_BIND_FUNC(fn)

using vantri::webgl::uniformFloat;
using vantri::webgl::uniformInt;
using vantri::webgl::uniformIntThroughFloat;
using vantri::webgl::uniformUintThroughFloat;

// The rows are not uniform. The 1iv and 2iv setters convert with uniformInt but 3iv and 4iv with
// uniformIntThroughFloat, and the unsigned rows alone pass true for otherIsEmpty. Check what a
// converter does with an element before giving a row its neighbour's.
VECTOR_SETTER(_jsb_webgl2_uniform1fv, "uniform1fv", GLfloat, uniformFloat, uniform1fv, "Float32Array", false)
VECTOR_SETTER(_jsb_webgl2_uniform2fv, "uniform2fv", GLfloat, uniformFloat, uniform2fv, "Float32Array", false)
VECTOR_SETTER(_jsb_webgl2_uniform3fv, "uniform3fv", GLfloat, uniformFloat, uniform3fv, "Float32Array", false)
VECTOR_SETTER(_jsb_webgl2_uniform4fv, "uniform4fv", GLfloat, uniformFloat, uniform4fv, "Float32Array", false)
VECTOR_SETTER(_jsb_webgl2_uniform1iv, "uniform1iv", GLint, uniformInt, uniform1iv, "Int32Array", false)
VECTOR_SETTER(_jsb_webgl2_uniform2iv, "uniform2iv", GLint, uniformInt, uniform2iv, "Int32Array", false)
VECTOR_SETTER(_jsb_webgl2_uniform3iv, "uniform3iv", GLint, uniformIntThroughFloat, uniform3iv, "Int32Array", false)
VECTOR_SETTER(_jsb_webgl2_uniform4iv, "uniform4iv", GLint, uniformIntThroughFloat, uniform4iv, "Int32Array", false)
VECTOR_SETTER(_jsb_webgl2_uniform1uiv, "uniform1uiv", GLuint, uniformUintThroughFloat, uniform1uiv, "Uint32Array", true)
VECTOR_SETTER(_jsb_webgl2_uniform2uiv, "uniform2uiv", GLuint, uniformUintThroughFloat, uniform2uiv, "Uint32Array", true)
VECTOR_SETTER(_jsb_webgl2_uniform3uiv, "uniform3uiv", GLuint, uniformUintThroughFloat, uniform3uiv, "Uint32Array", true)
VECTOR_SETTER(_jsb_webgl2_uniform4uiv, "uniform4uiv", GLuint, uniformUintThroughFloat, uniform4uiv, "Uint32Array", true)
#undef VECTOR_SETTER

#define MATRIX_SETTER(fn, method, set)                                              \
  bool fn(se::State& s) { return setMatrices<&WebGLNativeContext::set>(s, method); } \
  SE_BIND_FUNC(fn)

MATRIX_SETTER(_jsb_webgl2_uniform_matrix2fv, "uniformMatrix2fv", uniformMatrix2fv)
MATRIX_SETTER(_jsb_webgl2_uniform_matrix3fv, "uniformMatrix3fv", uniformMatrix3fv)
MATRIX_SETTER(_jsb_webgl2_uniform_matrix4fv, "uniformMatrix4fv", uniformMatrix4fv)
MATRIX_SETTER(_jsb_webgl2_uniform_matrix2x3fv, "uniformMatrix2x3fv", uniformMatrix2x3fv)
MATRIX_SETTER(_jsb_webgl2_uniform_matrix2x4fv, "uniformMatrix2x4fv", uniformMatrix2x4fv)
MATRIX_SETTER(_jsb_webgl2_uniform_matrix3x2fv, "uniformMatrix3x2fv", uniformMatrix3x2fv)
MATRIX_SETTER(_jsb_webgl2_uniform_matrix3x4fv, "uniformMatrix3x4fv", uniformMatrix3x4fv)
MATRIX_SETTER(_jsb_webgl2_uniform_matrix4x2fv, "uniformMatrix4x2fv", uniformMatrix4x2fv)
MATRIX_SETTER(_jsb_webgl2_uniform_matrix4x3fv, "uniformMatrix4x3fv", uniformMatrix4x3fv)
#undef MATRIX_SETTER

#define UNSIGNED_SETTER(fn, method, n, set)                                              \
  bool fn(se::State& s) { return setUnsigned<n, &WebGLNativeContext::set>(s, method); } \
  SE_BIND_FUNC(fn)

UNSIGNED_SETTER(_jsb_webgl2_uniform1ui, "uniform1ui", 1, uniform1uiv)
UNSIGNED_SETTER(_jsb_webgl2_uniform2ui, "uniform2ui", 2, uniform2uiv)
UNSIGNED_SETTER(_jsb_webgl2_uniform3ui, "uniform3ui", 3, uniform3uiv)
UNSIGNED_SETTER(_jsb_webgl2_uniform4ui, "uniform4ui", 4, uniform4uiv)
#undef UNSIGNED_SETTER

// The first active uniform of the program whose name (or, for an array, one of whose elements'
// names) has the location decides the type; null for a location no active uniform has and for a
// type of no shape. A location of another program is refused: its GL location could name some
// other uniform of this one.
bool _jsb_webgl2_get_uniform(se::State& s) {
  Call call(s, "getUniform", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  // Unlike the setters, which test only for an object, this asks for the class of both arguments
  // up front, so a wrong one ends the call before any record is fetched.
  if (context == nullptr || !call.count(2) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.objectType(1, kLocation, WebGLClass::UniformLocation)) {
    return true;
  }
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  WebGLObjectRecord* location = call.recordOf(1, WebGLClass::UniformLocation);
  std::string message;
  // The second check is skipped once the first has refused, so one call raises at most one of the
  // two errors and message belongs to that one.
  if (call.refused(_jsb_webgl2_validate_object_kind(program, kWebGLObjectProgram, message), message) ||
      call.refused(_jsb_webgl2_validate_object_kind(location, kWebGLObjectUniformLocation, message), message)) {
    call.result().setNull();
    return true;
  }
  // Null is the answer from here on unless a matching uniform is read below. The foreign location,
  // the search without a match and the type without a shape all rely on it.
  call.result().setNull();
  if (location->programId != program->id) {
    call.reject(GL_INVALID_OPERATION, "location is not from the program");
    return true;
  }
  GLint uniforms = 0;
  GLint longest = 0;
  context->getProgramParameter(program, GL_ACTIVE_UNIFORMS, &uniforms);
  context->getProgramParameter(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  // Guards the size_t cast in the next step: a negative length would turn into a huge buffer size.
  longest = std::max(longest, 0);
  // The extra character stays NUL because GL is told of longest characters only: for a longest of
  // 12 the buffer has 13. It also keeps the buffer from being empty when longest is 0.
  std::vector<char> name(static_cast<size_t>(longest) + 1, '\0');
  GLint size = 0;
  GLenum type = 0;
  // GL has no direct way from a location to its type, so the active uniforms are walked in index
  // order. The cost grows with their number, and name is reused on each pass.
  for (GLint i = 0; i < uniforms; ++i) {
    context->getActiveUniform(program, static_cast<GLuint>(i), longest, &size, &type, name.data());
    // size goes along with the name so that the elements of an array can be tried too: GL lists an
    // array once, while its elements have locations of their own.
    if (context->checkUniformLocation(program, location, name.data(), size)) {
      if (const vantri::webgl::UniformShape* shape = vantri::webgl::uniformShapeOf(type, true)) {
        vantri::webgl::readUniformResult(call, program, location, *shape);
      }
      // The search ends at the first match even if its type has no shape; the result is then still
      // null.
      return true;
    }
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_uniform)

}  // namespace

namespace vantri {
namespace webgl2 {

// The names must agree with those the handlers give to their Call. For the setters made by macros
// that name is the second entry of the row, so a new setter needs both a row there and a line
// here.
void defineUniformMethods(se::ScriptClass* cls) {
  cls->defineFunction("getUniform", SE_FN(_jsb_webgl2_get_uniform));
  cls->defineFunction("uniform1fv", SE_FN(_jsb_webgl2_uniform1fv));
  cls->defineFunction("uniform2fv", SE_FN(_jsb_webgl2_uniform2fv));
  cls->defineFunction("uniform3fv", SE_FN(_jsb_webgl2_uniform3fv));
  cls->defineFunction("uniform4fv", SE_FN(_jsb_webgl2_uniform4fv));
  cls->defineFunction("uniform1iv", SE_FN(_jsb_webgl2_uniform1iv));
  cls->defineFunction("uniform2iv", SE_FN(_jsb_webgl2_uniform2iv));
  cls->defineFunction("uniform3iv", SE_FN(_jsb_webgl2_uniform3iv));
  cls->defineFunction("uniform4iv", SE_FN(_jsb_webgl2_uniform4iv));
  cls->defineFunction("uniform1uiv", SE_FN(_jsb_webgl2_uniform1uiv));
  cls->defineFunction("uniform2uiv", SE_FN(_jsb_webgl2_uniform2uiv));
  cls->defineFunction("uniform3uiv", SE_FN(_jsb_webgl2_uniform3uiv));
  cls->defineFunction("uniform4uiv", SE_FN(_jsb_webgl2_uniform4uiv));
  cls->defineFunction("uniform1ui", SE_FN(_jsb_webgl2_uniform1ui));
  cls->defineFunction("uniform2ui", SE_FN(_jsb_webgl2_uniform2ui));
  cls->defineFunction("uniform3ui", SE_FN(_jsb_webgl2_uniform3ui));
  cls->defineFunction("uniform4ui", SE_FN(_jsb_webgl2_uniform4ui));
  cls->defineFunction("uniformMatrix2fv", SE_FN(_jsb_webgl2_uniform_matrix2fv));
  cls->defineFunction("uniformMatrix3fv", SE_FN(_jsb_webgl2_uniform_matrix3fv));
  cls->defineFunction("uniformMatrix4fv", SE_FN(_jsb_webgl2_uniform_matrix4fv));
  cls->defineFunction("uniformMatrix2x3fv", SE_FN(_jsb_webgl2_uniform_matrix2x3fv));
  cls->defineFunction("uniformMatrix2x4fv", SE_FN(_jsb_webgl2_uniform_matrix2x4fv));
  cls->defineFunction("uniformMatrix3x2fv", SE_FN(_jsb_webgl2_uniform_matrix3x2fv));
  cls->defineFunction("uniformMatrix3x4fv", SE_FN(_jsb_webgl2_uniform_matrix3x4fv));
  cls->defineFunction("uniformMatrix4x2fv", SE_FN(_jsb_webgl2_uniform_matrix4x2fv));
  cls->defineFunction("uniformMatrix4x3fv", SE_FN(_jsb_webgl2_uniform_matrix4x3fv));
}

}  // namespace webgl2
}  // namespace vantri
