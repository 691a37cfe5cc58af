// se::ScriptValue: the native form of one script value (undefined, null, number, boolean,
// string or object). Binding bodies read arguments and set results through it.
//   se::ScriptValue v(1.5);            // Number
//   if (v.getType() == se::ScriptValue::Type::Number) f = v.toFloat();
//   s.returnValue().setString("ok");  // String, copied
// A String value owns its text; an Object value holds one reference to its se::Object and,
// with the auto-root flag, one root of it (so the script object stays alive while held).
#ifndef VANTRI_SE_SCRIPTVALUE_H
#define VANTRI_SE_SCRIPTVALUE_H

#include <cstdint>
#include <string>
#include <vector>

namespace se {

class Object;
class ScopedObject;

class ScriptValue {
 public:
  enum class Type : uint8_t { Undefined = 0, Null, Number, Boolean, String, Object };

  ScriptValue() = default;
  explicit ScriptValue(Type type);
  explicit ScriptValue(bool v) : _type(Type::Boolean) { _u.b = v; }
  explicit ScriptValue(int8_t v);
  explicit ScriptValue(uint8_t v);
  explicit ScriptValue(int16_t v);
  explicit ScriptValue(uint16_t v);
  explicit ScriptValue(int32_t v);
  explicit ScriptValue(uint32_t v);
  explicit ScriptValue(long v);
  explicit ScriptValue(unsigned long v);
  explicit ScriptValue(float v);
  explicit ScriptValue(double v) : _type(Type::Number) { _u.d = v; }
  explicit ScriptValue(const char* v);
  explicit ScriptValue(const std::string& v);
  explicit ScriptValue(std::string&& v);
  explicit ScriptValue(Object* o, bool autoRoot = false);
  explicit ScriptValue(const ScopedObject& o, bool autoRoot = false);
  ScriptValue(const ScriptValue& o);
  ScriptValue(ScriptValue&& o) noexcept;
  ~ScriptValue() {
    if (_type >= Type::String) dropPayload();
  }

  ScriptValue& operator=(const ScriptValue& o);
  ScriptValue& operator=(ScriptValue&& o) noexcept;

  void setUndefined();
  void setNull();
  void setBoolean(bool v) {
    reset(Type::Boolean);
    _u.b = v;
  }
  void setInt8(int8_t v) { setNumber(v); }
  void setUint8(uint8_t v) { setNumber(v); }
  void setInt16(int16_t v) { setNumber(v); }
  void setUint16(uint16_t v) { setNumber(v); }
  void setInt32(int32_t v) { setNumber(v); }
  void setUint32(uint32_t v) { setNumber(v); }
  void setLong(long v) { setNumber(static_cast<double>(v)); }
  void setUlong(unsigned long v) { setNumber(static_cast<double>(v)); }
  void setFloat(float v) { setNumber(v); }
  void setNumber(double v) {
    reset(Type::Number);
    _u.d = v;
  }
  void setString(const char* v);
  void setString(const std::string& v);
  void setString(std::string&& v);
  void setObject(Object* o, bool autoRoot = false);
  void setObject(const ScopedObject& o, bool autoRoot = false);

  Type getType() const { return _type; }
  bool isUndefined() const { return _type == Type::Undefined; }
  bool isNull() const { return _type == Type::Null; }
  bool isNullOrUndefined() const { return _type <= Type::Null; }
  bool isNumber() const { return _type == Type::Number; }
  bool isBoolean() const { return _type == Type::Boolean; }
  bool isString() const { return _type == Type::String; }
  bool isObject() const { return _type == Type::Object; }
  bool isAutoRooted() const { return _autoRoot; }

  // Readers do not check the type: test getType() first.
  double toNumber() const {
    if (_type == Type::Number) return _u.d;
    if (_type == Type::Boolean) return _u.b ? 1.0 : 0.0;
    return 0.0;
  }
  int32_t toInt32() const;
  int8_t toInt8() const { return static_cast<int8_t>(toInt32()); }
  uint8_t toUint8() const { return static_cast<uint8_t>(toInt32()); }
  int16_t toInt16() const { return static_cast<int16_t>(toInt32()); }
  uint16_t toUint16() const { return static_cast<uint16_t>(toInt32()); }
  uint32_t toUint32() const;
  long toLong() const;
  unsigned long toUlong() const;
  float toFloat() const { return static_cast<float>(toNumber()); }
  bool toBoolean() const { return _u.b; }
  const std::string& toString() const { return *_u.s; }
  Object* toObject() const { return _u.o; }
  std::string toStringForced() const;

  static const ScriptValue Undefined;
  static const ScriptValue Null;

 private:
  // Changes the type, dropping the old payload (a String's text, an Object's reference and root).
  void reset(Type type) {
    if (_type == type) return;
    if (_type >= Type::String) dropPayload();
    _u.o = nullptr;
    _u.d = 0.0;
    _type = type;
    if (type == Type::String) _u.s = new std::string();
  }
  void dropPayload();

  union {
    double d;
    bool b;
    std::string* s;
    Object* o;
  } _u{0.0};
  Type _type = Type::Undefined;
  bool _autoRoot = false;
};

using ValueArray = std::vector<ScriptValue>;
// The process-wide empty argument vector (calls without arguments).
extern const ValueArray EmptyValueArray;

}  // namespace se

#endif  // VANTRI_SE_SCRIPTVALUE_H
