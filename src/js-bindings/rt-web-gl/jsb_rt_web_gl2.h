// The WebGL 2 script interface of a game's engine: the object classes WebGLQuery, WebGLSampler,
// WebGLSync, WebGLTransformFeedback and WebGLVertexArrayObject under WebGLObject, and
// WebGL2RenderingContext with its 236 methods (the 103 it shares with WebGLRenderingContext and
// 133 of its own; those whose bodies are not built yet answer undefined).
//   jsb_rt_register_webgl(engine, global);                    // first: WebGLObject
//   jsb_rt_register_webgl_extension(engine, global);
//   se::ScriptClass* cls = jsb_rt_register_webgl2(engine, global);
//   se::Object* gl = _jsb_webgl_context_object(engine, native, "WebGL2RenderingContext", canvas);
// Scripts cannot construct the classes ("Illegal constructor"). A WebGL 2 object's script
// object carries its record (tagged with its class) and `_id`; a collected one has its GL object
// deleted unless the GL state still uses it. The engine owns the classes and the script objects;
// the native context, which the graphic context owns, must outlive them. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL2_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL2_H

namespace se {
class Object;
class ScriptClass;
class ScriptEngine;
}  // namespace se

// Puts the WebGL 2 classes on `global` and registers them in the engine; returns the class of
// WebGL2RenderingContext, or null when WebGLObject is not registered or a class cannot be made.
se::ScriptClass* jsb_rt_register_webgl2(se::ScriptEngine* engine, se::Object* global);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL2_H
