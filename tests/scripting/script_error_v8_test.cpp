// Uncaught script errors, the error callbacks, __errorHandler, fatal and out-of-memory errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/v8/script_harness.h"

using vantri_test::LogCapture;
using vantri_test::ScriptThread;

namespace {

struct Report {
  std::string location, message, stack;
};

class ScriptErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(st.start());
    st.run([this](se::ScriptEngine& e) {
      e.setScriptErrorCallback([this](const char* location, const char* message, const char* stack) {
        reports.push_back({location, message, stack});
      });
      return 0;
    });
    st.eval("var handled = []; function __errorHandler(name, line, msg, stack) {"
            " handled.push([name, line, msg, stack]); }");
  }
  std::string handledJson() { return st.eval("JSON.stringify(handled)").text; }
  ScriptThread st;
  std::vector<Report> reports;  // written on the engine thread, read after run() returns
};

}  // namespace

// The location is where the error arose (for an Error, where it was made): file, line and
// column, both from 1.
TEST_F(ScriptErrorTest, ThrownErrorIsLoggedWithLocationAndStack) {
  LogCapture log;
  EXPECT_FALSE(st.eval("var x = 1;\n  throw new Error('boom')", "game.js").ok);
  std::vector<std::string> lines = log.lines();
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ERROR: Uncaught Error: boom, location: game.js:2:9\nSTACK:\n[0]anonymous@game.js:2");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].location, "game.js:2:9");
  EXPECT_EQ(reports[0].message, "Uncaught Error: boom");
  EXPECT_EQ(reports[0].stack, "[0]anonymous@game.js:2");
  EXPECT_EQ(handledJson(), "[[\"game.js\",2,\"Uncaught Error: boom\",\"[0]anonymous@game.js:2\"]]");
  EXPECT_EQ(st.run([](se::ScriptEngine& e) { return e.lastErrorReport(); }), "game.js:2:9: Uncaught Error: boom");
}

// An error caught and thrown again elsewhere (as a core script running callbacks does) is
// reported where it was made, with that stack.
TEST_F(ScriptErrorTest, RethrownErrorIsReportedWhereItWasMade) {
  st.eval("function cb() {\n  return null.x;\n}", "game.js");
  st.eval("var failure = null;\ntry { cb(); } catch (e) { failure = e; }\nthrow failure;", "core.js");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].location, "game.js:2:15");
  EXPECT_EQ(reports[0].stack, "[0]cb@game.js:2\n[1]anonymous@core.js:2");
}

TEST_F(ScriptErrorTest, ThrownNonErrorValueAndFunctionFrames) {
  LogCapture log;
  st.eval("function inner() { throw 'plain'; }\nfunction outer() { inner(); }\nouter();", "v.js");
  std::vector<std::string> lines = log.lines();
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(
      lines[0],
      "ERROR: Uncaught plain, location: v.js:1:20\nSTACK:\n[0]inner@v.js:1\n[1]outer@v.js:2\n[2]anonymous@v.js:3");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Uncaught plain");
}

TEST_F(ScriptErrorTest, SyntaxErrorIsReportedWhereItIs) {
  LogCapture log;
  EXPECT_FALSE(st.eval("// fine\nvar = 1;", "bad.js").ok);
  std::vector<std::string> lines = log.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ERROR: Uncaught SyntaxError: Unexpected token '=', location: bad.js:2:5");
  EXPECT_EQ(lines[1], "ScriptEngine::evalString script bad.js, failed!");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].location, "bad.js:2:5");
  EXPECT_EQ(reports[0].stack, "");
}

// A rejection that no handler takes by the end of the outermost call is an uncaught error with
// the place of its error value; one handled later in the same call is not.
TEST_F(ScriptErrorTest, UnhandledRejectionsAreReportedLikeUncaughtErrors) {
  LogCapture log;
  EXPECT_TRUE(st.eval("function make() {\n  return Promise.reject(new Error('nope'));\n}\nmake();", "p.js").ok);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].location, "p.js:2:25");
  EXPECT_EQ(reports[0].message, "Uncaught (in promise) Error: nope");
  EXPECT_EQ(reports[0].stack, "[0]make@p.js:2\n[1]anonymous@p.js:4");
  EXPECT_TRUE(log.has("ERROR: Uncaught (in promise) Error: nope, location: p.js:2:25"));
  EXPECT_EQ(handledJson(),
            "[[\"p.js\",2,\"Uncaught (in promise) Error: nope\",\"[0]make@p.js:2\\n[1]anonymous@p.js:4\"]]");

  EXPECT_TRUE(st.eval("var p = Promise.reject(new Error('late')); p.catch(function () {});", "q.js").ok);
  EXPECT_TRUE(st.eval("(async function () { await null; throw 'in async'; })();", "r.js").ok);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].message, "Uncaught (in promise) in async");
}

TEST_F(ScriptErrorTest, AThrowingErrorHandlerDoesNotLoop) {
  LogCapture log;
  st.eval("var calls = 0; __errorHandler = function () { ++calls; throw new Error('handler broke'); };");
  st.eval("throw new Error('first')", "a.js");
  EXPECT_EQ(log.count("ERROR: __errorHandler has exception"), 1u);
  EXPECT_TRUE(log.has("ERROR: Uncaught Error: handler broke"));
  st.eval("throw new Error('third')", "b.js");
  EXPECT_EQ(st.eval("calls").text, "2");
  EXPECT_EQ(log.count("ERROR: __errorHandler has exception"), 2u);
}

TEST_F(ScriptErrorTest, StacksAreCutToTwentyFrames) {
  st.eval("function dive(n) { if (n === 0) throw new Error('deep'); dive(n - 1); }\ndive(30);", "deep.js");
  ASSERT_EQ(reports.size(), 1u);
  const std::string& stack = reports[0].stack;
  EXPECT_EQ(std::count(stack.begin(), stack.end(), '\n'), 19);
  EXPECT_EQ(stack.rfind("[19]dive@deep.js:1", 0) == std::string::npos, true);
  EXPECT_NE(stack.find("[19]dive@deep.js:1"), std::string::npos);
  std::string current = st.run([](se::ScriptEngine& e) { return e.currentStackTrace(); });
  EXPECT_EQ(current, "");  // no script frame on the stack
}

TEST_F(ScriptErrorTest, ErrorsInFunctionsCalledFromNativeCodeAreReported) {
  st.eval("var cb = function () { null.x; };", "cb.js");
  st.run([](se::ScriptEngine& e) {
    se::ScriptValue cb;
    e.globalObject()->getProperty("cb", &cb);
    EXPECT_FALSE(cb.toObject()->call(se::EmptyValueArray, nullptr));
    return 0;
  });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Uncaught TypeError: Cannot read properties of null (reading 'x')");
  EXPECT_EQ(reports[0].stack, "[0]cb@cb.js:1");
}

TEST(ScriptFatalError, ApiMisuseReachesTheFatalErrorCallback) {
  LogCapture log;
  ScriptThread st;
  ASSERT_TRUE(st.start());
  std::string got = st.run([](se::ScriptEngine& e) {
    std::string message;
    e.setFatalErrorCallback([&message](const char* m) { message = m; });
    v8::MaybeLocal<v8::Value> empty;
    (void)empty.ToLocalChecked();  // V8 reports the misuse as a fatal error and returns
    e.setFatalErrorCallback(nullptr);
    return message;
  });
  EXPECT_EQ(got, "Empty MaybeLocal.");
  EXPECT_TRUE(log.has("[FATAL ERROR] location: v8::ToLocalChecked, message: Empty MaybeLocal."));
}

TEST(ScriptFatalError, OutOfMemoryOutsideTheHeapIsReported) {
  LogCapture log;
  ScriptThread st;
  ASSERT_TRUE(st.start());
  std::string got = st.run([](se::ScriptEngine& e) {
    std::string detail;
    e.setFatalErrorCallback([&detail](const char* m) { detail = m; });
    se::ScriptEngine::onOutOfMemory("Zone", false);  // as V8 calls it for a failed allocation
    e.setFatalErrorCallback(nullptr);
    return detail;
  });
  EXPECT_EQ(got, "is heap out of memory, from heap: false");
  EXPECT_TRUE(log.has("[OOM ERROR] location: Zone, is heap out of memory, from heap: false"));
}

// Running out of script heap is a fatal error of the engine's game, not of the process: the
// script is stopped, the callback hears of it, the engine runs no more script and cleans up.
TEST(ScriptFatalError, HeapExhaustionStopsTheScriptAndReachesTheCallback) {
  const char flags[] = "--max-old-space-size=16";
  v8::V8::SetFlagsFromString(flags, sizeof(flags) - 1);
  LogCapture log;
  auto st = std::make_unique<ScriptThread>();
  ASSERT_TRUE(st->start());
  auto fatal = std::make_shared<std::vector<std::string>>();
  st->run([fatal](se::ScriptEngine& e) {
    e.setFatalErrorCallback([fatal](const char* m) { fatal->push_back(m); });
    return 0;
  });
  EXPECT_FALSE(st->eval("var hoard = []; for (;;) hoard.push(new Array(100000).fill(1.5));").ok);
  std::vector<std::string> seen = st->run([fatal](se::ScriptEngine&) { return *fatal; });
  EXPECT_EQ(seen, (std::vector<std::string>{"is heap out of memory, from heap: true"}));
  EXPECT_TRUE(log.has("[OOM ERROR] location: script heap limit of "));
  EXPECT_TRUE(st->run([](se::ScriptEngine& e) { return e.isHeapExhausted(); }));
  EXPECT_FALSE(st->eval("1 + 1").ok);  // no more script
  st.reset();                          // the engine is cleaned up and deleted on its thread
}
