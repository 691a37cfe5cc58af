// Test stand-in of the WebGL drawing a game does through its canvas: the canvas, its rules for
// getContext('webgl' | 'webgl2') and the WebGL binding's context objects are real. This probe's
// maker (installed in the canvas with jsb_rt_canvas_set_webgl_context_maker while none is) takes
// the binding's object (_jsb_webgl_context_object) and hands it out as it is once the core script
// has given the classes their GL constants (a game of the run command); in the games of the frame
// tests, whose core folder is empty, it gives the object its own clearColor, clear and
// COLOR_BUFFER_BIT over the graphic context's WebGL context, so that they draw without the core
// script. A kind without its context class gets a plain object {clearColor,
// clear, COLOR_BUFFER_BIT, canvas} instead. Header-only: the V8 and GL tests and the JVM probe library
// share it. Installed beside the game probe (tests/runtime/game_probe.h), on the game thread,
// once the game's engine has registered its bindings, with these script functions:
//   __probeWebGL(kind)          GraphicContext::createWebGLContext(kind): true when made
//   __probeClear(r, g, b, a)    begins the frame (as the draw bindings do), clears the default
//                               framebuffer to the colour
//   __probeFlush(fn)            fn becomes the graphic context's flush function (null clears)
//   __probeFrames()             "begun,ended,skipped" of the graphic context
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
#include "js-bindings/rt-canvas/jsb_rt_canvas.h"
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

// The drawing the probe gives a context's script object, and the plain object of a kind whose
// class is not built yet (one per kind and engine).
inline const char* contextScript() {
  return "function __probeWebGLDraws(gl) {"
         "  var color = [0, 0, 0, 0];"
         "  gl.clearColor = function (r, g, b, a) { color = [r, g, b, a]; };"
         "  gl.clear = function (mask) { if (mask & 0x4000) __probeClear(color[0], color[1], color[2], color[3]); };"
         "  if (gl.COLOR_BUFFER_BIT === undefined) gl.COLOR_BUFFER_BIT = 0x4000;"
         "  return gl;"
         "}"
         "var __probeWebGLObjects = {};"
         "function __probeWebGLObject(kind, canvas, gl) {"
         "  if (gl) return WebGLRenderingContext.COLOR_BUFFER_BIT === undefined ? __probeWebGLDraws(gl) : gl;"
         "  if (__probeWebGLObjects[kind]) return __probeWebGLObjects[kind];"
         "  return __probeWebGLObjects[kind] = __probeWebGLDraws({canvas: canvas});"
         "}";
}

// The maker the canvas calls (jsb_rt_canvas.h): __probeWebGLObject(kind, canvas, the binding's
// object or undefined).
inline se::Object* contextObject(se::ScriptEngine* engine, WebGLNativeContext* context, const char* className,
                                 se::Object* canvas) {
  se::ScriptValue fn;
  if (engine == nullptr || context == nullptr || !engine->globalObject()->getProperty("__probeWebGLObject", &fn) ||
      !fn.isObject() || !fn.toObject()->isCallable()) {
    return nullptr;
  }
  se::ScriptValue real;
  if (se::Object* made = _jsb_webgl_context_object(engine, context, className, canvas)) {
    real.setObject(made);
    made->release();
  }
  se::ScriptValue result;
  if (!fn.toObject()->call({se::ScriptValue(context->getKind()), se::ScriptValue(canvas), real}, nullptr, &result) ||
      !result.isObject()) {
    return nullptr;
  }
  se::Object* obj = result.toObject();
  obj->retain();  // the caller's
  return obj;
}

inline void installFunctions() {
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  if (engine == nullptr || engine->globalObject() == nullptr) return;
  se::Object* global = engine->globalObject();
  global->defineFunction("__probeWebGL", webgl);
  global->defineFunction("__probeClear", clear);
  global->defineFunction("__probeFlush", flush);
  global->defineFunction("__probeFrames", frames);
  engine->evalString(contextScript());
  if (jsb_rt_canvas_webgl_context_maker() == nullptr) jsb_rt_canvas_set_webgl_context_maker(&contextObject);
}

inline void install() {
  game_probe::addSetup(&installFunctions);
}

}  // namespace draw_probe
}  // namespace vantri

#endif  // VANTRI_TESTS_GRAPHICS_DRAW_PROBE_H
