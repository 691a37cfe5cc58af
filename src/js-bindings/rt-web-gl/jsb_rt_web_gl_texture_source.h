// The pixels of an upload's source object (an Image, a 2D canvas or an ImageData), as the
// source forms of both context classes read them. Internal to js-bindings/rt-web-gl.
//   vantri::webgl::SourcePixels source;
//   if (!vantri::webgl::readTextureSource(call, SourceForm::Image, object, &source)) return;  // warned
//   context->texImage2DFromSource(..., source.data, length, source.layout);
// A source is read only when its type tag says it is of the form's kind; another object warns
// with the form's type name. The pixels stay the source's: a canvas stays locked until the
// SourcePixels goes, and nothing may outlive the call. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_TEXTURE_SOURCE_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_TEXTURE_SOURCE_H

#include <cstdint>
#include <memory>

#include "canvas/CanvasRenderingContext2D.h"
#include "image/BitmapInfo.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_sources.h"

namespace vantri {
namespace webgl {

enum class SourceForm { Image, Canvas, ImageData };

// The type name of the form's type warning: "CanvasRenderingContext2D" for the canvas forms,
// "Image" for the others.
const char* sourceTypeName(SourceForm form);

// What the upload reads: `length` bytes from `data`, laid out as `layout`.
struct SourcePixels {
  const uint8_t* data = nullptr;
  uint64_t length = 0;
  BitmapInfo layout{};
  // The canvas's lock, given back after the upload whatever its outcome: the script Canvas's 2D
  // bitmap, or what an installed reader locked.
  std::unique_ptr<CanvasRenderingContext2D::PixelLock> canvasLock;
  WebGLCanvasPixels canvas;
  se::Object* canvasObject = nullptr;
  se::ScriptEngine* engine = nullptr;

  SourcePixels() = default;
  SourcePixels(const SourcePixels&) = delete;
  SourcePixels& operator=(const SourcePixels&) = delete;
  ~SourcePixels();
};

// The pixels of `source`; false after a type warning (an object of another kind) or a refusal
// recorded through the call (an image with no decoded frame, an ImageData shorter than
// width x height x 4: "invalid source" and INVALID_VALUE).
bool readTextureSource(Call& call, SourceForm form, se::Object* source, SourcePixels* out);

}  // namespace webgl
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_TEXTURE_SOURCE_H
