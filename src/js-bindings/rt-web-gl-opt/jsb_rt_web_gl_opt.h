// The WebGL command stream: the runtime script records WebGL calls into a Float32Array and hands
// the batch over in one call, which replays each command on the native context through the same
// validators as the direct methods; and the flush function the graphic context calls at the end
// of every frame, before presenting.
//   jsb_rt_register_webgl_command_stream(engine, webglClass);   // the registration table, per class
//   // script: gl._setFlushCommandsFunction(function () { this._flushCommands(batch, used); });
//   //         gl._flushCommands(new Float32Array([11, 16384]), 2);   // clear(COLOR_BUFFER_BIT)
//   _jsb_webgl_replay_commands(context, values, count, env);   // the decoder alone (tests)
// A record is its command id then its fields, one value each (a counted field: its count, then
// the values). A check that fails warns "Failed to execute 'WebGLRenderingContext.<name>': <text>",
// records the GL error and skips the command; an id the table does not hold logs "command is not
// handled type=%d" (warning, "rt_jsb_web_gl_opt") and ends the batch, as does a record that
// would run past the batch's end (it is not executed). The graphic context owns the flush function,
// which roots and retains the script function and the context object until it is replaced, or the
// engine is cleaned up. Game's script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_OPT_JSB_RT_WEB_GL_OPT_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_OPT_JSB_RT_WEB_GL_OPT_H

#include <cstdint>

class WebGLNativeContext;
struct WebGLExtensionHolder;
namespace se {
class ScriptClass;
class ScriptEngine;
}  // namespace se

extern const char kWebGLCommandStreamTag[];  // "rt_jsb_web_gl_opt"

// Defines _flushCommands and _setFlushCommandsFunction on the prototype of `contextClass`
// (nothing for a null class).
void jsb_rt_register_webgl_command_stream(se::ScriptEngine* engine, se::ScriptClass* contextClass);

// Where the replay sends its warnings (already formatted into 1,024 bytes) and the extensions the
// script has enabled (null: none).
struct WebGLCommandStreamEnv {
  void (*warn)(void* user, const char* message) = nullptr;
  void* user = nullptr;
  const WebGLExtensionHolder* extensions = nullptr;
};

// Replays the first `count` values of `values` on `context`; returns how many values were decoded
// (less than `count` when the batch ended early).
uint64_t _jsb_webgl_replay_commands(WebGLNativeContext* context, const float* values, uint64_t count,
                                    const WebGLCommandStreamEnv& env);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_OPT_JSB_RT_WEB_GL_OPT_H
