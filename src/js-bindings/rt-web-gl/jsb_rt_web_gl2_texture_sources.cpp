// The upload forms of the WebGL 2 context that take a source object, which the runtime script
// calls for texImage2D, texSubImage2D, texImage3D and texSubImage3D with an image, a 2D canvas
// or an ImageData: the twelve _tex(Sub)Image(2D|3D)_(image|canvas|image_data). Unlike the WebGL 1
// forms they carry the upload's width and height (and depth): the script's sizes are taken only
// within the source's own layout, from its first row on (the images of a 3D upload one below the
// other), and a size beyond it is refused with INVALID_VALUE; the pixels go over without a copy.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_texture_source.h"

using vantri::webgl::Call;
using vantri::webgl::kWebGL2Label;
using vantri::webgl::SourceForm;
using vantri::webgl::SourcePixels;

namespace {

constexpr char kBeyondSource[] = "width, height or depth beyond the source";

// Which upload: its public name, its numeric parameters (the source follows them) and where
// its sizes are among them.
enum class Upload { Image2D, SubImage2D, Image3D, SubImage3D };

struct UploadShape {
  const char* method;
  size_t numbers;
  size_t width;  // height and (3D) depth follow it
  bool threeD;
};

UploadShape shapeOf(Upload upload) {
  switch (upload) {
    case Upload::Image2D:
      return {"texImage2D", 8, 3, false};
    case Upload::SubImage2D:
      return {"texSubImage2D", 8, 4, false};
    case Upload::Image3D:
      return {"texImage3D", 9, 3, true};
    case Upload::SubImage3D:
      return {"texSubImage3D", 10, 5, true};
  }
  return {"", 0, 0, false};
}

const char* const kNames[4][10] = {
    {"target", "level", "internalformat", "width", "height", "border", "format", "type"},
    {"target", "level", "xoffset", "yoffset", "width", "height", "format", "type"},
    {"target", "level", "internalformat", "width", "height", "depth", "border", "format", "type"},
    {"target", "level", "xoffset", "yoffset", "zoffset", "width", "height", "depth", "format", "type"},
};

// Narrows the source's layout to the upload's size: false when the size reaches past it.
// Negative sizes pass unchanged (GL refuses them).
bool fitToSource(GLsizei width, GLsizei height, GLsizei depth, bool threeD, BitmapInfo* layout) {
  if (width < 0 || height < 0 || depth < 0) return true;
  const uint64_t rows = static_cast<uint64_t>(height) * static_cast<uint64_t>(threeD ? depth : 1);  // < 2^62
  if (static_cast<uint64_t>(width) > layout->width || rows > layout->height) return false;
  layout->width = static_cast<uint64_t>(width);
  layout->height = threeD ? rows : static_cast<uint64_t>(height);
  return true;
}

void upload(se::State& s, Upload which, SourceForm form) {
  const UploadShape shape = shapeOf(which);
  Call call(s, shape.method, kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(shape.numbers + 1)) return;
  const char* const* names = kNames[static_cast<int>(which)];
  for (size_t i = 0; i < shape.numbers; ++i) {
    if (!call.number(i, names[i])) return;
  }
  const se::ScriptValue& object = call.args()[shape.numbers];
  if (!object.isObject()) return call.warnType("source", vantri::webgl::sourceTypeName(form));
  SourcePixels source;
  if (!vantri::webgl::readTextureSource(call, form, object.toObject(), &source)) return;
  const GLsizei width = call.i32(shape.width);
  const GLsizei height = call.i32(shape.width + 1);
  const GLsizei depth = shape.threeD ? call.i32(shape.width + 2) : 1;
  BitmapInfo layout = source.layout;
  if (!fitToSource(width, height, depth, shape.threeD, &layout)) return call.reject(GL_INVALID_VALUE, kBeyondSource);
  const uint32_t length =
      static_cast<uint32_t>(std::min<uint64_t>(source.length, std::numeric_limits<uint32_t>::max()));
  const void* pixels = source.data;
  const GLenum target = call.u32(0);
  const GLint level = call.i32(1);
  bool converted = true;
  switch (which) {
    case Upload::Image2D:
      converted = context->texImage2DFromSource(target, level, call.i32(2), width, height, call.i32(5), call.u32(6),
                                                call.u32(7), pixels, length, layout);
      break;
    case Upload::SubImage2D:
      converted = context->texSubImage2DFromSource(target, level, call.i32(2), call.i32(3), width, height,
                                                   call.u32(6), call.u32(7), pixels, length, layout);
      break;
    case Upload::Image3D:
      converted = context->texImage3DFromSource(target, level, static_cast<GLint>(call.u32(2)), width, height, depth,
                                                call.i32(6), call.u32(7), call.u32(8), pixels, length, layout);
      break;
    case Upload::SubImage3D:
      converted = context->texSubImage3DFromSource(target, level, call.i32(2), call.i32(3), call.i32(4), width,
                                                   height, depth, call.u32(8), call.u32(9), pixels, length, layout);
      break;
  }
  if (!converted) call.rejectConversion();
}

#define VANTRI_WEBGL2_SOURCE_FORM(name, which, form) \
  bool name(se::State& s) {                          \
    upload(s, Upload::which, SourceForm::form);      \
    return true;                                     \
  }                                                  \
  SE_BIND_FUNC(name)

VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_image2d_image, Image2D, Image)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_image2d_canvas, Image2D, Canvas)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_image2d_image_data, Image2D, ImageData)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_sub_image2d_image, SubImage2D, Image)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_sub_image2d_canvas, SubImage2D, Canvas)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_sub_image2d_image_data, SubImage2D, ImageData)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_image3d_image, Image3D, Image)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_image3d_canvas, Image3D, Canvas)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_image3d_image_data, Image3D, ImageData)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_sub_image3d_image, SubImage3D, Image)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_sub_image3d_canvas, SubImage3D, Canvas)
VANTRI_WEBGL2_SOURCE_FORM(_jsb_webgl2_tex_sub_image3d_image_data, SubImage3D, ImageData)

#undef VANTRI_WEBGL2_SOURCE_FORM

}  // namespace

namespace vantri {
namespace webgl2 {

void defineTextureSourceMethods(se::ScriptClass* cls) {
  cls->defineFunction("_texImage2D_image", SE_FN(_jsb_webgl2_tex_image2d_image));
  cls->defineFunction("_texImage2D_canvas", SE_FN(_jsb_webgl2_tex_image2d_canvas));
  cls->defineFunction("_texImage2D_image_data", SE_FN(_jsb_webgl2_tex_image2d_image_data));
  cls->defineFunction("_texSubImage2D_image", SE_FN(_jsb_webgl2_tex_sub_image2d_image));
  cls->defineFunction("_texSubImage2D_canvas", SE_FN(_jsb_webgl2_tex_sub_image2d_canvas));
  cls->defineFunction("_texSubImage2D_image_data", SE_FN(_jsb_webgl2_tex_sub_image2d_image_data));
  cls->defineFunction("_texImage3D_image", SE_FN(_jsb_webgl2_tex_image3d_image));
  cls->defineFunction("_texImage3D_canvas", SE_FN(_jsb_webgl2_tex_image3d_canvas));
  cls->defineFunction("_texImage3D_image_data", SE_FN(_jsb_webgl2_tex_image3d_image_data));
  cls->defineFunction("_texSubImage3D_image", SE_FN(_jsb_webgl2_tex_sub_image3d_image));
  cls->defineFunction("_texSubImage3D_canvas", SE_FN(_jsb_webgl2_tex_sub_image3d_canvas));
  cls->defineFunction("_texSubImage3D_image_data", SE_FN(_jsb_webgl2_tex_sub_image3d_image_data));
}

}  // namespace webgl2
}  // namespace vantri
