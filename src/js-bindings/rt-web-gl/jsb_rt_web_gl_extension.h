// The WebGL extension classes and the lookup behind getExtension. Registration makes one class
// per extension (named as the extension) and WebGLVertexArrayObjectOES, registers them in the
// engine and takes them off the global object again, so that scripts reach an extension only
// through getExtension; it also makes the engine's WebGLExtensionHolder.
//   jsb_rt_register_webgl_extension(engine, global);          // after jsb_rt_register_webgl
//   se::Object* ext = _jsb_webgl_extension_get_instance(engine, "oes_vertex_array_object");
//   if (ext != nullptr) s.returnValue().setObject(ext);      // the same object every time
// An extension object is made on its first request and kept, rooted, in the holder's
// `instances`, which own it until a context object's finaliser empties them; from its first
// request on the extension counts as enabled. The extension methods act on the holder's context.
// Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_EXTENSION_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_EXTENSION_H

#include <string>
#include <vector>

namespace se {
class Object;
class ScriptEngine;
}  // namespace se

// The 23 classes (WebGLVertexArrayObjectOES under WebGLObject, which must be registered), hidden
// from `global`, and the engine's extension holder.
void jsb_rt_register_webgl_extension(se::ScriptEngine* engine, se::Object* global);

// The extension object for `name` (compared without regard to ASCII case with the names the
// holder's context is offered), made on first use and cached; null when the engine has no holder
// or the name is not offered. The holder keeps the reference.
se::Object* _jsb_webgl_extension_get_instance(se::ScriptEngine* engine, const char* name);

// The names offered to the holder's context ("webgl2": the WebGL 2 list, otherwise the WebGL 1
// list), in probe order; empty without a holder.
const std::vector<std::string>& _jsb_webgl_extension_supported_names(se::ScriptEngine* engine);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_EXTENSION_H
