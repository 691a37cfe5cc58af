// The methods of the WebGL 1 context whose bodies are not built yet. Each is already on the
// prototype under its name, answers undefined and changes nothing; a group of methods leaves
// these lists when the file of its own defines it.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"

namespace {

bool _jsb_webgl_pending(se::State&) {
  return true;
}
SE_BIND_FUNC(_jsb_webgl_pending)

const char* const kPendingCommon[] = {
    // Textures.
    "activeTexture",
    "copyTexImage2D",
    "copyTexSubImage2D",
    "generateMipmap",
    "pixelStorei",
    "texParameterf",
    "texParameteri",
};

const char* const kPendingOwn[] = {
    // Textures and pixel transfer.
    "compressedTexImage2D",
    "compressedTexSubImage2D",
    "getTexParameter",
    "texImage2D",
    "_texImage2D_image",
    "_texImage2D_canvas",
    "_texImage2D_image_data",
    "texSubImage2D",
    "_texSubImage2D_image",
    "_texSubImage2D_canvas",
    "_texSubImage2D_image_data",
    // Framebuffers and renderbuffers.
    "checkFramebufferStatus",
    "framebufferRenderbuffer",
    "framebufferTexture2D",
    "getFramebufferAttachmentParameter",
    "getRenderbufferParameter",
    "renderbufferStorage",
};

}  // namespace

namespace vantri {
namespace webgl {

void definePendingMethodsCommon(se::ScriptClass* cls) {
  for (const char* name : kPendingCommon) cls->defineFunction(name, SE_FN(_jsb_webgl_pending));
}

void definePendingMethodsOwn(se::ScriptClass* cls) {
  for (const char* name : kPendingOwn) cls->defineFunction(name, SE_FN(_jsb_webgl_pending));
}

}  // namespace webgl
}  // namespace vantri
