// Typed-array, ArrayBuffer and DataView access of se::Object.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "scripting/js-bindings/jswrapper/v8/ArrayBufferAllocator.h"
#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace se {

namespace {

// Finds the bytes a view covers. A view can begin partway into its buffer, so ByteOffset() is
// added to the buffer's start. The length is in bytes whatever T is: an Int16Array of 3 elements
// at offset 4 gives base + 4 and length 6. Nothing is copied, so writes through the pointer reach
// the script's data.
template <typename T>
bool viewData(const Object* o, T** data, size_t* length) {
  // As<> does not convert, so the object must already be a typed array or a DataView.
  v8::Local<v8::ArrayBufferView> view = o->getV8Object().As<v8::ArrayBufferView>();
  auto* base = static_cast<uint8_t*>(view->Buffer()->Data());
  *data = reinterpret_cast<T*>(base + view->ByteOffset());
  *length = view->ByteLength();
  return true;
}

// Replaces the contents of `out` with one string per element. Each element is copied into a local
// T, so `base` needs no alignment for T.
template <typename T, typename Print>
void printElements(const uint8_t* base, size_t count, std::vector<std::string>& out, Print print) {
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    T v;
    memcpy(&v, base + i * sizeof(T), sizeof(T));
    out[i] = print(v);
  }
}

}  // namespace

// A length of exactly 16 MiB (16777216 bytes) still takes the engine's branch, as does 0. The
// returned wrapper is weak until rooted, and *data is valid only while the buffer's memory lives.
Object* Object::newArrayBufferToFill(size_t length, void** data) {
  // Up to this size the memory is the engine's own, counted by its heap; above it, a failure
  // is a refusal here rather than the engine's fatal out-of-memory.
  constexpr size_t kEngineMemory = 16 << 20;
  ScriptEngine* e = ScriptEngine::forCurrentThread();
  if (e == nullptr || length > v8::TypedArray::kMaxLength) return nullptr;
  v8::Isolate* isolate = e->getIsolate();
  std::shared_ptr<v8::BackingStore> store;
  if (length <= kEngineMemory) {
    ArrayBufferAllocator::Uninitialized scope;
    store = v8::ArrayBuffer::NewBackingStore(isolate, length);
  } else if (void* memory = malloc(length)) {
    // The backing store owns the block from here. The deleter pairs free with malloc and touches
    // no engine state, since V8 may run it on another thread.
    store = v8::ArrayBuffer::NewBackingStore(memory, length, [](void* p, size_t, void*) { free(p); }, nullptr);
  } else {
    return nullptr;
  }
  *data = store->Data();
  // The pointer had to be read before this line, because the move leaves `store` empty.
  return wrapV8Object(e, nullptr, v8::ArrayBuffer::New(isolate, std::move(store)));
}

// The released check comes first in these three tests: a released handle yields an empty Local, on
// which no V8 method may be called.
bool Object::isTypedArray() const { return !isReleased() && getV8Object()->IsTypedArray(); }
bool Object::isArrayBuffer() const { return !isReleased() && getV8Object()->IsArrayBuffer(); }
bool Object::isDataView() const { return !isReleased() && getV8Object()->IsDataView(); }

// NONE stands for a released object, for anything that is not a typed array, and for kinds without
// an enumerator, such as BigInt64Array.
Object::TypedArrayType Object::typedArrayType() const {
  if (isReleased()) return TypedArrayType::NONE;
  v8::Local<v8::Object> o = getV8Object();
  if (o->IsInt8Array()) return TypedArrayType::INT8;
  if (o->IsInt16Array()) return TypedArrayType::INT16;
  if (o->IsInt32Array()) return TypedArrayType::INT32;
  if (o->IsUint8Array()) return TypedArrayType::UINT8;
  if (o->IsUint8ClampedArray()) return TypedArrayType::UINT8_CLAMPED;
  if (o->IsUint16Array()) return TypedArrayType::UINT16;
  if (o->IsUint32Array()) return TypedArrayType::UINT32;
  if (o->IsFloat32Array()) return TypedArrayType::FLOAT32;
  if (o->IsFloat64Array()) return TypedArrayType::FLOAT64;
  return TypedArrayType::NONE;
}

// Gives 0 for NONE, so rule that out before dividing by the result.
size_t Object::typedArrayElementSize() const {
  switch (typedArrayType()) {
    case TypedArrayType::INT8:
    case TypedArrayType::UINT8:
    case TypedArrayType::UINT8_CLAMPED: return 1;
    case TypedArrayType::INT16:
    case TypedArrayType::UINT16: return 2;
    case TypedArrayType::INT32:
    case TypedArrayType::UINT32:
    case TypedArrayType::FLOAT32: return 4;
    case TypedArrayType::FLOAT64: return 8;
    default: return 0;
  }
}

// The overload picks only the pointer type; the array's real element type is not compared with it.
// All of them report bytes: a Float32Array of 3 elements gives 12.
bool Object::typedArrayData(uint8_t** data, size_t* length) const { return viewData(this, data, length); }
bool Object::typedArrayData(int8_t** data, size_t* length) const { return viewData(this, data, length); }
bool Object::typedArrayData(int16_t** data, size_t* length) const { return viewData(this, data, length); }
bool Object::typedArrayData(int32_t** data, size_t* length) const { return viewData(this, data, length); }
bool Object::typedArrayData(float** data, size_t* length) const { return viewData(this, data, length); }
bool Object::typedArrayData(double** data, size_t* length) const { return viewData(this, data, length); }

// An object that is no supported typed array also returns true, with `out` left as it was.
bool Object::typedArrayToStrings(std::vector<std::string>& out) const {
  TypedArrayType type = typedArrayType();
  if (type == TypedArrayType::NONE) return true;
  uint8_t* base = nullptr;
  size_t bytes = 0;
  viewData(this, &base, &bytes);
  // Bytes to elements: a Uint16Array of 10 bytes gives 5. The size cannot be 0 here, as NONE has
  // returned already.
  size_t n = bytes / typedArrayElementSize();
  auto asInt = [](auto v) { return std::to_string(static_cast<int>(v)); };
  switch (type) {
    case TypedArrayType::INT8: printElements<int8_t>(base, n, out, asInt); break;
    case TypedArrayType::INT16: printElements<int16_t>(base, n, out, asInt); break;
    case TypedArrayType::INT32: printElements<int32_t>(base, n, out, asInt); break;
    case TypedArrayType::UINT8:
    case TypedArrayType::UINT8_CLAMPED: printElements<uint8_t>(base, n, out, asInt); break;
    case TypedArrayType::UINT16: printElements<uint16_t>(base, n, out, asInt); break;
    // Needs its own printer: through asInt, 4294967295 would come out as -1.
    case TypedArrayType::UINT32:
      printElements<uint32_t>(base, n, out, [](uint32_t v) { return std::to_string(static_cast<unsigned>(v)); });
      break;
    // std::to_string prints six decimals, so 0.5 becomes "0.500000".
    case TypedArrayType::FLOAT32: printElements<float>(base, n, out, [](float v) { return std::to_string(v); }); break;
    case TypedArrayType::FLOAT64:
      printElements<double>(base, n, out, [](double v) { return std::to_string(v); });
      break;
    default: break;
  }
  return true;
}

// Covers the whole buffer, from its first byte. The cast is unchecked, so isArrayBuffer() must
// hold.
bool Object::arrayBufferData(uint8_t** data, size_t* length) const {
  v8::Local<v8::ArrayBuffer> ab = getV8Object().As<v8::ArrayBuffer>();
  *data = static_cast<uint8_t*>(ab->Data());
  *length = ab->ByteLength();
  return true;
}

bool Object::dataViewData(uint8_t** data, size_t* length) const { return viewData(this, data, length); }

}  // namespace se
