// The draws, vertex arrays, divisors and integer attributes of the WebGL 2 context. Every draw
// is validated as a WebGL 1 draw is (the enabled attributes hold the vertices and instances it
// reads, an element draw's indices checked against its buffer's kept bytes) before it reaches
// GL, and a draw that reaches GL begins a frame when none has begun.
#include <GLES3/gl3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"

using vantri::webgl::Call;
using vantri::webgl::kWebGL2Label;
using vantri::webgl::WebGLClass;

namespace {

// The element offset as the element validators take it: one beyond the signed range reads as
// negative and is refused as "offset < 0".
inline GLint elementOffset(uint32_t offset) {
  // Offsets up to 2147483647 keep their value; 4294967292 becomes -4 and so fails the validator's
  // sign test. Only the validators get this signed form, GL is given the unsigned offset.
  return static_cast<GLint>(offset);
}

// A draw that passed its validator: GL draws, then the frame starts if none has.
template <typename Draw>
void drawAndBegin(Call& call, WebGLNativeContext* context, Draw draw) {
  // Callers come here only after their validator has passed, so a refused draw neither reaches GL
  // nor starts a frame.
  draw();
  vantri::webgl::beginFrameAfterDraw(call.engine(), context);
}

bool _jsb_webgl2_draw_arrays(se::State& s) {
  Call call(s, "drawArrays", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  // The checks run left to right and stop at the first failure: context, argument count, then
  // types. The conversions below therefore read only arguments that are present and are Numbers.
  if (context == nullptr || !call.count(3) || !call.numbers({"mode", "first", "count"})) return true;
  // The mode is not among the validator's arguments; it goes to the context as given.
  const GLenum mode = call.u32(0);
  const GLint first = call.i32(1);
  const GLsizei count = call.i32(2);
  std::string message;
  // The rule is the WebGL 1 one, shared by both contexts. A refusal still returns true, so the
  // binding itself counts as handled and the error is reported through the call.
  if (call.refused(_jsb_webgl_validate_draw_arrays(context, first, count, message), message)) return true;
  // Capturing by reference is fine because drawAndBegin runs the lambda before it returns and does
  // not keep it.
  drawAndBegin(call, context, [&] { context->drawArrays(mode, first, count); });
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_draw_arrays)

bool _jsb_webgl2_draw_arrays_instanced(se::State& s) {
  Call call(s, "drawArraysInstanced", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(4) || !call.numbers({"mode", "first", "count", "instanceCount"})) return true;
  const GLenum mode = call.u32(0);
  const GLint first = call.i32(1);
  const GLsizei count = call.i32(2);
  // Read as signed, like first and count, so that a negative number is still negative when the
  // validator sees it.
  const GLsizei instances = call.i32(3);
  std::string message;
  // The instance count matters for attributes with a divisor, which advance once per that many
  // instances: 5 instances with divisor 2 read 3 elements.
  if (call.refused(_jsb_webgl2_validate_draw_arrays_instanced(context, first, count, instances, message), message)) {
    return true;
  }
  drawAndBegin(call, context, [&] { context->drawArraysInstanced(mode, first, count, instances); });
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_draw_arrays_instanced)

bool _jsb_webgl2_draw_elements(se::State& s) {
  Call call(s, "drawElements", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(4) || !call.numbers({"mode", "count", "type", "offset"})) return true;
  const GLenum mode = call.u32(0);
  const GLsizei count = call.i32(1);
  const GLenum type = call.u32(2);
  // A byte offset into the bound element buffer, not an index count: with GL_UNSIGNED_SHORT,
  // starting at the fourth index means offset 6.
  const uint32_t offset = call.u32(3);
  std::string message;
  // The validator takes the context because the indices it checks are those in the bound element
  // buffer's kept bytes.
  if (call.refused(_jsb_webgl_validate_draw_elements(context, count, type, elementOffset(offset), message), message)) {
    return true;
  }
  drawAndBegin(call, context, [&] { context->drawElements(mode, count, type, offset); });
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_draw_elements)

bool _jsb_webgl2_draw_elements_instanced(se::State& s) {
  Call call(s, "drawElementsInstanced", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(5) || !call.numbers({"mode", "count", "type", "offset", "instanceCount"})) {
    return true;
  }
  const GLenum mode = call.u32(0);
  const GLsizei count = call.i32(1);
  const GLenum type = call.u32(2);
  const uint32_t offset = call.u32(3);
  const GLsizei instances = call.i32(4);
  std::string message;
  // Joins both concerns: the indices decide which vertices are read, the instance count how far
  // attributes with a divisor go.
  if (call.refused(_jsb_webgl2_validate_draw_elements_instanced(context, count, type, elementOffset(offset), instances,
                                                                message),
                   message)) {
    return true;
  }
  // The instance count comes last here as in the script call, after the offset.
  drawAndBegin(call, context, [&] { context->drawElementsInstanced(mode, count, type, offset, instances); });
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_draw_elements_instanced)

bool _jsb_webgl2_draw_range_elements(se::State& s) {
  Call call(s, "drawRangeElements", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(6) || !call.numbers({"mode", "start", "end", "count", "type", "offset"})) {
    return true;
  }
  const GLenum mode = call.u32(0);
  // The two bounds sit between mode and count, so count, type and offset are arguments 3 to 5
  // here, against 1 to 3 in drawElements.
  const GLuint start = call.u32(1);
  const GLuint end = call.u32(2);
  const GLsizei count = call.i32(3);
  const GLenum type = call.u32(4);
  const uint32_t offset = call.u32(5);
  std::string message;
  // Gets the bounds along with the indices: start and end are the caller's promise about which
  // vertices the indices name, and GL leaves indices outside them undefined.
  if (call.refused(
          _jsb_webgl2_validate_draw_range_elements(context, start, end, count, type, elementOffset(offset), message),
          message)) {
    return true;
  }
  drawAndBegin(call, context, [&] { context->drawRangeElements(mode, start, end, count, type, offset); });
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_draw_range_elements)

bool _jsb_webgl2_vertex_attrib_divisor(se::State& s) {
  Call call(s, "vertexAttribDivisor", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.numbers({"index", "divisor"})) return true;
  const GLuint index = call.u32(0);
  std::string message;
  // The index is checked before the context is touched, with the same rule as the WebGL 1
  // attribute methods. The divisor passes through: 0 advances per vertex, n once every n
  // instances.
  if (call.refused(_jsb_webgl_validate_vertex_attrib_index(index, message), message)) return true;
  context->vertexAttribDivisor(index, call.u32(1));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_vertex_attrib_divisor)

// Only a vertex array is bound as one: any other object (a buffer, a vertex array of the
// extension's class, a deleted one) is refused with INVALID_OPERATION.
bool _jsb_webgl2_bind_vertex_array(se::State& s) {
  Call call(s, "bindVertexArray", kWebGL2Label);
  // Without a context the body is skipped and the script gets undefined.
  if (WebGLNativeContext* context = call.context()) {
    vantri::webgl::bindVertexArrayArg(call, context, WebGLClass::VertexArrayObject);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_bind_vertex_array)

bool _jsb_webgl2_create_vertex_array(se::State& s) {
  Call call(s, "createVertexArray", kWebGL2Label);
  if (WebGLNativeContext* context = call.context()) {
    // The class given here is the one that the bind, delete and is methods below and above ask
    // for; wrapping the record under another would make them treat it as a foreign object.
    vantri::webgl::wrapNewRecord(call, context->createVertexArray(), WebGLClass::VertexArrayObject);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_create_vertex_array)

bool _jsb_webgl2_delete_vertex_array(se::State& s) {
  Call call(s, "deleteVertexArray", kWebGL2Label);
  if (WebGLNativeContext* context = call.context()) {
    // Takes the State instead of the Call, so the method name is passed again, and the class is
    // given by its name, not by its enum value. The delete unlinks the script object at once,
    // while the record lasts until the next frame begins.
    _jsb_webgl_delete_object(s, context, "deleteVertexArray", "vertexArray",
                             vantri::webgl::className(WebGLClass::VertexArrayObject));
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_delete_vertex_array)

// GL's answer for a live vertex array; false, without asking GL, for any other object, null or
// undefined.
bool _jsb_webgl2_is_vertex_array(se::State& s) {
  Call call(s, "isVertexArray", kWebGL2Label);
  if (WebGLNativeContext* context = call.context()) {
    // Passing the WebGL 2 class is what sets this apart from the extension's method: a vertex
    // array of the extension's class is answered with false.
    vantri::webgl::answerIsVertexArray(call, context, WebGLClass::VertexArrayObject);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_is_vertex_array)

bool _jsb_webgl2_vertex_attrib_i4i(se::State& s) {
  Call call(s, "vertexAttribI4i", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(5) || !call.numbers({"index", "x", "y", "z", "w"})) return true;
  // The current value that an integer shader input (ivec4) reads while the attribute's array is
  // disabled. The numbers stay integers, with no conversion to float.
  const GLint values[4] = {call.i32(1), call.i32(2), call.i32(3), call.i32(4)};
  context->vertexAttribI4iv(call.u32(0), values);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_vertex_attrib_i4i)

bool _jsb_webgl2_vertex_attrib_i4ui(se::State& s) {
  Call call(s, "vertexAttribI4ui", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(5) || !call.numbers({"index", "x", "y", "z", "w"})) return true;
  // The unsigned twin of vertexAttribI4i, for uvec4 inputs; the signedness of the call has to
  // match that of the shader input.
  const GLuint values[4] = {call.u32(1), call.u32(2), call.u32(3), call.u32(4)};
  context->vertexAttribI4uiv(call.u32(0), values);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_vertex_attrib_i4ui)

enum class Values { Missing, Refused, Taken };

// The four values of argument 1: a script Array's first four elements converted (signed or
// unsigned), or a typed array's first sixteen bytes as they are, whatever its element type.
// Missing when it holds fewer; Refused (after the type warning) when it is neither.
template <typename T>
Values fourValues(Call& call, const char* type, T (&values)[4]) {
  // The caller must have checked that argument 1 is an object; setIntegerArray does so before
  // calling.
  se::Object* source = call.args()[1].toObject();
  if (source->isArray()) {
    uint32_t length = 0;
    // A longer Array is accepted and its tail ignored; a shorter one is reported before any
    // element is read.
    if (!source->getArrayLength(&length) || length < 4) return Values::Missing;
    for (uint32_t i = 0; i < 4; ++i) {
      se::ScriptValue element;
      // Earlier slots may already be filled at this point, which does no harm because the caller
      // drops the values unless the answer is Taken.
      if (!source->getArrayElement(i, &element)) return Values::Missing;
      // Decided at compile time from T, so each instantiation holds only the conversion that fits
      // its GL type.
      if constexpr (std::is_signed<T>::value) {
        values[i] = element.toInt32();
      } else {
        values[i] = element.toUint32();
      }
    }
    return Values::Taken;
  }
  // An ArrayBuffer or a DataView ends here too: neither is an Array or a typed array.
  if (!source->isTypedArray()) {
    call.warnType("values", type);
    return Values::Refused;
  }
  // Starting from null and 0 turns a view that yields no memory into Missing below, since the
  // result of typedArrayData is not looked at.
  uint8_t* bytes = nullptr;
  size_t length = 0;
  source->typedArrayData(&bytes, &length);
  // The parameter is a reference to an array, so sizeof gives 16 bytes and not a pointer's size. A
  // Uint8Array of 12 elements is too short, an Int16Array of 8 just fits, and a Float32Array
  // starting with 1.0 gives the bit pattern 1065353216, not 1.
  if (bytes == nullptr || length < sizeof(values)) return Values::Missing;
  std::memcpy(values, bytes, sizeof(values));  // the view need not start on a word boundary
  return Values::Taken;
}

// vertexAttribI4iv and vertexAttribI4uiv: fewer than four values are refused with INVALID_VALUE,
// never read past.
template <typename T, void (WebGLNativeContext::*Set)(GLuint, const T*)>
bool setIntegerArray(se::State& s, const char* method, const char* type) {
  Call call(s, method, kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.number(0, "index")) return true;
  // Has to come before fourValues, which calls toObject without asking; a Number, null or
  // undefined gets the type warning here.
  if (!call.args()[1].isObject()) {
    call.warnType("values", type);
    return true;
  }
  T values[4] = {};
  switch (fourValues(call, type, values)) {
    // The type warning has already been given inside fourValues, so no GL error is added to it.
    case Values::Refused:
      return true;
    case Values::Missing:
      // The right kind of argument with too little in it is a GL error instead of a type warning,
      // and the attribute keeps its old value.
      call.reject(GL_INVALID_VALUE, "invalid array");
      return true;
    case Values::Taken:
      break;
  }
  (context->*Set)(call.u32(0), values);
  return true;
}

// The setter is a template argument and its pointer type has to match T, so pairing GLint with the
// unsigned setter would not compile. The array name serves only the warning: other typed arrays
// are accepted as well.
bool _jsb_webgl2_vertex_attrib_i4iv(se::State& s) {
  return setIntegerArray<GLint, &WebGLNativeContext::vertexAttribI4iv>(s, "vertexAttribI4iv", "Int32Array");
}
SE_BIND_FUNC(_jsb_webgl2_vertex_attrib_i4iv)

bool _jsb_webgl2_vertex_attrib_i4uiv(se::State& s) {
  return setIntegerArray<GLuint, &WebGLNativeContext::vertexAttribI4uiv>(s, "vertexAttribI4uiv", "Uint32Array");
}
SE_BIND_FUNC(_jsb_webgl2_vertex_attrib_i4uiv)

bool _jsb_webgl2_vertex_attrib_i_pointer(se::State& s) {
  Call call(s, "vertexAttribIPointer", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(5) || !call.numbers({"index", "size", "type", "stride", "offset"})) {
    return true;
  }
  // Unlike vertexAttribPointer there is no normalized flag, so stride and offset are arguments 3
  // and 4. The offset counts bytes into the buffer bound to ARRAY_BUFFER, and a stride of 0 means
  // tightly packed: size 3 of GL_SHORT steps 6 bytes per vertex.
  context->vertexAttribIPointer(call.u32(0), call.i32(1), call.u32(2), call.i32(3), call.u32(4));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_vertex_attrib_i_pointer)

}  // namespace

namespace vantri {
namespace webgl2 {

// Runs from the registration's define step, before the class is installed. The strings are the
// names scripts call; each SE_FN refers to the wrapper its SE_BIND_FUNC line makes, so a new
// method needs both that line and an entry here.
void defineDrawMethods(se::ScriptClass* cls) {
  cls->defineFunction("drawArrays", SE_FN(_jsb_webgl2_draw_arrays));
  cls->defineFunction("drawArraysInstanced", SE_FN(_jsb_webgl2_draw_arrays_instanced));
  cls->defineFunction("drawElements", SE_FN(_jsb_webgl2_draw_elements));
  cls->defineFunction("drawElementsInstanced", SE_FN(_jsb_webgl2_draw_elements_instanced));
  cls->defineFunction("drawRangeElements", SE_FN(_jsb_webgl2_draw_range_elements));
  cls->defineFunction("vertexAttribDivisor", SE_FN(_jsb_webgl2_vertex_attrib_divisor));
  cls->defineFunction("bindVertexArray", SE_FN(_jsb_webgl2_bind_vertex_array));
  cls->defineFunction("createVertexArray", SE_FN(_jsb_webgl2_create_vertex_array));
  cls->defineFunction("deleteVertexArray", SE_FN(_jsb_webgl2_delete_vertex_array));
  cls->defineFunction("isVertexArray", SE_FN(_jsb_webgl2_is_vertex_array));
  cls->defineFunction("vertexAttribI4i", SE_FN(_jsb_webgl2_vertex_attrib_i4i));
  cls->defineFunction("vertexAttribI4iv", SE_FN(_jsb_webgl2_vertex_attrib_i4iv));
  cls->defineFunction("vertexAttribI4ui", SE_FN(_jsb_webgl2_vertex_attrib_i4ui));
  cls->defineFunction("vertexAttribI4uiv", SE_FN(_jsb_webgl2_vertex_attrib_i4uiv));
  cls->defineFunction("vertexAttribIPointer", SE_FN(_jsb_webgl2_vertex_attrib_i_pointer));
}

}  // namespace webgl2
}  // namespace vantri
