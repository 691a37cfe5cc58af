// The data argument of the uniform setters and getUniform's result shapes, for both contexts.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_uniform_data.h"

#include "graphics/GLCapabilities.h"

namespace vantri {
namespace webgl {

// The larger of the two stage limits, in vectors, times four values each: limits of 256 and 224
// give 1024. The floor of 1 is applied before the cast, so a limit of zero or less gives 4 and
// never a huge unsigned number.
uint32_t maxUniformValues() {
  const GLCapabilities& caps = gl_capabilities();
  const int32_t vectors = std::max(caps.maxVertexUniformVectors, caps.maxFragmentUniformVectors);
  return static_cast<uint32_t>(std::max(vectors, 1)) * 4u;
}

// The float keeps 24 significant bits, so 16777217 arrives as 16777216. Widening it to a double is
// exact; toInt32 of that new value does the rest.
GLint uniformIntThroughFloat(const se::ScriptValue& v) {
  return se::ScriptValue(static_cast<double>(v.toFloat())).toInt32();
}

// Rounding can carry a value past the unsigned range: 4294967295 becomes 4294967296 as a float,
// and toUint32 then decides what is left of it.
GLuint uniformUintThroughFloat(const se::ScriptValue& v) {
  return se::ScriptValue(static_cast<double>(v.toFloat())).toUint32();
}

// Any value that is neither an Array nor a typed array keeps Kind::None and length 0, from which
// values() gives null and a count of 0.
UniformData::UniformData(const se::ScriptValue& value) {
  if (!value.isObject()) return;
  se::Object* source = value.toObject();
  if (source->isArray()) {
    _kind = Kind::Array;
    _source = source;
    // An Array of unreadable length is still a list, just an empty one.
    if (!source->getArrayLength(&_length)) _length = 0;
  } else if (source->isTypedArray()) {
    // The view's own element type plays no part: ten bytes of a Uint8Array count as two 32-bit
    // elements, and the last two bytes are left out.
    size_t byteLength = 0;
    // Leaving before the kind is set makes a typed array without reachable bytes count as no list
    // at all.
    if (!source->typedArrayData(&_bytes, &byteLength)) return;
    _kind = Kind::Typed;
    _source = source;
    // A view longer than 16 GiB still has at most 2^32 - 1 elements for the setters.
    _length = static_cast<uint32_t>(std::min<uint64_t>(byteLength / 4u, UINT32_MAX));
  }
}

// `source` is used at once, so it must not be null. An object of neither kind stays unmeasured,
// and read() then refuses it.
NameList::NameList(se::Object* source) : _source(source) {
  if (source->isArray()) {
    uint32_t length = 0;
    _array = true;
    _measured = source->getArrayLength(&length);
    _count = length;
  } else if (source->isTypedArray()) {
    uint8_t* bytes = nullptr;
    size_t byteLength = 0;
    const size_t element = source->typedArrayElementSize();
    // The size test also guards the division below. Unlike UniformData, the count goes by the
    // view's own elements: twelve bytes of a Uint16Array are six names.
    _measured = source->typedArrayData(&bytes, &byteLength) && element != 0;
    _count = _measured ? byteLength / element : 0;
  }
}

// After false, size() and pointers() are not to be used: the names may be filled in part while the
// pointers have not been rebuilt.
bool NameList::read() {
  if (!_measured) return false;
  _names.clear();
  if (_array) {
    // Room for the whole count is taken here at once, which is why count() is to be compared with
    // a limit before this call.
    _names.reserve(static_cast<size_t>(_count));
    for (uint32_t i = 0; i < _count; ++i) {
      se::ScriptValue element;
      if (!_source->getArrayElement(i, &element)) return false;
      _names.push_back(element.toStringForced());
    }
  } else {
    _source->typedArrayToStrings(_names);
  }
  // The pointers are taken only once every name is in place, because a growing vector moves its
  // strings and would leave earlier pointers dangling. They hold until the next read() or the end
  // of this object.
  _pointers.resize(_names.size());
  for (size_t i = 0; i < _names.size(); ++i) _pointers[i] = _names[i].c_str();
  return true;
}

namespace {

// One row per type. Samplers and Booleans are read as signed integers; a matrix counts columns
// times rows, so GL_FLOAT_MAT3x4 has 12 values. No row may exceed the 16 values readUniformResult
// has room for, and a row's array result must match its read.
constexpr UniformShape kUniformShapes[] = {
    {GL_FLOAT, 1, UniformRead::Floats, UniformResult::Number, false},
    {GL_FLOAT_VEC2, 2, UniformRead::Floats, UniformResult::Float32Array, false},
    {GL_FLOAT_VEC3, 3, UniformRead::Floats, UniformResult::Float32Array, false},
    {GL_FLOAT_VEC4, 4, UniformRead::Floats, UniformResult::Float32Array, false},
    {GL_FLOAT_MAT2, 4, UniformRead::Floats, UniformResult::Float32Array, false},
    {GL_FLOAT_MAT3, 9, UniformRead::Floats, UniformResult::Float32Array, false},
    {GL_FLOAT_MAT4, 16, UniformRead::Floats, UniformResult::Float32Array, false},
    {GL_FLOAT_MAT2x3, 6, UniformRead::Floats, UniformResult::Float32Array, true},
    {GL_FLOAT_MAT3x2, 6, UniformRead::Floats, UniformResult::Float32Array, true},
    {GL_FLOAT_MAT2x4, 8, UniformRead::Floats, UniformResult::Float32Array, true},
    {GL_FLOAT_MAT4x2, 8, UniformRead::Floats, UniformResult::Float32Array, true},
    {GL_FLOAT_MAT3x4, 12, UniformRead::Floats, UniformResult::Float32Array, true},
    {GL_FLOAT_MAT4x3, 12, UniformRead::Floats, UniformResult::Float32Array, true},
    {GL_INT, 1, UniformRead::Ints, UniformResult::Number, false},
    {GL_SAMPLER_2D, 1, UniformRead::Ints, UniformResult::Number, false},
    {GL_SAMPLER_CUBE, 1, UniformRead::Ints, UniformResult::Number, false},
    {GL_SAMPLER_3D, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_SAMPLER_2D_SHADOW, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_SAMPLER_2D_ARRAY, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_SAMPLER_2D_ARRAY_SHADOW, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_SAMPLER_CUBE_SHADOW, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_INT_SAMPLER_2D, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_INT_SAMPLER_3D, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_INT_SAMPLER_CUBE, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_INT_SAMPLER_2D_ARRAY, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_UNSIGNED_INT_SAMPLER_2D, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_UNSIGNED_INT_SAMPLER_3D, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_UNSIGNED_INT_SAMPLER_CUBE, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_UNSIGNED_INT_SAMPLER_2D_ARRAY, 1, UniformRead::Ints, UniformResult::Number, true},
    {GL_INT_VEC2, 2, UniformRead::Ints, UniformResult::Int32Array, false},
    {GL_INT_VEC3, 3, UniformRead::Ints, UniformResult::Int32Array, false},
    {GL_INT_VEC4, 4, UniformRead::Ints, UniformResult::Int32Array, false},
    {GL_UNSIGNED_INT, 1, UniformRead::Uints, UniformResult::Number, true},
    {GL_UNSIGNED_INT_VEC2, 2, UniformRead::Uints, UniformResult::Uint32Array, true},
    {GL_UNSIGNED_INT_VEC3, 3, UniformRead::Uints, UniformResult::Uint32Array, true},
    {GL_UNSIGNED_INT_VEC4, 4, UniformRead::Uints, UniformResult::Uint32Array, true},
    {GL_BOOL, 1, UniformRead::Ints, UniformResult::Boolean, false},
    {GL_BOOL_VEC2, 2, UniformRead::Ints, UniformResult::BooleanArray, false},
    {GL_BOOL_VEC3, 3, UniformRead::Ints, UniformResult::BooleanArray, false},
    {GL_BOOL_VEC4, 4, UniformRead::Ints, UniformResult::BooleanArray, false},
};

}  // namespace

// The result points into the static table, so the caller frees nothing. Type 0, which getUniform
// passes when it found no uniform, matches no row and gives null.
const UniformShape* uniformShapeOf(GLenum type, bool webgl2) {
  for (const UniformShape& shape : kUniformShapes) {
    if (shape.type == type) return shape.webgl2Only && !webgl2 ? nullptr : &shape;
  }
  return nullptr;
}

// Every element type passed here must be four bytes wide, as the size is count * 4: a mat4 takes
// 64 bytes. If no array can be made, `out` keeps what it held.
void setTypedArrayResult(se::ScriptValue& out, se::Object::TypedArrayType type, const void* values, size_t count) {
  se::Object* array = se::Object::createTypedArray(type, values, count * 4);
  if (array == nullptr) return;
  out.setObject(array);
  // The reference from the creation is given up only after `out` has received the array.
  array->release();
}

// Values 1, 0, 5 give true, false, true. As with typed arrays, a failed creation leaves `out` as
// it was.
void setBooleanArrayResult(se::ScriptValue& out, const GLint* values, size_t count) {
  se::Object* array = se::Object::newArray(static_cast<uint32_t>(count));
  if (array == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) array->setArrayElement(i, se::ScriptValue(values[i] != 0));
  out.setObject(array);
  array->release();
}

void readUniformResult(Call& call, WebGLObjectRecord* program, WebGLObjectRecord* location, const UniformShape& shape) {
  // The largest shape is a mat4: sixteen values, zeroed in case GL writes none.
  GLfloat floats[16] = {};
  GLint ints[16] = {};
  GLuint uints[16] = {};
  switch (shape.read) {
    case UniformRead::Floats:
      call.context()->getUniformfv(program, location, floats);
      break;
    case UniformRead::Ints:
      call.context()->getUniformiv(program, location, ints);
      break;
    case UniformRead::Uints:
      call.context()->getUniformuiv(program, location, uints);
      break;
  }
  se::ScriptValue& out = call.result();
  // The array and Boolean cases take their buffer without looking at shape.read again, so a
  // mismatched table row would answer zeros from a buffer GL never filled.
  switch (shape.result) {
    case UniformResult::Number:
      // Number is the one result shared by all three reads, so the buffer is chosen here. Unsigned
      // values need their own setter: 4294967295 would come out as -1 through the signed one.
      if (shape.read == UniformRead::Floats) return out.setNumber(floats[0]);
      if (shape.read == UniformRead::Uints) return out.setUint32(uints[0]);
      return out.setInt32(ints[0]);
    case UniformResult::Float32Array:
      return setTypedArrayResult(out, se::Object::TypedArrayType::FLOAT32, floats, shape.values);
    case UniformResult::Int32Array:
      return setTypedArrayResult(out, se::Object::TypedArrayType::INT32, ints, shape.values);
    case UniformResult::Uint32Array:
      return setTypedArrayResult(out, se::Object::TypedArrayType::UINT32, uints, shape.values);
    case UniformResult::Boolean:
      return out.setBoolean(ints[0] != 0);
    case UniformResult::BooleanArray:
      return setBooleanArrayResult(out, ints, shape.values);
  }
}

}  // namespace webgl
}  // namespace vantri
