// The value conversions of the binding layer, one table per direction.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scripting/js-bindings/manual/jsb_conversions.h"
#include "support/v8/script_harness.h"

using vantri_test::LogCapture;
using vantri_test::ScriptThread;

namespace {

// One conversion applied to a value: its result and the target printed as text.
using Convert = std::function<std::pair<bool, std::string>(const se::ScriptValue&)>;

// Wraps a converter that writes through a pointer as a Convert. The target is built anew from
// initial on each call, so the printed text shows whether fn wrote to it: with a start of 9, a
// failed conversion that prints 0 proves the converter overwrites its target even when it returns
// false.
template <typename T>
Convert scalar(bool (*fn)(const se::ScriptValue&, T*), T initial) {
  return [fn, initial](const se::ScriptValue& v) {
    T out = initial;
    bool ok = fn(v, &out);
    return std::make_pair(ok, se::ScriptValue(out).toStringForced());
  };
}

// Starts at true, so a row that expects false can only pass if the converter wrote to the target.
const Convert toBoolean = scalar<bool>(seval_to_boolean, true);
// The numeric targets start at 9, a value no row expects, so an untouched target cannot be taken
// for a result.
const Convert toFloat = scalar<float>(seval_to_float, 9.f);
const Convert toDouble = scalar<double>(seval_to_double, 9.0);
const Convert toLong = scalar<long>(seval_to_long, 9);
const Convert toUlong = scalar<unsigned long>(seval_to_ulong, 9);
// Returns the string as it is, with no trip back through a script value. No row expects "old", so
// that text would mean the target was left alone.
const Convert toString = [](const se::ScriptValue& v) {
  std::string out = "old";
  bool ok = seval_to_std_string(v, &out);
  return std::make_pair(ok, out);
};
// The element already in the target tells appending from replacing: ['a', 'b'] must print
// [pre][a][b]. The brackets keep an emptied vector, which prints nothing, apart from one that
// holds an empty string.
const Convert toVector = [](const se::ScriptValue& v) {
  std::vector<std::string> out{"pre"};
  bool ok = seval_to_std_vector_string(v, &out);
  std::string text;
  for (const auto& s : out) text += "[" + s + "]";
  return std::make_pair(ok, text);
};
// std::map iterates in key order, so the text is stable whatever order the script object lists its
// keys in. The entry "pre" shows whether a key that is already there gets overwritten.
const Convert toMap = [](const se::ScriptValue& v) {
  std::map<std::string, std::string> out{{"pre", "x"}};
  bool ok = seval_to_std_map_string_string(v, &out);
  std::string text;
  for (const auto& kv : out) text += kv.first + "=" + kv.second + ";";
  return std::make_pair(ok, text);
};

// A null logLine is an expectation too: the run must then log no "jsb: ERROR" at all, even where
// ok is false.
struct Row {
  const char* name;
  const Convert* convert;
  const char* script;  // evaluated to the source value
  bool ok;
  const char* out;
  const char* logLine;  // expected "jsb: ERROR" line, or null for none
};

// The expected log lines hold line numbers of jsb_conversions.cpp, so moving code there means
// updating these rows. A source of the wrong kind leaves the vector as [pre] and logs, while a
// wrong element, as in ['a', 1], empties it and logs nothing. Integers clamp: 1e300 becomes the
// largest 64-bit long, printed as a double, and -7 becomes 0 as unsigned. NaN is accepted as 0 for
// long but refused for float.
const Row kRows[] = {
    {"boolean", &toBoolean, "0.5", true, "false", nullptr},
    {"boolean", &toBoolean, "NaN", true, "false", nullptr},
    {"boolean", &toBoolean, "-2", true, "true", nullptr},
    {"boolean", &toBoolean, "false", true, "false", nullptr},
    {"boolean", &toBoolean, "'0'", true, "true", nullptr},
    {"boolean", &toBoolean, "''", true, "false", nullptr},
    {"boolean", &toBoolean, "({})", true, "true", nullptr},
    {"boolean", &toBoolean, "null", true, "false", nullptr},
    {"boolean", &toBoolean, "undefined", true, "false", nullptr},
    {"float", &toFloat, "1.25", true, "1.25", nullptr},
    {"float", &toFloat, "true", false, "0", nullptr},
    {"float", &toFloat, "NaN", false, "0", nullptr},
    {"float", &toFloat, "'1'", false, "0", nullptr},
    {"double", &toDouble, "0.1", true, "0.10000000000000001", nullptr},
    {"double", &toDouble, "null", false, "0", nullptr},
    {"long", &toLong, "-2.9", true, "-2", nullptr},
    {"long", &toLong, "NaN", true, "0", nullptr},
    {"long", &toLong, "1e300", true, "9.2233720368547758e+18", nullptr},
    {"long", &toLong, "'5'", false, "0", nullptr},
    {"ulong", &toUlong, "-7", true, "0", nullptr},
    {"ulong", &toUlong, "7.9", true, "7", nullptr},
    {"ulong", &toUlong, "false", false, "0", nullptr},
    {"string", &toString, "1", true, "1", nullptr},
    {"string", &toString, "0.1", true, "0.10000000000000001", nullptr},
    {"string", &toString, "null", true, "null", nullptr},
    {"string", &toString, "[1, 'a']", true, "1,a", nullptr},
    {"string", &toString, "({})", true, "[object Object]", nullptr},
    {"vector", &toVector, "['a', 'b']", true, "[pre][a][b]", nullptr},
    {"vector", &toVector, "[]", true, "[pre]", nullptr},
    {"vector", &toVector, "['a', 1]", false, "", nullptr},
    {"vector", &toVector, "'ab'", false, "[pre]", "Line: 75, Function: seval_to_std_vector_string"},
    {"vector", &toVector, "({0: 'a', length: 1})", false, "[pre]", "Line: 77, Function: seval_to_std_vector_string"},
    {"map", &toMap, "({a: 1, b: {}})", true, "a=1;b=[object Object];pre=x;", nullptr},
    {"map", &toMap, "({pre: 'new'})", true, "pre=x;", nullptr},
    {"map", &toMap, "null", true, "", nullptr},
    {"map", &toMap, "undefined", true, "", nullptr},
    {"map", &toMap, "3", false, "pre=x;", "Line: 101, Function: seval_to_std_map_string_string"},
    {"map", &toMap, "'s'", false, "pre=x;", "Line: 101, Function: seval_to_std_map_string_string"},
};

}  // namespace

TEST(JsbConversions, ScriptValuesToNative) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  for (const Row& row : kRows) {
    // A new capture for each row keeps an earlier row's error line from meeting, or breaking, this
    // row's log checks.
    LogCapture log;
    // The value is created, converted and dropped inside one run; only a bool and a string leave
    // the engine thread.
    auto result = st.run([&](se::ScriptEngine& e) {
      se::ScriptValue v;
      e.evalString(row.script, -1, &v);
      return (*row.convert)(v);
    });
    SCOPED_TRACE(std::string(row.name) + " of " + row.script);
    EXPECT_EQ(result.first, row.ok);
    EXPECT_EQ(result.second, row.out);
    // Two messages are expected per logged failure, the location and the reason. Only vector and
    // map rows have a logLine, so the name is enough to choose the reason.
    if (row.logLine) {
      EXPECT_TRUE(log.has(std::string("jsb: ERROR: File jsb_conversions.cpp: ") + row.logLine));
      EXPECT_TRUE(log.has(std::string(row.name) == "map" ? "Convert parameter to map of String to String failed!"
                                                          : "Convert parameter to vector of String failed!"));
    } else {
      EXPECT_FALSE(log.has("jsb: ERROR"));
    }
  }
}

TEST(JsbConversions, NativeToScriptValues) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  std::string texts = st.run([](se::ScriptEngine& e) {
    // One value is reused for all conversions, so each must replace the previous kind entirely; it
    // is printed before the next one overwrites it.
    se::ScriptValue v;
    std::string out;
    int32_to_seval(-3, &v);
    out += v.toStringForced() + "|";
    boolean_to_seval(true, &v);
    out += v.toStringForced() + "|";
    float_to_seval(0.5f, &v);
    out += v.toStringForced() + "|";
    std_string_to_seval("txt", &v);
    out += v.toStringForced() + "|";
    EXPECT_TRUE(std_vector_string_to_seval({"x", "y"}, &v));
    e.globalObject()->setProperty("arr", v);
    // An empty vector must still give a real array. The script side checks this with
    // Array.isArray, since a bare text of the value could not tell [] from an empty string.
    EXPECT_TRUE(std_vector_string_to_seval({}, &v));
    e.globalObject()->setProperty("empty", v);
    return out;
  });
  EXPECT_EQ(texts, "-3|true|0.5|txt|");
  EXPECT_EQ(st.eval("JSON.stringify([arr, empty, Array.isArray(empty)])").text, "[[\"x\",\"y\"],[],true]");
}
