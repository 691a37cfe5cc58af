// Script errors, audio interruptions and the performance clock of games driven from Java as the
// host drives them: an uncaught error reaches the runtime object's _onError before the script's
// __errorHandler, the host's interruptions (from the device file, or sent on their own) reach
// their callbacks, and performance.now counts from the engine's start.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>

#include "support/jvm/device_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;

namespace {

class AppLevelEventTest : public jvm::DeviceGameTest {
 protected:
  void SetUp() override {
    jvm::DeviceGameTest::SetUp();
    LogRecord::clear();
  }
};

const char* kThrowingGame =
    "var rt = loadRuntime(), order = [];"
    "function __errorHandler(file, line, message, stack) { order.push('handler ' + message); }"
    "%s"
    "throw new Error('boom');";

std::string throwingGame(const char* onError) {
  std::string js = kThrowingGame;
  return js.replace(js.find("%s"), 2, onError);
}

TEST_F(AppLevelEventTest, AnUncaughtErrorReachesOnErrorThenTheErrorHandler) {
  startGame(
      throwingGame("rt._onError = function (location, message, stack) {"
                   "  order.push('onError ' + [typeof location, location.length > 0, message,"
                   "                           stack.indexOf('game.js') >= 0, arguments.length].join());"
                   "};"));
  EXPECT_TRUE(evalUntil("order.length", "2"));
  EXPECT_EQ(eval("order.join(' | ')"),
            "onError string,true,Uncaught Error: boom,true,3 | handler Uncaught Error: boom");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "ERROR: Uncaught Error: boom"));
}

TEST_F(AppLevelEventTest, WithoutOnErrorTheErrorIsOnlyLoggedAndHandled) {
  startGame(throwingGame(""));
  EXPECT_TRUE(evalUntil("order.join()", "handler Uncaught Error: boom"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "ERROR: Uncaught Error: boom"));
  EXPECT_EQ(eval("String(rt._onError)"), "undefined");
}

TEST_F(AppLevelEventTest, OnErrorThatThrowsStillLetsTheErrorHandlerRun) {
  startGame(throwingGame("rt._onError = function () { order.push('onError'); throw new Error('again'); };"));
  EXPECT_TRUE(evalUntil("order.join()", "onError,handler Uncaught Error: boom"));
  EXPECT_EQ(eval("1 + 1"), "2") << "the engine goes on";
}

TEST_F(AppLevelEventTest, TheDeviceFilesInterruptionsFollowTheGamesStart) {
  device = R"({"audioInterruptions": [{"afterMs": 0, "event": "begin"}, {"afterMs": 20, "event": "end"}]})";
  startGame(jvm::kNotingCallbacks);
  ASSERT_TRUE(step("play"));
  startDeviceEvents();
  EXPECT_TRUE(evalUntil("seenText()", "_onAudioInterruptedBegin() _onAudioInterruptedEnd()")) << eval("seenText()");
  fire("appLevelEvent", "end", nullptr);
  EXPECT_TRUE(evalUntil("seen.length", "3")) << "an end without a begin is handed on too";
}

TEST_F(AppLevelEventTest, PerformanceNowCountsFromTheEnginesStartAndNeverGoesBack) {
  auto clockMs = [this] {
    jlong ns = e->CallStaticLongMethod(driver.cls(), e->GetStaticMethodID(driver.cls(), "monotonicNs", "()J"));
    jvm::expectNoException(e, "monotonicNs");
    return static_cast<double>(ns) / 1e6;
  };
  double before = clockMs();
  startGame("var rt = loadRuntime(), first = performance.now();");
  EXPECT_EQ(eval("typeof first"), "number");  // answered once the game's script ran
  double sinceConstruct = clockMs() - before;
  double first = std::stod(eval("first"));
  EXPECT_GE(first, 0);
  EXPECT_LE(first, sinceConstruct) << "the engine started after the game was constructed";
  EXPECT_EQ(eval("(function () { var last = performance.now(), ok = true;"
                 "  for (var i = 0; i < 10000; ++i) { var t = performance.now(); ok = ok && t >= last; last = t; }"
                 "  return ok && last >= first; })()"),
            "true");
  EXPECT_EQ(eval("String(rt.triggerGC())"), "undefined");
  EXPECT_EQ(eval("typeof performance.now() + ' ' + typeof rt.triggerGC"), "number function");
}

}  // namespace
