#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"

#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

WebGLExtensionHolder* _jsb_webgl_extension_holder_create(se::ScriptEngine* engine) {
  JSVM::Runtime* runtime = JSVM::Runtime::fromEngine(engine);
  if (runtime == nullptr) return nullptr;
  if (runtime->webglExtensions != nullptr) return runtime->webglExtensions;
  auto* holder = new WebGLExtensionHolder();
  runtime->webglExtensions = holder;
  // Runs after the engine cut every script object off V8. An entry still here (one added after
  // the last context object was finalised) holds the only reference to its se::Object, which
  // nothing can reach any more: it is released, not left to leak.
  engine->addPostCleanupHook([holder, runtime] {
    if (runtime->webglExtensions == holder) runtime->webglExtensions = nullptr;
    for (auto& entry : holder->instances) entry.second->release();
    delete holder;
  });
  return holder;
}

WebGLExtensionHolder* _jsb_webgl_extension_holder_of(se::ScriptEngine* engine) {
  JSVM::Runtime* runtime = JSVM::Runtime::fromEngine(engine);
  return runtime != nullptr ? runtime->webglExtensions : nullptr;
}

bool _jsb_webgl_is_extension_enabled(const WebGLExtensionHolder* holder, const char* name) {
  if (holder == nullptr || name == nullptr) return false;
  return holder->instances.find(name) != holder->instances.end();
}

void _jsb_webgl_extension_holder_empty(WebGLExtensionHolder* holder) {
  if (holder == nullptr) return;
  std::unordered_map<std::string, se::Object*> instances;
  instances.swap(holder->instances);
  for (auto& entry : instances) {
    entry.second->unroot();
    entry.second->release();
  }
}
