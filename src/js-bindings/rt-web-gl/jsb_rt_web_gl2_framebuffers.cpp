// The framebuffer, renderbuffer and single-buffer clear methods of the WebGL 2 context: sample
// counts and multisampled storage, binds and attachments (layers of 3D and array textures among
// them), blits, the attachment and renderbuffer queries, invalidation, the read and draw buffers
// and clearBufferfv/iv/uiv/fi. Lists of buffers, attachments and clear values come from a script
// Array or a typed array; no length a script gives sizes an allocation: a list longer than GL
// could take is refused, and a clear reads only the four values from its srcOffset on.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "graphics/GLCapabilities.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"

using vantri::webgl::Call;
using vantri::webgl::framebufferOf;
using vantri::webgl::kWebGL2Label;
using vantri::webgl::ObjectArg;
using vantri::webgl::WebGLClass;

namespace {

// --- Lists from script ---

// Room for the longest list GL takes: every colour attachment, depth, stencil and both.
constexpr uint32_t kListRoom = WebGLObjectRecord::kColorAttachments + 3;

// An enumerant list (`sequence<GLenum>`): `count` is the number of values the script gave;
// when it is within the caller's limit, `values` holds them (a typed array's own bytes when they
// lie on a 4-byte boundary, else a copy in `room`; an Array's elements converted into `room`,
// one that cannot be read as 0). Null for an empty list and for a list beyond the limit.
struct EnumList {
  GLenum room[kListRoom] = {};
  const GLenum* values = nullptr;
  uint64_t count = 0;
  bool withinLimit = true;
};

// False for a value that is neither an Array nor a typed array.
bool readEnumList(const se::ScriptValue& value, uint32_t limit, EnumList* out) {
  if (!value.isObject()) return false;
  se::Object* source = value.toObject();
  if (source->isArray()) {
    uint32_t length = 0;
    if (!source->getArrayLength(&length)) length = 0;
    out->count = length;
    out->withinLimit = length <= limit;
    if (!out->withinLimit || length == 0) return true;
    for (uint32_t i = 0; i < length; ++i) {
      se::ScriptValue element;
      if (source->getArrayElement(i, &element)) out->room[i] = element.toUint32();
    }
    out->values = out->room;
    return true;
  }
  if (!source->isTypedArray()) return false;
  uint8_t* bytes = nullptr;
  size_t byteLength = 0;
  if (!source->typedArrayData(&bytes, &byteLength) || bytes == nullptr) byteLength = 0;
  out->count = byteLength / 4;
  out->withinLimit = out->count <= limit;
  if (!out->withinLimit || out->count == 0) return true;
  if (reinterpret_cast<uintptr_t>(bytes) % alignof(GLenum) == 0) {
    out->values = reinterpret_cast<const GLenum*>(bytes);
  } else {
    std::memcpy(out->room, bytes, static_cast<size_t>(out->count) * 4);
    out->values = out->room;
  }
  return true;
}

// The values a clear uses: at most four from srcOffset on, copied (an entry beyond the list or
// one that cannot be read is 0); `count` is the number of values the script gave.
template <typename T>
struct ClearValues {
  T room[4] = {};
  uint64_t count = 0;
};

template <typename T>
T convertedElement(const se::ScriptValue& element) {
  if constexpr (std::is_same<T, GLfloat>::value) {
    return element.toFloat();
  } else if constexpr (std::is_same<T, GLint>::value) {
    return element.toInt32();
  } else {
    return element.toUint32();
  }
}

// The list of a values argument, without its values: false for what is no Array and no typed
// array.
bool isValueList(const se::ScriptValue& value) {
  if (!value.isObject()) return false;
  se::Object* source = value.toObject();
  return source->isArray() || source->isTypedArray();
}

template <typename T>
void readClearValues(const se::ScriptValue& value, uint32_t srcOffset, ClearValues<T>* out) {
  se::Object* source = value.toObject();
  if (source->isArray()) {
    uint32_t length = 0;
    if (!source->getArrayLength(&length)) length = 0;
    out->count = length;
    for (uint64_t k = 0; k < 4 && srcOffset + k < length; ++k) {
      se::ScriptValue element;
      if (source->getArrayElement(static_cast<uint32_t>(srcOffset + k), &element)) {
        out->room[k] = convertedElement<T>(element);
      }
    }
    return;
  }
  uint8_t* bytes = nullptr;
  size_t byteLength = 0;
  if (!source->typedArrayData(&bytes, &byteLength) || bytes == nullptr) byteLength = 0;
  out->count = byteLength / 4;
  if (srcOffset >= out->count) return;
  const uint64_t n = std::min<uint64_t>(4, out->count - srcOffset);
  std::memcpy(out->room, bytes + static_cast<uint64_t>(srcOffset) * 4, static_cast<size_t>(n) * 4);
}

// --- Renderbuffers ---

bool isSampledFormat(GLenum format) {
  switch (format) {
    case GL_RGB8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24:
    case GL_R8:
    case GL_RG8:
    case GL_DEPTH24_STENCIL8:
    case GL_SRGB8_ALPHA8:
    case GL_DEPTH_COMPONENT32F:
    case GL_DEPTH32F_STENCIL8:
    case GL_STENCIL_INDEX8:
    case GL_RGB565:
      return true;
    default:
      return false;
  }
}

bool isFloatFormat(GLenum format) {
  switch (format) {
    case GL_R16F:
    case GL_R32F:
    case GL_RG16F:
    case GL_RG32F:
    case GL_RGBA32F:
    case GL_RGBA16F:
    case GL_R11F_G11F_B10F:
      return true;
    default:
      return false;
  }
}

// Formats whose only sample count is none: the unsized ones and the integer ones.
bool isUnsampledFormat(GLenum format) {
  return format == GL_RGB || format == GL_RGBA || (format >= GL_R8I && format <= GL_RG32UI) ||
         format == GL_RGBA32UI || format == GL_RGBA16UI || format == GL_RGBA8UI || format == GL_RGBA32I ||
         format == GL_RGBA16I || format == GL_RGBA8I || format == GL_RGB10_A2UI;
}

// getInternalformatParameter(target, internalFormat, pName): the sample counts GL supports for
// a renderbuffer format, as a new Int32Array (empty for the formats that cannot be sampled).
bool _jsb_webgl2_get_internalformat_parameter(se::State& s) {
  Call call(s, "getInternalformatParameter", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.numbers({"target", "internalFormat", "pName"})) return true;
  const GLenum target = call.u32(0);
  const GLenum internalFormat = call.u32(1);
  const GLenum pname = call.u32(2);
  if (target != GL_RENDERBUFFER) {
    call.reject(GL_INVALID_ENUM, "invalid target");
    return true;
  }
  if (pname != GL_SAMPLES) {
    call.reject(GL_INVALID_ENUM, "invalid paramter name");
    return true;
  }
  GLint n = 0;
  if (isFloatFormat(internalFormat)) {
    if (!_jsb_webgl2_is_color_buffer_float_renderable(_jsb_webgl_extension_holder_of(call.engine()),
                                                      internalFormat)) {
      call.reject(GL_INVALID_ENUM, "invalid internalformat when EXT_color_buffer_float is not enabled");
      return true;
    }
  } else if (!isSampledFormat(internalFormat) && !isUnsampledFormat(internalFormat)) {
    call.reject(GL_INVALID_ENUM, "invalid internal format");
    return true;
  }
  if (!isUnsampledFormat(internalFormat)) {
    context->getInternalformatParameter(GL_RENDERBUFFER, internalFormat, GL_NUM_SAMPLE_COUNTS, 1, &n);
  }
  const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
  se::Object* array = se::Object::createTypedArray(se::Object::TypedArrayType::INT32, nullptr, count * 4);
  if (array == nullptr) return true;
  GLint* storage = nullptr;
  size_t byteLength = 0;
  if (count > 0 && array->typedArrayData(&storage, &byteLength) && byteLength >= count * 4) {
    context->getInternalformatParameter(GL_RENDERBUFFER, internalFormat, GL_SAMPLES, static_cast<GLsizei>(count),
                                        storage);
  }
  call.result().setObject(array);
  array->release();
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_internalformat_parameter)

// getRenderbufferParameter(target, pName): the WebGL 1 names and RENDERBUFFER_SAMPLES; null for a
// negative answer.
bool _jsb_webgl2_get_renderbuffer_parameter(se::State& s) {
  Call call(s, "getRenderbufferParameter", kWebGL2Label);
  vantri::webgl::answerRenderbufferParameter(call, &_jsb_webgl2_validate_get_renderbuffer_parameter);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_renderbuffer_parameter)

// The storage of both forms over `context`; `sampleArg` is the index of the sample count, or
// none (-1) for renderbufferStorage.
bool storeRenderbuffer(Call& call, WebGLNativeContext* context, int sampleArg) {
  const size_t first = sampleArg < 0 ? 1 : 2;
  const GLenum target = call.u32(0);
  const GLsizei samples = sampleArg < 0 ? 0 : call.i32(1);
  GLenum internalFormat = call.u32(first);
  const GLsizei width = call.i32(first + 1);
  const GLsizei height = call.i32(first + 2);
  const GLCapabilities& caps = gl_capabilities();
  std::string message;
  if (call.refused(_jsb_webgl2_validate_renderbuffer_storage(
                       caps.maxSamples, caps.maxRenderbufferSize, target, context->getBindingState().renderbuffer,
                       samples, internalFormat, width, height, _jsb_webgl_extension_holder_of(call.engine()), message),
                   message)) {
    return true;
  }
  if (samples == 0) {
    context->renderbufferStorage(target, internalFormat, width, height);
  } else {
    context->renderbufferStorageMultisample(target, samples, internalFormat, width, height);
  }
  return true;
}

bool _jsb_webgl2_renderbuffer_storage(se::State& s) {
  Call call(s, "renderbufferStorage", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(4) || !call.numbers({"target", "internalFormat", "width", "height"})) {
    return true;
  }
  return storeRenderbuffer(call, context, -1);
}
SE_BIND_FUNC(_jsb_webgl2_renderbuffer_storage)

// renderbufferStorageMultisample acts on the extension holder's context (the game's one).
bool _jsb_webgl2_renderbuffer_storage_multisample(se::State& s) {
  Call call(s, "renderbufferStorageMultisample", kWebGL2Label);
  WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_of(call.engine());
  if (holder != nullptr && holder->context != nullptr) call.useContext(holder->context);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(5) ||
      !call.numbers({"target", "sample", "internalFormat", "width", "height"})) {
    return true;
  }
  return storeRenderbuffer(call, context, 1);
}
SE_BIND_FUNC(_jsb_webgl2_renderbuffer_storage_multisample)

// --- Binds, attachments, status and blits ---

bool _jsb_webgl2_bind_framebuffer(se::State& s) {
  Call call(s, "bindFramebuffer", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.number(0, "target")) return true;
  const ObjectArg framebuffer = call.object(1, "framebuffer", WebGLClass::Framebuffer);
  if (!framebuffer.ok) return true;
  const GLenum target = call.u32(0);
  std::string message;
  if (call.refused(_jsb_webgl2_validate_bind_framebuffer(target, framebuffer.record, framebuffer.null, message),
                   message)) {
    return true;
  }
  context->bindFramebuffer(target, framebuffer.record);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_bind_framebuffer)

bool _jsb_webgl2_blit_framebuffer(se::State& s) {
  Call call(s, "blitFramebuffer", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(10) ||
      !call.numbers({"srcX0", "srcY0", "srcX1", "srcY1", "dstX0", "dstY0", "dstX1", "dstY1", "mask", "filter"})) {
    return true;
  }
  const GLint c[8] = {call.i32(0), call.i32(1), call.i32(2), call.i32(3),
                      call.i32(4), call.i32(5), call.i32(6), call.i32(7)};
  const GLbitfield mask = call.u32(8);
  const GLenum filter = call.u32(9);
  const WebGLBindingState& state = context->getBindingState();
  std::string message;
  if (call.refused(_jsb_webgl2_validate_blit_framebuffer(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], mask, filter,
                                                         state.readFramebuffer, state.drawFramebuffer, message),
                   message)) {
    return true;
  }
  context->blitFramebuffer(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], mask, filter);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_blit_framebuffer)

// checkFramebufferStatus(target): any of the three targets. A target that is not a Number
// converts as any argument does (a Boolean to 1 or 0, a String to 0) and so is refused.
bool _jsb_webgl2_check_framebuffer_status(se::State& s) {
  Call call(s, "checkFramebufferStatus", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(1)) return true;
  const se::ScriptValue& arg = call.args()[0];
  const GLenum target = arg.isNumber() || arg.isBoolean() ? call.u32(0) : 0;
  if (target != GL_READ_FRAMEBUFFER && target != GL_DRAW_FRAMEBUFFER && target != GL_FRAMEBUFFER) {
    call.reject(GL_INVALID_ENUM, "invalid target");
    return true;
  }
  call.result().setUint32(context->checkFramebufferStatus(target));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_check_framebuffer_status)

// framebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer): one native call
// also for DEPTH_STENCIL_ATTACHMENT, which the native context records at depth and stencil. The
// count warning spells the method "framebufferRenderBuffer".
bool _jsb_webgl2_framebuffer_renderbuffer(se::State& s) {
  Call call(s, "framebufferRenderbuffer", kWebGL2Label);
  vantri::webgl::attachRenderbuffer(call, &_jsb_webgl2_validate_framebuffer_renderbuffer, false);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_framebuffer_renderbuffer)

// framebufferTexture2D(target, attachment, texTarget, texture, level): the level's type is
// tested before the texture's.
// Every level of a texture can be attached in WebGL 2: no extension changes the check.
int32_t checkFramebufferTexture2D(GLenum target, const WebGLObjectRecord* texture, bool nullAllowed, GLenum attachment,
                                  GLenum texTarget, GLint level, std::string& message, const WebGLExtensionHolder*) {
  return _jsb_webgl2_validate_framebuffer_texture2d(target, texture, nullAllowed, attachment, texTarget, level,
                                                    message);
}

bool _jsb_webgl2_framebuffer_texture2d(se::State& s) {
  Call call(s, "framebufferTexture2D", kWebGL2Label);
  vantri::webgl::attachTexture2D(call, &checkFramebufferTexture2D);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_framebuffer_texture2d)

// framebufferTextureLayer(target, attachment, texture, level, layer): one layer of a 3D or 2D-
// array texture; level and layer are tested before the texture.
bool _jsb_webgl2_framebuffer_texture_layer(se::State& s) {
  Call call(s, "framebufferTextureLayer", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(5) || !call.numbers({"target", "attachment"}) ||
      !call.numbers({"level", "layer"}, 3)) {
    return true;
  }
  const ObjectArg texture = call.object(2, "texture", WebGLClass::Texture);
  if (!texture.ok) return true;
  const GLenum target = call.u32(0);
  const GLenum attachment = call.u32(1);
  const GLint level = call.i32(3);
  const GLint layer = call.i32(4);
  std::string message;
  if (call.refused(_jsb_webgl2_validate_framebuffer_texture_layer(target, texture.record, texture.null, attachment,
                                                                  level, layer, message),
                   message)) {
    return true;
  }
  context->framebufferTextureLayer(target, attachment, texture.record, level, layer);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_framebuffer_texture_layer)

// getFramebufferAttachmentParameter(target, attachment, pname): the attached WebGLTexture or
// WebGLRenderbuffer itself for FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, GL's integer for the other
// names; null after a refusal.
bool _jsb_webgl2_get_framebuffer_attachment_parameter(se::State& s) {
  Call call(s, "getFramebufferAttachmentParameter", kWebGL2Label);
  vantri::webgl::answerFramebufferAttachmentParameter(call, &_jsb_webgl2_validate_get_framebuffer_attachment_parameter,
                                                      true);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_framebuffer_attachment_parameter)

// --- Invalidation, read and draw buffers ---

// The attachments of both invalidate methods (argument 1), after their numeric type tests: false
// when the call stops (a type warning, or a refusal). A list may name each attachment point once.
bool invalidatedAttachments(Call& call, WebGLNativeContext* context, GLenum target, EnumList* list) {
  const uint32_t points = static_cast<uint32_t>(gl_capabilities().maxColorAttachments) + 3;
  if (!readEnumList(call.args()[1], points, list)) {
    call.warnType("attachments", "sequence<GLenum>");
    return false;
  }
  const WebGLObjectRecord* framebuffer = framebufferOf(context, target);
  std::string message;
  if (!list->withinLimit) {
    // The target is judged first, as the validator would.
    if (!call.refused(_jsb_webgl2_validate_invalidate_framebuffer(framebuffer, target, 0, nullptr, message), message)) {
      call.reject(GL_INVALID_VALUE, "more attachments than attachment points");
    }
    return false;
  }
  return !call.refused(_jsb_webgl2_validate_invalidate_framebuffer(framebuffer, target,
                                                                   static_cast<uint32_t>(list->count), list->values,
                                                                   message),
                       message);
}

bool _jsb_webgl2_invalidate_framebuffer(se::State& s) {
  Call call(s, "invalidateFramebuffer", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.number(0, "target")) return true;
  const GLenum target = call.u32(0);
  EnumList list;
  if (!invalidatedAttachments(call, context, target, &list)) return true;
  context->invalidateFramebuffer(target, static_cast<GLsizei>(list.count), list.values);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_invalidate_framebuffer)

bool _jsb_webgl2_invalidate_sub_framebuffer(se::State& s) {
  Call call(s, "invalidateSubFramebuffer", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(6) || !call.number(0, "target") ||
      !call.numbers({"x", "y", "width", "height"}, 2)) {
    return true;
  }
  const GLenum target = call.u32(0);
  EnumList list;
  if (!invalidatedAttachments(call, context, target, &list)) return true;
  context->invalidateSubFramebuffer(target, static_cast<GLsizei>(list.count), list.values, call.i32(2), call.i32(3),
                                    call.i32(4), call.i32(5));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_invalidate_sub_framebuffer)

bool _jsb_webgl2_read_buffer(se::State& s) {
  Call call(s, "readBuffer", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(1) || !call.number(0, "src")) return true;
  const GLenum source = call.u32(0);
  std::string message;
  if (call.refused(_jsb_webgl2_validate_read_buffer(source, context->getBindingState().readFramebuffer, message),
                   message)) {
    return true;
  }
  context->readBuffer(source);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_read_buffer)

// drawBuffers(buffers): a list beyond the draw-buffer limit is refused unread (as too many for a
// framebuffer, or not one for the default framebuffer). Outside a frame it begins one, as draws do.
bool _jsb_webgl2_draw_buffers(se::State& s) {
  Call call(s, "drawBuffers", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(1)) return true;
  EnumList list;
  if (!readEnumList(call.args()[0], static_cast<uint32_t>(gl_capabilities().maxDrawBuffers), &list)) {
    call.warnType("buffers", "sequence<GLenum>");
    return true;
  }
  const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(list.count, UINT32_MAX));
  std::string message;
  if (call.refused(
          _jsb_webgl2_validate_draw_buffers(context->getBindingState().drawFramebuffer, count, list.values, message),
          message)) {
    return true;
  }
  context->drawBuffers(static_cast<GLsizei>(count), list.values);
  vantri::webgl::beginFrameAfterDraw(call.engine(), context);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_draw_buffers)

// --- Clears of single buffers ---

using ClearValidator = int32_t (*)(const WebGLObjectRecord*, GLenum, GLint, uint64_t, uint32_t, std::string&);

// clearBufferfv, clearBufferiv and clearBufferuiv(buffer, drawBuffer, values[, srcOffset]).
template <typename T, ClearValidator Validate, void (WebGLNativeContext::*Clear)(GLenum, GLint, const T*)>
bool clearBuffer(se::State& s, const char* method, const char* listType) {
  Call call(s, method, kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.numbers({"buffer", "drawBuffer"})) return true;
  if (!isValueList(call.args()[2])) {
    call.warnType("values", listType);
    return true;
  }
  const GLenum buffer = call.u32(0);
  const GLint drawBuffer = call.i32(1);
  uint32_t srcOffset = 0;
  if (call.argc() >= 4) {
    if (!call.number(3, "srcOffset")) return true;
    srcOffset = call.u32(3);
  }
  ClearValues<T> values;
  readClearValues(call.args()[2], srcOffset, &values);
  std::string message;
  if (call.refused(Validate(context->getBindingState().drawFramebuffer, buffer, drawBuffer, values.count, srcOffset,
                            message),
                   message)) {
    return true;
  }
  (context->*Clear)(buffer, drawBuffer, values.room);
  return true;
}

bool _jsb_webgl2_clear_bufferfv(se::State& s) {
  return clearBuffer<GLfloat, _jsb_webgl2_validate_clear_bufferfv, &WebGLNativeContext::clearBufferfv>(
      s, "clearBufferfv", "Float32List");
}
SE_BIND_FUNC(_jsb_webgl2_clear_bufferfv)

bool _jsb_webgl2_clear_bufferiv(se::State& s) {
  return clearBuffer<GLint, _jsb_webgl2_validate_clear_bufferiv, &WebGLNativeContext::clearBufferiv>(
      s, "clearBufferiv", "Int32List");
}
SE_BIND_FUNC(_jsb_webgl2_clear_bufferiv)

bool _jsb_webgl2_clear_bufferuiv(se::State& s) {
  return clearBuffer<GLuint, _jsb_webgl2_validate_clear_bufferuiv, &WebGLNativeContext::clearBufferuiv>(
      s, "clearBufferuiv", "Uint32List");
}
SE_BIND_FUNC(_jsb_webgl2_clear_bufferuiv)

bool _jsb_webgl2_clear_bufferfi(se::State& s) {
  Call call(s, "clearBufferfi", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(4) || !call.numbers({"buffer", "drawBuffer", "depth", "stencil"})) {
    return true;
  }
  std::string message;
  if (call.refused(_jsb_webgl2_validate_clear_bufferfi(call.u32(0), call.i32(1), message), message)) return true;
  context->clearBufferfi(GL_DEPTH_STENCIL, 0, call.f32(2), call.i32(3));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_clear_bufferfi)

}  // namespace

namespace vantri {
namespace webgl2 {

void defineFramebufferMethods(se::ScriptClass* cls) {
  struct Method {
    const char* name;
    v8::FunctionCallback callback;
  };
  const Method methods[] = {
      {"getInternalformatParameter", SE_FN(_jsb_webgl2_get_internalformat_parameter)},
      {"getRenderbufferParameter", SE_FN(_jsb_webgl2_get_renderbuffer_parameter)},
      {"renderbufferStorage", SE_FN(_jsb_webgl2_renderbuffer_storage)},
      {"renderbufferStorageMultisample", SE_FN(_jsb_webgl2_renderbuffer_storage_multisample)},
      {"bindFramebuffer", SE_FN(_jsb_webgl2_bind_framebuffer)},
      {"blitFramebuffer", SE_FN(_jsb_webgl2_blit_framebuffer)},
      {"checkFramebufferStatus", SE_FN(_jsb_webgl2_check_framebuffer_status)},
      {"framebufferRenderbuffer", SE_FN(_jsb_webgl2_framebuffer_renderbuffer)},
      {"framebufferTexture2D", SE_FN(_jsb_webgl2_framebuffer_texture2d)},
      {"framebufferTextureLayer", SE_FN(_jsb_webgl2_framebuffer_texture_layer)},
      {"getFramebufferAttachmentParameter", SE_FN(_jsb_webgl2_get_framebuffer_attachment_parameter)},
      {"invalidateFramebuffer", SE_FN(_jsb_webgl2_invalidate_framebuffer)},
      {"invalidateSubFramebuffer", SE_FN(_jsb_webgl2_invalidate_sub_framebuffer)},
      {"readBuffer", SE_FN(_jsb_webgl2_read_buffer)},
      {"clearBufferfi", SE_FN(_jsb_webgl2_clear_bufferfi)},
      {"clearBufferfv", SE_FN(_jsb_webgl2_clear_bufferfv)},
      {"clearBufferiv", SE_FN(_jsb_webgl2_clear_bufferiv)},
      {"clearBufferuiv", SE_FN(_jsb_webgl2_clear_bufferuiv)},
      {"drawBuffers", SE_FN(_jsb_webgl2_draw_buffers)},
  };
  for (const Method& m : methods) cls->defineFunction(m.name, m.callback);
}

}  // namespace webgl2
}  // namespace vantri
