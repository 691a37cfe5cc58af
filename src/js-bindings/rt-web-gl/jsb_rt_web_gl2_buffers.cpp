// The buffer methods of the WebGL 2 context: bindBuffer over the eight targets, bufferData and
// bufferSubData with a source range, getBufferParameter, copyBufferSubData, getBufferSubData and
// the indexed binds. Script views are taken apart into a pointer, a byte length and an element
// size; every range is checked in 64 bits before GL sees it.
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

#include "graphics/GLCapabilities.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"

using vantri::webgl::Call;
using vantri::webgl::kWebGL2Label;
using vantri::webgl::ObjectArg;
using vantri::webgl::WebGLClass;

namespace {

// A script view's bytes and the size of its elements (1 for an ArrayBuffer and a DataView).
struct View {
  uint8_t* data = nullptr;
  uint64_t length = 0;
  uint32_t element = 1;
};

// A typed array or a DataView, and with `arrayBuffer` an ArrayBuffer too; false for anything
// else.
bool viewOf(const se::ScriptValue& value, bool arrayBuffer, View* out) {
  if (!value.isObject()) return false;
  se::Object* obj = value.toObject();
  size_t length = 0;
  bool taken = false;
  if (obj->isTypedArray()) {
    taken = obj->typedArrayData(&out->data, &length);
    out->element = static_cast<uint32_t>(obj->typedArrayElementSize());
  } else if (obj->isDataView()) {
    taken = obj->dataViewData(&out->data, &length);
  } else if (arrayBuffer && obj->isArrayBuffer()) {
    taken = obj->arrayBufferData(&out->data, &length);
  }
  if (!taken || out->element == 0) return false;
  out->length = length;
  // An empty view may have no memory at all; its pointer must still tell it from the sized form
  // of bufferData. Nothing is ever read through it.
  static uint8_t empty = 0;
  if (out->data == nullptr) out->data = &empty;
  return true;
}

// The optional element offset and length (arguments `at` and `at` + 1): 0 when absent, false
// after the type warning for one that is no Number, or the refusal of a negative one.
bool rangeArgs(Call& call, size_t at, const char* offsetName, uint32_t* offset, uint32_t* length) {
  *offset = 0;
  *length = 0;
  if (call.argc() > at) {
    if (!call.number(at, offsetName)) return false;
    *offset = call.u32(at);
  }
  if (call.argc() > at + 1) {
    if (!call.number(at + 1, "length")) return false;
    *length = call.u32(at + 1);
  }
  return call.notNegative(at, offsetName) && call.notNegative(at + 1, "length");
}

// GL takes a 32-bit size: a larger range would be cut short.
inline bool fitsGL(Call& call, uint64_t bytes) {
  if (bytes <= UINT32_MAX) return true;
  call.reject(GL_INVALID_VALUE, "buffer overflow");
  return false;
}

bool _jsb_webgl2_bind_buffer(se::State& s) {
  Call call(s, "bindBuffer", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.number(0, "target")) return true;
  const ObjectArg buffer = call.object(1, "buffer", WebGLClass::Buffer);
  if (!buffer.ok) return true;
  const GLenum target = call.u32(0);
  std::string message;
  if (call.refused(_jsb_webgl2_validate_bind_buffer(target, buffer.record, buffer.null, message), message)) return true;
  context->bindBuffer(target, buffer.record);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_bind_buffer)

// bufferData(target, sizeOrData, usage[, srcOffset[, length]]): a view gives its range of bytes,
// a Number the size of zeroed storage (its srcOffset and length are not looked at; a negative
// one is refused, one no buffer can have is out of memory); undefined, null, a Boolean or a
// String does nothing at all.
bool _jsb_webgl2_buffer_data(se::State& s) {
  Call call(s, "bufferData", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.number(0, "target") || !call.number(2, "usage")) return true;
  const GLenum target = call.u32(0);
  const GLenum usage = call.u32(2);
  const se::ScriptValue& source = call.args()[1];
  View view;
  if (source.isNumber()) {
    if (!call.notNegative(1, "size") || !call.allocatable(1)) return true;
    view.length = call.u32(1);
  } else if (!source.isObject()) {
    return true;
  } else if (!viewOf(source, true, &view)) {
    call.warnType("data", "ArrayBufferView");
    return true;
  }
  uint32_t srcOffset = 0;
  uint32_t length = 0;
  if (!rangeArgs(call, 3, "offset", &srcOffset, &length)) return true;
  std::string message;
  if (call.refused(_jsb_webgl2_validate_buffer_data(context->getBoundBuffer(target), target, usage, &view.data,
                                                    &view.length, view.element, srcOffset, length, message),
                   message) ||
      !fitsGL(call, view.length)) {
    return true;
  }
  context->bufferData(target, static_cast<uint32_t>(view.length), view.data, usage);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_buffer_data)

bool _jsb_webgl2_buffer_sub_data(se::State& s) {
  Call call(s, "bufferSubData", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.numbers({"target", "dstByteOffset"})) return true;
  View view;
  if (!viewOf(call.args()[2], true, &view)) {
    call.warnType("srcData", "ArrayBuffer");
    return true;
  }
  const GLenum target = call.u32(0);
  const uint32_t dstByteOffset = call.u32(1);
  uint32_t srcOffset = 0;
  uint32_t length = 0;
  if (!call.notNegative(1, "dstByteOffset") || !rangeArgs(call, 3, "srcOffset", &srcOffset, &length)) return true;
  std::string message;
  if (call.refused(_jsb_webgl2_validate_buffer_sub_data(context->getBoundBuffer(target), target, &view.data,
                                                        &view.length, view.element, dstByteOffset, srcOffset, length,
                                                        message),
                   message)) {
    return true;
  }
  // Within a buffer of 32-bit size, so the length fits GL's.
  context->bufferSubData(target, dstByteOffset, static_cast<uint32_t>(view.length), view.data);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_buffer_sub_data)

// Offsets and the size are signed: a negative one is refused before the range rule.
bool _jsb_webgl2_copy_buffer_sub_data(se::State& s) {
  Call call(s, "copyBufferSubData", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(5) ||
      !call.numbers({"readTarget", "writeTarget", "readOffset", "writeOffset", "size"})) {
    return true;
  }
  const GLenum readTarget = call.u32(0);
  const GLenum writeTarget = call.u32(1);
  const int32_t readOffset = call.i32(2);
  const int32_t writeOffset = call.i32(3);
  const int32_t size = call.i32(4);
  if (readOffset < 0 || writeOffset < 0 || size < 0) {
    call.reject(GL_INVALID_VALUE, "offset or size < 0");
    return true;
  }
  std::string message;
  if (call.refused(_jsb_webgl2_validate_copy_buffer_sub_data(
                       context->getBoundBuffer(readTarget), context->getBoundBuffer(writeTarget), readTarget,
                       writeTarget, static_cast<uint32_t>(readOffset), static_cast<uint32_t>(writeOffset),
                       static_cast<uint32_t>(size), message),
                   message)) {
    return true;
  }
  context->copyBufferSubData(readTarget, writeTarget, readOffset, writeOffset, size);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_copy_buffer_sub_data)

bool _jsb_webgl2_get_buffer_parameter(se::State& s) {
  Call call(s, "getBufferParameter", kWebGL2Label);
  vantri::webgl::answerBufferParameter(call, &_jsb_webgl2_is_buffer_target);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_buffer_parameter)

// getBufferSubData(target, srcByteOffset, dstBuffer[, dstOffset[, length]]): the bytes arrive
// in the view before the method returns; a source range beyond the buffer is GL's to refuse
// (nothing is copied then).
bool _jsb_webgl2_get_buffer_sub_data(se::State& s) {
  Call call(s, "getBufferSubData", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.numbers({"target", "srcOffset"})) return true;
  if (!call.args()[2].isObject()) {
    call.warnType("dstBuffer", "TypeArray");
    return true;
  }
  View view;
  if (!viewOf(call.args()[2], false, &view)) {
    call.warnType("dstBuffer", "ArrayBufferView");
    return true;
  }
  const GLenum target = call.u32(0);
  const int32_t srcByteOffset = call.i32(1);
  uint32_t dstOffset = 0;
  uint32_t length = 0;
  if (!rangeArgs(call, 3, "offset", &dstOffset, &length)) return true;
  std::string message;
  if (call.refused(_jsb_webgl2_validate_get_buffer_sub_data(context->getBoundBuffer(target), target, srcByteOffset,
                                                            &view.data, &view.length, view.element, dstOffset, length,
                                                            message),
                   message)) {
    return true;
  }
  if (view.length > INT32_MAX) {
    call.reject(GL_INVALID_VALUE, "buffer overflow");
    return true;
  }
  context->getBufferSubData(target, srcByteOffset, static_cast<int32_t>(view.length), view.data);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_buffer_sub_data)

// The binding points of an indexed target: the context's uniform-buffer table, the bound
// transform feedback's table (the probed count while the default one is in use).
uint32_t bindingPoints(WebGLNativeContext* context, GLenum target) {
  const WebGLBindingState& state = context->getBindingState();
  if (target == GL_UNIFORM_BUFFER) return static_cast<uint32_t>(state.uniformBufferBindings.size());
  if (state.transformFeedback != nullptr) return static_cast<uint32_t>(state.transformFeedback->feedbackBuffers.size());
  const int32_t separate = gl_capabilities().maxTransformFeedbackSeparateAttribs;
  return separate > 0 ? static_cast<uint32_t>(separate) : 0;
}

// bindBufferBase(target, index, buffer) and bindBufferRange(target, index, buffer, offset,
// size): the target, the index against its table and the buffer are checked before anything is
// kept or GL is called; a negative offset or size of a range is refused, the rest is GL's to
// check.
bool bindIndexed(Call& call, WebGLNativeContext* context, const ObjectArg& buffer, bool range) {
  const GLenum target = call.u32(0);
  const GLuint index = call.u32(1);
  std::string message;
  if (call.refused(_jsb_webgl2_validate_bind_buffer_indexed(target, index, bindingPoints(context, target),
                                                            buffer.record, buffer.null, message),
                   message)) {
    return true;
  }
  if (range && (!call.notNegative(3, "offset") || !call.notNegative(4, "size"))) return true;
  if (range) {
    context->bindBufferRange(target, index, buffer.record, call.u32(3), call.u32(4));
  } else {
    context->bindBufferBase(target, index, buffer.record);
  }
  return true;
}

bool _jsb_webgl2_bind_buffer_base(se::State& s) {
  Call call(s, "bindBufferBase", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.numbers({"target", "index"})) return true;
  const ObjectArg buffer = call.object(2, "buffer", WebGLClass::Buffer);
  return !buffer.ok || bindIndexed(call, context, buffer, false);
}
SE_BIND_FUNC(_jsb_webgl2_bind_buffer_base)

bool _jsb_webgl2_bind_buffer_range(se::State& s) {
  Call call(s, "bindBufferRange", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(5) || !call.numbers({"target", "index"}) ||
      !call.numbers({"offset", "size"}, 3)) {
    return true;
  }
  const ObjectArg buffer = call.object(2, "buffer", WebGLClass::Buffer);
  return !buffer.ok || bindIndexed(call, context, buffer, true);
}
SE_BIND_FUNC(_jsb_webgl2_bind_buffer_range)

}  // namespace

namespace vantri {
namespace webgl2 {

void defineBufferMethods(se::ScriptClass* cls) {
  cls->defineFunction("bindBuffer", SE_FN(_jsb_webgl2_bind_buffer));
  cls->defineFunction("bufferData", SE_FN(_jsb_webgl2_buffer_data));
  cls->defineFunction("bufferSubData", SE_FN(_jsb_webgl2_buffer_sub_data));
  cls->defineFunction("getBufferParameter", SE_FN(_jsb_webgl2_get_buffer_parameter));
  cls->defineFunction("copyBufferSubData", SE_FN(_jsb_webgl2_copy_buffer_sub_data));
  cls->defineFunction("getBufferSubData", SE_FN(_jsb_webgl2_get_buffer_sub_data));
  cls->defineFunction("bindBufferBase", SE_FN(_jsb_webgl2_bind_buffer_base));
  cls->defineFunction("bindBufferRange", SE_FN(_jsb_webgl2_bind_buffer_range));
}

}  // namespace webgl2
}  // namespace vantri
