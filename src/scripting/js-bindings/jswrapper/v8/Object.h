// se::Object: the native side of one JavaScript object of one engine.
//   se::Object* o = se::Object::newPlainObject();        // count 1, owned by the caller
//   o->setProperty("x", se::ScriptValue(1));
//   o->root();  ... keep it across calls ...  o->unroot();
//   o->release();
// Binding a native object (the engine's native-object map then owns the creation reference):
//   se::Object* obj = cls->newObject();  obj->setPrivateData(new Foo());
// Reading it back is checked against the class the caller expects (null on any other class):
//   Foo* foo = obj->getTypedPrivateData<Foo>(fooClass);   // or se::unwrap<Foo>(value, fooClass)
// Reference counted (RefCounter) and rooted separately; used only on the engine's thread.
#ifndef VANTRI_SE_OBJECT_H
#define VANTRI_SE_OBJECT_H

#include <v8.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/PersistentHandle.h"
#include "scripting/js-bindings/jswrapper/v8/RefCounter.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

namespace se {

class ScriptClass;
class State;
namespace internal {
void invokeConstructor(const v8::FunctionCallbackInfo<v8::Value>& info, bool (*body)(State&), const char* name,
                       const char* file, int line);
}  // namespace internal
class ScriptEngine;
struct PrivateDataHolder;

class Object final : public RefCounter {
 public:
  using Finalizer = void (*)(ScriptEngine* engine, void* nativeThis);

  enum class TypedArrayType : uint8_t {
    NONE = 0,
    INT8,
    INT16,
    INT32,
    UINT8,
    UINT8_CLAMPED,
    UINT16,
    UINT32,
    FLOAT32,
    FLOAT64,
  };

  explicit Object(ScriptEngine* engine);

  // Wrappers of existing V8 objects (count 1, not rooted).
  static Object* wrapV8Object(ScriptEngine* engine, ScriptClass* cls, v8::Local<v8::Object> obj);
  static Object* wrapV8ObjectInCurrentEngine(ScriptClass* cls, v8::Local<v8::Object> obj);
  void initInPlace(ScriptEngine* engine, ScriptClass* cls, v8::Local<v8::Object> obj);

  // Factories: new objects of the calling thread's engine, count 1, owned by the caller.
  static Object* newPlainObject();
  static Object* newArray(uint32_t length);
  static Object* newArrayBuffer(const void* data, size_t length);
  // An ArrayBuffer over `length` bytes at `data` (not null), which are not copied: the engine
  // calls release(data, length, hint) once it lets go of them, on any thread.
  using BufferRelease = void (*)(void* data, size_t length, void* hint);
  static Object* newArrayBufferOver(void* data, size_t length, BufferRelease release, void* hint);
  // A new ArrayBuffer whose bytes the caller writes, all of them, through *data (not zeroed
  // first); null when that much memory cannot be had.
  static Object* newArrayBufferToFill(size_t length, void** data);
  static Object* createTypedArray(TypedArrayType type, const void* data, size_t byteLength);
  static Object* newUint8Array(const void* data, size_t length);
  static Object* newFromJson(const std::string& text);
  static Object* newOfClass(ScriptEngine* engine, ScriptClass* cls);

  // Lifetime.
  void root();
  void unroot();
  bool isRooted() const { return _rootCount > 0; }
  bool isReleased() const { return _handle.isReleased(); }
  static void onJsObjectCollected(ScriptEngine* engine, void* nativePointer);

  // Properties and functions.
  bool getProperty(const char* name, ScriptValue* out);
  bool getPropertyOfLength(const char* name, int length, ScriptValue* out);
  bool setProperty(const char* name, const ScriptValue& value);
  bool deleteProperty(const char* name);
  bool defineAccessor(const char* name, v8::AccessorNameGetterCallback getter,
                      v8::AccessorNameSetterCallback setter);
  bool defineFunction(const char* name, v8::FunctionCallback cb);
  bool isCallable() const;
  bool isBuiltinFunction() const;
  std::string toDisplayString() const;
  bool call(const ValueArray& args, Object* thisObject, ScriptValue* result = nullptr);

  bool isArray() const;
  bool getArrayLength(uint32_t* length) const;
  bool getArrayElement(uint32_t index, ScriptValue* out) const;
  bool setArrayElement(uint32_t index, const ScriptValue& value);
  bool getOwnKeys(std::vector<std::string>& out) const;
  bool strictEquals(Object* other) const;

  // Typed arrays and buffers.
  bool isTypedArray() const;
  bool isArrayBuffer() const;
  bool isDataView() const;
  TypedArrayType typedArrayType() const;
  size_t typedArrayElementSize() const;
  bool typedArrayData(uint8_t** data, size_t* length) const;
  bool typedArrayData(int8_t** data, size_t* length) const;
  bool typedArrayData(int16_t** data, size_t* length) const;
  bool typedArrayData(int32_t** data, size_t* length) const;
  bool typedArrayData(float** data, size_t* length) const;
  bool typedArrayData(double** data, size_t* length) const;
  bool typedArrayToStrings(std::vector<std::string>& out) const;
  bool arrayBufferData(uint8_t** data, size_t* length) const;
  bool dataViewData(uint8_t** data, size_t* length) const;

  // Private data. setPrivateData tags the pointer with this object's class.
  void setPrivateData(void* nativePointer);
  // The bound pointer when the object's class is `expected` or inherits from it (a null
  // `expected` accepts only untagged data, bound to plain objects); null otherwise. There is
  // deliberately no unchecked reader: say which class you expect.
  void* getPrivateData(const ScriptClass* expected) const;
  template <typename T>
  T* getTypedPrivateData(const ScriptClass* expected) const {
    return static_cast<T*>(getPrivateData(expected));
  }
  void clearPrivateData(bool removeMapping = true);
  void setFinalizer(Finalizer fn) { _finalizer = fn; }
  Finalizer getFinalizer() const { return _finalizer; }
  bool registerNativeRef(Object* other);
  bool unregisterNativeRef(Object* other);

  v8::Local<v8::Object> getV8Object() const;
  PersistentHandle& getHandle() { return _handle; }
  ScriptClass* getScriptClass() const { return _cls; }
  ScriptEngine* getEngine() const { return _engine; }
  PrivateDataHolder* getPrivateDataHolder() const { return _holder; }
  void setPrivateDataHolder(PrivateDataHolder* h) { _holder = h; }  // se::internal only

 private:
  friend class ScriptEngine;
  ~Object() override;
  bool callNativeRef(const char* fnName, Object* other);
  friend void internal::invokeConstructor(const v8::FunctionCallbackInfo<v8::Value>&, bool (*)(State&),
                                          const char*, const char*, int);
  void* boundPointer() const;  // whatever its class

  ScriptEngine* _engine;
  ScriptClass* _cls = nullptr;
  PersistentHandle _handle;
  int32_t _rootCount = 0;
  mutable void* _privateData = nullptr;
  Finalizer _finalizer = nullptr;
  PrivateDataHolder* _holder = nullptr;
  // The engine's list of all its wrappers (a plain intrusive list: every wrapper made for an
  // argument goes in and out of it, so neither may allocate or hash).
  bool _listed = false;
  Object* _prevListed = nullptr;
  Object* _nextListed = nullptr;
};

// The native object behind a script value when it is bound to an object of class `cls`
// (or a class inheriting from it); null for every other value. The checked unwrap of bindings:
//   auto* img = se::unwrap<Image>(args[0], imageClass);  if (!img) { ...report... }
template <typename T>
T* unwrap(const ScriptValue& value, const ScriptClass* cls) {
  if (!value.isObject() || !cls) return nullptr;
  return value.toObject()->getTypedPrivateData<T>(cls);
}

}  // namespace se

#endif  // VANTRI_SE_OBJECT_H
