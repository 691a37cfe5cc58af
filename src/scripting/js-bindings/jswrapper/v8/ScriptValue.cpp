/*
 * Keeps a tagged union in step with what it owns: the setters go through reset, which drops the
 * old payload when the type changes, and then write the new one. Copying uses the same setters, so
 * a copy gets its own text or its own reference and root, while a move hands the payload over
 * without touching the counts. The integer readers clamp through one shared helper, and
 * toStringForced gives a text for every type.
 */
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScopedObject.h"

namespace se {

const ScriptValue ScriptValue::Undefined;
const ScriptValue ScriptValue::Null(ScriptValue::Type::Null);
const ValueArray EmptyValueArray;

namespace {

// Truncates toward zero and clamps to T, with NaN as 0: for int32_t, -3.9 gives -3 and 1e20 gives
// 2147483647; for uint32_t, -1 gives 0.
template <typename T>
T saturate(double d) {
  if (std::isnan(d)) return 0;
  d = std::trunc(d);
  // Compare in double: the bounds of the 64-bit types are not exact doubles, so the upper test
  // is ">=" of the first double past the maximum.
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  // Half the maximum plus one is a power of two, so doubling it as a double is exact: for int32_t,
  // 1073741824 * 2.0 = 2147483648.
  constexpr double hiPlusOne = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
  if (d <= lo) return std::numeric_limits<T>::min();
  if (d >= hiPlusOne) return std::numeric_limits<T>::max();
  return static_cast<T>(d);
}

}  // namespace

ScriptValue::ScriptValue(Type type) { reset(type); }
ScriptValue::ScriptValue(int8_t v) { setNumber(v); }
ScriptValue::ScriptValue(uint8_t v) { setNumber(v); }
ScriptValue::ScriptValue(int16_t v) { setNumber(v); }
ScriptValue::ScriptValue(uint16_t v) { setNumber(v); }
ScriptValue::ScriptValue(int32_t v) { setNumber(v); }
ScriptValue::ScriptValue(uint32_t v) { setNumber(v); }
ScriptValue::ScriptValue(long v) { setNumber(static_cast<double>(v)); }
ScriptValue::ScriptValue(unsigned long v) { setNumber(static_cast<double>(v)); }
ScriptValue::ScriptValue(float v) { setNumber(v); }
ScriptValue::ScriptValue(const char* v) { setString(v); }
ScriptValue::ScriptValue(const std::string& v) { setString(v); }
ScriptValue::ScriptValue(std::string&& v) { setString(std::move(v)); }
ScriptValue::ScriptValue(Object* o, bool autoRoot) { setObject(o, autoRoot); }
ScriptValue::ScriptValue(const ScopedObject& o, bool autoRoot) { setObject(o.get(), autoRoot); }

ScriptValue::ScriptValue(const ScriptValue& o) { *this = o; }
ScriptValue::ScriptValue(ScriptValue&& o) noexcept { *this = std::move(o); }

ScriptValue& ScriptValue::operator=(const ScriptValue& o) {
  if (this == &o) return *this;
  switch (o._type) {
    case Type::Undefined: setUndefined(); break;
    case Type::Null: setNull(); break;
    case Type::Number: setNumber(o._u.d); break;
    case Type::Boolean: setBoolean(o._u.b); break;
    case Type::String: setString(*o._u.s); break;
    case Type::Object: setObject(o._u.o, o._autoRoot); break;
  }
  return *this;
}

ScriptValue& ScriptValue::operator=(ScriptValue&& o) noexcept {
  if (this == &o) return *this;
  reset(Type::Undefined);
  _type = o._type;
  _u = o._u;
  _autoRoot = o._autoRoot;
  // The payload now belongs to this value; a source that kept its type would delete or release it
  // a second time in its destructor.
  o._type = Type::Undefined;
  o._u.d = 0.0;
  o._autoRoot = false;
  return *this;
}

void ScriptValue::dropPayload() {
  if (_type == Type::String) {
    delete _u.s;
  } else if (_type == Type::Object) {
    // The root goes first, since the release may give up the last reference to the object.
    if (_autoRoot) _u.o->unroot();
    _u.o->release();
    _autoRoot = false;
  }
  _u.o = nullptr;
  _type = Type::Undefined;
}

void ScriptValue::setUndefined() { reset(Type::Undefined); }
void ScriptValue::setNull() { reset(Type::Null); }

void ScriptValue::setString(const char* v) {
  if (!v) {
    setNull();
    return;
  }
  reset(Type::String);
  _u.s->assign(v);
}

void ScriptValue::setString(const std::string& v) {
  reset(Type::String);
  // Guards against being handed this value's own text, which reset has kept because the type was
  // already String.
  if (_u.s != &v) *_u.s = v;
}

void ScriptValue::setString(std::string&& v) {
  reset(Type::String);
  *_u.s = std::move(v);
}

void ScriptValue::setObject(Object* o, bool autoRoot) {
  if (!o) {
    setNull();
    return;
  }
  // When the value already holds an object, reset does nothing and the old pointer stays for the
  // steps below; coming from another type it is null.
  reset(Type::Object);
  if (_u.o == o) {
    if (!_autoRoot && autoRoot) o->root();
    if (_autoRoot && !autoRoot) o->unroot();
    _autoRoot = autoRoot;
    return;
  }
  // The new object is taken before the old one is let go, so o survives even if the old object
  // held the last other reference to it.
  o->retain();
  if (autoRoot) o->root();
  Object* old = _u.o;
  bool oldRooted = _autoRoot;
  _u.o = o;
  _autoRoot = autoRoot;
  if (old) {
    if (oldRooted) old->unroot();
    old->release();
  }
}

void ScriptValue::setObject(const ScopedObject& o, bool autoRoot) { setObject(o.get(), autoRoot); }

// Strings are not parsed: "12" gives 0, as do null, undefined and objects.
int32_t ScriptValue::toInt32() const {
  if (_type == Type::Boolean) return _u.b ? 1 : 0;
  if (_type != Type::Number) return 0;
  return saturate<int32_t>(_u.d);
}

uint32_t ScriptValue::toUint32() const {
  if (_type == Type::Boolean) return _u.b ? 1 : 0;
  if (_type != Type::Number) return 0;
  return saturate<uint32_t>(_u.d);
}

long ScriptValue::toLong() const {
  if (_type == Type::Boolean) return _u.b ? 1 : 0;
  if (_type != Type::Number) return 0;
  return saturate<long>(_u.d);
}

unsigned long ScriptValue::toUlong() const {
  if (_type == Type::Boolean) return _u.b ? 1 : 0;
  if (_type != Type::Number) return 0;
  return saturate<unsigned long>(_u.d);
}

std::string ScriptValue::toStringForced() const {
  switch (_type) {
    case Type::Undefined: return "undefined";
    case Type::Null: return "null";
    case Type::Number: {
      char buf[50];
      // 17 significant digits are enough to read the same double back, so 0.1 prints as
      // 0.10000000000000001, while 5 stays 5.
      snprintf(buf, sizeof(buf), "%.17g", _u.d);
      return buf;
    }
    case Type::Boolean: return _u.b ? "true" : "false";
    case Type::String: return *_u.s;
    case Type::Object: return _u.o->toDisplayString();
  }
  return std::string();
}

}  // namespace se
