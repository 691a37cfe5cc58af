// The engine's WebGL extension holder: the native WebGL context that extension objects act on
// and the extension objects that getExtension has handed out, which is also the record of the
// extensions the script has enabled.
//   WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_create(engine);  // registration
//   holder->instances.emplace("EXT_blend_minmax", object);  // object rooted, one reference
//   if (_jsb_webgl_is_extension_enabled(_jsb_webgl_extension_holder_of(engine), "WEBGL_color_buffer_float")) ...
// The engine's runtime (JSVM::Runtime::webglExtensions) owns the holder from its creation until
// the engine's post-cleanup hook frees it; `instances` holds one reference and one root on each
// object until it is emptied (the context objects' finalisers, or that hook). The context is
// borrowed. Game's script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_EXTENSION_HOLDER_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_EXTENSION_HOLDER_H

#include <string>
#include <unordered_map>

class WebGLNativeContext;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

struct WebGLExtensionHolder {
  WebGLExtensionHolder() = default;
  WebGLExtensionHolder(const WebGLExtensionHolder&) = delete;
  WebGLExtensionHolder& operator=(const WebGLExtensionHolder&) = delete;

  // Set by the first context object of the engine; never cleared.
  WebGLNativeContext* context = nullptr;
  // Extension name as the supported list writes it -> its object.
  std::unordered_map<std::string, se::Object*> instances;
};

// A new, empty holder in the engine's runtime, freed by a post-cleanup hook of the engine. Null
// (nothing made) when the engine has no runtime; the existing one when it already has a holder.
WebGLExtensionHolder* _jsb_webgl_extension_holder_create(se::ScriptEngine* engine);

// The holder of the engine's runtime, or null.
WebGLExtensionHolder* _jsb_webgl_extension_holder_of(se::ScriptEngine* engine);

// True when the holder exists and `name` (bytes compared exactly) was handed out.
bool _jsb_webgl_is_extension_enabled(const WebGLExtensionHolder* holder, const char* name);

// Unroots and releases every extension object and empties `instances`; `context` stays.
void _jsb_webgl_extension_holder_empty(WebGLExtensionHolder* holder);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_EXTENSION_HOLDER_H
