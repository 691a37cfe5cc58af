// The method tables of the WebGL 1 context class, one pair of functions per group of methods:
// `...Common` defines the group's methods that WebGLRenderingContext shares with
// WebGL2RenderingContext (jsb_rt_register_webgl_common), `...Own` those of WebGLRenderingContext
// alone (jsb_rt_register_webgl). Internal to js-bindings/rt-web-gl.
//   vantri::webgl::SharedMethods shared(cls, family);
//   vantri::webgl::defineObjectMethodsCommon(&shared);   // createBuffer, bindTexture, isShader, ...
//   vantri::webgl::defineObjectMethodsOwn(cls);          // bindBuffer, bindFramebuffer
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_METHODS_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_METHODS_H

#include <GLES3/gl3.h>

#include <v8.h>

#include <cstdint>
#include <string>
#include <vector>

struct WebGLExtensionHolder;
class WebGLNativeContext;
struct WebGLObjectRecord;

namespace se {
class ScriptClass;
}

namespace vantri {
namespace webgl {

class Call;

// The methods both context classes share, defined on `cls` as functions of the context classes'
// family (either context is their native this), with their names kept in order. Without a class
// only the names are kept.
class SharedMethods {
 public:
  SharedMethods(se::ScriptClass* cls, const se::ScriptClass* family) : _cls(cls), _family(family) {}
  void defineFunction(const char* name, v8::FunctionCallback cb);
  const std::vector<const char*>& names() const { return _names; }

 private:
  se::ScriptClass* _cls;
  const se::ScriptClass* _family;
  std::vector<const char*> _names;
};

// Create, bind, is and delete of the six object kinds (jsb_rt_web_gl_objects.cpp).
void defineObjectMethodsCommon(SharedMethods* cls);
void defineObjectMethodsOwn(se::ScriptClass* cls);
// Shaders, programs and their queries; the program in use (jsb_rt_web_gl_programs.cpp).
void defineProgramMethodsCommon(SharedMethods* cls);
void defineProgramMethodsOwn(se::ScriptClass* cls);
// The tests, the validation and the query of getProgramParameter(program, pname) of both
// contexts: false when the call stops (after a warning, or a refusal that leaves the result
// null); otherwise `pname` and GL's `value`, for the context's own result types.
bool queryProgramParameter(Call& call, GLenum* pname, GLint* value);
// Uniform locations, the uniform setters and getUniform (jsb_rt_web_gl_uniforms.cpp).
void defineUniformMethodsCommon(SharedMethods* cls);
void defineUniformMethodsOwn(se::ScriptClass* cls);
// Buffer storage and the draws (jsb_rt_web_gl_draws.cpp).
void defineDrawMethodsOwn(se::ScriptClass* cls);
// The body of getBufferParameter(target, pname) of both contexts, over their own buffer targets:
// BUFFER_SIZE or BUFFER_USAGE of the bound buffer, null for a negative answer; another target
// is INVALID_ENUM "invalid target", another name INVALID_OPERATION "invalid pName".
void answerBufferParameter(Call& call, bool (*isTarget)(GLenum));
// Vertex attributes: arrays, pointers, current values and queries (jsb_rt_web_gl_attribs.cpp).
void defineAttribMethodsCommon(SharedMethods* cls);
// Fixed-function state, clear and the command queue (jsb_rt_web_gl_state.cpp).
void defineStateMethodsCommon(SharedMethods* cls);
// Texture units, uploads, copies, parameters and the pixel store (jsb_rt_web_gl_textures.cpp);
// the Own half adds the source forms (jsb_rt_web_gl_texture_sources.cpp).
void defineTextureMethodsCommon(SharedMethods* cls);
void defineTextureMethodsOwn(se::ScriptClass* cls);
void defineTextureSourceMethodsOwn(se::ScriptClass* cls);
// Framebuffer attachments and renderbuffer storage (jsb_rt_web_gl_framebuffers.cpp).
void defineFramebufferMethodsOwn(se::ScriptClass* cls);
// The bodies of the framebuffer methods both contexts share, over their own validators (the
// call's label names the context class in the warnings):
// - framebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer), whose count
//   warning spells the method "framebufferRenderBuffer"; `splitDepthStencil` attaches
//   DEPTH_STENCIL_ATTACHMENT with one native call at depth and one at stencil;
// - framebufferTexture2D(target, attachment, texTarget, texture, level), the level's type tested
//   before the texture's;
// - getRenderbufferParameter(target, pName): the bound renderbuffer's value, null when negative;
// - getFramebufferAttachmentParameter(target, attachment, pname): the attached object's script
//   object (null for none) for FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, GL's integer for the other
//   names; after a refusal null when `nullWhenRefused`, else undefined.
using FramebufferRenderbufferCheck = int32_t (*)(GLenum target, const WebGLObjectRecord* renderbuffer,
                                                 bool nullAllowed, GLenum attachment, GLenum renderbufferTarget,
                                                 std::string& message);
// `extensions` are the ones the call's engine has enabled.
using FramebufferTexture2DCheck = int32_t (*)(GLenum target, const WebGLObjectRecord* texture, bool nullAllowed,
                                              GLenum attachment, GLenum textureTarget, GLint level,
                                              std::string& message, const WebGLExtensionHolder* extensions);
using RenderbufferParameterCheck = int32_t (*)(const WebGLObjectRecord* renderbuffer, GLenum target, GLenum pname,
                                               std::string& message);
// `framebuffer` is the one bound for the target (framebufferOf).
using FramebufferAttachmentCheck = int32_t (*)(const WebGLObjectRecord* framebuffer, GLenum target, GLenum attachment,
                                               GLenum pname, std::string& message);
void attachRenderbuffer(Call& call, FramebufferRenderbufferCheck check, bool splitDepthStencil);
void attachTexture2D(Call& call, FramebufferTexture2DCheck check);
void answerRenderbufferParameter(Call& call, RenderbufferParameterCheck check);
void answerFramebufferAttachmentParameter(Call& call, FramebufferAttachmentCheck check, bool nullWhenRefused);
// The framebuffer a target names: the read binding for READ_FRAMEBUFFER, the draw binding for
// DRAW_FRAMEBUFFER and FRAMEBUFFER, none for anything else (the validator judges the target).
const WebGLObjectRecord* framebufferOf(const WebGLNativeContext* context, GLenum target);
// readPixels (jsb_rt_web_gl_pixels.cpp).
void definePixelMethodsOwn(se::ScriptClass* cls);
// The context queries: getContextAttributes, getError, getExtension, getSupportedExtensions,
// isEnabled, and getParameter of WebGLRenderingContext (jsb_rt_web_gl_queries.cpp).
void defineQueryMethodsCommon(SharedMethods* cls);
void defineQueryMethodsOwn(se::ScriptClass* cls);

}  // namespace webgl
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_METHODS_H
