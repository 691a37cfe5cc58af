// The method tables of the WebGL 1 context class, one pair of functions per group of methods:
// `...Common` defines the group's methods that WebGLRenderingContext shares with
// WebGL2RenderingContext (jsb_rt_register_webgl_common), `...Own` those of WebGLRenderingContext
// alone (jsb_rt_register_webgl). Internal to js-bindings/rt-web-gl.
//   vantri::webgl::defineObjectMethodsCommon(cls);   // createBuffer, bindTexture, isShader, ...
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_METHODS_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_METHODS_H

#include <GLES3/gl3.h>

namespace se {
class ScriptClass;
}

namespace vantri {
namespace webgl {

class Call;

// Create, bind, is and delete of the six object kinds (jsb_rt_web_gl_objects.cpp).
void defineObjectMethodsCommon(se::ScriptClass* cls);
void defineObjectMethodsOwn(se::ScriptClass* cls);
// Shaders, programs and their queries; the program in use (jsb_rt_web_gl_programs.cpp).
void defineProgramMethodsCommon(se::ScriptClass* cls);
void defineProgramMethodsOwn(se::ScriptClass* cls);
// Uniform locations, the uniform setters and getUniform (jsb_rt_web_gl_uniforms.cpp).
void defineUniformMethodsCommon(se::ScriptClass* cls);
void defineUniformMethodsOwn(se::ScriptClass* cls);
// Buffer storage and the draws (jsb_rt_web_gl_draws.cpp).
void defineDrawMethodsOwn(se::ScriptClass* cls);
// The body of getBufferParameter(target, pname) of both contexts, over their own buffer targets:
// BUFFER_SIZE or BUFFER_USAGE of the bound buffer, null for a negative answer; another target
// is INVALID_ENUM "invalid target", another name INVALID_OPERATION "invalid pName".
void answerBufferParameter(Call& call, bool (*isTarget)(GLenum));
// Vertex attributes: arrays, pointers, current values and queries (jsb_rt_web_gl_attribs.cpp).
void defineAttribMethodsCommon(se::ScriptClass* cls);
// Fixed-function state, clear and the command queue (jsb_rt_web_gl_state.cpp).
void defineStateMethodsCommon(se::ScriptClass* cls);
// Texture units, uploads, copies, parameters and the pixel store (jsb_rt_web_gl_textures.cpp);
// the Own half adds the source forms (jsb_rt_web_gl_texture_sources.cpp).
void defineTextureMethodsCommon(se::ScriptClass* cls);
void defineTextureMethodsOwn(se::ScriptClass* cls);
void defineTextureSourceMethodsOwn(se::ScriptClass* cls);
// Framebuffer attachments and renderbuffer storage (jsb_rt_web_gl_framebuffers.cpp).
void defineFramebufferMethodsOwn(se::ScriptClass* cls);
// readPixels (jsb_rt_web_gl_pixels.cpp).
void definePixelMethodsOwn(se::ScriptClass* cls);
// The context queries: getContextAttributes, getError, getExtension, getSupportedExtensions,
// isEnabled, and getParameter of WebGLRenderingContext (jsb_rt_web_gl_queries.cpp).
void defineQueryMethodsCommon(se::ScriptClass* cls);
void defineQueryMethodsOwn(se::ScriptClass* cls);

}  // namespace webgl
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_METHODS_H
