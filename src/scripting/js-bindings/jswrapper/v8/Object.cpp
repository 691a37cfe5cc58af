/*
 * Wraps a JavaScript object for native code: creation, property and array access, calls, and the
 * binding of a native pointer. The static creators go through wrapV8Object to initInPlace, which
 * sets up the handle, the class tag, the collection callback and the engine's list. Later methods
 * take a local handle from getV8Object, and values cross through the conversions in se::internal.
 * A bound pointer is kept in the script object, in the engine's map and in a cached field, and
 * setPrivateData and clearPrivateData keep the three in step. Several methods open no HandleScope,
 * so callers need one of their own.
 */
#include "scripting/js-bindings/jswrapper/v8/Object.h"

#include <cstring>

#include "scripting/js-bindings/jswrapper/v8/Internal.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptClass.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/js-bindings/jswrapper/v8/SeLog.h"

namespace se {

namespace {

v8::Local<v8::Context> contextOf(ScriptEngine* engine) { return engine->getContext(); }

// A length of -1 reads `name` up to its NUL; any other length counts bytes, so the name need not
// be terminated. A null name or a string V8 cannot make gives false, with `out` not to be used.
bool makeKey(v8::Isolate* isolate, const char* name, int length, v8::Local<v8::String>* out) {
  if (!name) return false;
  return v8::String::NewFromUtf8(isolate, name, v8::NewStringType::kNormal, length).ToLocal(out);
}

}  // namespace

// Leaves the handle unset: the object is usable only after initInPlace, which wrapV8Object calls
// at once.
Object::Object(ScriptEngine* engine) : _engine(engine) {}

// However often root() was called, the handle was strengthened only once, so one unref balances
// it. Leaving the engine's list keeps the engine from holding a pointer to a deleted wrapper.
Object::~Object() {
  if (_rootCount > 0) _handle.unref();
  if (_listed) _engine->removeObject(this);
}

// The caller owns the reference that comes with the new wrapper and must release it, as v8ToValue
// does once the value has taken the wrapper over.
Object* Object::wrapV8Object(ScriptEngine* engine, ScriptClass* cls, v8::Local<v8::Object> obj) {
  auto* o = new Object(engine);
  o->initInPlace(engine, cls, obj);
  return o;
}

Object* Object::wrapV8ObjectInCurrentEngine(ScriptClass* cls, v8::Local<v8::Object> obj) {
  return wrapV8Object(ScriptEngine::forCurrentThread(), cls, obj);
}

// Completes a wrapper that already has its memory. The handle is initialised before the callback
// is set on it, and the `_listed` test keeps an object from entering the engine's list twice.
void Object::initInPlace(ScriptEngine* engine, ScriptClass* cls, v8::Local<v8::Object> obj) {
  _engine = engine;
  _cls = cls;
  _handle.init(engine, engine->getIsolate(), obj, this);
  // Writing a tag needs the exact field layout. An object with a class but without these fields
  // keeps the class only in `_cls`, where defineFunction and defineAccessor use it.
  if (cls && obj->InternalFieldCount() == kInternalFieldCount) {
    obj->SetAlignedPointerInInternalField(kTagField, cls->tag());
  }
  _handle.setFinalizeCallback(onJsObjectCollected);
  if (!_listed) engine->addObject(this);
}

// Uses the calling thread's engine, as the other creators without an engine argument do. The new
// V8 handle lands in the caller's HandleScope, while the wrapper keeps its own handle.
Object* Object::newPlainObject() {
  ScriptEngine* e = ScriptEngine::forCurrentThread();
  return wrapV8Object(e, nullptr, v8::Object::New(e->getIsolate()));
}

Object* Object::newArray(uint32_t length) {
  ScriptEngine* e = ScriptEngine::forCurrentThread();
  return wrapV8Object(e, nullptr, v8::Array::New(e->getIsolate(), static_cast<int>(length)));
}

// Copies the bytes, so the caller keeps `data` and may free it on return, unlike with
// newArrayBufferOver.
Object* Object::newArrayBuffer(const void* data, size_t length) {
  ScriptEngine* e = ScriptEngine::forCurrentThread();
  v8::Local<v8::ArrayBuffer> ab = v8::ArrayBuffer::New(e->getIsolate(), length);
  if (data && length) memcpy(ab->Data(), data, length);  // zero-filled otherwise
  return wrapV8Object(e, nullptr, ab);
}

// Nothing is copied: script code reads and writes `data` directly. The memory must stay valid
// until V8 calls `release` with the pointer, the length and `hint`.
Object* Object::newArrayBufferOver(void* data, size_t length, BufferRelease release, void* hint) {
  ScriptEngine* e = ScriptEngine::forCurrentThread();
  v8::Local<v8::ArrayBuffer> ab =
      v8::ArrayBuffer::New(e->getIsolate(), v8::ArrayBuffer::NewBackingStore(data, length, release, hint));
  return wrapV8Object(e, nullptr, ab);
}

// Takes a size in bytes, while V8 wants a number of elements, hence the division by element size
// below. 16 bytes of FLOAT32 give 4 elements; 10 bytes of INT32 give 2, and the last 2 bytes stay
// in the buffer outside the view.
Object* Object::createTypedArray(TypedArrayType type, const void* data, size_t byteLength) {
  if (type == TypedArrayType::NONE) {
    SE_LOGE("Don't pass se::Object::TypedArrayType::NONE to createTypedArray API!");
    return nullptr;
  }
  ScriptEngine* e = ScriptEngine::forCurrentThread();
  v8::Local<v8::ArrayBuffer> ab = v8::ArrayBuffer::New(e->getIsolate(), byteLength);
  if (data && byteLength) memcpy(ab->Data(), data, byteLength);
  v8::Local<v8::Object> view;
  switch (type) {
    case TypedArrayType::INT8: view = v8::Int8Array::New(ab, 0, byteLength); break;
    case TypedArrayType::INT16: view = v8::Int16Array::New(ab, 0, byteLength / 2); break;
    case TypedArrayType::INT32: view = v8::Int32Array::New(ab, 0, byteLength / 4); break;
    case TypedArrayType::UINT8: view = v8::Uint8Array::New(ab, 0, byteLength); break;
    case TypedArrayType::UINT8_CLAMPED: view = v8::Uint8ClampedArray::New(ab, 0, byteLength); break;
    case TypedArrayType::UINT16: view = v8::Uint16Array::New(ab, 0, byteLength / 2); break;
    case TypedArrayType::UINT32: view = v8::Uint32Array::New(ab, 0, byteLength / 4); break;
    case TypedArrayType::FLOAT32: view = v8::Float32Array::New(ab, 0, byteLength / 4); break;
    case TypedArrayType::FLOAT64: view = v8::Float64Array::New(ab, 0, byteLength / 8); break;
    default: return nullptr;
  }
  return wrapV8Object(e, nullptr, view);
}

Object* Object::newUint8Array(const void* data, size_t length) {
  return createTypedArray(TypedArrayType::UINT8, data, length);
}

Object* Object::newFromJson(const std::string& text) {
  ScriptEngine* e = ScriptEngine::forCurrentThread();
  v8::Isolate* isolate = e->getIsolate();
  v8::Local<v8::String> str;
  if (!v8::String::NewFromUtf8(isolate, text.data(), v8::NewStringType::kNormal, static_cast<int>(text.size()))
           .ToLocal(&str)) {
    return nullptr;
  }
  v8::TryCatch tc(isolate);  // an invalid text gives null, not an uncaught error
  v8::Local<v8::Value> v;
  // Valid JSON is not enough, since only objects can be wrapped: "[1,2]" passes because arrays are
  // objects, while "42" and "null" give a null result.
  if (!v8::JSON::Parse(contextOf(e), str).ToLocal(&v) || !v->IsObject()) return nullptr;
  return wrapV8Object(e, nullptr, v.As<v8::Object>());
}

// Returns null when there is no class or no instance could be made, so callers must test the
// result, as setPrivate does for its holder.
Object* Object::newOfClass(ScriptEngine* engine, ScriptClass* cls) {
  if (!engine || !cls) return nullptr;
  v8::Local<v8::Object> obj = cls->newV8Instance();
  if (obj.IsEmpty()) return nullptr;
  return wrapV8Object(engine, cls, obj);
}

// Roots are counted here and the handle sees only the first and the last. After two root() calls,
// one unroot() leaves the count at 1 and the object still held; the second lets go.
void Object::root() {
  if (_rootCount++ == 0) _handle.ref();
}

void Object::unroot() {
  // A surplus unroot() is ignored. Were the count to go negative, the next root() would not see
  // zero and would not hold the object.
  if (_rootCount <= 0) return;
  if (--_rootCount == 0) _handle.unref();
}

// Static, so that it can be handed to the handle as a plain function pointer. It passes on the
// native pointer alone, with no wrapper, and leaves the rest to the engine.
void Object::onJsObjectCollected(ScriptEngine* engine, void* nativePointer) {
  engine->onObjectCollected(nullptr, nativePointer);
}

// Gives an empty handle once the object is released. Callers test isReleased() before or IsEmpty()
// after, because calling a method through an empty handle is invalid.
v8::Local<v8::Object> Object::getV8Object() const {
  if (_handle.isReleased()) return v8::Local<v8::Object>();
  return _handle.get(_engine->getIsolate());
}

bool Object::getProperty(const char* name, ScriptValue* out) { return getPropertyOfLength(name, -1, out); }

bool Object::getPropertyOfLength(const char* name, int length, ScriptValue* out) {
  if (isReleased()) return false;
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::String> key;
  if (!makeKey(isolate, name, length, &key)) return false;
  v8::Local<v8::Context> ctx = contextOf(_engine);
  v8::Local<v8::Object> obj = getV8Object();
  // Separates a missing property from one that holds undefined: the first returns false and leaves
  // `out` alone, the second returns true with undefined in `out`. Inherited properties count as
  // present.
  if (!obj->Has(ctx, key).FromMaybe(false)) return false;
  v8::Local<v8::Value> v;
  // Reading can run a script getter; if that throws, the result is false.
  if (!obj->Get(ctx, key).ToLocal(&v)) return false;
  internal::v8ToValue(isolate, v, out);
  return true;
}

bool Object::setProperty(const char* name, const ScriptValue& value) {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::Local<v8::String> key;
  if (isReleased() || !makeKey(isolate, name, -1, &key)) return false;
  v8::Local<v8::Value> v;
  internal::valueToV8(isolate, value, &v);
  // The value was a released object or a string V8 could not make. Stopping here keeps the empty
  // handle away from Set.
  if (v.IsEmpty()) return false;
  // Only an exception gives Nothing, so true means that the assignment ran without throwing.
  if (getV8Object()->Set(contextOf(_engine), key, v).IsNothing()) {
    SE_LOGD("ERROR: %s, Set return nothing ...\n", "setProperty");
    return false;
  }
  return true;
}

// True means that the deletion raised no exception, which includes the case where the property was
// not there.
bool Object::deleteProperty(const char* name) {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::Local<v8::String> key;
  if (isReleased() || !makeKey(isolate, name, -1, &key)) return false;
  if (getV8Object()->Delete(contextOf(_engine), key).IsNothing()) {
    SE_LOGD("ERROR: %s, Delete return nothing ...\n", "deleteProperty");
    return false;
  }
  return true;
}

bool Object::defineAccessor(const char* name, v8::AccessorNameGetterCallback getter,
                            v8::AccessorNameSetterCallback setter) {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::Local<v8::String> key;
  if (isReleased() || !makeKey(isolate, name, -1, &key)) return false;
  v8::MaybeLocal<v8::Value> data;
  // The class travels as the accessor's data, so a callback can read it back and check its
  // receiver. Without a class the callbacks get no data.
  if (_cls) data = v8::External::New(isolate, _cls);
  return getV8Object()->SetAccessor(contextOf(_engine), key, getter, setter, data).FromMaybe(false);
}

bool Object::defineFunction(const char* name, v8::FunctionCallback cb) {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::Local<v8::String> key;
  if (isReleased() || !makeKey(isolate, name, -1, &key)) return false;
  v8::Local<v8::Context> ctx = contextOf(_engine);
  // On a class prototype the method checks `this` against that class, as class methods do.
  v8::Local<v8::Value> data;
  if (_cls) data = v8::External::New(isolate, _cls);
  v8::Local<v8::Function> fn;
  if (!v8::Function::New(ctx, cb, data).ToLocal(&fn)) return false;
  // Function::New makes an anonymous function; the name is what stack traces and `fn.name` show.
  fn->SetName(key);
  return getV8Object()->Set(ctx, key, fn).FromMaybe(false);
}

bool Object::isCallable() const { return !isReleased() && getV8Object()->IsCallable(); }

// Relies on the source text that JavaScript gives for functions without script source, such as
// "function push() { [native code] }". Functions made by defineFunction print the same way, so
// they count as built in too.
bool Object::isBuiltinFunction() const {
  return isCallable() && toDisplayString().find("[native code]") != std::string::npos;
}

std::string Object::toDisplayString() const {
  if (isReleased()) return std::string();
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Object> obj = getV8Object();
  // Only these kinds are converted by JavaScript, so [1,2] gives "1,2" and a function gives its
  // source. Other objects get a fixed label, so a toString written in a script is not run for
  // them.
  if (obj->IsFunction() || obj->IsArray() || obj->IsTypedArray()) {
    v8::Local<v8::String> s;
    if (obj->ToString(contextOf(_engine)).ToLocal(&s)) return internal::utf8Text(isolate, s);
    return std::string();
  }
  if (obj->IsArrayBuffer()) return "[object ArrayBuffer]";
  return "[object Object]";
}

// A null `thisObject` passes undefined as `this`, which non-strict functions see as the global
// object. A null `result` drops the return value. On failure the method returns false and leaves
// `result` untouched.
bool Object::call(const ValueArray& args, Object* thisObject, ScriptValue* result) {
  if (isReleased()) {
    SE_LOGD("Function object is released!\n");
    return false;
  }
  if (_engine->isHeapExhausted()) return false;  // the game has ended with its heap
  v8::Isolate* isolate = _engine->getIsolate();
  std::vector<v8::Local<v8::Value>> argv;
  argv.reserve(10);
  internal::valuesToV8Args(isolate, args, &argv);
  v8::Local<v8::Value> self = v8::Undefined(isolate);
  if (thisObject) {
    if (thisObject->isReleased()) {
      SE_LOGD("This object is released!\n");
      return false;
    }
    self = thisObject->getV8Object();
  }
  // An argument that could not be converted left an empty handle in its place. One such argument
  // stops the whole call, since V8 must not receive it.
  for (size_t i = 0; i < argv.size(); ++i) {
    if (argv[i].IsEmpty()) {
      SE_LOGD("%s argv[%d] is released!\n", "call", static_cast<int>(i));
      return false;
    }
  }
  v8::Local<v8::Context> ctx = contextOf(_engine);
  v8::Local<v8::Value> ret;
  // An empty result means that the function threw or the object cannot be called. The exception
  // ends here, and the native caller learns of it only through false.
  if (!getV8Object()->CallAsFunction(ctx, self, static_cast<int>(argv.size()), argv.data()).ToLocal(&ret)) {
    SE_LOGE("[ERROR] (%s, 637): Invoking function (%p) failed!\n", internal::baseName(__FILE__),
            static_cast<void*>(this));
    _engine->discardPendingException();
    return false;
  }
  if (result) internal::v8ToValue(isolate, ret, result);
  return true;
}

bool Object::isArray() const { return !isReleased() && getV8Object()->IsArray(); }

// The object must not be released; that is for the caller to ensure. The length is converted as
// JavaScript would do it, so an object without a `length` yields 0 and true.
bool Object::getArrayLength(uint32_t* length) const {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::Local<v8::Context> ctx = contextOf(_engine);
  v8::Local<v8::Value> v;
  if (!getV8Object()->Get(ctx, v8::String::NewFromUtf8Literal(isolate, "length")).ToLocal(&v)) return false;
  return v->Uint32Value(ctx).To(length);
}

// An index past the end is no error: it returns true with undefined in `out`. The object must not
// be released.
bool Object::getArrayElement(uint32_t index, ScriptValue* out) const {
  v8::Local<v8::Value> v;
  if (!getV8Object()->Get(contextOf(_engine), index).ToLocal(&v)) return false;
  internal::v8ToValue(_engine->getIsolate(), v, out);
  return true;
}

// Writing past the end makes the array longer, as in JavaScript. A value that cannot be converted
// leaves the array unchanged.
bool Object::setArrayElement(uint32_t index, const ScriptValue& value) {
  v8::Local<v8::Value> v;
  internal::valueToV8(_engine->getIsolate(), value, &v);
  if (v.IsEmpty()) return false;
  return getV8Object()->Set(contextOf(_engine), index, v).FromMaybe(false);
}

// Adds the object's own enumerable keys to `out`, without symbols or inherited names. If reading a
// key fails midway, `out` is emptied, so the caller does not take part of a list for the whole.
bool Object::getOwnKeys(std::vector<std::string>& out) const {
  if (isReleased()) return false;
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> ctx = contextOf(_engine);
  v8::Local<v8::Array> keys;
  if (!getV8Object()->GetOwnPropertyNames(ctx).ToLocal(&keys)) return false;
  uint32_t n = keys->Length();
  for (uint32_t i = 0; i < n; ++i) {
    v8::Local<v8::Value> key;
    if (!keys->Get(ctx, i).ToLocal(&key)) {
      out.clear();
      return false;
    }
    if (key->IsString()) {
      out.push_back(internal::utf8Text(isolate, key.As<v8::String>()));
    } else if (key->IsNumber()) {
      // V8 reports index keys as numbers, so the key of {7: x} arrives as 7 and becomes "7". The
      // longest 32-bit value, -2147483648, takes 11 characters and a terminator, which fits in 16.
      char buf[16];
      snprintf(buf, sizeof(buf), "%d", key->Int32Value(ctx).FromMaybe(0));
      out.emplace_back(buf);
    } else {
      out.clear();
      return false;
    }
  }
  return true;
}

// Compares the script objects, not the wrappers, so two wrappers of one object are equal. Two
// released objects also count as equal; a released and a live one do not.
bool Object::strictEquals(Object* other) const {
  if (!other) return false;
  if (isReleased() || other->isReleased()) return isReleased() && other->isReleased();
  v8::HandleScope scope(_engine->getIsolate());
  return getV8Object()->StrictEquals(other->getV8Object());
}

// A null pointer is ignored here; clearPrivateData is the way to unbind. `_cls` goes along as the
// tag for later class checks, and `_holder` receives the record that clearPrivate will free.
void Object::setPrivateData(void* nativePointer) {
  if (!nativePointer || isReleased()) return;
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  internal::setPrivate(isolate, this, nativePointer, _cls, &_holder);
  _engine->bindNativeObject(nativePointer, this);
  _privateData = nativePointer;
}

// The cache fills on first use, because a wrapper made later for an already bound object starts
// without the pointer. After release only the cached value is left, and clearPrivateData needs it
// to find the map entry.
void* Object::boundPointer() const {
  if (_privateData || isReleased()) return _privateData;
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  _privateData = internal::getBoundPointer(isolate, getV8Object());
  return _privateData;
}

// Does not use the cached pointer, since the cache knows nothing of classes. Asking the object
// again applies the class check on each call.
void* Object::getPrivateData(const ScriptClass* expected) const {
  if (isReleased()) return nullptr;
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  return internal::getNativePointer(isolate, getV8Object(), expected);
}

void Object::clearPrivateData(bool removeMapping) {
  void* p = boundPointer();
  if (!p) return;
  if (removeMapping) {
    auto& map = _engine->nativeObjectMap();
    auto it = map.find(p);
    // The map has one entry per pointer, and another wrapper may hold it by now. Only an entry
    // that still names this object is removed.
    if (it != map.end() && it->second == this) map.erase(it);
  }
  if (!isReleased()) {
    v8::Isolate* isolate = _engine->getIsolate();
    v8::HandleScope scope(isolate);
    internal::clearPrivate(isolate, this);
  }
  // Needed even after clearPrivate: for an object with a holder, that function resets the holder's
  // handle and not this one. It also covers released objects, for which clearPrivate is skipped.
  _handle.setNativePointer(nullptr);
  _privateData = nullptr;
}

// Calls the script function jsb[fnName](this, other) with the global object as `this`. False means
// that an object or function was missing.
bool Object::callNativeRef(const char* fnName, Object* other) {
  Object* global = _engine->globalObject();
  if (!global || !other) return false;
  ScriptValue jsb, fn;
  if (!global->getProperty("jsb", &jsb) || !jsb.isObject()) return false;
  if (!jsb.toObject()->getProperty(fnName, &fn) || !fn.isObject()) return false;
  ValueArray args;
  args.emplace_back(this);
  args.emplace_back(other);
  // The outcome of the call is not passed on, so true says only that the function was found and
  // tried.
  fn.toObject()->call(args, global);
  return true;
}

bool Object::registerNativeRef(Object* other) { return callNativeRef("registerNativeRef", other); }
bool Object::unregisterNativeRef(Object* other) { return callNativeRef("unregisterNativeRef", other); }

}  // namespace se
