/*
 * Does the binding work that is kept out of line: converting the less common arguments, logging
 * failed bodies and constructing script instances. invokeConstructor checks the call, prepares the
 * internal fields, wraps `this`, runs the native body and then a script `_ctor` with the same
 * arguments. Last, it decides whether the wrapper keeps its creation reference.
 */
#include "scripting/js-bindings/jswrapper/v8/Binding.h"

namespace se {
namespace internal {

void appendArgSlow(v8::Isolate* isolate, v8::Local<v8::Value> v, ValueArray* out) {
  // appendArg has already taken the small integers, so numbers arriving here are ones like 1.5.
  if (v->IsNumber()) {
    out->emplace_back(v.As<v8::Number>()->Value());
  } else if (v->IsString()) {
    out->emplace_back();
    out->back().setString(utf8Text(isolate, v.As<v8::String>()));
  } else {
    out->emplace_back();
    v8ToValue(isolate, v, &out->back());
  }
}

void logInvokeFailure(const char* name, const char* file, int line) {
  SE_LOGE("[ERROR] Failed to invoke %s, location: %s:%d\n", name, baseName(file), line);
}

void invokeConstructor(const v8::FunctionCallbackInfo<v8::Value>& info, BindingBody body, const char* name,
                       const char* file, int line) {
  v8::Isolate* isolate = info.GetIsolate();
  ScriptEngine* engine = engineOf(isolate);
  engine->countNativeCall();
  v8::HandleScope scope(isolate);
  ScriptClass* cls = callbackClass(info.Data());
  v8::Local<v8::Object> self = info.This();
  // Called as a plain function, `this` is some other object: binding a native to it would
  // make that object pass for an instance.
  if (!info.IsConstructCall() || !cls || self->InternalFieldCount() != kInternalFieldCount) {
    engine->throwError("Illegal constructor");
    return;
  }
  // Both fields are set before the object is wrapped and the body runs: no native yet, and the tag
  // of its class.
  self->SetAlignedPointerInInternalField(kNativeField, nullptr);
  self->SetAlignedPointerInInternalField(kTagField, cls->tag());
  CallArgs args(engine);
  callArgsToValues(info, &args.get());
  Object* thisObject = Object::wrapV8Object(engine, cls, self);
  thisObject->setFinalizer(cls->getFinalizer());
  {
    State s(engine, thisObject, args.get());
    if (!body(s)) logInvokeFailure(name, file, line);
  }
  ScriptValue ctorFn;
  // A false result from the body does not stop `_ctor`; only a released wrapper or a missing or
  // uncallable property does.
  if (!thisObject->isReleased() && thisObject->getProperty("_ctor", &ctorFn) && ctorFn.isObject() &&
      ctorFn.toObject()->isCallable()) {
    ctorFn.toObject()->call(args.get(), thisObject);
  }
  void* bound = thisObject->boundPointer();
  auto& map = engine->nativeObjectMap();
  // The reference stays only if the map leads from the bound pointer to this very wrapper. A null
  // pointer yields end(), and a pointer mapped to another wrapper fails the comparison; both
  // release.
  auto it = bound ? map.find(bound) : map.end();
  if (it == map.end() || it->second != thisObject) thisObject->release();  // the map did not take it
}

}  // namespace internal
}  // namespace se
