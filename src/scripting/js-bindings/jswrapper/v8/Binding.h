// Binding-callback wrappers: every script function, accessor, constructor and finaliser of the
// system is a body `bool body(se::State& s)` wrapped by one of these macros.
//   static bool _jsb_foo_run(se::State& s) {
//     Foo* foo = s.nativeThisAs<Foo>();                // checked against the method's class
//     SE_PRECONDITION2(foo, false, "Failed to execute 'Foo.%s': Illegal invocation.", "run");
//     const auto& args = s.args();
//     SE_PRECONDITION2(args.size() >= 1, false, "Failed to execute 'Foo.%s': Least %d arguments required, but only %d present.", "run", 1, (int)args.size());
//     Bar* bar = se::unwrap<Bar>(args[0], barClass);   // null unless args[0] is a Bar
//     s.returnValue().setBoolean(foo->run(bar));
//     return true;
//   }
//   SE_BIND_FUNC(_jsb_foo_run)              // defines SE_FN(_jsb_foo_run) for defineFunction
// A hot method may read V8's arguments itself first and hand every other case to its body:
//   static bool _jsb_foo_send_fast(const v8::FunctionCallbackInfo<v8::Value>& info, void* self) {
//     if (info.Length() < 1 || !info[0]->IsString()) return false;  // the body reports it
//     if (self) static_cast<Foo*>(self)->send(se::internal::utf8Text(info.GetIsolate(), info[0].As<v8::String>()));
//     return true;                                      // handled: the result is undefined
//   }
//   SE_BIND_FUNC_FAST(_jsb_foo_send, _jsb_foo_send_fast)  // class methods only
// `self` is the native object checked against the method's class, as the body's nativeThis.
// SE_BIND_PROP_GET / SE_BIND_PROP_SET for accessors, SE_BIND_CTOR for constructors,
// SE_BIND_FINALIZE_FUNC for finalisers. A body returning false logs
// "[ERROR] Failed to invoke %s, location: %s:%d" and the script gets undefined.
// Install wrapped callbacks only through se (ScriptClass::define*, Object::define*): their
// callback data tells the wrapper which class `this` must be.
#ifndef VANTRI_SE_BINDING_H
#define VANTRI_SE_BINDING_H

#include <v8.h>

#include <cmath>
#include <cstdint>

#include "scripting/js-bindings/jswrapper/v8/Internal.h"
#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptClass.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/js-bindings/jswrapper/v8/SeLog.h"
#include "scripting/js-bindings/jswrapper/v8/State.h"

namespace se {

using BindingBody = bool (*)(State& s);

namespace internal {

// The class a method or accessor was defined for, or null. Callback data is only ever
// undefined (functions of no class) or the class as a v8::External.
inline ScriptClass* callbackClass(v8::Local<v8::Value> data) {
  return data.IsEmpty() || data->IsUndefined() ? nullptr : static_cast<ScriptClass*>(data.As<v8::External>()->Value());
}

// The hot kinds of argument and result are read and written inline, as V8's own inline
// accessors do: small integers by their tag, booleans against the true/false roots. Every
// other kind takes the general conversion out of line.
using SlotAddress = v8::internal::Address;
using SlotInternals = v8::internal::Internals;

inline SlotAddress slotOf(v8::Local<v8::Value> v) { return *reinterpret_cast<const SlotAddress*>(*v); }

// Appends the value of one argument that is not a small integer or a boolean.
void appendArgSlow(v8::Isolate* isolate, v8::Local<v8::Value> v, ValueArray* out);

inline void appendArg(v8::Isolate* isolate, v8::Local<v8::Value> v, ValueArray* out) {
  SlotAddress a = slotOf(v);
  if (V8_LIKELY(!SlotInternals::HasHeapObjectTag(a))) {
    out->emplace_back(static_cast<double>(SlotInternals::SmiValue(a)));
  } else if (a == *SlotInternals::GetRoot(isolate, SlotInternals::kTrueValueRootIndex)) {
    out->emplace_back(true);
  } else if (a == *SlotInternals::GetRoot(isolate, SlotInternals::kFalseValueRootIndex)) {
    out->emplace_back(false);
  } else {
    appendArgSlow(isolate, v, out);
  }
}

inline void callArgsToValues(const v8::FunctionCallbackInfo<v8::Value>& info, ValueArray* out) {
  int n = info.Length();
  if (n == 0) return;
  v8::Isolate* isolate = info.GetIsolate();
  for (int i = 0; i < n; ++i) appendArg(isolate, info[i], out);
}

// Logs "[ERROR] Failed to invoke %s, location: %s:%d" (kept out of the callers' hot paths).
void logInvokeFailure(const char* name, const char* file, int line);

// Numbers and booleans straight into the return slot; false for every other kind.
template <typename Info>
inline bool setFastReturn(const ScriptValue& value, const Info& info) {
  if (V8_LIKELY(value.isNumber())) {
    double d = value.toNumber();
    // Integral results (not -0) go back as small integers without a number object.
    if (d >= -2147483648.0 && d <= 2147483647.0) {
      int32_t i = static_cast<int32_t>(d);
      if (static_cast<double>(i) == d && (i != 0 || !std::signbit(d))) {
        info.GetReturnValue().Set(i);
        return true;
      }
    }
    info.GetReturnValue().Set(d);
    return true;
  }
  if (value.isBoolean()) {
    info.GetReturnValue().Set(value.toBoolean());
    return true;
  }
  return false;
}

inline void setCallReturn(const ScriptValue& value, const v8::FunctionCallbackInfo<v8::Value>& info) {
  if (!setFastReturn(value, info) && !value.isUndefined()) setReturnValue(value, info);
}

// An argument vector of the engine's per-depth pool, emptied when the call ends.
class CallArgs {
 public:
  explicit CallArgs(ScriptEngine* engine) : _engine(engine), _args(engine->acquireArgs()) {}
  ~CallArgs() { _engine->releaseArgs(_args); }
  CallArgs(const CallArgs&) = delete;
  CallArgs& operator=(const CallArgs&) = delete;
  ValueArray& get() { return *_args; }

 private:
  ScriptEngine* _engine;
  ValueArray* _args;
};

// The body's part of a call the engine has already counted.
template <BindingBody Body>
inline void invokeCountedFunction(const v8::FunctionCallbackInfo<v8::Value>& info, ScriptEngine* engine,
                                  const char* name, const char* file, int line) {
  v8::Isolate* isolate = info.GetIsolate();
  // No HandleScope of our own: V8 opens one around every API callback.
  CallArgs args(engine);
  callArgsToValues(info, &args.get());
  bool ok;
  if (ScriptClass* cls = callbackClass(info.Data())) {
    State s(engine, getInstancePointer(isolate, info.This(), cls), args.get());
    ok = Body(s);
    setCallReturn(s.returnValue(), info);
  } else {
    State s(engine, v8::Local<v8::Value>(info.This()), args.get());
    ok = Body(s);
    setCallReturn(s.returnValue(), info);
  }
  if (V8_UNLIKELY(!ok)) logInvokeFailure(name, file, line);
}

template <BindingBody Body>
inline void invokeFunction(const v8::FunctionCallbackInfo<v8::Value>& info, const char* name, const char* file,
                           int line) {
  ScriptEngine* engine = engineOf(info.GetIsolate());
  engine->countNativeCall();
  invokeCountedFunction<Body>(info, engine, name, file, line);
}

// Reads the call's arguments straight from V8; false hands the call to the body.
using FastBody = bool (*)(const v8::FunctionCallbackInfo<v8::Value>& info, void* nativeThis);

template <BindingBody Body, FastBody Fast>
inline void invokeFunctionFast(const v8::FunctionCallbackInfo<v8::Value>& info, const char* name, const char* file,
                               int line) {
  v8::Isolate* isolate = info.GetIsolate();
  ScriptEngine* engine = engineOf(isolate);
  engine->countNativeCall();
  if (ScriptClass* cls = callbackClass(info.Data())) {
    if (Fast(info, getInstancePointer(isolate, info.This(), cls))) return;
  }
  invokeCountedFunction<Body>(info, engine, name, file, line);
}

template <BindingBody Body>
inline void invokeGetter(const v8::PropertyCallbackInfo<v8::Value>& info, const char* name, const char* file,
                         int line) {
  v8::Isolate* isolate = info.GetIsolate();
  ScriptEngine* engine = engineOf(isolate);
  engine->countNativeCall();
  ScriptClass* cls = callbackClass(info.Data());
  void* nativeThis = cls ? getInstancePointer(isolate, info.This(), cls)
                         : getNativePointer(isolate, info.This(), nullptr);
  State s(engine, nativeThis);
  if (V8_UNLIKELY(!Body(s))) logInvokeFailure(name, file, line);
  if (!setFastReturn(s.returnValue(), info)) setReturnValue(s.returnValue(), info);
}

template <BindingBody Body>
inline void invokeSetter(v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<void>& info, const char* name,
                         const char* file, int line) {
  v8::Isolate* isolate = info.GetIsolate();
  ScriptEngine* engine = engineOf(isolate);
  engine->countNativeCall();
  ScriptClass* cls = callbackClass(info.Data());
  void* nativeThis = cls ? getInstancePointer(isolate, info.This(), cls)
                         : getNativePointer(isolate, info.This(), nullptr);
  CallArgs args(engine);
  appendArg(isolate, value, &args.get());
  State s(engine, nativeThis, args.get());
  if (!Body(s)) logInvokeFailure(name, file, line);
}

// Runs the body for a new instance; releases the creation reference again when the body bound
// no native object (nothing else would ever release it). Non-construct calls are refused.
// (declared in Object.h)

template <BindingBody Body>
inline void invokeFinalizer(ScriptEngine* engine, void* nativeThis, const char* name, const char* file, int line) {
  if (!nativeThis) return;
  engine->setInGarbageCollection(true);
  {
    State s(engine, nativeThis);
    if (!Body(s)) logInvokeFailure(name, file, line);
  }
  engine->setInGarbageCollection(false);
}

}  // namespace internal
}  // namespace se

#define SE_FN(body) body##Registry

#define SE_DECLARE_FUNC(body) void SE_FN(body)(const v8::FunctionCallbackInfo<v8::Value>& info)

#define SE_BIND_FUNC(body)                                                 \
  void SE_FN(body)(const v8::FunctionCallbackInfo<v8::Value>& info) {      \
    ::se::internal::invokeFunction<body>(info, #body, __FILE__, __LINE__); \
  }

#define SE_BIND_FUNC_FAST(body, fast)                                             \
  void SE_FN(body)(const v8::FunctionCallbackInfo<v8::Value>& info) {                 \
    ::se::internal::invokeFunctionFast<body, fast>(info, #body, __FILE__, __LINE__); \
  }

#define SE_BIND_PROP_GET(body)                                                                    \
  void SE_FN(body)(v8::Local<v8::Name> /*property*/, const v8::PropertyCallbackInfo<v8::Value>& info) { \
    ::se::internal::invokeGetter<body>(info, #body, __FILE__, __LINE__);                          \
  }

#define SE_BIND_PROP_SET(body)                                                                 \
  void SE_FN(body)(v8::Local<v8::Name> /*property*/, v8::Local<v8::Value> value,               \
                   const v8::PropertyCallbackInfo<void>& info) {                               \
    ::se::internal::invokeSetter<body>(value, info, #body, __FILE__, __LINE__);                \
  }

#define SE_BIND_CTOR(body)                                                    \
  void SE_FN(body)(const v8::FunctionCallbackInfo<v8::Value>& info) {         \
    ::se::internal::invokeConstructor(info, body, #body, __FILE__, __LINE__); \
  }

#define SE_BIND_FINALIZE_FUNC(body)                                                   \
  void SE_FN(body)(::se::ScriptEngine * engine, void* nativeThis) {                   \
    ::se::internal::invokeFinalizer<body>(engine, nativeThis, #body, __FILE__, __LINE__); \
  }

// Argument checks inside bodies: two ERROR lines under "jswrapper", then the binding's message.
#define SE_REPORT_ERROR(fmt, ...)                                                                      \
  do {                                                                                                 \
    SE_LOGE("jsb: ERROR: File %s: Line: %d, Function: %s\n", ::se::internal::baseName(__FILE__), __LINE__, \
            __FUNCTION__);                                                                             \
    SE_LOGE(fmt, ##__VA_ARGS__);                                                                       \
  } while (0)

#define SE_PRECONDITION2(cond, ret, fmt, ...) \
  do {                                        \
    if (!(cond)) {                            \
      SE_REPORT_ERROR(fmt, ##__VA_ARGS__);    \
      return ret;                             \
    }                                         \
  } while (0)

#endif  // VANTRI_SE_BINDING_H
