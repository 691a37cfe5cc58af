// Conversions between script values and native values and containers, for binding bodies.
//   float w;  if (!seval_to_float(args[0], &w)) { ...report... }
//   std_vector_string_to_seval(names, &s.returnValue());
// Each takes the source by const reference, writes the target through a pointer and says
// whether it succeeded; none throws. Run on the script thread, inside a HandleScope.
#ifndef VANTRI_JSB_CONVERSIONS_H
#define VANTRI_JSB_CONVERSIONS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

bool seval_to_boolean(const se::ScriptValue& v, bool* ret);
bool seval_to_float(const se::ScriptValue& v, float* ret);
bool seval_to_double(const se::ScriptValue& v, double* ret);
bool seval_to_long(const se::ScriptValue& v, long* ret);
bool seval_to_ulong(const se::ScriptValue& v, unsigned long* ret);
bool seval_to_std_string(const se::ScriptValue& v, std::string* ret);
bool seval_to_std_vector_string(const se::ScriptValue& v, std::vector<std::string>* ret);
bool seval_to_std_map_string_string(const se::ScriptValue& v, std::map<std::string, std::string>* ret);

bool int32_to_seval(int32_t v, se::ScriptValue* ret);
bool boolean_to_seval(bool v, se::ScriptValue* ret);
bool float_to_seval(float v, se::ScriptValue* ret);
bool std_string_to_seval(const std::string& v, se::ScriptValue* ret);
bool std_vector_string_to_seval(const std::vector<std::string>& v, se::ScriptValue* ret);

#endif  // VANTRI_JSB_CONVERSIONS_H
