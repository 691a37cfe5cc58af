// The WebGL 1 script interface of a game's engine: the classes WebGLObject (with WebGLBuffer,
// WebGLFramebuffer, WebGLProgram, WebGLRenderbuffer, WebGLShader, WebGLTexture),
// WebGLUniformLocation, WebGLActiveInfo and WebGLRenderingContext with its 142 methods.
//   se::ScriptClass* cls = jsb_rt_register_webgl(engine, global);   // the registration table
//   se::Object* gl = _jsb_webgl_context_object(engine, nativeContext, "WebGLRenderingContext", canvas);
//   ... s.returnValue().setObject(gl); gl->release();                // the canvas's getContext
// Scripts cannot construct the classes ("Illegal constructor"; WebGLObject gives an empty
// object); objects come from the context's methods. A script object of a WebGL object and its
// record point at each other (private data, WebGLObjectRecord::wrapper, and `_id` = the record's
// id); a delete method unlinks them and the record goes at the next frame begin; a collected live
// object is deleted at once unless the GL state still uses it (WebGLNativeContext::
// releaseCollected). The program in use and the attached shaders keep their script objects
// alive while the GL state names them (jsb_rt_web_gl_roots.h). The engine owns the classes and
// the script objects; the native context, which the graphic context owns, must outlive the
// engine's objects. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_H

class WebGLNativeContext;
namespace se {
class Object;
class ScriptClass;
class ScriptEngine;
}  // namespace se

// Puts the WebGL 1 classes on `global` and registers them in the engine; returns the class of
// WebGLRenderingContext (null when the engine cannot make it).
se::ScriptClass* jsb_rt_register_webgl(se::ScriptEngine* engine, se::Object* global);

// Defines the 103 methods that WebGLRenderingContext and WebGL2RenderingContext share, before the
// class's install: the class joins the contexts' family, whose functions take either context.
void jsb_rt_register_webgl_common(se::ScriptClass* contextClass);
// After the install of WebGL2RenderingContext: its prototype carries the 103 function objects of
// WebGLRenderingContext's (one function per method for both classes), each in its place.
void _jsb_webgl_share_common_methods(se::ScriptClass* contextClass);

// The script object of a WebGL context over `context`: the one the engine already has for it
// while that lives (when it is of the class asked for; null when it is of the other), otherwise
// a new object of the class registered as `className` ("WebGLRenderingContext" for a "webgl"
// context, "WebGL2RenderingContext" for a "webgl2" one) carrying the native context, with its
// `canvas` property set to `canvas` when one is given; a new object also becomes the `context`
// of the engine's extension holder when the engine has one. Returns one reference for the
// caller, or null (no engine or context, no such class, a class of the other kind).
se::Object* _jsb_webgl_context_object(se::ScriptEngine* engine, WebGLNativeContext* context, const char* className,
                                      se::Object* canvas);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_H
