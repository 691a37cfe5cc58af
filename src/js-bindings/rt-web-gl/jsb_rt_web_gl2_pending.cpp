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
    // Framebuffers, renderbuffers and buffer clears.
    "getInternalformatParameter",
    "renderbufferStorageMultisample",
    "blitFramebuffer",
    "framebufferTextureLayer",
    "invalidateFramebuffer",
    "invalidateSubFramebuffer",
    "readBuffer",
    "clearBufferfi",
    "clearBufferfv",
    "clearBufferiv",
    "clearBufferuiv",
    "drawBuffers",
    "getRenderbufferParameter",
    "renderbufferStorage",
    "bindFramebuffer",
    "checkFramebufferStatus",
    "framebufferRenderbuffer",
    "framebufferTexture2D",
    "getFramebufferAttachmentParameter",
    // Transform feedback.
    "beginTransformFeedback",
    "bindTransformFeedback",
    "createTransformFeedback",
    "deleteTransformFeedback",
    "endTransformFeedback",
    "getTransformFeedbackVarying",
    "isTransformFeedback",
    "pauseTransformFeedback",
    "resumeTransformFeedback",
    "transformFeedbackVaryings",
    // Syncs and queries.
    "clientWaitSync",
    "deleteSync",
    "fenceSync",
    "getSyncParameter",
    "isSync",
    "waitSync",
    "beginQuery",
    "createQuery",
    "deleteQuery",
    "endQuery",
    "getQuery",
    "getQueryParameter",
    "isQuery",
    // Uniform blocks.
    "getActiveUniforms",
    "getActiveUniformBlockName",
    "getActiveUniformBlockParameter",
    "getUniformBlockIndex",
    "getUniformIndices",
    "uniformBlockBinding",
    // Uniforms.
    "uniform1ui",
    "uniform1uiv",
    "uniform2ui",
    "uniform2uiv",
    "uniform3ui",
    "uniform3uiv",
    "uniform4ui",
    "uniform4uiv",
    "uniformMatrix2x3fv",
    "uniformMatrix2x4fv",
    "uniformMatrix3x2fv",
    "uniformMatrix3x4fv",
    "uniformMatrix4x2fv",
    "uniformMatrix4x3fv",
    "getUniform",
    "uniform1fv",
    "uniform1iv",
    "uniform2fv",
    "uniform2iv",
    "uniform3fv",
    "uniform3iv",
    "uniform4fv",
    "uniform4iv",
    "uniformMatrix2fv",
    "uniformMatrix3fv",
    "uniformMatrix4fv",
};

}  // namespace

namespace vantri {
namespace webgl2 {

void definePendingMethods(se::ScriptClass* cls) {
  for (const char* name : kPending) cls->defineFunction(name, SE_FN(_jsb_webgl2_pending));
}

}  // namespace webgl2
}  // namespace vantri
