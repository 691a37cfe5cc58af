// Method callers: small functions that read a method of a script object by name and call it,
// for native code that calls the same method of the same objects again and again (a message
// handler). Reading the property in script goes through the engine's inline caches, where a
// lookup from native code walks the object's properties every time. The factory comes from an
// engine extension: its functions are no user script, so their frames stay out of stack traces
// (a handler's error reads as if native code had called it) and out of the debugger.
#include <cstring>
#include <memory>

#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace se {

namespace {

constexpr char kExtensionName[] = "vantri/method-caller";
constexpr char kFactoryKey[] = "__vantriMethodCaller";

// Function.prototype.call bound to itself, taken before any game script runs: call(fn, self,
// arg) calls fn with `this` self whatever the scripts do to Function.prototype later. The
// caller is strict, so that a handler's `caller` reads null as it does for a native caller.
constexpr char kExtensionSource[] =
    "(function (global) {\n"
    "  'use strict';\n"
    "  var call = Function.prototype.call.bind(Function.prototype.call);\n"
    "  Object.defineProperty(global, '__vantriMethodCaller', { configurable: true, writable: true,\n"
    "    value: function (name, found) {\n"
    "      return function (self, arg) {\n"
    "        found[0] = undefined;\n"
    "        var fn = self[name];\n"
    "        if (typeof fn !== 'function') return false;\n"
    "        found[0] = fn;\n"
    "        call(fn, self, arg);\n"
    "        return true;\n"
    "      };\n"
    "    } });\n"
    "})(this);\n";

}  // namespace

void ScriptEngine::registerMethodCallerExtension() {
  v8::RegisterExtension(std::make_unique<v8::Extension>(kExtensionName, kExtensionSource));
}

const char* ScriptEngine::methodCallerExtensionName() { return kExtensionName; }

void ScriptEngine::installMethodCaller(v8::Local<v8::Context> ctx) {
  // The extension left the factory on the global object: taken off again before any game
  // script can see it.
  v8::Local<v8::String> key =
      v8::String::NewFromUtf8(_isolate, kFactoryKey, v8::NewStringType::kInternalized).ToLocalChecked();
  v8::Local<v8::Object> global = ctx->Global();
  v8::Local<v8::Value> factory;
  if (global->Get(ctx, key).ToLocal(&factory) && factory->IsFunction()) {
    _methodCallerFactory.Reset(_isolate, factory.As<v8::Function>());
  }
  global->Delete(ctx, key).FromMaybe(false);
}

void ScriptEngine::uninstallMethodCaller() { _methodCallerFactory.Reset(); }

v8::MaybeLocal<v8::Function> ScriptEngine::newMethodCaller(v8::Local<v8::String> name, v8::Local<v8::Array> found) {
  if (_methodCallerFactory.IsEmpty()) return v8::MaybeLocal<v8::Function>();
  v8::EscapableHandleScope scope(_isolate);
  v8::Local<v8::Context> ctx = getContext();
  v8::Local<v8::Value> argv[2] = {name, found};
  v8::Local<v8::Value> caller;
  if (!_methodCallerFactory.Get(_isolate)->Call(ctx, v8::Undefined(_isolate), 2, argv).ToLocal(&caller) ||
      !caller->IsFunction()) {
    return v8::MaybeLocal<v8::Function>();
  }
  return scope.Escape(caller.As<v8::Function>());
}

}  // namespace se
