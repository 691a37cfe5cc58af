// The method tables of WebGL2RenderingContext beyond the ones both context classes share, one
// function per group of methods. Internal to js-bindings/rt-web-gl.
//   vantri::webgl2::defineDrawMethods(cls);   // drawArraysInstanced, bindVertexArray, ...
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL2_METHODS_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL2_METHODS_H

namespace se {
class ScriptClass;
}

namespace vantri {
namespace webgl2 {

// The draws, vertex arrays, divisors and integer attributes (jsb_rt_web_gl2_draws.cpp).
void defineDrawMethods(se::ScriptClass* cls);
// The buffer methods: binds, uploads, copies and read-back (jsb_rt_web_gl2_buffers.cpp).
void defineBufferMethods(se::ScriptClass* cls);
// getParameter, getIndexedParameter, getProgramParameter, getFragDataLocation and readPixels
// (jsb_rt_web_gl2_queries.cpp).
void defineQueryMethods(se::ScriptClass* cls);
// Renderbuffer storage and queries, framebuffer binds, attachments, blits, invalidation, the
// read and draw buffers and the single-buffer clears (jsb_rt_web_gl2_framebuffers.cpp).
void defineFramebufferMethods(se::ScriptClass* cls);
// The uniform setters with source ranges, the unsigned and non-square ones, and getUniform
// (jsb_rt_web_gl2_uniforms.cpp).
void defineUniformMethods(se::ScriptClass* cls);
// The active uniforms' and the uniform blocks' queries, uniformBlockBinding
// (jsb_rt_web_gl2_uniform_blocks.cpp).
void defineUniformBlockMethods(se::ScriptClass* cls);
// Transform-feedback objects and captured varyings (jsb_rt_web_gl2_feedback.cpp).
void defineTransformFeedbackMethods(se::ScriptClass* cls);
// Fence syncs and queries (jsb_rt_web_gl2_syncs.cpp).
void defineSyncAndQueryMethods(se::ScriptClass* cls);
// The texture uploads, storage, copies and getTexParameter (jsb_rt_web_gl2_textures.cpp),
// with the forms that take a source object (jsb_rt_web_gl2_texture_sources.cpp).
void defineTextureMethods(se::ScriptClass* cls);
void defineTextureSourceMethods(se::ScriptClass* cls);
// The sampler objects and their units (jsb_rt_web_gl2_samplers.cpp).
void defineSamplerMethods(se::ScriptClass* cls);

}  // namespace webgl2
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL2_METHODS_H
