// The engine's console path: console.log, debug, info, warn and error of every engine hand their
// message to the engine's console callback, then run the context's own method.
#include <string>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/Internal.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/utils/console_message.h"

namespace se {

// A name's position is the method's index everywhere: it goes into the wrapper as its data and
// picks both the name and the slot in _consoleBuiltins, so 3 means "warn" in each.
const char* const ScriptEngine::kConsoleMethods[ScriptEngine::kConsoleMethodCount] = {"log", "debug", "info", "warn",
                                                                                      "error"};

// Run it once per context: a second run would read the wrappers back as builtins, and a console
// call would then call itself without end.
void ScriptEngine::installConsole(v8::Local<v8::Context> ctx) {
  v8::Local<v8::Value> console;
  if (!ctx->Global()->Get(ctx, v8::String::NewFromUtf8Literal(_isolate, "console")).ToLocal(&console) ||
      !console->IsObject()) {
    return;
  }
  v8::Local<v8::Object> object = console.As<v8::Object>();
  for (int i = 0; i < kConsoleMethodCount; ++i) {
    v8::Local<v8::String> name;
    v8::Local<v8::Value> builtin;
    if (!internal::newString(_isolate, kConsoleMethods[i]).ToLocal(&name)) continue;
    // Read before the Set below replaces the property. If it is no function, an empty slot stays
    // empty and the wrapper only feeds the callback.
    if (object->Get(ctx, name).ToLocal(&builtin) && builtin->IsFunction()) {
      _consoleBuiltins[i].Reset(_isolate, builtin.As<v8::Function>());
    }
    v8::Local<v8::Function> wrapper;
    if (v8::Function::New(ctx, onConsoleCall, v8::Integer::New(_isolate, i)).ToLocal(&wrapper)) {
      wrapper->SetName(name);
      object->Set(ctx, name, wrapper).Check();
    }
  }
}

// The wrappers stay on the console object; with their slots empty they still feed the callback,
// then return.
void ScriptEngine::uninstallConsole() {
  for (v8::Global<v8::Function>& builtin : _consoleBuiltins) builtin.Reset();
}

void ScriptEngine::onConsoleCall(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  ScriptEngine* engine = internal::engineOf(isolate);
  // A failed conversion gives -1, which the range check below turns away before it can index the
  // arrays.
  int index = info.Data()->Int32Value(isolate->GetCurrentContext()).FromMaybe(-1);
  if (engine == nullptr || index < 0 || index >= kConsoleMethodCount) return;
  v8::HandleScope scope(isolate);
  if (engine->_consoleCb) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(info.Length()));
    for (int i = 0; i < info.Length(); ++i) {
      ScriptValue v;
      internal::v8ToValue(isolate, info[i], &v);
      texts.push_back(v.toStringForced());
    }
    std::string message;
    // A false result skips only the callback; the context's own method still runs.
    if (console_build_message(texts, &message)) engine->_consoleCb(kConsoleMethods[index], message);
  }
  if (engine->_consoleBuiltins[index].IsEmpty()) return;
  std::vector<v8::Local<v8::Value>> args;
  args.reserve(static_cast<size_t>(info.Length()));
  for (int i = 0; i < info.Length(); ++i) args.push_back(info[i]);
  v8::Local<v8::Function> builtin = engine->_consoleBuiltins[index].Get(isolate);
  v8::Local<v8::Value> ignored;
  // The result is dropped, so script gets undefined from the wrapper.
  if (!builtin->Call(isolate->GetCurrentContext(), info.This(), static_cast<int>(args.size()), args.data())
           .ToLocal(&ignored)) {
    return;  // what it threw goes on to the caller
  }
}

}  // namespace se
