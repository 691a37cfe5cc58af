// The texture methods of the WebGL 2 context over array data and the PIXEL_UNPACK_BUFFER:
// texImage2D, texSubImage2D, texImage3D and texSubImage3D with a source range, the four
// compressed uploads, texStorage2D and texStorage3D, copyTexSubImage3D and getTexParameter. A
// script number is only ever a byte offset into a bound PIXEL_UNPACK_BUFFER, and a view is never
// read past: both are measured (js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate_textures.cpp)
// before the native context sees them.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"

using vantri::webgl::Call;
using vantri::webgl::kWebGL2Label;

namespace {

// The count, then the Numbers named in order from argument 0; false after a warning.
template <size_t N>
bool numberArgs(Call& call, size_t required, const char* const (&names)[N]) {
  // required is separate from N because the upload methods also need srcData, which is no Number:
  // texImage2D asks for 9 arguments and names 8. Methods without pixel data pass the same figure
  // for both. Once this returns true, the caller may convert any named argument and may index
  // srcData.
  if (!call.count(required)) return false;
  for (size_t i = 0; i < N; ++i) {
    if (!call.number(i, names[i])) return false;
  }
  return true;
}

// srcData (argument i) and srcOffset (argument i + 1, 0 when the call ends before it) as a pixel
// range; false after a type warning.
bool pixelRangeArgs(Call& call, size_t i, WebGL2PixelRange* range) {
  // The caller must already have counted argument i, since it is indexed without a test. The
  // upload methods do so through numberArgs, whose required count is i + 1.
  const se::ScriptValue& data = call.args()[i];
  // Booleans and strings are turned away before srcOffset is looked at, so the warning names
  // srcData even when both arguments are wrong.
  if (data.isBoolean() || data.isString()) {
    call.warnType("srcData", "ArrayBufferView");
    return false;
  }
  const bool hasOffset = call.argc() > i + 1;
  // srcOffset is type-checked before the null return below. A null srcData followed by a srcOffset
  // that is no number therefore still warns.
  if (hasOffset && !call.number(i + 1, "srcOffset")) return false;
  const uint64_t srcOffset = hasOffset ? call.u32(i + 1) : 0;
  // The range stays as the caller constructed it, and true is returned: no source data is a valid
  // form, whose fate the validator decides.
  if (data.isNullOrUndefined()) return true;
  // A number selects the buffer form whether or not a buffer is bound; the validator is given the
  // binding and judges that. srcOffset has been type-checked but plays no part in this form.
  if (data.isNumber()) {
    range->form = WebGL2PixelRange::Form::Offset;
    range->offset = call.u32(i);
    return true;
  }
  // A value that is neither an object nor one of the kinds handled above gives a null obj. It
  // skips both branches and ends in the same warning as an object of the wrong class.
  se::Object* obj = data.isObject() ? data.toObject() : nullptr;
  size_t length = 0;
  bool taken = false;
  if (obj != nullptr && obj->isArrayBuffer()) {
    taken = obj->arrayBufferData(&range->data, &length);
    // skip is in bytes. For an ArrayBuffer srcOffset is taken as bytes already, while for a typed
    // array it counts elements: srcOffset 3 on a Float32Array gives 3 * 4 = 12.
    range->skip = srcOffset;
  } else if (obj != nullptr && obj->isTypedArray()) {
    taken = obj->typedArrayData(&range->data, &length);
    // The product is made in 64 bits so that it cannot wrap. The largest srcOffset on 8-byte
    // elements, 4294967295 * 8 = 34359738360, would not fit in 32.
    range->skip = srcOffset * static_cast<uint64_t>(obj->typedArrayElementSize());
  }
  if (!taken) {
    call.warnType("srcData", "ArrayBufferView");
    return false;
  }
  // The form is set only once the bytes were obtained, so a View range has a pointer and length
  // that the engine really delivered.
  range->form = WebGL2PixelRange::Form::View;
  range->length = length;
  return true;
}

// What the native upload is handed for a checked range: client bytes with their count, the
// buffer offset as the pointer with a count of 0, or nothing.
struct NativePixels {
  const void* pointer = nullptr;
  uint32_t length = 0;
};

// Pass only a range that has been through the validator. skip is not read here, so this function
// does not apply it; the validator receives the range by pointer before this step.
NativePixels nativePixels(const WebGL2PixelRange& range) {
  NativePixels out;
  // With a PIXEL_UNPACK_BUFFER bound, GL reads the pointer argument as a byte offset, hence the
  // cast. It must never be dereferenced: offset 256 becomes the address 0x100. An empty view takes
  // neither branch and yields a null pointer with count 0.
  if (range.form == WebGL2PixelRange::Form::Offset) {
    out.pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(range.offset));
  } else if (range.form == WebGL2PixelRange::Form::View && range.length != 0) {
    out.pointer = range.data;
    // A count beyond 32 bits is told as the largest one, never a wrapped, smaller one.
    out.length = static_cast<uint32_t>(std::min<uint64_t>(range.length, std::numeric_limits<uint32_t>::max()));
  }
  return out;
}

// The pixel range of an uncompressed upload at argument `at`, checked against the unpack state;
// false after a warning or a refusal.
bool checkedPixels(Call& call, WebGLNativeContext* context, size_t at, GLsizei width, GLsizei height, GLsizei depth,
                   bool threeD, GLenum format, GLenum type, NativePixels* out) {
  // The steps must keep this order: read the arguments, measure them against the bound buffer and
  // the unpack parameters, then convert. out is written only on success, so a caller that gets
  // false must return without uploading.
  WebGL2PixelRange range;
  if (!pixelRangeArgs(call, at, &range)) return false;
  std::string message;
  // The buffer binding and unpack parameters are read at the time of the call, because row length,
  // alignment and skips change how many bytes the same width and height take up.
  if (call.refused(_jsb_webgl2_validate_tex_image_pixels(context->getBindingState().pixelUnpackBuffer,
                                                         context->getUnpackParams(), width, height, depth, threeD,
                                                         format, type, &range, message),
                   message)) {
    return false;
  }
  *out = nativePixels(range);
  return true;
}

// texImage2D(target, level, internalformat, width, height, border, format, type, srcData
// [, srcOffset]).
bool _jsb_webgl2_tex_image2d(se::State& s) {
  Call call(s, "texImage2D", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "level", "internalformat", "width", "height", "border", "format", "type"};
  if (context == nullptr || !numberArgs(call, 9, names)) return true;
  // The sizes, format and type are converted once and used for both the check and the upload, so
  // GL is given the same values that were measured.
  const GLsizei width = call.i32(3);
  const GLsizei height = call.i32(4);
  const GLenum format = call.u32(6);
  const GLenum type = call.u32(7);
  NativePixels pixels;
  // The data follow the 8 numbers, at argument 8. A 2D upload is measured as depth 1 with threeD
  // false.
  if (!checkedPixels(call, context, 8, width, height, 1, false, format, type, &pixels)) return true;
  // A false answer means the native context could not convert the pixels, which is reported
  // through call. GL's own errors do not come back this way.
  if (!context->texImage2D(call.u32(0), call.i32(1), call.i32(2), width, height, call.i32(5), format, type,
                           pixels.pointer, pixels.length)) {
    call.rejectConversion();
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_tex_image2d)

// texSubImage2D(target, level, xoffset, yoffset, width, height, format, type, srcData
// [, srcOffset]).
bool _jsb_webgl2_tex_sub_image2d(se::State& s) {
  Call call(s, "texSubImage2D", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "level", "xoffset", "yoffset", "width", "height", "format", "type"};
  if (context == nullptr || !numberArgs(call, 9, names)) return true;
  const GLsizei width = call.i32(4);
  const GLsizei height = call.i32(5);
  const GLenum format = call.u32(6);
  const GLenum type = call.u32(7);
  NativePixels pixels;
  // The x and y offsets are not passed to the check: they move the destination in the texture and
  // do not change how many source bytes are read.
  if (!checkedPixels(call, context, 8, width, height, 1, false, format, type, &pixels)) return true;
  if (!context->texSubImage2D(call.u32(0), call.i32(1), call.i32(2), call.i32(3), width, height, format, type,
                              pixels.pointer, pixels.length)) {
    call.rejectConversion();
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_tex_sub_image2d)

// texImage3D(target, level, internalformat, width, height, depth, border, format, type,
// srcData [, srcOffset]).
bool _jsb_webgl2_tex_image3d(se::State& s) {
  Call call(s, "texImage3D", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "level", "internalformat", "width", "height",
                               "depth",  "border", "format",         "type"};
  if (context == nullptr || !numberArgs(call, 10, names)) return true;
  const GLsizei width = call.i32(3);
  const GLsizei height = call.i32(4);
  const GLsizei depth = call.i32(5);
  const GLenum format = call.u32(7);
  const GLenum type = call.u32(8);
  NativePixels pixels;
  // Here depth counts towards the bytes needed, and threeD tells the validator that this is a 3D
  // upload. There are 9 numbers, so the data are at argument 9.
  if (!checkedPixels(call, context, 9, width, height, depth, true, format, type, &pixels)) return true;
  context->texImage3D(call.u32(0), call.i32(1), static_cast<GLint>(call.u32(2)), width, height, depth, call.i32(6),
                      format, type, pixels.pointer, pixels.length);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_tex_image3d)

// texSubImage3D(target, level, xoffset, yoffset, zoffset, width, height, depth, format, type,
// srcData [, srcOffset]).
bool _jsb_webgl2_tex_sub_image3d(se::State& s) {
  Call call(s, "texSubImage3D", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "level", "xoffset", "yoffset", "zoffset",
                               "width",  "height", "depth",  "format",  "type"};
  if (context == nullptr || !numberArgs(call, 11, names)) return true;
  const GLsizei width = call.i32(5);
  const GLsizei height = call.i32(6);
  const GLsizei depth = call.i32(7);
  const GLenum format = call.u32(8);
  const GLenum type = call.u32(9);
  NativePixels pixels;
  // Three destination offsets push the sizes to arguments 5 to 7 and the data to argument 10. As
  // in the 2D form, the offsets themselves are left to GL.
  if (!checkedPixels(call, context, 10, width, height, depth, true, format, type, &pixels)) return true;
  context->texSubImage3D(call.u32(0), call.i32(1), call.i32(2), call.i32(3), call.i32(4), width, height, depth, format,
                         type, pixels.pointer, pixels.length);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_tex_sub_image3d)

// The bytes of a compressed upload: srcData [, srcOffset [, srcLengthOverride]] at argument
// `at`, or imageSize, offset into the PIXEL_UNPACK_BUFFER.
struct CompressedData {
  // Decides how the rest is read: when true, offsetInBuffer and length describe the bound buffer,
  // data stays null and the srcOffset and lengthOverride fields keep their 0.
  bool fromBuffer = false;
  uint8_t* data = nullptr;  // the view's first byte, or the buffer offset
  uint64_t offsetInBuffer = 0;
  uint64_t length = 0;  // the data length (the imageSize of the offset form)
  uint64_t srcOffset = 0;
  // 0 when the script gave no srcLengthOverride. It is the starting value of the count that the
  // size validators receive.
  uint64_t lengthOverride = 0;
};

// False after a count or type warning. `minimum` is the method's count for the data forms.
bool compressedArgs(Call& call, size_t at, size_t minimum, CompressedData* out) {
  const se::ScriptValue& data = at < call.argc() ? call.args()[at] : se::ScriptValue::Undefined;
  // The offset form needs one argument more than the data forms, as imageSize takes the place of
  // srcData and offset must follow. For compressedTexImage2D the minimum is 7 (6 numbers and the
  // data), so this form asks for 8.
  if (data.isNumber()) {
    if (!call.count(minimum + 1) || !call.number(at + 1, "offset")) return false;
    out->fromBuffer = true;
    out->length = call.u32(at);
    out->offsetInBuffer = call.args()[at + 1].toUlong();
    return true;
  }
  if (data.isObject()) {
    se::Object* obj = data.toObject();
    size_t length = 0;
    bool taken = false;
    if (obj->isArrayBuffer()) {
      taken = obj->arrayBufferData(&out->data, &length);
    } else if (obj->isTypedArray()) {
      taken = obj->typedArrayData(&out->data, &length);
    }
    // Reached by an object that is neither kind and by one whose bytes the engine did not deliver.
    // Either way the call ends with a warning before any size is checked.
    if (!taken) {
      call.warnType("srcData", "ArrayBufferView");
      return false;
    }
    // Null and undefined pass both branches without a warning, leaving data null and length 0 for
    // the validators to judge.
    out->length = length;
  } else if (!data.isNullOrUndefined()) {
    call.warnType("srcData", "ArrayBufferView");
    return false;
  }
  // The optional arguments are type-checked even when srcData is null. srcLengthOverride can be
  // given only after a srcOffset, because the position alone tells them apart.
  if (call.argc() > at + 1) {
    if (!call.number(at + 1, "srcOffset")) return false;
    out->srcOffset = call.u32(at + 1);
  }
  if (call.argc() > at + 2) {
    if (!call.number(at + 2, "srcLengthOverride")) return false;
    out->lengthOverride = call.u32(at + 2);
  }
  return true;
}

// The first of the checks every compressed upload makes: where its bytes come from.
bool compressedSourceRefused(Call& call, WebGLNativeContext* context, const CompressedData& d) {
  // True means refused here, the reverse of compressedArgs, where false means stop. The form of
  // the source is set against the PIXEL_UNPACK_BUFFER binding, so a mismatch is reported before
  // any complaint about sizes.
  std::string message;
  return call.refused(_jsb_webgl2_validate_compressed_source(context->getBindingState().pixelUnpackBuffer,
                                                             d.fromBuffer, d.offsetInBuffer, d.length, message),
                      message);
}

// The pointer and the byte count GL is given once the checks passed.
const void* compressedPointer(const CompressedData& d) {
  // The buffer form returns the offset dressed as a pointer, for GL alone to interpret. In the
  // data form the null test keeps srcOffset from being added to a null pointer, which would
  // otherwise pass for an address.
  if (d.fromBuffer) return reinterpret_cast<const void*>(static_cast<uintptr_t>(d.offsetInBuffer));
  return d.data != nullptr ? d.data + d.srcOffset : nullptr;
}
// A plain cast could turn a large count negative: 3000000000 would become -1294967296. The cap at
// 2147483647 keeps it a positive size.
GLsizei compressedCount(uint64_t count) {
  return static_cast<GLsizei>(std::min<uint64_t>(count, std::numeric_limits<GLsizei>::max()));
}

// The four compressed uploads: which one, its numeric parameters (the data follow them) and
// where its sizes and format are among them.
enum class Compressed { Image2D, Image3D, SubImage2D, SubImage3D };

// Lets compressedUpload handle four argument lists with one body. width and format are indexes
// into the script's arguments, and numbers is also the index of the data.
struct CompressedShape {
  const char* method;
  size_t numbers;
  bool sub;
  bool threeD;
  size_t width;  // height and (3D) depth follow it
  size_t format;
};

// For compressedTexSubImage3D the entry says: 9 numbers, width at 5, so height at 6 and depth at
// 7, format at 8 and the data at 9. Any change to an entry must agree with the parameter names in
// kCompressedNames.
CompressedShape shapeOf(Compressed which) {
  switch (which) {
    case Compressed::Image2D:
      return {"compressedTexImage2D", 6, false, false, 3, 2};
    case Compressed::Image3D:
      return {"compressedTexImage3D", 7, false, true, 3, 2};
    case Compressed::SubImage2D:
      return {"compressedTexSubImage2D", 7, true, false, 4, 6};
    case Compressed::SubImage3D:
      return {"compressedTexSubImage3D", 9, true, true, 5, 8};
  }
  // None of the four enumerators gets here; the return gives the function a value on every path.
  return {"", 0, false, false, 0, 0};
}

// The rows stand in the order of the Compressed enumerators, since the enum's value is the row
// index. Shorter rows are padded with null pointers, which are not read because the loop over them
// stops at the shape's numbers.
const char* const kCompressedNames[4][9] = {
    {"target", "level", "internalFormat", "width", "height", "border"},
    {"target", "level", "internalFormat", "width", "height", "depth", "border"},
    {"target", "level", "xOffset", "yOffset", "width", "height", "format"},
    {"target", "level", "xOffset", "yOffset", "zOffset", "width", "height", "depth", "format"},
};

void compressedUpload(se::State& s, Compressed which) {
  const CompressedShape shape = shapeOf(which);
  Call call(s, shape.method, kWebGL2Label);
  WebGLNativeContext* context = call.context();
  // Counts the data argument too, which is the minimum for the data forms. The offset form's extra
  // argument is counted later, once compressedArgs has seen that the data argument is a number.
  if (context == nullptr || !call.count(shape.numbers + 1)) return;
  const char* const* names = kCompressedNames[static_cast<int>(which)];
  for (size_t i = 0; i < shape.numbers; ++i) {
    if (!call.number(i, names[i])) return;
  }
  CompressedData d;
  // The order matters: compressedArgs fills d, and the source check runs only if that succeeded.
  // The first has warned and the second has recorded its refusal, so nothing more is reported
  // here.
  if (!compressedArgs(call, shape.numbers, shape.numbers + 1, &d) || compressedSourceRefused(call, context, d)) return;
  const GLenum target = call.u32(0);
  const GLint level = call.i32(1);
  const GLenum format = call.u32(shape.format);
  const GLsizei width = call.i32(shape.width);
  const GLsizei height = call.i32(shape.width + 1);
  const GLsizei depth = shape.threeD ? call.i32(shape.width + 2) : 1;
  const WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_of(call.engine());
  // count goes both ways: it enters the validator as the script's override, 0 for none, and after
  // a passed check it holds the byte count for GL. Use it from then on, not d.length or
  // d.lengthOverride.
  uint64_t count = d.lengthOverride;
  std::string message;
  // The sub-image check takes the x and y offsets, the full-image check the level and the context.
  // The z offset of compressedTexSubImage3D is in neither and goes to GL as given.
  const int32_t code =
      shape.sub ? _jsb_webgl2_validate_compressed_tex_sub_image(holder, format, call.i32(2), call.i32(3), width, height,
                                                               depth, d.length, d.srcOffset, &count, message)
                : _jsb_webgl2_validate_compressed_tex_image(context, holder, format, level, width, height, depth,
                                                            d.length, d.srcOffset, &count, message);
  if (call.refused(code, message)) return;
  const GLsizei size = compressedCount(count);
  // With client data a count of 0 hands GL a null pointer. In the buffer form the pointer is kept
  // whatever the count, because it is an offset and an offset of 0 is a valid one.
  const void* data = count != 0 || d.fromBuffer ? compressedPointer(d) : nullptr;
  switch (which) {
    case Compressed::Image2D:
      // In the full-image forms border follows the last size, at argument 5 here and at 6 with a
      // depth. The sub-image forms have no border and use arguments 2 onwards for their offsets.
      return context->compressedTexImage2D(target, level, format, width, height, call.i32(5), size, data);
    case Compressed::Image3D:
      return context->compressedTexImage3D(target, level, format, width, height, depth, call.i32(6), size, data);
    case Compressed::SubImage2D:
      return context->compressedTexSubImage2D(target, level, call.i32(2), call.i32(3), width, height, format, size,
                                              data);
    case Compressed::SubImage3D:
      return context->compressedTexSubImage3D(target, level, call.i32(2), call.i32(3), call.i32(4), width, height,
                                              depth, format, size, data);
  }
}

bool _jsb_webgl2_compressed_tex_image2d(se::State& s) {
  // The binding returns true whatever became of the upload, as do the other three: warnings and
  // refusals have been reported through the Call inside compressedUpload.
  compressedUpload(s, Compressed::Image2D);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_compressed_tex_image2d)
bool _jsb_webgl2_compressed_tex_image3d(se::State& s) {
  compressedUpload(s, Compressed::Image3D);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_compressed_tex_image3d)
bool _jsb_webgl2_compressed_tex_sub_image2d(se::State& s) {
  compressedUpload(s, Compressed::SubImage2D);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_compressed_tex_sub_image2d)
bool _jsb_webgl2_compressed_tex_sub_image3d(se::State& s) {
  compressedUpload(s, Compressed::SubImage3D);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_compressed_tex_sub_image3d)

bool _jsb_webgl2_tex_storage2d(se::State& s) {
  Call call(s, "texStorage2D", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "levels", "internalformat", "width", "height"};
  // No memory of the script is read, so the argument count and types are all that is checked. The
  // level count, format and sizes go to GL, which raises any error.
  if (context == nullptr || !numberArgs(call, 5, names)) return true;
  context->texStorage2D(call.u32(0), call.i32(1), call.u32(2), call.i32(3), call.i32(4));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_tex_storage2d)

bool _jsb_webgl2_tex_storage3d(se::State& s) {
  Call call(s, "texStorage3D", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "levels", "internalformat", "width", "height", "depth"};
  if (context == nullptr || !numberArgs(call, 6, names)) return true;
  context->texStorage3D(call.u32(0), call.i32(1), call.u32(2), call.i32(3), call.i32(4), call.i32(5));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_tex_storage3d)

bool _jsb_webgl2_copy_tex_sub_image3d(se::State& s) {
  Call call(s, "copyTexSubImage3D", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  const char* const names[] = {"target", "level", "xoffset", "yoffset", "zoffset", "x", "y", "width", "height"};
  if (context == nullptr || !numberArgs(call, 9, names)) return true;
  // The first five numbers place the copy in the texture, the last four give the rectangle of the
  // read framebuffer. The source has no depth: one call fills a part of the single layer at
  // zoffset.
  context->copyTexSubImage3D(call.u32(0), call.i32(1), call.i32(2), call.i32(3), call.i32(4), call.i32(5), call.i32(6),
                             call.i32(7), call.i32(8));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_copy_tex_sub_image3d)

constexpr GLenum kTextureImmutableLevels = 0x82DF;

// getTexParameter(target, pname): the WebGL 2 names first, then the names both contexts share;
// null once a target, binding or name is refused.
bool _jsb_webgl2_get_tex_parameter(se::State& s) {
  Call call(s, "getTexParameter", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.number(0, "target") || !call.number(1, "pname")) return true;
  const GLenum target = call.u32(0);
  const GLenum pname = call.u32(1);
  std::string message;
  int32_t code = 0;
  // These two targets exist only in WebGL 2 and are resolved here from the tracked bindings. The
  // others go through the validator of the shared code, so both paths leave their verdict in code,
  // 0 meaning accepted.
  if (target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_3D) {
    const WebGLBindingState& state = context->getBindingState();
    const size_t unit = static_cast<size_t>(state.activeTextureUnit);
    const WebGLObjectRecord* bound = nullptr;
    // The unit is tested before it is used as an index. A unit beyond the tracked ones leaves
    // bound null and is answered like a unit with no texture.
    if (unit < state.textureBindings.size()) {
      bound = target == GL_TEXTURE_3D ? state.textureBindings[unit].texture3D
                                      : state.textureBindings[unit].texture2DArray;
    }
    if (bound == nullptr) {
      code = GL_INVALID_OPERATION;
      message = "no texture bound to target";
    }
  } else {
    code = _jsb_webgl_validate_get_tex_parameter_target(context, target, message);
  }
  // GL is asked only after the target was accepted. The cases below store their result and return
  // at once, so the code test at the end concerns just refusals and the shared names.
  if (code == 0) {
    GLint i = 0;
    GLfloat f = 0;
    switch (pname) {
      // Enum values and the level count are given as unsigned numbers; GL_CLAMP_TO_EDGE, 0x812F,
      // reaches the script as 33071.
      case GL_TEXTURE_WRAP_R:
      case kTextureImmutableLevels:
      case GL_TEXTURE_COMPARE_MODE:
      case GL_TEXTURE_COMPARE_FUNC:
        context->getTexParameteriv(target, pname, &i);
        call.result().setUint32(static_cast<uint32_t>(i));
        return true;
      // The LOD limits are floats and need the fv query: the integer one would lose the fraction
      // of a limit such as 0.5.
      case GL_TEXTURE_MIN_LOD:
      case GL_TEXTURE_MAX_LOD:
        context->getTexParameterfv(target, pname, &f);
        call.result().setFloat(f);
        return true;
      case GL_TEXTURE_BASE_LEVEL:
      case GL_TEXTURE_MAX_LEVEL:
        context->getTexParameteriv(target, pname, &i);
        call.result().setInt32(i);
        return true;
      case GL_TEXTURE_IMMUTABLE_FORMAT:
        context->getTexParameteriv(target, pname, &i);
        call.result().setBoolean(i != 0);
        return true;
      default:
        // The helper writes the result itself through the pointer and reports by its return value.
        // It is also given the extension holder, as some names may depend on an enabled extension.
        code = _jsb_webgl_get_tex_parameter_common(&call.result(), context, target, pname,
                                                   _jsb_webgl_extension_holder_of(call.engine()), message);
        break;
    }
  }
  // The single exit for a refused target, a missing binding and a refused name. The null is set
  // last so that it replaces anything stored in the result before the refusal.
  if (code != 0) {
    call.result().setNull();
    call.reject(code, message);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_tex_parameter)

}  // namespace

namespace vantri {
namespace webgl2 {

void defineTextureMethods(se::ScriptClass* cls) {
  cls->defineFunction("texImage2D", SE_FN(_jsb_webgl2_tex_image2d));
  cls->defineFunction("texSubImage2D", SE_FN(_jsb_webgl2_tex_sub_image2d));
  cls->defineFunction("texImage3D", SE_FN(_jsb_webgl2_tex_image3d));
  cls->defineFunction("texSubImage3D", SE_FN(_jsb_webgl2_tex_sub_image3d));
  cls->defineFunction("compressedTexImage2D", SE_FN(_jsb_webgl2_compressed_tex_image2d));
  cls->defineFunction("compressedTexImage3D", SE_FN(_jsb_webgl2_compressed_tex_image3d));
  cls->defineFunction("compressedTexSubImage2D", SE_FN(_jsb_webgl2_compressed_tex_sub_image2d));
  cls->defineFunction("compressedTexSubImage3D", SE_FN(_jsb_webgl2_compressed_tex_sub_image3d));
  cls->defineFunction("texStorage2D", SE_FN(_jsb_webgl2_tex_storage2d));
  cls->defineFunction("texStorage3D", SE_FN(_jsb_webgl2_tex_storage3d));
  cls->defineFunction("copyTexSubImage3D", SE_FN(_jsb_webgl2_copy_tex_sub_image3d));
  cls->defineFunction("getTexParameter", SE_FN(_jsb_webgl2_get_tex_parameter));
  // Also registers the upload forms for images, canvases and ImageData, so a caller of this
  // function must not do so again. Their names begin with an underscore and do not collide with
  // the ones above.
  defineTextureSourceMethods(cls);
}

}  // namespace webgl2
}  // namespace vantri
