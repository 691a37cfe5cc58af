// The WebGL bindings over a GL context current on the benchmark thread, for benchmarks of
// script loops: an engine with the WebGL registration (and, before it, the benchmark's own
// globals), the system's WebGL context over a headless surface (Mesa, surfaceless), and a native
// context on it as the script's global `gl` (a WebGLRenderingContext, or with `webgl2` a
// WebGL2RenderingContext over a "webgl2" native context, both registrations made).
//   struct Fixture : vantri_bench::WebGLScriptRig {
//     Fixture() : WebGLScriptRig(16, 16) { engine->evalString("function loop(n) { ... gl ... }"); }
//   };
//   Fixture& f = vantri_bench::once<Fixture>();     // support/script_loop.h
// A context that cannot be made aborts the benchmark. The rig owns the engine and both contexts.
#ifndef VANTRI_BENCH_SUPPORT_WEBGL_SCRIPT_RIG_H
#define VANTRI_BENCH_SUPPORT_WEBGL_SCRIPT_RIG_H

#include <v8.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "graphics/WebGLContextEGLAndroid.h"
#include "graphics/WebGLNativeContext.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace vantri_bench {

struct WebGLScriptRig {
  // `globals`, when given, defines the benchmark's own globals before the WebGL registration.
  WebGLScriptRig(int width, int height, std::function<void(se::Object* global)> globals = nullptr,
                 bool webgl2 = false) {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    engine.reset(new se::ScriptEngine());
    engine->addRegistrar([globals = std::move(globals), webgl2](se::Object* global) {
      if (globals) globals(global);
      se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
      return jsb_rt_register_webgl(e, global) != nullptr && (!webgl2 || jsb_rt_register_webgl2(e, global) != nullptr);
    });
    engine->start();
    glContext.reset(new WebGLContextEGLAndroid());
    uint32_t attributes = kWebGLAttributeAlpha;
    if (!glContext->init(&attributes) || !glContext->createSurface(nullptr, width, height)) abort();
    native.reset(new WebGLNativeContext(webgl2 ? "webgl2" : "webgl"));
    native->setImpl(glContext->getImpl());
    v8::HandleScope scope(engine->getIsolate());
    se::Object* gl = _jsb_webgl_context_object(engine.get(), native.get(),
                                               webgl2 ? "WebGL2RenderingContext" : "WebGLRenderingContext", nullptr);
    if (gl == nullptr) abort();
    engine->globalObject()->setProperty("gl", se::ScriptValue(gl));
    gl->release();
  }
  WebGLScriptRig(const WebGLScriptRig&) = delete;
  WebGLScriptRig& operator=(const WebGLScriptRig&) = delete;

  std::unique_ptr<se::ScriptEngine> engine;
  std::unique_ptr<WebGLContextEGLAndroid> glContext;
  std::unique_ptr<WebGLNativeContext> native;
};

}  // namespace vantri_bench

#endif  // VANTRI_BENCH_SUPPORT_WEBGL_SCRIPT_RIG_H
