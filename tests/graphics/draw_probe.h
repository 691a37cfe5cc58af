// Test stand-in of the WebGL drawing a game does through its canvas: the script bindings of
// canvases and WebGL contexts come later, so tests draw through the graphic context's own WebGL
// context with these script functions (header-only: the V8 and GL tests and the JVM probe
// library share it). Installed beside the game probe (tests/runtime/game_probe.h), on the game
// thread, once the game's engine has registered its bindings:
//   __probeWebGL(kind)          GraphicContext::createWebGLContext(kind): true when made
//   __probeClear(r, g, b, a)    begins the frame (as the draw bindings do), clears the default
//                               framebuffer to the colour
//   __probeFlush(fn)            fn becomes the graphic context's flush function (null clears)
//   __probeFrames()             "begun,ended,skipped" of the graphic context
//   __probeContext(kind)        the bindings' context object over that context, as the canvas's
//                               getContext will give it: undefined while the engine has no
//                               WebGL bindings, null when they refuse (a context of the other
//                               kind, a class not registered yet)
// and, while the runtime object has none, rt.createCanvas() with getContext('webgl' | 'webgl2')
// giving that object (or, without the bindings, a plain object) with COLOR_BUFFER_BIT when the
// runtime script gave it none, and clearColor and clear over the probe's in place of the
// bindings' own (which draw nothing yet), so that a game written for WebGL runs unchanged.
//   vantri::draw_probe::install();    // after vantri::game_probe::install()
#ifndef VANTRI_TESTS_GRAPHICS_DRAW_PROBE_H
#define VANTRI_TESTS_GRAPHICS_DRAW_PROBE_H

#include <GLES3/gl3.h>
#include <v8.h>

#include <string>

#include "../runtime/game_probe.h"
#include "graphics/GraphicContext.h"
#include "graphics/WebGLContext.h"
#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGL_Impl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "runtime/game/RuntimeGame.h"
#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace vantri {
namespace draw_probe {

inline GraphicContext* graphicContext() {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(se::ScriptEngine::forCurrentThread());
  GameSystem* gs = rt != nullptr ? rt->gameSystem() : nullptr;
  return gs != nullptr ? gs->graphicContext() : nullptr;
}

inline double number(const v8::FunctionCallbackInfo<v8::Value>& info, int i) {
  return i < info.Length() ? info[i]->NumberValue(info.GetIsolate()->GetCurrentContext()).FromMaybe(0) : 0;
}

inline void webgl(const v8::FunctionCallbackInfo<v8::Value>& info) {
  GraphicContext* gc = graphicContext();
  std::string kind = "webgl";
  if (info.Length() > 0 && info[0]->IsString()) {
    v8::String::Utf8Value text(info.GetIsolate(), info[0]);
    kind = *text;
  }
  const uint32_t attributes = kWebGLAttributeAlpha | kWebGLAttributeDepth;
  bool made = gc != nullptr && (gc->getWebGLNativeContext() != nullptr || gc->createWebGLContext(kind, &attributes));
  info.GetReturnValue().Set(made);
}

inline void clear(const v8::FunctionCallbackInfo<v8::Value>& info) {
  GraphicContext* gc = graphicContext();
  if (gc == nullptr || gc->getWebGLNativeContext() == nullptr) return;
  gc->beginFrame();
  WebGL_Impl* gl = gc->getWebGLNativeContext()->getImpl();
  gl->clearColor(static_cast<GLfloat>(number(info, 0)), static_cast<GLfloat>(number(info, 1)),
                 static_cast<GLfloat>(number(info, 2)), static_cast<GLfloat>(number(info, 3)));
  gl->clear(GL_COLOR_BUFFER_BIT);
}

// The flush function calls the script's __probeFlushCallback, when it is a function.
inline void flush(const v8::FunctionCallbackInfo<v8::Value>& info) {
  GraphicContext* gc = graphicContext();
  if (gc == nullptr) return;
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  if (info.Length() < 1 || !info[0]->IsFunction()) {
    gc->setFlushFunction(nullptr);
    return;
  }
  v8::Local<v8::Context> context = info.GetIsolate()->GetCurrentContext();
  context->Global()
      ->Set(context, v8::String::NewFromUtf8Literal(info.GetIsolate(), "__probeFlushCallback"), info[0])
      .FromMaybe(false);
  gc->setFlushFunction([engine] {
    v8::HandleScope scope(engine->getIsolate());
    se::ScriptValue fn;
    if (engine->globalObject()->getProperty("__probeFlushCallback", &fn) && fn.isObject() &&
        fn.toObject()->isCallable()) {
      fn.toObject()->call(se::EmptyValueArray, nullptr);
    }
  });
}

inline void frames(const v8::FunctionCallbackInfo<v8::Value>& info) {
  GraphicContext* gc = graphicContext();
  std::string text = gc == nullptr ? "none"
                                   : std::to_string(gc->framesBegun()) + "," + std::to_string(gc->framesEnded()) + "," +
                                         std::to_string(gc->framesSkipped());
  info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), text.c_str()).ToLocalChecked());
}

inline void context(const v8::FunctionCallbackInfo<v8::Value>& info) {
  GraphicContext* gc = graphicContext();
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  const bool webgl2 = info.Length() > 0 && info[0]->IsString() &&
                      *v8::String::Utf8Value(info.GetIsolate(), info[0]) == std::string("webgl2");
  if (gc == nullptr || gc->getWebGLNativeContext() == nullptr ||
      engine->findClass("WebGLRenderingContext") == nullptr) {
    return;
  }
  const char* className = webgl2 ? "WebGL2RenderingContext" : "WebGLRenderingContext";
  se::Object* object = _jsb_webgl_context_object(engine, gc->getWebGLNativeContext(), className, nullptr);
  if (object == nullptr) return info.GetReturnValue().SetNull();
  info.GetReturnValue().Set(object->getV8Object());
  object->release();
}

inline const char* canvasScript() {
  return "(function () {"
         "  var rt = typeof loadRuntime === 'function' ? loadRuntime() : null;"
         "  if (!rt || typeof rt.createCanvas === 'function') return;"
         "  rt.createCanvas = function () {"
         "    return { width: 0, height: 0, getContext: function (kind) {"
         "      if ((kind !== 'webgl' && kind !== 'webgl2') || !__probeWebGL(kind)) return null;"
         "      var gl = __probeContext(kind);"
         "      if (gl === null) return null;"
         "      gl = gl || {};"
         "      if (!('COLOR_BUFFER_BIT' in gl)) gl.COLOR_BUFFER_BIT = 0x4000;"
         "      var color = [0, 0, 0, 0];"
         "      gl.clearColor = function (r, g, b, a) { color = [r, g, b, a]; };"
         "      gl.clear = function (mask) {"
         "        if (mask & 0x4000) __probeClear(color[0], color[1], color[2], color[3]);"
         "      };"
         "      return gl;"
         "    } };"
         "  };"
         "})();";
}

inline void installFunctions() {
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  if (engine == nullptr || engine->globalObject() == nullptr) return;
  se::Object* global = engine->globalObject();
  global->defineFunction("__probeWebGL", webgl);
  global->defineFunction("__probeClear", clear);
  global->defineFunction("__probeFlush", flush);
  global->defineFunction("__probeFrames", frames);
  global->defineFunction("__probeContext", context);
  engine->evalString(canvasScript());
}

inline void install() {
  game_probe::addSetup(&installFunctions);
}

}  // namespace draw_probe
}  // namespace vantri

#endif  // VANTRI_TESTS_GRAPHICS_DRAW_PROBE_H
