// Custom commands and host-run scripts of games driven from Java as the host drives them, with
// the host's own CustomCommandJNI and android.os.Bundle: what each type name puts into the
// request Bundle, the values refused before anything is sent, the answers (configured, echoed
// and given by the host) as _onCallCustomCommandComplete sees them, and the outcomes of the
// host's scripts.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jvm/device_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;
using Events = std::vector<std::string>;

namespace {

// The game records each answer as its arguments' texts joined by blanks (typed arrays by their
// kind and elements, strings quoted).
const char* kGame =
    "var rt = loadRuntime(), seen = [];"
    "function show(v) {"
    "  if (ArrayBuffer.isView(v)) return v.constructor.name + '[' + Array.prototype.join.call(v, ',') + ']';"
    "  if (Array.isArray(v)) return '[' + v.map(show).join(',') + ']';"
    "  return typeof v === 'string' ? JSON.stringify(v) : String(v);"
    "}"
    "rt._onCallCustomCommandComplete = function () {"
    "  seen.push(Array.prototype.map.call(arguments, show).join(' ')); };";

class CustomCommandTest : public jvm::DeviceGameTest {
 protected:
  void SetUp() override {
    jvm::DeviceGameTest::SetUp();
    LogRecord::clear();
  }
  std::string call(const std::string& number, const std::string& types, const std::string& values) {
    return eval("String(rt._callCustomCommand(" + number + ", " + types + ", " + values + "))");
  }
  // The answers seen since the last call, once `count` of them arrived.
  Events answers(size_t count) {
    std::string want = std::to_string(count);
    EXPECT_TRUE(evalUntil("seen.length", want)) << "got " << eval("seen.join(' | ')");
    std::string joined = eval("seen.splice(0).join('\\n')");
    Events out;
    size_t at = 0;
    while (count > 0 && at <= joined.size()) {
      size_t end = joined.find('\n', at);
      out.push_back(joined.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return out;
  }
};

TEST_F(CustomCommandTest, EachTypeNamePutsItsKindIntoTheRequest) {
  startGame(kGame);
  struct Case {
    const char* types;
    const char* values;
    const char* bundle;  // after "command 5 "
  };
  const Case cases[] = {
      {"['long', 'string']", "[{}, 12.7, true]",
       "0:long=12 1:String=true argc:int=2 type0:String=long type1:String=string"},
      {"['long']", "[0, -7.9]", "0:long=-7 argc:int=1 type0:String=long"},
      {"['null', 'long']", "[0, 'not read', 3]", "1:long=3 argc:int=2 type0:String=null type1:String=long"},
      {"['double']", "[0, 0.25]", "0:double=0.25 argc:int=1 type0:String=double"},
      {"['string', 'string']", "[0, 0.1, null]",
       "0:String=0.10000000000000001 1:String=null argc:int=2 type0:String=string type1:String=string"},
      {"['string']", "[0]", "0:String=undefined argc:int=1 type0:String=string"},
      {"['boolean']", "[0, false]", "0:boolean=false argc:int=1 type0:String=boolean"},
      {"['[string]']", "[0, ['a', 1, null]]", "0:String[]=[a, 1, null] argc:int=1 type0:String=[string]"},
      {"['[number]']", "[0, [1, 2.5]]", "0:double[]=[1.0, 2.5] argc:int=1 type0:String=[number]"},
      {"['[boolean]']", "[0, [true, false]]", "0:boolean[]=[true, false] argc:int=1 type0:String=[boolean]"},
      {"['Int8Array']", "[0, new Int8Array([1, -2])]", "0:byte[]=[1, -2] argc:int=1 type0:String=Int8Array"},
      {"['Int16Array']", "[0, new Int16Array([300, -2])]", "0:short[]=[300, -2] argc:int=1 type0:String=Int16Array"},
      {"['Int32Array']", "[0, new Int32Array([70000])]", "0:int[]=[70000] argc:int=1 type0:String=Int32Array"},
      {"['Float32Array']", "[0, new Float32Array([0.5])]", "0:float[]=[0.5] argc:int=1 type0:String=Float32Array"},
      {"['Float64Array']", "[0, new Float64Array([0.1])]", "0:double[]=[0.1] argc:int=1 type0:String=Float64Array"},
      // Any typed array gives its bytes, whole elements only, from the view's own start.
      {"['Int8Array']", "[0, new Uint16Array([258])]", "0:byte[]=[2, 1] argc:int=1 type0:String=Int8Array"},
      {"['Int16Array']", "[0, new Uint8Array([1, 0, 9])]", "0:short[]=[1] argc:int=1 type0:String=Int16Array"},
      {"['Int16Array']", "[0, new Uint8Array([9, 1, 0, 2, 0]).subarray(1)]",
       "0:short[]=[1, 2] argc:int=1 type0:String=Int16Array"},
      {"['Float64Array']", "[0, new Uint8Array(7)]", "0:double[]=[] argc:int=1 type0:String=Float64Array"},
      {"['Int32Array']", "[0, new Int8Array(new ArrayBuffer(12), 3, 6)]",
       "0:int[]=[0] argc:int=1 type0:String=Int32Array"},
      {"[]", "[]", "argc:int=0"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(call("5", c.types, c.values), "undefined") << c.types;
    EXPECT_EQ(recorderEventsUntil(std::string("command 5 ") + c.bundle), Events{std::string("command 5 ") + c.bundle})
        << c.types << " " << c.values;
  }
  ASSERT_EQ(call("2147483648", "[]", "[]"), "undefined");
  EXPECT_EQ(recorderEventsUntil("command 2147483647 argc:int=0"), Events{"command 2147483647 argc:int=0"})
      << "the number saturates to 32 bits";
}

TEST_F(CustomCommandTest, ValuesThatDoNotFitTheirTypeSendNothing) {
  startGame(kGame);
  struct Case {
    const char* types;
    const char* values;
    const char* line;
  };
  const Case cases[] = {
      {"['boolean']", "[0, 1]", "call custom command create Bundle fail"},
      {"['double']", "[0, NaN]", "call custom command create Bundle fail"},
      {"['long']", "[0, '5']", "call custom command create Bundle fail"},
      {"['[number]']", "[0, [1, NaN]]", "call custom command create Bundle fail"},
      {"['[boolean]']", "[0, [1]]", "call custom command create Bundle fail"},
      {"['[string]']", "[0, 'abc']", "call custom command create Bundle fail"},
      {"['Int8Array']", "[0, [1, 2]]", "call custom command create Bundle fail"},
      {"['Int8Array']", "[0, new ArrayBuffer(2)]", "call custom command create Bundle fail"},
      {"['long', 'boolean']", "[0, 1, 'x']", "call custom command create Bundle fail"},
      {"['Uint8Array']", "[0, new Uint8Array(1)]", "call custom command fail unsupport Uint8Array"},
  };
  for (const Case& c : cases) {
    LogRecord::clear();
    EXPECT_EQ(call("6", c.types, c.values), "undefined") << c.types;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", c.line)) << c.types << " " << c.values;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _call_custom_command"));
  }
  ASSERT_EQ(call("99", "[]", "[]"), "undefined");
  EXPECT_EQ(recorderEventsUntil("command 99 argc:int=0"), Events{"command 99 argc:int=0"})
      << "no refused request reached the host";
}

TEST_F(CustomCommandTest, ArgumentsAreCheckedBeforeAnyBundle) {
  startGame(kGame);
  struct Case {
    const char* args;
    const char* line;
  };
  const Case cases[] = {
      {"5", "Failed to execute 'callCustomCommand': Least 2 arguments required, but only 1 present."},
      {"'5', [], []", "Failed to execute 'callCustomCommand': Value is not of type 'number'."},
      {"5, 'long', []", "Convert parameter to vector of String failed!"},
      {"5, [1], []", nullptr},  // refused by the conversion without a line of its own
      {"5, []", "Failed to execute 'callCustomCommand': Value is not of type 'Object'."},
      {"5, [], 3", "Failed to execute 'callCustomCommand': Value is not of type 'Object'."},
  };
  for (const Case& c : cases) {
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("String(rt._callCustomCommand(") + c.args + "))"), "undefined") << c.args;
    if (c.line != nullptr) {
      EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "", c.line)) << c.args;
    }
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _call_custom_command")) << c.args;
  }
  ASSERT_EQ(call("98", "[]", "[]"), "undefined");
  EXPECT_EQ(recorderEventsUntil("command 98 argc:int=0"), Events{"command 98 argc:int=0"});
}

TEST_F(CustomCommandTest, AnswersReachTheGameDecodedByTypeName) {
  startGame(kGame);
  struct Case {
    bool success;
    const char* values;  // JSON of the answer's value list, null for no Bundle
    const char* message;
    const char* seen;
  };
  const Case cases[] = {
      {true, "[]", "", "7 true"},
      {true, nullptr, "", "7 true"},
      {true, "[{\"type\": \"long\", \"value\": 12}, {\"type\": \"null\"}]", "", "7 true 12 null"},
      {true, "[{\"type\": \"double\", \"value\": 0.5}]", "", "7 true 0.5"},
      {true, "[{\"type\": \"string\", \"value\": \"x y\"}]", "", "7 true \"x y\""},
      {true, "[{\"type\": \"boolean\", \"value\": true}]", "", "7 true true"},
      {true, "[{\"type\": \"[string]\", \"value\": [\"a\", \"b\"]}]", "", "7 true [\"a\",\"b\"]"},
      {true, "[{\"type\": \"[boolean]\", \"value\": [true, false]}]", "", "7 true [true,false]"},
      {true, "[{\"type\": \"Int8Array\", \"value\": [1, -2]}]", "", "7 true Int8Array[1,-2]"},
      {true, "[{\"type\": \"Int16Array\", \"value\": [300]}]", "", "7 true Int16Array[300]"},
      {true, "[{\"type\": \"Int32Array\", \"value\": [70000, -1]}]", "", "7 true Int32Array[70000,-1]"},
      {true, "[{\"type\": \"Float32Array\", \"value\": [0.5]}]", "", "7 true Float32Array[0.5]"},
      {true, "[{\"type\": \"Float64Array\", \"value\": [0.1]}]", "", "7 true Float64Array[0.1]"},
      {true, "[{\"type\": \"Int8Array\"}]", "", "7 true Int8Array[]"},
      {true, "[{\"type\": \"long\", \"value\": 1}, {\"type\": \"[number]\", \"value\": [1]}]", "",
       "7 false \"call custom command unsupported type:[number]\""},
      {true, "[{\"type\": \"Uint8Array\", \"value\": [1]}]", "",
       "7 false \"call custom command unsupported type:Uint8Array\""},
      {false, "[{\"type\": \"long\", \"value\": 1}]", "nope", "7 false \"nope\""},
      {false, nullptr, "", "7 false \"\""},
  };
  for (const Case& c : cases) {
    answer(7, c.success, c.values, c.message);
    EXPECT_EQ(answers(1), Events{c.seen}) << (c.values != nullptr ? c.values : "no Bundle");
  }
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_custom_command_android",
                                  "call custom command fail byte array is null"));
  eval("delete rt._onCallCustomCommandComplete");
  answer(8, true, "[]", "");
  std::string want = "unrealized _onCallCustomCommandComplete function";
  for (int i = 0; i < 500 && !LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_custom_command", want); ++i) eval("0");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_custom_command", want));
}

TEST_F(CustomCommandTest, EchoedAndConfiguredAnswersMakeTheRoundTrip) {
  startGame(
      kGame,
      "{\"9\": {\"success\": true, \"message\": \"\", \"values\": [{\"type\": \"string\", \"value\": \"configured\"}]},"
      " \"10\": {\"success\": false, \"message\": \"refused by the host\", \"values\": []}}");
  ASSERT_EQ(call("5", "['Int8Array', 'Float64Array', 'Int16Array', '[boolean]', 'null']",
                 "[0, new Int8Array([-1, 2]), new Float64Array([0.5, -3]), new Uint8Array([1, 1, 7]), [true], 1]"),
            "undefined");
  EXPECT_EQ(answers(1), Events{"5 true Int8Array[-1,2] Float64Array[0.5,-3] Int16Array[257] [true] null"});
  ASSERT_EQ(call("5", "['long', '[number]']", "[0, 1, [2]]"), "undefined");
  EXPECT_EQ(answers(1), Events{"5 false \"call custom command unsupported type:[number]\""})
      << "an echoed [number] is not taken back";
  ASSERT_EQ(call("9", "['long']", "[0, 1]"), "undefined");
  ASSERT_EQ(call("10", "[]", "[]"), "undefined");
  EXPECT_EQ(answers(2), (Events{"9 true \"configured\"", "10 false \"refused by the host\""}));
}

TEST_F(CustomCommandTest, HostScriptsReportTheirValueAndType) {
  startGame("var rt = loadRuntime(), counter = 40;");
  struct Case {
    const char* script;
    const char* outcome;  // after "script TAG "
  };
  const Case cases[] = {
      {"++counter + 1.5", "true number 42.5 null"},
      {"'text ' + counter", "true string text 41 null"},
      {"counter > 0", "true boolean true null"},
      {"undefined", "true null - null"},
      {"null", "true null - null"},
      {"({a: 1})", "true unsupport - null"},
      {"[1, 2]", "true unsupport - null"},
      {"throw new Error('broken')", "false null - script engine run script error"},
      {"this is not JavaScript", "false null - script engine run script error"},
  };
  int tag = 0;
  for (const Case& c : cases) {
    std::string t = std::to_string(tag++);
    EXPECT_EQ(runScript(c.script, t.c_str()), "<null>") << c.script;
    std::string want = "script " + t + " " + c.outcome;
    EXPECT_EQ(recorderEventsUntil(want), Events{want}) << c.script;
  }
  EXPECT_EQ(eval("counter"), "41") << "the scripts ran in the game's engine";
}

TEST_F(CustomCommandTest, HostScriptsAreRefusedWhileTheGameIsUnavailable) {
  constructGame("var rt = loadRuntime();");
  EXPECT_EQ(runScript("1", "early"), "game system state is unavailable");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_custom_command_android", "run script fail! current state: 0"));
  ASSERT_TRUE(step("create"));
  ASSERT_TRUE(step("start"));
  EXPECT_EQ(runScript("2", "later"), "<null>");
  EXPECT_EQ(recorderEventsUntil("script later true number 2.0 null"), Events{"script later true number 2.0 null"})
      << "nothing of the refused script";
}

}  // namespace
