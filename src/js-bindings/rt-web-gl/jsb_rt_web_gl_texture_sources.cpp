// The upload forms of the WebGL 1 context that take a source object, which the runtime script
// calls for texImage2D and texSubImage2D with an image, a 2D canvas or an ImageData:
// _texImage2D_image, _texImage2D_canvas, _texImage2D_image_data and their _texSubImage2D_ twins.
// The source's pixels go to the native context without a copy, described by a BitmapInfo; the
// native context converts them when they are not in the layout GL reads. A source is read only
// when its type tag says what it is: an object of another kind warns as of the wrong type.
#include <GLES3/gl3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

#include "canvas/CanvasRenderingContext2D.h"
#include "image/BitmapInfo.h"
#include "image/Image.h"
#include "js-bindings/rt-canvas/Canvas.h"
#include "js-bindings/rt-context2d/ImageData.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_sources.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_texture_source.h"

using vantri::webgl::Call;
using vantri::webgl::SourcePixels;
using Form = vantri::webgl::SourceForm;
using vantri::webgl::sourceTypeName;

namespace {

std::atomic<bool (*)(se::ScriptEngine*, se::Object*, WebGLImageDataSource*)> gImageData{nullptr};
std::atomic<bool (*)(se::ScriptEngine*, se::Object*, WebGLCanvasPixels*)> gLockCanvas{nullptr};
std::atomic<void (*)(se::ScriptEngine*, se::Object*, WebGLCanvasPixels*)> gUnlockCanvas{nullptr};

constexpr char kInvalidSource[] = "invalid source";
constexpr char kImageClass[] = "Image";
constexpr char kCanvasClass[] = "Canvas";
constexpr char kImageDataClass[] = "ImageData";

// The decoded image's first frame; "invalid source" and INVALID_VALUE before it has been decoded.
bool readImage(Call& call, se::Object* source, SourcePixels* out) {
  se::ScriptClass* cls = call.engine()->findClass(kImageClass);
  const Image* image = cls != nullptr ? source->getTypedPrivateData<Image>(cls) : nullptr;
  if (image == nullptr) {
    call.warnType("source", sourceTypeName(Form::Image));
    return false;
  }
  if (image->frameCount() < 1 || image->infos() == nullptr || image->pixels() == nullptr) {
    call.reject(GL_INVALID_VALUE, kInvalidSource);
    return false;
  }
  const BitmapInfo& first = image->infos()[0];
  out->layout = first;
  out->data = image->pixels() + first.offset;
  out->length = first.stride * first.height;
  return true;
}

// A script ImageData's size and array (js-bindings/rt-context2d).
bool readScriptImageData(se::ScriptEngine* engine, se::Object* source, WebGLImageDataSource* out) {
  se::ScriptClass* cls = engine->findClass(kImageDataClass);
  const ImageData* record = cls != nullptr ? source->getTypedPrivateData<ImageData>(cls) : nullptr;
  if (record == nullptr) return false;
  out->width = record->width;
  out->height = record->height;
  out->data = record->data;
  return true;
}

// The ImageData's RGBA rows; an array shorter than width x height x 4 bytes is refused.
bool readImageData(Call& call, se::Object* source, SourcePixels* out) {
  WebGLImageDataSource imageData;
  auto read = gImageData.load();
  if (read == nullptr) read = &readScriptImageData;
  if (!read(call.engine(), source, &imageData)) {
    call.warnType("source", sourceTypeName(Form::ImageData));
    return false;
  }
  uint8_t* bytes = nullptr;
  size_t length = 0;
  if (imageData.data == nullptr || !imageData.data->isTypedArray() ||
      !imageData.data->typedArrayData(&bytes, &length)) {
    call.reject(GL_INVALID_VALUE, kInvalidSource);
    return false;
  }
  const uint64_t width = imageData.width;
  const uint64_t height = imageData.height;
  if (static_cast<uint64_t>(length) < width * height * 4) {  // both below 2^32: no overflow
    call.reject(GL_INVALID_VALUE, kInvalidSource);
    return false;
  }
  out->data = bytes;
  out->length = length;
  out->layout = BitmapInfo{0, RGBA8888, height, 0, height != 0 ? length / height : 0, width, 1};
  return true;
}

// A script Canvas's 2D bitmap (its 2D context made on first use), locked until `out` goes.
bool lockScriptCanvas(se::ScriptEngine* engine, se::Object* source, SourcePixels* out) {
  se::ScriptClass* cls = engine->findClass(kCanvasClass);
  Canvas* canvas = cls != nullptr ? source->getTypedPrivateData<Canvas>(cls) : nullptr;
  if (canvas == nullptr) return false;
  out->canvasLock.reset(
      new CanvasRenderingContext2D::PixelLock(canvas->getContext2D(), CanvasRenderingContext2D::PixelUse::reading()));
  const CanvasRenderingContext2D::PixelLock& lock = *out->canvasLock;
  if (lock.pixels != nullptr && lock.stride >= static_cast<uint64_t>(lock.width) * 4) {
    out->canvas.pixels = lock.pixels;
    out->canvas.width = lock.width;
    out->canvas.height = lock.height;
    out->canvas.stride = lock.stride;
  }
  return true;
}

// The canvas's bitmap, locked until `out` goes; a lock that fails uploads an empty image.
bool readCanvas(Call& call, se::Object* source, SourcePixels* out) {
  auto lock = gLockCanvas.load();
  out->engine = call.engine();
  out->canvasObject = source;
  const bool read =
      lock != nullptr ? lock(call.engine(), source, &out->canvas) : lockScriptCanvas(call.engine(), source, out);
  if (!read) {
    call.warnType("source", sourceTypeName(Form::Canvas));
    return false;
  }
  const WebGLCanvasPixels& c = out->canvas;
  if (c.pixels == nullptr) {
    out->layout = BitmapInfo{1, RGBA8888, 0, 0, 0, 0, 1};
    return true;
  }
  out->data = c.pixels;
  out->length = static_cast<uint64_t>(c.stride) * c.height;
  out->layout = BitmapInfo{1, RGBA8888, c.height, 0, c.stride, c.width, 1};
  return true;
}

// The source's dimensions as GL sizes: a source wider than GL can name is refused by the native
// context (its size is not the upload's).
inline GLsizei sizeOf(uint64_t v) {
  return static_cast<GLsizei>(std::min<uint64_t>(v, std::numeric_limits<GLsizei>::max()));
}

inline uint32_t lengthForNative(uint64_t length) {
  return static_cast<uint32_t>(std::min<uint64_t>(length, std::numeric_limits<uint32_t>::max()));
}

// texImage2D(target, level, internalformat, format, type, source).
void texImage(se::State& s, Form form) {
  Call call(s, "texImage2D");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(6)) return;
  const char* const names[] = {"target", "level", "internalformat", "format", "type"};
  for (size_t i = 0; i < 5; ++i) {
    if (!call.number(i, names[i])) return;
  }
  if (!call.args()[5].isObject()) return call.warnType("source", sourceTypeName(form));
  SourcePixels source;
  if (!vantri::webgl::readTextureSource(call, form, call.args()[5].toObject(), &source)) return;
  const GLint internalFormat = form == Form::ImageData ? static_cast<GLint>(call.u32(2)) : call.i32(2);
  if (!context->texImage2DFromSource(call.u32(0), call.i32(1), internalFormat, sizeOf(source.layout.width),
                                     sizeOf(source.layout.height), 0, call.u32(3), call.u32(4), source.data,
                                     lengthForNative(source.length), source.layout)) {
    call.rejectConversion();
  }
}

// texSubImage2D(target, level, xoffset, yoffset, format, type, source).
void texSubImage(se::State& s, Form form) {
  Call call(s, "texSubImage2D");
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(7)) return;
  const char* const names[] = {"target", "level", "xoffset", "yoffset", "format", "type"};
  for (size_t i = 0; i < 6; ++i) {
    if (!call.number(i, names[i])) return;
  }
  if (!call.args()[6].isObject()) return call.warnType("source", sourceTypeName(form));
  SourcePixels source;
  if (!vantri::webgl::readTextureSource(call, form, call.args()[6].toObject(), &source)) return;
  if (!context->texSubImage2DFromSource(call.u32(0), call.i32(1), call.i32(2), call.i32(3),
                                        sizeOf(source.layout.width), sizeOf(source.layout.height), call.u32(4),
                                        call.u32(5), source.data, lengthForNative(source.length), source.layout)) {
    call.rejectConversion();
  }
}

bool _jsb_webgl_tex_image2d_image(se::State& s) {
  texImage(s, Form::Image);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_tex_image2d_image)
bool _jsb_webgl_tex_image2d_canvas(se::State& s) {
  texImage(s, Form::Canvas);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_tex_image2d_canvas)
bool _jsb_webgl_tex_image2d_image_data(se::State& s) {
  texImage(s, Form::ImageData);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_tex_image2d_image_data)
bool _jsb_webgl_tex_sub_image2d_image(se::State& s) {
  texSubImage(s, Form::Image);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_tex_sub_image2d_image)
bool _jsb_webgl_tex_sub_image2d_canvas(se::State& s) {
  texSubImage(s, Form::Canvas);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_tex_sub_image2d_canvas)
bool _jsb_webgl_tex_sub_image2d_image_data(se::State& s) {
  texSubImage(s, Form::ImageData);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_tex_sub_image2d_image_data)

}  // namespace

void _jsb_webgl_set_source_readers(const WebGLSourceReaders& readers) {
  gImageData.store(readers.imageData);
  gLockCanvas.store(readers.lockCanvas);
  gUnlockCanvas.store(readers.unlockCanvas);
}

WebGLSourceReaders _jsb_webgl_source_readers() {
  WebGLSourceReaders readers;
  readers.imageData = gImageData.load();
  readers.lockCanvas = gLockCanvas.load();
  readers.unlockCanvas = gUnlockCanvas.load();
  return readers;
}

namespace vantri {
namespace webgl {

const char* sourceTypeName(SourceForm form) {
  return form == SourceForm::Canvas ? "CanvasRenderingContext2D" : "Image";
}

SourcePixels::~SourcePixels() {
  if (canvas.handle == nullptr) return;
  if (auto unlock = gUnlockCanvas.load()) unlock(engine, canvasObject, &canvas);
}

bool readTextureSource(Call& call, SourceForm form, se::Object* source, SourcePixels* out) {
  switch (form) {
    case SourceForm::Image:
      return readImage(call, source, out);
    case SourceForm::ImageData:
      return readImageData(call, source, out);
    case SourceForm::Canvas:
      return readCanvas(call, source, out);
  }
  return false;
}

void defineTextureSourceMethodsOwn(se::ScriptClass* cls) {
  cls->defineFunction("_texImage2D_image", SE_FN(_jsb_webgl_tex_image2d_image));
  cls->defineFunction("_texImage2D_canvas", SE_FN(_jsb_webgl_tex_image2d_canvas));
  cls->defineFunction("_texImage2D_image_data", SE_FN(_jsb_webgl_tex_image2d_image_data));
  cls->defineFunction("_texSubImage2D_image", SE_FN(_jsb_webgl_tex_sub_image2d_image));
  cls->defineFunction("_texSubImage2D_canvas", SE_FN(_jsb_webgl_tex_sub_image2d_canvas));
  cls->defineFunction("_texSubImage2D_image_data", SE_FN(_jsb_webgl_tex_sub_image2d_image_data));
}

}  // namespace webgl
}  // namespace vantri
