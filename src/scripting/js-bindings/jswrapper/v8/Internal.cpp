/*
 * Moves values between V8 and the engine's own value type, and ties native pointers to script
 * objects. A pointer sits either in an object's internal fields or, for an object without fields,
 * in a malloc'ed record reached through a holder object stored as a property. setPrivate picks the
 * place by the field count, and the readers and clearPrivate branch on the same count, so these
 * branches must change together. v8ToValue uses the bound pointer to find an existing wrapper in
 * the engine's map before it makes a new one. The functions work on the isolate's current context
 * and mostly leave new handles in the caller's HandleScope.
 */
#include "scripting/js-bindings/jswrapper/v8/Internal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptClass.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace se {
namespace internal {

namespace {

const char kPrivateKey[] = "__vn_private_data";

v8::Local<v8::String> privateKey(v8::Isolate* isolate) {
  return v8::String::NewFromUtf8Literal(isolate, kPrivateKey, v8::NewStringType::kInternalized);
}

// The holder record behind an object's "__vn_private_data", checked to be a real holder
// object of this engine (scripts can assign anything to that property).
PrivateDataHolder* findHolder(v8::Isolate* isolate, v8::Local<v8::Object> obj) {
  ScriptEngine* engine = engineOf(isolate);
  // Until the engine has its holder class no record can have been made, so nothing can be bound
  // this way.
  if (!engine || !engine->privateDataClass()) return nullptr;
  v8::Local<v8::Context> ctx = isolate->GetCurrentContext();
  v8::Local<v8::String> key = privateKey(isolate);
  // Has and Get follow the prototype chain, so an object can turn up the holder of its prototype.
  // v8ToValue allows for this by comparing objects before it reuses a wrapper.
  if (!obj->Has(ctx, key).FromMaybe(false)) return nullptr;
  v8::Local<v8::Value> v;
  if (!obj->Get(ctx, key).ToLocal(&v) || !v->IsObject()) return nullptr;
  v8::Local<v8::Object> holder = v.As<v8::Object>();
  // The field count is tested first because V8 treats reading an internal field that does not
  // exist as a fatal error. The tag then proves that field 0 points at a PrivateDataHolder and not
  // at some other class's native object.
  if (holder->InternalFieldCount() != kInternalFieldCount ||
      holder->GetAlignedPointerFromInternalField(kTagField) != engine->privateDataClass()->tag()) {
    return nullptr;
  }
  return static_cast<PrivateDataHolder*>(holder->GetAlignedPointerFromInternalField(kNativeField));
}

}  // namespace

// Two nulls match, which is how a record bound without a class satisfies a null `expected`. A null
// on one side only never matches. The direction matters: a derived `actual` passes for a base
// `expected`, not the reverse.
bool classMatches(const ScriptClass* actual, const ScriptClass* expected) {
  if (actual == expected) return true;
  return actual && expected && actual->inherits(expected);
}

void* getInstancePointer(v8::Isolate* isolate, v8::Local<v8::Value> value, const ScriptClass* expected) {
  if (!value->IsObject()) return nullptr;
  v8::Local<v8::Object> obj = value.As<v8::Object>();
  if (obj->InternalFieldCount() != kInternalFieldCount) return nullptr;
  void* tag = obj->GetAlignedPointerFromInternalField(kTagField);
  // An exact class match costs one pointer comparison. Only a different tag needs the engine's
  // lookup and the walk through inheritance, and a tag the engine does not know is refused.
  if (tag != expected->tag()) {
    ScriptClass* cls = engineOf(isolate)->classForTag(tag);
    if (!cls || !cls->inherits(expected)) return nullptr;
  }
  return obj->GetAlignedPointerFromInternalField(kNativeField);
}

void* getBoundPointer(v8::Isolate* isolate, v8::Local<v8::Value> value) {
  if (!value->IsObject()) return nullptr;
  v8::Local<v8::Object> obj = value.As<v8::Object>();
  int fields = obj->InternalFieldCount();
  if (fields == kInternalFieldCount) return obj->GetAlignedPointerFromInternalField(kNativeField);
  // Holders are used only for objects with no internal fields. Any other count belongs to an
  // object laid out by someone else, whose fields must not be read as ours.
  if (fields != 0) return nullptr;
  PrivateDataHolder* record = findHolder(isolate, obj);
  return record ? record->data : nullptr;
}

void* getNativePointer(v8::Isolate* isolate, v8::Local<v8::Value> value, const ScriptClass* expected) {
  if (!value->IsObject()) return nullptr;
  v8::Local<v8::Object> obj = value.As<v8::Object>();
  int fields = obj->InternalFieldCount();
  if (fields == kInternalFieldCount) {
    void* tag = obj->GetAlignedPointerFromInternalField(kTagField);
    // With fields present, a null tag field marks a pointer bound without a class. A tagged
    // instance is refused here, so a caller that names no class cannot receive a typed pointer by
    // accident.
    if (!expected) return tag ? nullptr : obj->GetAlignedPointerFromInternalField(kNativeField);
    return getInstancePointer(isolate, value, expected);
  }
  if (fields != 0) return nullptr;
  PrivateDataHolder* record = findHolder(isolate, obj);
  // The record carries the class given at binding time, so an object without fields gets the same
  // inheritance check as an instance.
  if (!record || !classMatches(record->tag, expected)) return nullptr;
  return record->data;
}

// Tells whether the object has a place for a pointer, not whether one is bound: an instance whose
// pointer was cleared still gives true. For other objects the property's presence is enough, and
// its content is not checked.
bool hasPrivate(v8::Isolate* isolate, v8::Local<v8::Object> obj) {
  if (obj->InternalFieldCount() > 0) return true;
  return obj->Has(isolate->GetCurrentContext(), privateKey(isolate)).FromMaybe(false);
}

// Stores the pointer in the object and reports through `holderOut` the record that was made, or
// null when the internal fields were used. The owner keeps that record, because clearPrivate later
// finds it through the owner and not through the property.
void setPrivate(v8::Isolate* isolate, Object* owner, void* nativePointer, ScriptClass* tag,
                PrivateDataHolder** holderOut) {
  v8::Local<v8::Object> obj = owner->getV8Object();
  if (obj->InternalFieldCount() == kInternalFieldCount) {
    if (tag) obj->SetAlignedPointerInInternalField(kTagField, tag->tag());
    owner->getHandle().setNativePointer(nativePointer);  // also writes field 0
    *holderOut = nullptr;
    return;
  }
  ScriptEngine* engine = owner->getEngine();
  Object* holderObj = Object::newOfClass(engine, engine->privateDataClass());
  if (!holderObj) return;
  // newOfClass installed the general collection callback, which would take the record for a bound
  // native object. The holder needs its own callback because its native pointer is the record
  // itself.
  holderObj->getHandle().setFinalizeCallback(ScriptEngine::finalizePrivateDataHolder);
  auto* record = static_cast<PrivateDataHolder*>(malloc(sizeof(PrivateDataHolder)));
  record->data = nativePointer;
  record->holderObject = holderObj;
  record->tag = tag;
  // This puts the record in the holder's field 0, where findHolder reads it. A lookup therefore
  // takes two steps: property to holder, then holder to record, whose `data` is the pointer.
  holderObj->getHandle().setNativePointer(record);
  // Check() ends the process if the store throws, so code after this line can rely on the property
  // being set.
  obj->Set(isolate->GetCurrentContext(), privateKey(isolate), holderObj->getV8Object()).Check();
  *holderOut = record;
}

void clearPrivate(v8::Isolate* isolate, Object* owner) {
  v8::Local<v8::Object> obj = owner->getV8Object();
  if (obj->InternalFieldCount() == kInternalFieldCount) {
    // Only the pointer goes. The tag stays in its field, so the object is still an instance of its
    // class and the unwrapping functions return null for it.
    owner->getHandle().setNativePointer(nullptr);
    return;
  }
  PrivateDataHolder* record = owner->getPrivateDataHolder();
  if (!record) return;
  // Detach the holder object first: its later collection must not touch the freed record.
  Object* holderObj = record->holderObject;
  holderObj->getHandle().setFinalizeCallback(nullptr);
  holderObj->getHandle().setNativePointer(nullptr);
  // The property must go before the record is freed, or a later findHolder could reach the holder
  // again through this object.
  obj->Delete(isolate->GetCurrentContext(), privateKey(isolate)).Check();
  // Forgetting the record makes a second clearPrivate stop at the null check above instead of
  // freeing it twice.
  owner->setPrivateDataHolder(nullptr);
  free(record);
  // Gives back the reference that newOfClass created. It comes last because the calls above still
  // use the holder's handle.
  holderObj->release();
}

namespace {

// True when no byte has its high bit set; eight bytes at a time.
bool isAscii(const char* text, size_t length) {
  uint64_t high = 0;
  size_t i = 0;
  // All words are OR-ed together and tested once at the end, so the loop has no branch on the
  // data. memcpy allows `text` to start at any alignment.
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    high |= word;
  }
  // The remaining bytes fall into the low byte of `high`, which the same mask tests. A text of 11
  // bytes takes one word and three single bytes; an empty text counts as ASCII.
  for (; i < length; ++i) high |= static_cast<unsigned char>(text[i]);
  return (high & 0x8080808080808080ull) == 0;
}

// Texts up to this length are copied out through a buffer on the stack.
constexpr int kShortText = 256;

}  // namespace

std::string utf8Text(v8::Isolate* isolate, v8::Local<v8::String> s) {
  // Most texts are one-byte and ASCII, whose bytes are their UTF-8: one copy instead of a
  // measuring pass and an encoding pass.
  if (s->IsOneByte()) {
    const int length = s->Length();
    if (length <= kShortText) {
      char buffer[kShortText];
      if (length > 0) {
        s->WriteOneByte(isolate, reinterpret_cast<uint8_t*>(buffer), 0, length, v8::String::NO_NULL_TERMINATION);
      }
      // One-byte strings are Latin-1, so the copy is valid UTF-8 only if it is pure ASCII. "é" is
      // the single byte E9 here but C3 A9 in UTF-8; such a text falls through to the encoder
      // below.
      if (isAscii(buffer, static_cast<size_t>(length))) return std::string(buffer, static_cast<size_t>(length));
    } else {
      std::string out(static_cast<size_t>(length), '\0');
      s->WriteOneByte(isolate, reinterpret_cast<uint8_t*>(&out[0]), 0, length, v8::String::NO_NULL_TERMINATION);
      if (isAscii(out.data(), out.size())) return out;
    }
  }
  // Measured in bytes, so "é" gives 2. An unpaired surrogate counts as three bytes and its
  // replacement U+FFFD also takes three, so the buffer still fits.
  int len = s->Utf8Length(isolate);
  std::string out(static_cast<size_t>(len), '\0');
  if (len > 0) {
    s->WriteUtf8(isolate, &out[0], len, nullptr,
                 v8::String::NO_NULL_TERMINATION | v8::String::REPLACE_INVALID_UTF8);
  }
  return out;
}

// The length -1 makes V8 measure the text itself, so `text` must not be null.
v8::MaybeLocal<v8::String> newString(v8::Isolate* isolate, const char* text) {
  return v8::String::NewFromUtf8(isolate, text, v8::NewStringType::kNormal, -1);
}

v8::MaybeLocal<v8::String> newString(v8::Isolate* isolate, const std::string& text) {
  // Tested before the casts to int below. UTF-8 never has fewer bytes than the string has UTF-16
  // units, so a text that passes here is also within V8's own limit.
  if (text.size() > static_cast<size_t>(v8::String::kMaxLength)) return v8::MaybeLocal<v8::String>();
  // ASCII bytes are their own one-byte characters: copied as they are, without decoding.
  if (isAscii(text.data(), text.size())) {
    return v8::String::NewFromOneByte(isolate, reinterpret_cast<const uint8_t*>(text.data()),
                                      v8::NewStringType::kNormal, static_cast<int>(text.size()));
  }
  return v8::String::NewFromUtf8(isolate, text.data(), v8::NewStringType::kNormal, static_cast<int>(text.size()));
}

// Primitives are tested before objects, so a boxed `new Number(5)` is treated as an object and not
// as the number 5. The string and object branches open a HandleScope to keep temporary handles
// from piling up when many values are converted in a loop.
void v8ToValue(v8::Isolate* isolate, v8::Local<v8::Value> value, ScriptValue* out) {
  if (value->IsUndefined()) {
    out->setUndefined();
  } else if (value->IsNull()) {
    out->setNull();
  } else if (value->IsNumber()) {
    out->setNumber(value.As<v8::Number>()->Value());
  } else if (value->IsString()) {
    v8::HandleScope scope(isolate);
    out->setString(utf8Text(isolate, value.As<v8::String>()));
  } else if (value->IsBoolean()) {
    out->setBoolean(value->IsTrue());
  } else if (value->IsObject()) {
    v8::HandleScope scope(isolate);
    ScriptEngine* engine = engineOf(isolate);
    v8::Local<v8::Object> obj = value.As<v8::Object>();
    if (void* p = getBoundPointer(isolate, obj)) {
      auto& map = engine->nativeObjectMap();
      auto it = map.find(p);
      // Only the wrapper of this very object: an object that inherits another's private data,
      // or a stale pointer, must not come back as someone else's wrapper.
      if (it != map.end() && !it->second->isReleased() && it->second->getV8Object() == obj) {
        out->setObject(it->second, true);
        return;
      }
    }
    // No usable wrapper exists, so a new one is made. Converting the same plain object twice gives
    // two wrappers, which Object::strictEquals still finds equal. The creating reference is
    // released only after `out` has been given the wrapper.
    Object* wrapper = Object::wrapV8Object(engine, nullptr, obj);
    out->setObject(wrapper, true);
    wrapper->release();
  }
  // Symbols and big integers leave `out` unchanged.
}

// Leaves an empty handle when a string cannot be made or the object is already released. Callers
// must test for that before passing the result to V8.
void valueToV8(v8::Isolate* isolate, const ScriptValue& value, v8::Local<v8::Value>* out) {
  switch (value.getType()) {
    case ScriptValue::Type::Undefined: *out = v8::Undefined(isolate); break;
    case ScriptValue::Type::Null: *out = v8::Null(isolate); break;
    case ScriptValue::Type::Number: *out = v8::Number::New(isolate, value.toNumber()); break;
    case ScriptValue::Type::Boolean: *out = v8::Boolean::New(isolate, value.toBoolean()); break;
    case ScriptValue::Type::String: {
      v8::Local<v8::String> s;
      if (newString(isolate, value.toString()).ToLocal(&s))
        *out = s;
      else
        *out = v8::Local<v8::Value>();
      break;
    }
    case ScriptValue::Type::Object: *out = value.toObject()->getV8Object(); break;
  }
}

void argsToValues(const v8::FunctionCallbackInfo<v8::Value>& info, ValueArray* out) {
  v8::Isolate* isolate = info.GetIsolate();
  int n = info.Length();
  for (int i = 0; i < n; ++i) {
    // The entry is added before conversion, so an argument that v8ToValue skips, such as a symbol,
    // still holds its position and later arguments do not shift.
    out->emplace_back();
    v8ToValue(isolate, info[i], &out->back());
  }
}

void valuesToV8Args(v8::Isolate* isolate, const ValueArray& values, std::vector<v8::Local<v8::Value>>* out) {
  for (const ScriptValue& v : values) {
    v8::Local<v8::Value> l;
    valueToV8(isolate, v, &l);
    // Empty handles are pushed as well, to keep positions equal to those in `values`. Object::call
    // looks for them and refuses the call.
    out->push_back(l);
  }
}

namespace {
// A template because function and property callbacks pass different info types that offer the same
// GetReturnValue and GetIsolate. When a string cannot be made or the object is released, the
// return value is left untouched.
template <typename Info>
void setReturn(const ScriptValue& value, const Info& info) {
  v8::ReturnValue<v8::Value> rv = info.GetReturnValue();
  switch (value.getType()) {
    case ScriptValue::Type::Undefined: rv.SetUndefined(); break;
    case ScriptValue::Type::Null: rv.SetNull(); break;
    case ScriptValue::Type::Number: rv.Set(value.toNumber()); break;
    case ScriptValue::Type::Boolean: rv.Set(value.toBoolean()); break;
    case ScriptValue::Type::String: {
      v8::Local<v8::String> s;
      if (newString(info.GetIsolate(), value.toString()).ToLocal(&s)) rv.Set(s);
      break;
    }
    case ScriptValue::Type::Object: {
      v8::Local<v8::Object> o = value.toObject()->getV8Object();
      if (!o.IsEmpty()) rv.Set(o);
      break;
    }
  }
}
}  // namespace

void setReturnValue(const ScriptValue& value, const v8::FunctionCallbackInfo<v8::Value>& info) { setReturn(value, info); }
void setReturnValue(const ScriptValue& value, const v8::PropertyCallbackInfo<v8::Value>& info) { setReturn(value, info); }

}  // namespace internal
}  // namespace se
