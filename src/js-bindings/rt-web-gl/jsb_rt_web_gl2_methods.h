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
// The texture uploads, storage, copies and getTexParameter (jsb_rt_web_gl2_textures.cpp),
// with the forms that take a source object (jsb_rt_web_gl2_texture_sources.cpp).
void defineTextureMethods(se::ScriptClass* cls);
void defineTextureSourceMethods(se::ScriptClass* cls);
// The sampler objects and their units (jsb_rt_web_gl2_samplers.cpp).
void defineSamplerMethods(se::ScriptClass* cls);
// Methods whose bodies are not built yet: each answers undefined and changes nothing
// (jsb_rt_web_gl2_pending.cpp; a group leaves that list when its own file defines it).
void definePendingMethods(se::ScriptClass* cls);

}  // namespace webgl2
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL2_METHODS_H
