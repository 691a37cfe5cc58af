// The v-console's console wrappers and the debug switch on a real engine: what a script's
// console calls record, the previous methods, the host's answer (message_id::kDebuggable) and
// the clean-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js-bindings/rt-debuggable/VConsoleRegistry.h"
#include "js-bindings/rt-debuggable/jsb_rt_debuggable.h"
#include "js-bindings/rt-debuggable/jsb_rt_debuggable_v_console.h"
#include "runtime/GameEnv.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "support/v8/script_harness.h"

namespace {

// A game runtime without a game system: the flag comes from `env`, notices go to `notices`.
// The script's console is replaced first by one that records its calls in __calls.
class VConsoleScript : public ::testing::Test {
 protected:
  void SetUp() override {
    st.runBare([this](se::ScriptEngine& e) {
      e.setOwner(&runtime);
      return 0;
    });
    ASSERT_TRUE(st.start({[this](se::Object* global) {
      se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
      e->evalString(
          "var __calls = []; var __this = [];"
          "console = {};"
          "['log','debug','info','warn','error'].forEach(function (m) {"
          "  console[m] = function () {"
          "    __calls.push(m + ':' + Array.prototype.join.call(arguments, '|'));"
          "    __this.push(this === console); };"
          "});"
          "var __original = ['log','debug','info','warn','error'].map(function (m) { return console[m]; });");
      runtimeObject = se::Object::newPlainObject();
      runtimeObject->root();
      global->setProperty("rt", se::ScriptValue(runtimeObject));
      jsb_rt_register_debuggable(e, runtimeObject, &runtime.dispatcher());
      jsb_rt_register_debuggable_v_console(e, global, &runtime.dispatcher());
      runtime.vConsole->env = &env;
      runtime.vConsole->notify = [this](uint64_t handle) { notices.push_back(handle); };
      e->addPreCleanupHook([this] {
        runtimeObject->unroot();
        runtimeObject->release();
      });
      return true;
    }}));
    env.vConsole = true;
    st.run([this](se::ScriptEngine&) {
      runtime.vConsole->allocate();
      return 0;
    });
  }

  std::vector<std::string> take() {
    return st.run([this](se::ScriptEngine&) {
      std::vector<std::string> lines;
      runtime.vConsole->takeLines(&lines);
      return lines;
    });
  }

  bool dispatch(uint16_t arg1, std::vector<uint8_t> data) {
    return st.run([&](se::ScriptEngine&) {
      Message m(message_id::kDebuggable, arg1);
      m.data = data;
      return runtime.dispatcher().dispatch(message_id::kDebuggable, m);
    });
  }

  JSVM::Runtime runtime{nullptr};
  GameEnv env;
  std::vector<uint64_t> notices;
  se::Object* runtimeObject = nullptr;
  vantri_test::ScriptThread st;  // last: its engine goes first
};

struct CallCase {
  const char* name;
  const char* script;
  std::vector<std::string> lines;
  const char* previousCall;  // what the replaced method saw
};

class VConsoleCalls : public VConsoleScript, public ::testing::WithParamInterface<CallCase> {};

TEST_P(VConsoleCalls, RecordTheLineAndCallThePreviousMethod) {
  const CallCase& c = GetParam();
  ASSERT_TRUE(st.eval(c.script).ok);
  EXPECT_EQ(take(), c.lines);
  EXPECT_EQ(st.eval("__calls.join('\\n')").text, c.previousCall);
  EXPECT_EQ(st.eval("__this.every(function (t) { return t; })").text, "true");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VConsoleCalls,
    ::testing::Values(
        CallCase{"directive_then_append", "console.log('a %s b', 'x', 'y')", {"console.log('a x b y')"},
                 "log:a %s b|x|y"},
        CallCase{"percent_at_the_end", "console.log('100%', 5)", {"console.log('100% 5')"}, "log:100%|5"},
        CallCase{"no_argument", "console.warn()", {}, "warn:"},
        CallCase{"forced_texts", "console.info(undefined, null, 1.5, true, {}, 'z')",
                 {"console.info('undefined null 1.5 true [object Object] z')"},
                 "info:||1.5|true|[object Object]|z"},
        CallCase{"number_directive", "console.error('%d items', 3)", {"console.error('3 items')"}, "error:%d items|3"},
        CallCase{"quotes_unescaped", "console.debug(\"it's\")", {"console.debug('it's')"}, "debug:it's"},
        CallCase{"every_method_in_order", "console.log(1); console.debug(2); console.info(3); console.warn(4); console.error(5)",
                 {"console.log('1')", "console.debug('2')", "console.info('3')", "console.warn('4')", "console.error('5')"},
                 "log:1\ndebug:2\ninfo:3\nwarn:4\nerror:5"}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

TEST_F(VConsoleScript, FlagOffRecordsNothingAndTellsNobody) {
  env.vConsole = false;
  ASSERT_TRUE(st.eval("console.log('quiet'); console.error('quiet')").ok);
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(st.eval("__calls.length").number, 2);
}

TEST_F(VConsoleScript, OneNoticePerHandOver) {
  ASSERT_TRUE(st.eval("for (var i = 0; i < 5; ++i) console.log(i)").ok);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], runtime.vConsole->handle);
  EXPECT_EQ(take().size(), 5u);
  ASSERT_TRUE(st.eval("console.log('again'); console.log('and again')").ok);
  EXPECT_EQ(notices.size(), 2u);
}

TEST_F(VConsoleScript, LoneSurrogateKeepsItsLine) {
  ASSERT_TRUE(st.eval("console.log('a\\ud800b')").ok);
  std::vector<std::string> lines = take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "console.log('a\xEF\xBF\xBD" "b')");
}

TEST_F(VConsoleScript, HostAnswerSetsTheFlagAndReportsOk) {
  ASSERT_TRUE(st.eval("var __done = []; rt._onSetEnableDebugComplete = function (ok) {"
                      " __done.push(ok + ':' + (this === rt)); }").ok);
  EXPECT_TRUE(dispatch(0, {1, 2}));
  EXPECT_FALSE(env.vConsole);
  EXPECT_TRUE(dispatch(0, {3, 1}));
  EXPECT_TRUE(env.vConsole);
  EXPECT_TRUE(dispatch(0, {1}));  // no v-console byte: the flag stays
  EXPECT_TRUE(env.vConsole);
  EXPECT_EQ(st.eval("__done.join()").text, "true:true,false:true,true:true");
}

TEST_F(VConsoleScript, UnknownAnswerKindIsLoggedAndCallsNothing) {
  vantri_test::LogCapture log;
  ASSERT_TRUE(st.eval("var __n = 0; rt._onSetEnableDebugComplete = function () { ++__n; }").ok);
  EXPECT_TRUE(dispatch(1, {1, 1}));
  EXPECT_TRUE(log.has("case 1 not exist", ANDROID_LOG_ERROR, "rt_jsb_debuggable"));
  EXPECT_EQ(st.eval("__n").number, 0);
}

struct SwitchCase {
  const char* name;
  const char* script;
  const char* message;  // null: no error line
};

class VConsoleSwitch : public VConsoleScript, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(VConsoleSwitch, ChecksItsArgument) {
  const SwitchCase& c = GetParam();
  vantri_test::LogCapture log;
  vantri_test::EvalResult r = st.eval(c.script);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.text, "undefined");
  if (c.message != nullptr) {
    EXPECT_TRUE(log.has(c.message)) << c.message;
  } else {
    EXPECT_FALSE(log.has("Failed to execute"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VConsoleSwitch,
    ::testing::Values(
        SwitchCase{"no_argument", "rt._setEnableDebug()",
                   "Failed to execute 'setEnableDebug': Least 1 arguments required, but only 0 present."},
        SwitchCase{"number", "rt._setEnableDebug(1)",
                   "Failed to execute 'setEnableDebug': Value 'enableDebug' is not of type 'boolean'."},
        SwitchCase{"on", "rt._setEnableDebug(true)", nullptr},
        SwitchCase{"off", "rt._setEnableDebug(false)", nullptr}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(VConsoleScript, CleanUpPutsTheConsoleBackAndDropsTheHandle) {
  const char* kSame =
      "['log','debug','info','warn','error'].every(function (m, i) { return console[m] === __original[i]; })";
  EXPECT_EQ(st.eval(kSame).text, "false") << "wrapped while the engine runs";
  uint64_t handle = runtime.vConsole->handle;
  std::string restored;
  st.run([&restored, kSame](se::ScriptEngine& e) {
    // Runs after the v-console's own hook, which was added at registration.
    e.addPreCleanupHook([&e, &restored, kSame] {
      v8::HandleScope scope(e.getIsolate());
      se::ScriptValue v;
      e.evalString(kSame, -1, &v);
      restored = v.toStringForced();
    });
    return 0;
  });
  st.stop();
  EXPECT_EQ(restored, "true");
  EXPECT_EQ(runtime.vConsole, nullptr);
  EXPECT_FALSE(VConsoleRegistry::with(handle, [](VConsole&) {}));
  Message m(message_id::kDebuggable, 0);
  m.data = {1, 1};
  EXPECT_FALSE(runtime.dispatcher().dispatch(message_id::kDebuggable, m)) << "neither listener nor handler is left";
}

TEST(VConsoleWithoutConsole, WrapsNothingAndCleansUp) {
  JSVM::Runtime runtime{nullptr};
  {
    vantri_test::ScriptThread st;
    st.runBare([&runtime](se::ScriptEngine& e) {
      e.setOwner(&runtime);
      return 0;
    });
    ASSERT_TRUE(st.start({[&runtime](se::Object* global) {
      se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
      e->evalString("console = 7;");
      jsb_rt_register_debuggable_v_console(e, global, &runtime.dispatcher());
      return true;
    }}));
    EXPECT_EQ(st.eval("console").text, "7");
    ASSERT_NE(runtime.vConsole, nullptr);
    EXPECT_FALSE(runtime.vConsole->previous[0].isObject());
  }
  EXPECT_EQ(runtime.vConsole, nullptr);
}

}  // namespace
