// Texture methods of the WebGL 1 context over array data: texImage2D, texSubImage2D, the
// compressed uploads, getTexParameter, and the shared unit, copy, mipmap, pixel-store and
// parameter setters. A view is never read past: its bytes are measured against what GL reads
// (jsb_rt_web_gl_validate_texture.cpp) before the native context sees it.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"

using vantri::webgl::Call;

namespace {

// The pixels argument of an upload: `given` false for undefined and null (no data). Data of no
// bytes only passes for an upload that reads none: it goes on as "no pixels".
struct PixelsArg {
  uint8_t* data = nullptr;
  uint64_t length = 0;
  bool given = false;
  const void* bytes() const { return length != 0 ? data : nullptr; }
};

// The argument count, the Numbers named in order from argument 0, then the pixels that follow
// them (false after the type warning for anything but an ArrayBuffer or a typed array, or
// undefined and null when `nullAllowed`); false after a warning.
template <size_t N>
bool uploadArgs(Call& call, size_t required, const char* const (&names)[N], bool nullAllowed, const char* param,
                PixelsArg* pixels) {
  if (!call.count(required)) return false;
  for (size_t i = 0; i < N; ++i) {
    if (!call.number(i, names[i])) return false;
  }
  if (nullAllowed && (N >= call.argc() || call.args()[N].isNullOrUndefined())) return true;
  size_t bytes = 0;
  if (!call.arrayData(N, &pixels->data, &bytes)) {
    call.warnType(param, "ArrayBufferView");
    return false;
  }
  pixels->length = bytes;
  pixels->given = true;
  return true;
}

// The byte count the native context is told: a view longer than 32 bits can count is told the
// largest count (never a wrapped, smaller one that reads as "no pixels").
inline uint32_t lengthForNative(uint64_t length) {
  return static_cast<uint32_t>(std::min<uint64_t>(length, std::numeric_limits<uint32_t>::max()));
}

// texImage2D(target, level, internalformat, width, height, border, format, type, pixels): null
// pixels allocate the level; a view must hold every byte GL reads with the unpack alignment.
bool _jsb_webgl_tex_image2d(se::State& s) {
  Call call(s, "texImage2D");
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "level", "internalformat", "width", "height", "border", "format", "type"};
  PixelsArg pixels;
  if (context == nullptr || !uploadArgs(call, 9, names, true, "pixels", &pixels)) return true;
  const GLenum target = call.u32(0);
  const GLint level = call.i32(1);
  const GLint internalFormat = call.i32(2);
  const GLsizei width = call.i32(3);
  const GLsizei height = call.i32(4);
  const GLint border = call.i32(5);
  const GLenum format = call.u32(6);
  const GLenum type = call.u32(7);
  std::string message;
  if (pixels.given && call.refused(_jsb_webgl_validate_tex_image_data(context->getUnpackParams(), width, height,
                                                                      format, type, pixels.length, message),
                                   message)) {
    return true;
  }
  if (!context->texImage2D(target, level, internalFormat, width, height, border, format, type, pixels.bytes(),
                           lengthForNative(pixels.length))) {
    call.rejectConversion();
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_tex_image2d)

// texSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels): pixels
// must be a view (null is refused), holding every byte GL reads.
bool _jsb_webgl_tex_sub_image2d(se::State& s) {
  Call call(s, "texSubImage2D");
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "level", "xoffset", "yoffset", "width", "height", "format", "type"};
  PixelsArg pixels;
  if (context == nullptr || !uploadArgs(call, 9, names, false, "pixels", &pixels)) return true;
  const GLenum target = call.u32(0);
  const GLint level = call.i32(1);
  const GLint xoffset = call.i32(2);
  const GLint yoffset = call.i32(3);
  const GLsizei width = call.i32(4);
  const GLsizei height = call.i32(5);
  const GLenum format = call.u32(6);
  const GLenum type = call.u32(7);
  std::string message;
  if (call.refused(_jsb_webgl_validate_tex_image_data(context->getUnpackParams(), width, height, format, type,
                                                      pixels.length, message),
                   message)) {
    return true;
  }
  if (!context->texSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels.bytes(),
                              lengthForNative(pixels.length))) {
    call.rejectConversion();
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_tex_sub_image2d)

// GL is told the view's byte count as the image size: it reads no more than the view holds.
inline GLsizei imageSizeFor(uint64_t length) {
  return static_cast<GLsizei>(std::min<uint64_t>(length, std::numeric_limits<GLsizei>::max()));
}

// compressedTexImage2D(target, level, internalformat, width, height, border, srcData): the
// format's extension enabled and the data of the format's exact size.
bool _jsb_webgl_compressed_tex_image2d(se::State& s) {
  Call call(s, "compressedTexImage2D");
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "level", "internalFormat", "width", "height", "border"};
  PixelsArg pixels;
  if (context == nullptr || !uploadArgs(call, 7, names, true, "srcData", &pixels)) return true;
  const GLenum target = call.u32(0);
  const GLint level = call.i32(1);
  const GLenum internalFormat = call.u32(2);
  const GLsizei width = call.i32(3);
  const GLsizei height = call.i32(4);
  const GLint border = call.i32(5);
  std::string message;
  const int32_t code = _jsb_webgl_validate_compressed_tex_image(
      context, _jsb_webgl_extension_holder_of(call.engine()), internalFormat, level, width, height, pixels.length,
      message);
  if (call.refused(code, message)) return true;
  context->compressedTexImage2D(target, level, internalFormat, width, height, border, imageSizeFor(pixels.length),
                                pixels.bytes());
  return true;
}
SE_BIND_FUNC(_jsb_webgl_compressed_tex_image2d)

// compressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, srcData).
bool _jsb_webgl_compressed_tex_sub_image2d(se::State& s) {
  Call call(s, "compressedTexSubImage2D");
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "level", "xOffset", "yOffset", "width", "height", "format"};
  PixelsArg pixels;
  if (context == nullptr || !uploadArgs(call, 8, names, true, "srcData", &pixels)) return true;
  const GLenum target = call.u32(0);
  const GLint level = call.i32(1);
  const GLint xoffset = call.i32(2);
  const GLint yoffset = call.i32(3);
  const GLsizei width = call.i32(4);
  const GLsizei height = call.i32(5);
  const GLenum format = call.u32(6);
  std::string message;
  const int32_t code = _jsb_webgl_validate_compressed_tex_sub_image(
      _jsb_webgl_extension_holder_of(call.engine()), format, xoffset, yoffset, width, height, pixels.length, message);
  if (call.refused(code, message)) return true;
  context->compressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format,
                                   imageSizeFor(pixels.length), pixels.bytes());
  return true;
}
SE_BIND_FUNC(_jsb_webgl_compressed_tex_sub_image2d)

// getTexParameter(target, pname): a Number, or null when the target, the binding or the name is
// refused (undefined after a count or type warning).
bool _jsb_webgl_get_tex_parameter(se::State& s) {
  Call call(s, "getTexParameter");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.number(0, "target") || !call.number(1, "pname")) return true;
  const GLenum target = call.u32(0);
  const GLenum pname = call.u32(1);
  std::string message;
  int32_t code = _jsb_webgl_validate_get_tex_parameter_target(context, target, message);
  if (code == 0) {
    code = _jsb_webgl_get_tex_parameter_common(&call.result(), context, target, pname,
                                               _jsb_webgl_extension_holder_of(call.engine()), message);
  }
  if (code != 0) {
    call.result().setNull();
    call.reject(code, message);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_tex_parameter)

// The shared setters: no count or type test, missing arguments read as 0; GL checks the values.
bool _jsb_webgl_active_texture(se::State& s) {
  Call call(s, "activeTexture");
  if (WebGLNativeContext* context = call.context()) context->activeTexture(call.u32(0));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_active_texture)

bool _jsb_webgl_copy_tex_image2d(se::State& s) {
  Call call(s, "copyTexImage2D");
  if (WebGLNativeContext* context = call.context()) {
    context->copyTexImage2D(call.u32(0), call.i32(1), call.u32(2), call.i32(3), call.i32(4), call.i32(5), call.i32(6),
                            call.i32(7));
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_copy_tex_image2d)

bool _jsb_webgl_copy_tex_sub_image2d(se::State& s) {
  Call call(s, "copyTexSubImage2D");
  if (WebGLNativeContext* context = call.context()) {
    context->copyTexSubImage2D(call.u32(0), call.i32(1), call.i32(2), call.i32(3), call.i32(4), call.i32(5),
                               call.i32(6), call.i32(7));
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_copy_tex_sub_image2d)

bool _jsb_webgl_generate_mipmap(se::State& s) {
  Call call(s, "generateMipmap");
  if (WebGLNativeContext* context = call.context()) context->generateMipmap(call.u32(0));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_generate_mipmap)

// The flip-Y and premultiply flags stay in the native context for the uploads; a Boolean param
// counts as 1 or 0.
bool _jsb_webgl_pixel_storei(se::State& s) {
  Call call(s, "pixelStorei");
  if (WebGLNativeContext* context = call.context()) context->pixelStorei(call.u32(0), call.i32(1));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_pixel_storei)

bool _jsb_webgl_tex_parameterf(se::State& s) {
  Call call(s, "texParameterf");
  if (WebGLNativeContext* context = call.context()) context->texParameterf(call.u32(0), call.u32(1), call.f32(2));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_tex_parameterf)

bool _jsb_webgl_tex_parameteri(se::State& s) {
  Call call(s, "texParameteri");
  if (WebGLNativeContext* context = call.context()) context->texParameteri(call.u32(0), call.u32(1), call.i32(2));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_tex_parameteri)

}  // namespace

namespace vantri {
namespace webgl {

void defineTextureMethodsCommon(SharedMethods* cls) {
  cls->defineFunction("activeTexture", SE_FN(_jsb_webgl_active_texture));
  cls->defineFunction("copyTexImage2D", SE_FN(_jsb_webgl_copy_tex_image2d));
  cls->defineFunction("copyTexSubImage2D", SE_FN(_jsb_webgl_copy_tex_sub_image2d));
  cls->defineFunction("generateMipmap", SE_FN(_jsb_webgl_generate_mipmap));
  cls->defineFunction("pixelStorei", SE_FN(_jsb_webgl_pixel_storei));
  cls->defineFunction("texParameterf", SE_FN(_jsb_webgl_tex_parameterf));
  cls->defineFunction("texParameteri", SE_FN(_jsb_webgl_tex_parameteri));
}

void defineTextureMethodsOwn(se::ScriptClass* cls) {
  cls->defineFunction("texImage2D", SE_FN(_jsb_webgl_tex_image2d));
  cls->defineFunction("texSubImage2D", SE_FN(_jsb_webgl_tex_sub_image2d));
  cls->defineFunction("compressedTexImage2D", SE_FN(_jsb_webgl_compressed_tex_image2d));
  cls->defineFunction("compressedTexSubImage2D", SE_FN(_jsb_webgl_compressed_tex_sub_image2d));
  cls->defineFunction("getTexParameter", SE_FN(_jsb_webgl_get_tex_parameter));
  defineTextureSourceMethodsOwn(cls);
}

}  // namespace webgl
}  // namespace vantri
