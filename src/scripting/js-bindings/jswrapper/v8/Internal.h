// se::internal: conversions between V8 values and se::ScriptValue, and the private-data
// primitives that bind a native pointer to a script object. Used by the wrappers and bindings.
//   se::ScriptValue v;  se::internal::v8ToValue(isolate, info[0], &v);
//   void* p = se::internal::getNativePointer(isolate, info.This(), cls);  // checked by class
// How a native pointer sits on a script object:
//   - instances of script classes: internal field 0 = pointer, field 1 = the class's tag;
//   - other objects: the property "__vn_private_data" holds a holder object (class
//     "__PrivateData") whose internal field 0 points at a PrivateDataHolder record.
#ifndef VANTRI_SE_INTERNAL_H
#define VANTRI_SE_INTERNAL_H

#include <v8.h>

#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

namespace se {

class Object;
class ScriptClass;
class ScriptEngine;

// Binds a native pointer to a script object without internal fields. malloc'ed, free'd.
struct PrivateDataHolder {
  void* data;            // the native pointer
  Object* holderObject;  // the "__PrivateData" instance that carries this record
  ScriptClass* tag;      // class of the object the pointer was bound to (null: plain)
};

namespace internal {

inline ScriptEngine* engineOf(v8::Isolate* isolate) {
  return static_cast<ScriptEngine*>(isolate->GetData(0));
}

// Class of a tagged native pointer and the check every unwrap makes.
bool classMatches(const ScriptClass* actual, const ScriptClass* expected);

// The native pointer bound to `value` when its class is `expected` or inherits from it; a null
// `expected` accepts only untagged pointers (bound to plain objects). Null otherwise.
void* getNativePointer(v8::Isolate* isolate, v8::Local<v8::Value> value, const ScriptClass* expected);
// Without a class: only untagged pointers, as getNativePointer(isolate, value, nullptr).
inline void* getNativePointer(v8::Isolate* isolate, v8::Local<v8::Value> value) {
  return getNativePointer(isolate, value, nullptr);
}
// The pointer bound to `value` whatever its class. Only for finding an existing wrapper in the
// engine's map; never hand it to a binding as a typed object.
void* getBoundPointer(v8::Isolate* isolate, v8::Local<v8::Value> value);
// Fast form for class methods: instances only (no holder lookup); `expected` not null.
void* getInstancePointer(v8::Isolate* isolate, v8::Local<v8::Value> value, const ScriptClass* expected);

bool hasPrivate(v8::Isolate* isolate, v8::Local<v8::Object> obj);
void setPrivate(v8::Isolate* isolate, Object* owner, void* nativePointer, ScriptClass* tag,
                PrivateDataHolder** holderOut);
void clearPrivate(v8::Isolate* isolate, Object* owner);

void v8ToValue(v8::Isolate* isolate, v8::Local<v8::Value> value, ScriptValue* out);
void valueToV8(v8::Isolate* isolate, const ScriptValue& value, v8::Local<v8::Value>* out);
void argsToValues(const v8::FunctionCallbackInfo<v8::Value>& info, ValueArray* out);
void valuesToV8Args(v8::Isolate* isolate, const ValueArray& values, std::vector<v8::Local<v8::Value>>* out);
void setReturnValue(const ScriptValue& value, const v8::FunctionCallbackInfo<v8::Value>& info);
void setReturnValue(const ScriptValue& value, const v8::PropertyCallbackInfo<v8::Value>& info);

// UTF-8 text of a V8 string, all of it: a NUL character inside is kept (text crosses with its
// length). Unpaired surrogates become U+FFFD.
std::string utf8Text(v8::Isolate* isolate, v8::Local<v8::String> s);
// A V8 string from UTF-8 text up to its first NUL; empty when it cannot be made.
v8::MaybeLocal<v8::String> newString(v8::Isolate* isolate, const char* text);
// A V8 string from all of `text`, NUL bytes included; empty when it cannot be made.
v8::MaybeLocal<v8::String> newString(v8::Isolate* isolate, const std::string& text);

}  // namespace internal
}  // namespace se

#endif  // VANTRI_SE_INTERNAL_H
