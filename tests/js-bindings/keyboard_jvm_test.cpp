// The soft keyboard of games driven from Java as the host drives them, with the host's own
// ModuleKeyboardJNI: the checks of _show_keyboard in their order, what reaches the host, the
// host's input, confirm and complete events (also while the game is suspended), and
// _updateKeyboard.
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

// The tests run script in a game through eval and compare three traces: the text eval returns, the
// host calls listed by recorderEvents, and the log lines under "jswrapper". The script notes each
// host event in keys as 'kind:text', and show() lays its argument over a valid set of options, so
// a case names just what it changes. Host events arrive some time after the call that caused them,
// so they are awaited with evalUntil, while results of the call itself are read at once with eval.
// The comparisons count on recorderEvents giving just the calls since it was last read.
const char* kGame =
    "var rt = loadRuntime(), keys = [];"
    "rt._onKeyboardCallBack = function (kind, text) { keys.push(kind + ':' + text); };"
    "function show(extra) {"
    "  var o = {defaultValue: 'x', maxLength: 0, multiple: false, confirmHold: true, confirmType: 'done'};"
    "  for (var k in extra) o[k] = extra[k];"
    "  return String(rt._show_keyboard(o));"
    "}";

// A jlong, so that 6 * kSecondNs is computed in 64 bits: 6000000000 does not fit a 32-bit int.
constexpr jlong kSecondNs = 1000000000;

class KeyboardTest : public jvm::DeviceGameTest {
 protected:
  // The record is cleared after the base set-up, so lines logged while the device starts cannot
  // satisfy a later contains().
  void SetUp() override {
    jvm::DeviceGameTest::SetUp();
    LogRecord::clear();
  }
};

TEST_F(KeyboardTest, ShowChecksItsOptionsInOrder) {
  startGame(kGame);
  struct Case {
    const char* call;
    const char* line;
  };
  // The first three rows call the runtime directly, since show() would fill in the missing
  // options. The row with both maxLength and multiple wrong expects the maxLength line, which
  // fixes the order of those checks. An explicit undefined still replaces the default, because
  // for-in copies the property.
  const Case cases[] = {
      {"rt._show_keyboard()", "Failed to execute 'showKeyboard': Least 1 arguments required, but only 0 present."},
      {"rt._show_keyboard(5)", "showKeyboard parameter is invalid!"},
      {"rt._show_keyboard({})", "defaultValue is invalid, string expected!"},
      {"show({defaultValue: 1})", "defaultValue is invalid, string expected!"},
      {"show({maxLength: '3', multiple: 1})", "maxLength is invalid, number expected!"},
      {"show({multiple: 1})", "multiple is invalid, boolean expected!"},
      {"show({confirmHold: undefined})", "confirmHold is invalid, boolean expected!"},
      {"show({confirmType: null})", "confirmType is invalid, string expected!"},
      {"show({inputType: 5})", "inputType is invalid!"},
  };
  for (const Case& c : cases) {
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("String(") + c.call + ")"), "undefined") << c.call;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", c.line)) << c.call;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _jsb_keyboard_show")) << c.call;
    EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR: File jsb_rt_keyboard.cpp"), 1u)
        << "only the first failure is reported: " << c.call;
  }
  // Read once after the loop, so a host call from any of the refused cases would show here.
  EXPECT_TRUE(recorderEvents().empty()) << "the host was never asked";
}

TEST_F(KeyboardTest, ShowPassesTheOptionsToTheHost) {
  startGame(kGame);
  struct Case {
    const char* extra;
    const char* shown;
  };
  // The recorded line holds the default value, confirm type, input type, maxLength, multiple and
  // confirmHold, in that order. An absent inputType is empty text, hence the two spaces after
  // "done". Fractions are cut toward zero (10.7 gives 10, -3.2 gives -3), and 1e12 stops at the
  // largest 32-bit int.
  const Case cases[] = {
      {"{}", "show x done  0 false true"},
      {"{maxLength: 10.7}", "show x done  10 false true"},
      {"{maxLength: -3.2, multiple: true, confirmHold: false}", "show x done  -3 true false"},
      {"{inputType: 'number', confirmType: 'next', defaultValue: ''}", "show  next number 0 false true"},
      {"{maxLength: 1e12}", "show x done  2147483647 false true"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval(std::string("show(") + c.extra + ")"), "undefined") << c.extra;
    EXPECT_EQ(recorderEvents(), Events{c.shown}) << c.extra;
  }
  EXPECT_EQ(eval("String(rt._hide_keyboard(1, 2))"), "undefined");
  EXPECT_EQ(recorderEvents(), Events{"hide"});
}

TEST_F(KeyboardTest, TheHostsTextsArriveAsInputThenConfirmThenComplete) {
  startGame(kGame, "{}", "[\"ab\", \"cd\", \"\\u00e9f\"]");
  ASSERT_EQ(eval("show({})"), "undefined");
  EXPECT_TRUE(evalUntil("keys.length", "5")) << eval("keys.join()");
  // Events carry the whole field, not the piece typed: 'x' from defaultValue, then "ab", "cd" and
  // "éf" added in turn. The literal is split after \xA9 because a following f would be read as
  // another hex digit.
  EXPECT_EQ(eval("keys.join()"),
            "input:xab,input:xabcd,input:xabcd\xC3\xA9"
            "f,confirm:xabcd\xC3\xA9"
            "f,complete:xabcd\xC3\xA9"
            "f");
  // With room for four characters "xab" takes just the c of "cd". The third text adds nothing but
  // still brings an input event, so the count stays five.
  ASSERT_EQ(eval("keys = [], show({maxLength: 4})"), "undefined");
  EXPECT_TRUE(evalUntil("keys.length", "5"));
  EXPECT_EQ(eval("keys.join()"), "input:xab,input:xabc,input:xabc,confirm:xabc,complete:xabc")
      << "the field keeps to maxLength";
}

TEST_F(KeyboardTest, TextTypedWhileTheGameIsSuspendedArrivesOnResume) {
  startGame(kGame);
  ASSERT_EQ(eval("show({})"), "undefined");
  ASSERT_TRUE(step("stop"));
  // Moving the runtime's clock forward stands in for six seconds of real waiting after the stop.
  e->CallStaticVoidMethod(driver.cls(), e->GetStaticMethodID(driver.cls(), "advanceClock", "(J)V"), 6 * kSecondNs);
  ASSERT_FALSE(jvm::expectNoException(e, "advanceClock"));
  bool suspended = false;
  // The answer of the probe is ignored, as it may come or time out while the game is still on its
  // way to suspension; the log line decides.
  for (int i = 0; i < 50 && !suspended; ++i) {
    driver.ask(jvm::kProbeEval, "1", 200);
    suspended = LogRecord::contains(ANDROID_LOG_INFO, "rt_game_system", "game thread will suspend");
  }
  ASSERT_TRUE(suspended);
  type("typed while away");
  ASSERT_EQ(driver.ask(jvm::kProbeEval, "keys.length", 200), "<timeout>") << "the suspended thread takes nothing";
  ASSERT_TRUE(step("start"));
  EXPECT_TRUE(evalUntil("keys.join()", "input:xtyped while away"));
}

TEST_F(KeyboardTest, UpdateTellsTheHostThenTheGameBeforeItReturns) {
  // One operand has to be a std::string, since two char pointers cannot be added.
  startGame(kGame +
            std::string("var order = []; rt._onUpdateKeyboard = function (ok) { order.push('updated ' + ok); };"));
  ASSERT_EQ(eval("show({})"), "undefined");
  // Drops the "show" event, so the next comparison sees the update alone.
  recorderEvents();
  // The comma expression runs in one eval, so 'updated true' can stand before 'returned' only if
  // the callback ran inside the call.
  EXPECT_EQ(eval("rt._updateKeyboard('new'), order.push('returned'), order.join()"), "updated true,returned");
  EXPECT_EQ(recorderEvents(), Events{"update new"});
  type("!");
  EXPECT_TRUE(evalUntil("keys.join()", "input:new!")) << "the host's field holds the update";
  struct Case {
    const char* call;
    const char* line;
  };
  const Case cases[] = {
      {"rt._updateKeyboard()", "Failed to execute 'updateKeyboard': Least 1 arguments required, but only 0 present."},
      {"rt._updateKeyboard(5)", "updateKeyboard parameter is invalid!"},
  };
  for (const Case& c : cases) {
    LogRecord::clear();
    // The text of the result and the callback count are joined: "undefined0" means undefined was
    // returned and order stayed empty.
    EXPECT_EQ(eval(std::string("order = [], String(") + c.call + ") + order.length"), "undefined0") << c.call;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", c.line)) << c.call;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _jsb_keyboard_update_content"));
  }
  EXPECT_TRUE(recorderEvents().empty()) << "the host was not updated";
  // With the callback deleted the host is still updated and the call returns normally.
  EXPECT_EQ(eval("delete rt._onUpdateKeyboard, String(rt._updateKeyboard('quiet'))"), "undefined");
  EXPECT_EQ(recorderEvents(), Events{"update quiet"});
}

}  // namespace
