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
    // Buffers, vertex attributes and drawing.
    "disableVertexAttribArray",
    "enableVertexAttribArray",
    "getVertexAttrib",
    "getVertexAttribOffset",
    "vertexAttrib1f",
    "vertexAttrib1fv",
    "vertexAttrib2f",
    "vertexAttrib2fv",
    "vertexAttrib3f",
    "vertexAttrib3fv",
    "vertexAttrib4f",
    "vertexAttrib4fv",
    "vertexAttribPointer",
    // Textures.
    "activeTexture",
    "copyTexImage2D",
    "copyTexSubImage2D",
    "generateMipmap",
    "pixelStorei",
    "texParameterf",
    "texParameteri",
    // Fixed-function state.
    "blendColor",
    "blendEquation",
    "blendEquationSeparate",
    "blendFunc",
    "blendFuncSeparate",
    "clear",
    "clearColor",
    "clearDepth",
    "clearStencil",
    "colorMask",
    "cullFace",
    "depthFunc",
    "depthMask",
    "depthRange",
    "disable",
    "enable",
    "finish",
    "flush",
    "frontFace",
    "hint",
    "lineWidth",
    "polygonOffset",
    "releaseShaderCompiler",
    "sampleCoverage",
    "scissor",
    "stencilFunc",
    "stencilFuncSeparate",
    "stencilMask",
    "stencilMaskSeparate",
    "stencilOp",
    "stencilOpSeparate",
    "viewport",
};

const char* const kPendingOwn[] = {
    // Buffers and drawing.
    "bufferData",
    "bufferSubData",
    "drawArrays",
    "drawElements",
    "getBufferParameter",
    // Textures and pixel transfer.
    "compressedTexImage2D",
    "compressedTexSubImage2D",
    "getTexParameter",
    "readPixels",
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
