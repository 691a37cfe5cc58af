// The configuration reader on a real engine thread, over files the tests write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "runtime/config/JsonConfig.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/runtime_fixtures.h"
#include "support/v8/script_harness.h"
#include "vantri/platform/log_record.h"

namespace {

using vantri::platform::LogRecord;
using vantri_test::writeFile;

// A main looper with its loop, as the host thread has one, and a started engine.
class JsonConfig : public vantri_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    MessageLooper* main = MessageLooper::prepareMain();
    main->setLoopModel(new MessageLooper::LoopModel(main));
    // A fatal failure here makes gtest skip the test body, yet TearDown still runs.
    ASSERT_TRUE(script.start());
  }
  // Undoes SetUp in reverse order: the script thread ends first, then this thread's main looper is
  // released, and the temporary directory goes last.
  void TearDown() override {
    script.stop();
    MessageLooper::release();
    TempDirTest::TearDown();
  }
  // Reads the file and answers the property names, on the engine thread.
  std::vector<std::string> readAndGet(const std::string& path, const std::vector<const char*>& names,
                                      bool* hasObject = nullptr) {
    // The lambda runs on the engine thread and its result comes back through run(), so the
    // references it captures to this frame stay valid while it uses them.
    return script.run([&](se::ScriptEngine&) {
      se::ScopedObject holder(se::Object::newPlainObject());  // replaced by the read
      read_json_file_object(holder, path);
      if (hasObject != nullptr) *hasObject = static_cast<bool>(holder);
      std::vector<std::string> values;
      // This also runs when the read left the holder empty; the tests for unusable files rely on
      // an empty string coming back for that too.
      for (const char* n : names) values.push_back(get_string_property(holder, n));
      return values;
    });
  }

  vantri_test::ScriptThread script;
};

// A number, a boolean, an object and a missing name all give the same empty string, so a caller
// cannot tell a wrong type from an absent property.
TEST_F(JsonConfig, StringPropertiesOnlyAreAnswered) {
  writeFile(at("game.json"),
            R"({"runtimeVersion":"2.1.0","workers":"workers","networkTimeout":{"request":5000},"n":3,"b":true})");
  // Starts as the opposite of the expected value, so the check below fails if the read never sets
  // it.
  bool has = false;
  EXPECT_EQ(readAndGet(at("game.json"), {"runtimeVersion", "workers", "networkTimeout", "n", "b", "missing"}, &has),
            (std::vector<std::string>{"2.1.0", "workers", "", "", "", ""}));
  EXPECT_TRUE(has);
}

// Index "0" reaches the first element, which is a string, while "length" exists but is a number
// and therefore gives an empty string.
TEST_F(JsonConfig, AnArrayIsAnObjectWithoutStringProperties) {
  writeFile(at("list.json"), R"(["x","y"])");
  bool has = false;
  EXPECT_EQ(readAndGet(at("list.json"), {"0", "length"}, &has), (std::vector<std::string>{"x", ""}));
  EXPECT_TRUE(has);
}

struct Bad {
  const char* name;
  const char* content;  // null: no file at all
};

// The fixture comes from JsonConfig, so only the parameter interface is added; TestWithParam would
// bring in a second testing::Test base.
class JsonConfigEmpty : public JsonConfig, public ::testing::WithParamInterface<Bad> {};

TEST_P(JsonConfigEmpty, LeavesTheHolderEmptyWithoutALogLine) {
  if (GetParam().content != nullptr) writeFile(at("game.json"), GetParam().content);
  LogRecord::clear();
  bool has = true;
  EXPECT_EQ(readAndGet(at("game.json"), {"runtimeVersion"}, &has), std::vector<std::string>{""});
  EXPECT_FALSE(has);
  // gtest evaluates the streamed text only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(LogRecord::entries().empty()) << LogRecord::entries().front().text;
}

// "Number" and "String" are valid JSON, yet they leave the holder empty as broken text does,
// because the top level is not an object.
INSTANTIATE_TEST_SUITE_P(Cases, JsonConfigEmpty, ::testing::Values(
    Bad{"Missing", nullptr}, Bad{"NotJson", "{runtimeVersion: 2"}, Bad{"Number", "42"}, Bad{"String", "\"text\""},
    Bad{"EmptyFile", ""}),
    [](const ::testing::TestParamInfo<Bad>& info) { return std::string(info.param.name); });

TEST_F(JsonConfig, TextEndsAtTheFirstZeroByte) {
  // The explicit length keeps the bytes after the zero, where a plain literal would be cut: 26
  // bytes of JSON, the zero, 14 trailing bytes and the literal's own terminator make 42.
  writeFile(at("game.json"), std::string("{\"runtimeVersion\":\"1.0.0\"}\0trailing bytes", 42));
  EXPECT_EQ(readAndGet(at("game.json"), {"runtimeVersion"}), std::vector<std::string>{"1.0.0"});
}

TEST_F(JsonConfig, AByteOrderMarkIsAccepted) {
  writeFile(at("game.json"), "\xEF\xBB\xBF{\"runtimeVersion\":\"2.0.0\"}");
  EXPECT_EQ(readAndGet(at("game.json"), {"runtimeVersion"}), std::vector<std::string>{"2.0.0"});
  // The problem report has to skip the mark as well, although json_syntax_check on its own rejects
  // it.
  EXPECT_EQ(script.run([&](se::ScriptEngine&) { return json_config_problem(at("game.json")); }), "");
}

struct Problem {
  const char* name;
  const char* content;  // null: no file at all
  // Empty both for a usable file and for a missing one, so an empty answer does not prove that the
  // file exists.
  const char* problem;
};

class JsonConfigProblem : public JsonConfig, public ::testing::WithParamInterface<Problem> {};

TEST_P(JsonConfigProblem, SaysWhereTheTextStopsBeingJson) {
  if (GetParam().content != nullptr) writeFile(at("game.json"), GetParam().content);
  EXPECT_EQ(script.run([&](se::ScriptEngine&) { return json_config_problem(at("game.json")); }), GetParam().problem);
}

// In "Truncated" the third line has 16 characters, so the end of text is at column 17.
// "TrailingComma" points at the closing brace, not at the comma before it. In "MarkThenJunk" the
// mark takes up no column, so 'h' is at column 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonConfigProblem,
    ::testing::Values(Problem{"Usable", "{\"a\": 1}", ""}, Problem{"Missing", nullptr, ""},
                      Problem{"Truncated", "{\n  \"subpackages\": [\n    {\"name\": \"a\"",
                              "line 3, column 17: unexpected end of text"},
                      Problem{"TrailingComma", "{\"a\": 1,\n}", "line 2, column 1: trailing comma"},
                      Problem{"Array", "[1, 2]", "the top level is an array, not an object"},
                      Problem{"Number", " 42", "the top level is a number, not an object"},
                      Problem{"MarkThenJunk", "\xEF\xBB\xBFhello", "line 1, column 1: unexpected character 'h'"},
                      Problem{"Empty", "", "line 1, column 1: unexpected end of text"}),
    [](const ::testing::TestParamInfo<Problem>& info) { return std::string(info.param.name); });

TEST_F(JsonConfig, AnEmptyHolderAnswersEmpty) {
  // The two answers are joined, so a non-empty result from either the named or the null lookup
  // fails the comparison.
  EXPECT_EQ(script.run([](se::ScriptEngine&) {
    se::ScopedObject empty;
    return get_string_property(empty, "x") + get_string_property(empty, nullptr);
  }),
            "");
}

}  // namespace
