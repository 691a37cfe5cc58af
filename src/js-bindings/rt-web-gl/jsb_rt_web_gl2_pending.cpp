// The methods of the WebGL 2 context whose bodies are not built yet. Each is already on the
// prototype under its name, answers undefined and changes nothing; a group of methods leaves
// this list when the file of its own defines it.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"

namespace {

bool _jsb_webgl2_pending(se::State&) {
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_pending)

const char* const kPending[] = {
    // Textures.
    "compressedTexImage3D",
    "compressedTexSubImage3D",
    "texStorage2D",
    "texStorage3D",
    "texImage3D",
    "_texImage3D_image",
    "_texImage3D_canvas",
    "_texImage3D_image_data",
    "texSubImage3D",
    "_texSubImage3D_image",
    "_texSubImage3D_canvas",
    "_texSubImage3D_image_data",
    "copyTexSubImage3D",
    "compressedTexImage2D",
    "compressedTexSubImage2D",
    "texImage2D",
    "_texImage2D_image",
    "_texImage2D_canvas",
    "_texImage2D_image_data",
    "texSubImage2D",
    "_texSubImage2D_image",
    "_texSubImage2D_canvas",
    "_texSubImage2D_image_data",
    "getTexParameter",
    // Samplers.
    "bindSampler",
    "createSampler",
    "deleteSampler",
    "getSamplerParameter",
    "isSampler",
    "samplerParameterf",
    "samplerParameteri",
};

}  // namespace

namespace vantri {
namespace webgl2 {

void definePendingMethods(se::ScriptClass* cls) {
  for (const char* name : kPending) cls->defineFunction(name, SE_FN(_jsb_webgl2_pending));
}

}  // namespace webgl2
}  // namespace vantri
