// What the uniform methods of both context classes share: the data argument of an array setter
// and the shapes in which getUniform answers. Internal to js-bindings/rt-web-gl.
//   vantri::webgl::UniformData data(call.args()[1]);       // an Array or a typed array
//   if (!data.isList()) ...                                 // anything else
//   std::vector<GLfloat> copy;
//   const GLfloat* values = data.values<GLfloat, vantri::webgl::uniformFloat>(offset, count, copy);
//   const vantri::webgl::UniformShape* shape = vantri::webgl::uniformShapeOf(type, true);
//   vantri::webgl::readUniformResult(call, program, location, *shape);
// A typed array's bytes are taken in place as 32-bit elements (copied only when its view does
// not start on a 4-byte boundary); an Array's elements are converted into the caller's copy. No
// run is ever longer than the most values a uniform of a program can hold (maxUniformValues), so
// neither a huge Array length nor a huge count makes a large copy. The data borrows the script
// object for the call. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_UNIFORM_DATA_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_UNIFORM_DATA_H

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"

namespace vantri {
namespace webgl {

// No uniform of a program holds more values than four per uniform vector of a shader stage; a
// longer run could only be ignored by GL, so it is read no further.
uint32_t maxUniformValues();

// The element conversions of the setters.
inline GLfloat uniformFloat(const se::ScriptValue& v) {
  return v.toFloat();
}
inline GLint uniformInt(const se::ScriptValue& v) {
  return v.toInt32();
}
// Through a float first, then truncated toward zero and clamped (NaN gives 0).
GLint uniformIntThroughFloat(const se::ScriptValue& v);
GLuint uniformUintThroughFloat(const se::ScriptValue& v);

class UniformData {
 public:
  enum class Kind : uint8_t { None, Array, Typed };

  explicit UniformData(const se::ScriptValue& value);
  UniformData(const UniformData&) = delete;
  UniformData& operator=(const UniformData&) = delete;

  Kind kind() const { return _kind; }
  bool isList() const { return _kind != Kind::None; }
  // The number of 32-bit elements: an Array's length (0 when it cannot be read), a typed
  // array's byte length / 4.
  uint32_t length() const { return _length; }

  // The run of `count` elements from `offset` (the caller has checked that it lies within the
  // data), at most maxUniformValues() of them: `*taken` is how many. An element of an Array that
  // cannot be read is 0.
  template <typename T, T (*Convert)(const se::ScriptValue&)>
  const T* values(uint32_t offset, uint32_t count, std::vector<T>& copy, GLsizei* taken) const {
    const uint32_t n = std::min(count, maxUniformValues());
    *taken = static_cast<GLsizei>(n);
    if (n == 0) return nullptr;
    if (_kind == Kind::Array) {
      copy.assign(n, T());
      for (uint32_t k = 0; k < n; ++k) {
        se::ScriptValue element;
        if (_source->getArrayElement(offset + k, &element)) copy[k] = Convert(element);
      }
      return copy.data();
    }
    if (_kind != Kind::Typed) return nullptr;
    const uint8_t* at = _bytes + static_cast<uint64_t>(offset) * 4u;
    if (reinterpret_cast<uintptr_t>(at) % alignof(T) != 0) {
      copy.resize(n);
      std::memcpy(copy.data(), at, static_cast<size_t>(n) * sizeof(T));
      return copy.data();
    }
    return reinterpret_cast<const T*>(at);
  }

 private:
  Kind _kind = Kind::None;
  uint32_t _length = 0;
  se::Object* _source = nullptr;  // borrowed
  uint8_t* _bytes = nullptr;      // a typed array's view
};

// A script list of names (getUniformIndices, transformFeedbackVaryings): an Array, each element
// as its text (toStringForced), or a typed array, each element's decimal text. It is measured
// first, so that its length can be judged before any name is made, then read.
//   vantri::webgl::NameList names(source);
//   if (!names.measured()) ...                   // neither, or an Array whose length is unreadable
//   if (names.count() > limit) ...
//   if (!names.read()) ...                       // an Array element that cannot be read
//   gl(names.size(), names.pointers());
class NameList {
 public:
  explicit NameList(se::Object* source);
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;

  bool measured() const { return _measured; }
  uint64_t count() const { return _count; }
  bool read();
  GLsizei size() const { return static_cast<GLsizei>(_names.size()); }
  const char* const* pointers() const { return _pointers.data(); }

 private:
  se::Object* _source;  // borrowed
  bool _measured = false;
  bool _array = false;
  uint64_t _count = 0;
  std::vector<std::string> _names;
  std::vector<const char*> _pointers;
};

// How getUniform answers for a uniform type: `values` 32-bit values read as floats, signed or
// unsigned integers, then shaped as the result.
enum class UniformRead : uint8_t { Floats, Ints, Uints };
enum class UniformResult : uint8_t { Number, Float32Array, Int32Array, Uint32Array, Boolean, BooleanArray };
struct UniformShape {
  GLenum type;
  uint8_t values;
  UniformRead read;
  UniformResult result;
  bool webgl2Only;  // types of the WebGL 2 shading language
};

// The shape of `type`; null for a type of no shape (with `webgl2` false, also the WebGL 2 types).
const UniformShape* uniformShapeOf(GLenum type, bool webgl2);
// Reads the uniform at `location` of `program` into zeroed values and sets the call's result.
void readUniformResult(Call& call, WebGLObjectRecord* program, WebGLObjectRecord* location, const UniformShape& shape);
// A new typed array of `count` 32-bit values copied from `values` as `out`.
void setTypedArrayResult(se::ScriptValue& out, se::Object::TypedArrayType type, const void* values, size_t count);
// A new Array of `count` Booleans, each true for a non-zero value, as `out`.
void setBooleanArrayResult(se::ScriptValue& out, const GLint* values, size_t count);

}  // namespace webgl
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_UNIFORM_DATA_H
