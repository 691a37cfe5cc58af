#include "scripting/js-bindings/manual/jsb_conversions.h"

#include <cmath>

#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScopedObject.h"
#include "scripting/js-bindings/jswrapper/v8/SeLog.h"

namespace {

// The failure points are identified by fixed line numbers (75, 77, 101), whatever the layout.
void reportFailure(int line, const char* function, const char* message) {
  SE_LOGE("jsb: ERROR: File %s: Line: %d, Function: %s\n", se::internal::baseName(__FILE__), line, function);
  SE_LOGE("%s", message);
}

bool isNumber(const se::ScriptValue& v) { return v.isNumber() && !std::isnan(v.toNumber()); }

}  // namespace

bool seval_to_boolean(const se::ScriptValue& v, bool* ret) {
  switch (v.getType()) {
    case se::ScriptValue::Type::Number: *ret = v.toInt32() != 0; break;
    case se::ScriptValue::Type::Boolean: *ret = v.toBoolean(); break;
    case se::ScriptValue::Type::String: *ret = !v.toString().empty(); break;
    case se::ScriptValue::Type::Object: *ret = true; break;
    default: *ret = false; break;
  }
  return true;
}

bool seval_to_float(const se::ScriptValue& v, float* ret) {
  if (!isNumber(v)) {
    *ret = 0;
    return false;
  }
  *ret = v.toFloat();
  return true;
}

bool seval_to_double(const se::ScriptValue& v, double* ret) {
  if (!isNumber(v)) {
    *ret = 0;
    return false;
  }
  *ret = v.toNumber();
  return true;
}

bool seval_to_long(const se::ScriptValue& v, long* ret) {
  if (!v.isNumber()) {
    *ret = 0;
    return false;
  }
  *ret = v.toLong();
  return true;
}

bool seval_to_ulong(const se::ScriptValue& v, unsigned long* ret) {
  if (!v.isNumber()) {
    *ret = 0;
    return false;
  }
  *ret = v.toUlong();
  return true;
}

bool seval_to_std_string(const se::ScriptValue& v, std::string* ret) {
  *ret = v.toStringForced();
  return true;
}

bool seval_to_std_vector_string(const se::ScriptValue& v, std::vector<std::string>* ret) {
  static const char kFailed[] = "Convert parameter to vector of String failed!";
  if (!v.isObject()) {
    reportFailure(75, "seval_to_std_vector_string", kFailed);
    return false;
  }
  se::Object* obj = v.toObject();
  if (!obj->isArray()) {
    reportFailure(77, "seval_to_std_vector_string", kFailed);
    return false;
  }
  uint32_t length = 0;
  if (!obj->getArrayLength(&length)) {
    ret->clear();
    return true;
  }
  for (uint32_t i = 0; i < length; ++i) {
    se::ScriptValue element;
    if (!obj->getArrayElement(i, &element) || !element.isString()) {
      ret->clear();
      return false;
    }
    ret->push_back(element.toString());
  }
  return true;
}

bool seval_to_std_map_string_string(const se::ScriptValue& v, std::map<std::string, std::string>* ret) {
  if (v.isNullOrUndefined()) {
    ret->clear();
    return true;
  }
  if (!v.isObject()) {
    reportFailure(101, "seval_to_std_map_string_string", "Convert parameter to map of String to String failed!");
    return false;
  }
  se::Object* obj = v.toObject();
  std::vector<std::string> keys;
  if (!obj->getOwnKeys(keys)) {
    ret->clear();
    return false;
  }
  for (const std::string& key : keys) {
    se::ScriptValue value;
    if (!obj->getProperty(key.c_str(), &value)) {
      ret->clear();
      return false;
    }
    ret->emplace(key, value.toStringForced());
  }
  return true;
}

bool int32_to_seval(int32_t v, se::ScriptValue* ret) {
  ret->setInt32(v);
  return true;
}

bool boolean_to_seval(bool v, se::ScriptValue* ret) {
  ret->setBoolean(v);
  return true;
}

bool float_to_seval(float v, se::ScriptValue* ret) {
  ret->setFloat(v);
  return true;
}

bool std_string_to_seval(const std::string& v, se::ScriptValue* ret) {
  ret->setString(v);
  return true;
}

bool std_vector_string_to_seval(const std::vector<std::string>& v, se::ScriptValue* ret) {
  se::ScopedObject array(se::Object::newArray(static_cast<uint32_t>(v.size())));
  if (!array) {
    ret->setUndefined();
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    if (!array->setArrayElement(static_cast<uint32_t>(i), se::ScriptValue(v[i]))) {
      ret->setUndefined();
      return false;
    }
  }
  ret->setObject(array.get());
  return true;
}
