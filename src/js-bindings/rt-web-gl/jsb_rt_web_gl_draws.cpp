// Buffer storage and the draw calls of the WebGL 1 context: bufferData, bufferSubData,
// getBufferParameter, drawArrays and drawElements. A draw that reaches GL begins a frame when
// none has begun.
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"

using vantri::webgl::Call;

namespace {

inline bool isBufferTarget(GLenum target) {
  return target == GL_ARRAY_BUFFER || target == GL_ELEMENT_ARRAY_BUFFER;
}

// bufferData(target, sizeOrData, usage): a Number sizes the buffer with zeros (a negative one is
// refused, one no buffer can have is out of memory), an ArrayBuffer or typed array fills it; any
// other value sizes it to 0 bytes.
bool _jsb_webgl_buffer_data(se::State& s) {
  Call call(s, "bufferData");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.number(0, "target") || !call.number(2, "usage")) return true;
  const GLenum target = call.u32(0);
  const GLenum usage = call.u32(2);
  uint8_t* data = nullptr;
  size_t length = 0;
  uint32_t size = 0;
  if (call.arrayData(1, &data, &length)) {
    size = static_cast<uint32_t>(length);  // the low 32 bits: GL reads no more than the data holds
  } else if (call.args()[1].isNumber()) {
    if (!call.notNegative(1, "size") || !call.allocatable(1)) return true;
    data = nullptr;
    size = call.u32(1);
  } else {
    data = nullptr;
  }
  std::string message;
  if (call.refused(_jsb_webgl_validate_buffer_data(target, usage, message), message)) return true;
  context->bufferData(target, size, data, usage);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_buffer_data)

// bufferSubData(target, offset, srcData): a negative offset is refused; the target and the range
// are GL's to check.
bool _jsb_webgl_buffer_sub_data(se::State& s) {
  Call call(s, "bufferSubData");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.number(0, "target") || !call.number(1, "offset")) return true;
  uint8_t* data = nullptr;
  size_t length = 0;
  if (!call.arrayData(2, &data, &length)) {
    call.warnType("srcData", "ArrayBuffer");
    return true;
  }
  if (!call.notNegative(1, "offset")) return true;
  context->bufferSubData(call.u32(0), call.u32(1), static_cast<uint32_t>(length), data);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_buffer_sub_data)

bool _jsb_webgl_get_buffer_parameter(se::State& s) {
  Call call(s, "getBufferParameter");
  vantri::webgl::answerBufferParameter(call, &isBufferTarget);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_buffer_parameter)

bool _jsb_webgl_draw_arrays(se::State& s) {
  Call call(s, "drawArrays");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.number(0, "mode") || !call.number(1, "first") ||
      !call.number(2, "count")) {
    return true;
  }
  const GLenum mode = call.u32(0);
  const GLint first = call.i32(1);
  const GLsizei count = call.i32(2);
  std::string message;
  if (call.refused(_jsb_webgl_validate_draw_arrays(context, first, count, message), message)) return true;
  context->drawArrays(mode, first, count);
  vantri::webgl::beginFrameAfterDraw(call.engine(), context);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_draw_arrays)

bool _jsb_webgl_draw_elements(se::State& s) {
  Call call(s, "drawElements");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(4) || !call.number(0, "mode") || !call.number(1, "count") ||
      !call.number(2, "type") || !call.number(3, "offset")) {
    return true;
  }
  const GLenum mode = call.u32(0);
  const GLsizei count = call.i32(1);
  const GLenum type = call.u32(2);
  const uint32_t offset = call.u32(3);
  std::string message;
  // An offset beyond the signed range reads as negative: refused as "offset < 0".
  if (call.refused(_jsb_webgl_validate_draw_elements(context, count, type, static_cast<GLint>(offset), message),
                   message)) {
    return true;
  }
  context->drawElements(mode, count, type, offset);
  vantri::webgl::beginFrameAfterDraw(call.engine(), context);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_draw_elements)

}  // namespace

namespace vantri {
namespace webgl {

void answerBufferParameter(Call& call, bool (*isTarget)(GLenum)) {
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.number(0, "target") || !call.number(1, "pName")) return;
  const GLenum target = call.u32(0);
  const GLenum pname = call.u32(1);
  if (!isTarget(target)) return call.reject(GL_INVALID_ENUM, "invalid target");
  if (pname != GL_BUFFER_SIZE && pname != GL_BUFFER_USAGE) return call.reject(GL_INVALID_OPERATION, "invalid pName");
  const GLint value = context->getBufferParameter(target, pname);
  if (value < 0) {
    call.result().setNull();
  } else {
    call.result().setInt32(value);
  }
}

void defineDrawMethodsOwn(se::ScriptClass* cls) {
  cls->defineFunction("bufferData", SE_FN(_jsb_webgl_buffer_data));
  cls->defineFunction("bufferSubData", SE_FN(_jsb_webgl_buffer_sub_data));
  cls->defineFunction("drawArrays", SE_FN(_jsb_webgl_draw_arrays));
  cls->defineFunction("drawElements", SE_FN(_jsb_webgl_draw_elements));
  cls->defineFunction("getBufferParameter", SE_FN(_jsb_webgl_get_buffer_parameter));
}

}  // namespace webgl
}  // namespace vantri
