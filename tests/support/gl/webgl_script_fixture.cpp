/*
 * Runs a script engine with a WebGL context on its own thread and sends the work on the engine and
 * the native contexts there. SetUp goes in stages: the owner is set before the engine starts, the
 * binding classes are registered as it starts, and then the GL context, the native context and its
 * script object are made. The other helpers go through run() and need a SetUp that finished. Both
 * native contexts use the implementation held by _gl, so they are freed before it.
 */
#include "support/gl/webgl_script_fixture.h"

#include "js-bindings/rt-web-gl-opt/jsb_rt_web_gl_opt.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension.h"
#include "vantri/platform/log_record.h"

namespace vantri_test {

namespace {

// Makes the native context's script object the global `name`.
bool publish(se::ScriptEngine& e, WebGLNativeContext* context, const char* name) {
  // Any kind but "webgl2" gets the WebGL 1 class name.
  const char* cls = context->getKind() == "webgl2" ? "WebGL2RenderingContext" : "WebGLRenderingContext";
  se::Object* object = _jsb_webgl_context_object(&e, context, cls, nullptr);
  if (object == nullptr) return false;
  e.globalObject()->setProperty(name, se::ScriptValue(object));
  // This function's own reference is given up only after the global property is set.
  object->release();
  return true;
}

}  // namespace

void WebGLScriptTest::SetUp() {
  vantri::platform::LogRecord::clear();
  _thread.reset(new ScriptThread());
  _thread->runBare([this](se::ScriptEngine& e) {
    e.setOwner(&_runtime);
    return 0;
  });
  const bool started = _thread->start({[](se::Object* global) {
    se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
    // As the game runtime registers them: the class, the command stream on it, the extension
    // classes and the holder, then the WebGL 2 classes.
    se::ScriptClass* cls = jsb_rt_register_webgl(engine, global);
    jsb_rt_register_webgl_command_stream(engine, cls);
    jsb_rt_register_webgl_extension(engine, global);
    return cls != nullptr && jsb_rt_register_webgl2(engine, global) != nullptr;
  }});
  ASSERT_TRUE(started);
  const bool ready = _thread->run([this](se::ScriptEngine& e) {
    _gl.reset(new WebGLContextEGLAndroid());
    uint32_t attributes = kWebGLAttributeAlpha | kWebGLAttributeDepth | kWebGLAttributeStencil;
    // The surface is tried only when init succeeded; a failure of either leaves _native null and
    // fails the test at the assert on `ready`.
    if (!_gl->init(&attributes) || !_gl->createSurface(nullptr, 16, 16)) return false;
    _native.reset(new WebGLNativeContext(contextKind()));
    _native->setImpl(_gl->getImpl());
    // The stub has warn and nothing else, so a test script that calls console.log throws a
    // TypeError.
    e.evalString("var __warnings = []; this.console = { warn: function (t) { __warnings.push(t); } };");
    return publish(e, _native.get(), "gl");
  });
  ASSERT_TRUE(ready) << "no WebGL context on the script thread";
  // Records logged during the setup are dropped, so a test sees just its own.
  vantri::platform::LogRecord::clear();
}

void WebGLScriptTest::TearDown() {
  // googletest calls TearDown even after a failed assertion in SetUp; contexts that were not made
  // yet are null, and their resets do nothing.
  if (!_thread) return;
  _thread->runBare([this](se::ScriptEngine& e) {
    e.cleanup();  // finalisers delete GL objects: the contexts are still there
    _second.reset();
    _native.reset();
    _gl.reset();
    return 0;
  });
  _thread.reset();
}

std::vector<std::string> WebGLScriptTest::warnings() {
  return run([](se::ScriptEngine& e) {
    std::vector<std::string> out;
    se::ScriptValue list;
    if (!e.globalObject()->getProperty("__warnings", &list) || !list.isObject()) return out;
    uint32_t n = 0;
    list.toObject()->getArrayLength(&n);
    for (uint32_t i = 0; i < n; ++i) {
      se::ScriptValue item;
      list.toObject()->getArrayElement(i, &item);
      out.push_back(item.toStringForced());
    }
    // Emptied in the same run() as the reading, so no script can add a warning between the two
    // that would be lost.
    e.evalString("__warnings.length = 0;");
    return out;
  });
}

void WebGLScriptTest::beginFrame() {
  run([this](se::ScriptEngine&) {
    _native->sweepDeletedObjects();
    _native->resetFrameSweep();
    if (_second) {
      _second->sweepDeletedObjects();
      _second->resetFrameSweep();
    }
    return 0;
  });
}

WebGLNativeContext& WebGLScriptTest::secondContext() {
  // Made on the first call and kept until TearDown. A failed publish is reported with EXPECT,
  // since an ASSERT cannot return from a function that gives back a reference.
  if (!_second) {
    const bool ok = run([this](se::ScriptEngine& e) {
      _second.reset(new WebGLNativeContext(contextKind()));
      _second->setImpl(_gl->getImpl());
      return publish(e, _second.get(), "gl2");
    });
    EXPECT_TRUE(ok);
  }
  return *_second;
}

}  // namespace vantri_test
