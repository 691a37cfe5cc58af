// Animation frames, window-size notices and touch input inside a real game with the platform's
// graphic context: frame ticks come on the display-refresh grid while a window is attached (no
// WebGL context here, so nothing is presented).
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "android/GameViewAndroidImpl.h"
#include "graphics/frame_game.h"
#include "runtime/message/MessageIds.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using vantri_test::FrameGame;

namespace {

// The base fixture sets up first and the log is cleared afterwards, so that messages from the
// set-up do not count in a test.
class AnimationFramesTest : public vantri_test::FrameGameTest {
 protected:
  void SetUp() override {
    FrameGameTest::SetUp();
    LogRecord::clear();
  }
};

TEST_F(AnimationFramesTest, CallbacksRunInIdOrderOncePerFrameOnTheRefreshGrid) {
  // c is requested while b's callback runs, so it belongs to the next frame, not the current one.
  // It is assigned without var and thus becomes a global that eval can read later.
  FrameGame* game = startGame(
      "var log = [], stamps = [];"
      "var a = requestAnimationFrame(function (t) { log.push('a'); stamps.push(t); });"
      "var b = requestAnimationFrame(function (t) {"
      "  log.push('b'); stamps.push(t);"
      "  c = requestAnimationFrame(function (t2) { log.push('c'); stamps.push(t2); });"
      "});");
  // Has to come before the check of the ids: c has no value until the second callback has run.
  ASSERT_TRUE(evalUntil("log.join()", "a,b,c"));
  EXPECT_EQ(eval("[a, b, c].join()"), "1,2,3");
  // One timestamp for the first frame's two callbacks; the next frame one interval after the
  // frame began, less at most the millisecond its delay is truncated to.
  EXPECT_EQ(eval("stamps[0] === stamps[1] && stamps[0] > 0"), "true");
  // The interval is 16.666 ms, and taking off the one millisecond of truncation leaves 15.666.
  EXPECT_EQ(eval("stamps[2] - stamps[1] >= 15.666"), "true");
  EXPECT_EQ(game->gc()->frameInterval(), 16666666u);
}

TEST_F(AnimationFramesTest, PreferredFramesPerSecondSlowsTheGrid) {
  // tick requests itself again until four timestamps are collected, which gives three intervals to
  // measure.
  FrameGame* game = startGame(
      "var rt = loadRuntime(), stamps = [];"
      "rt.setPreferredFramesPerSecond(30);"
      "function tick(t) { stamps.push(t); if (stamps.length < 4) requestAnimationFrame(tick); }"
      "requestAnimationFrame(tick);");
  ASSERT_TRUE(evalUntil("stamps.length", "4"));
  // Intervals are in nanoseconds: 10^9 / 30, rounded down. The timestamps in the script are in
  // milliseconds, so the bound below is 33.333 - 1 = 32.333.
  EXPECT_EQ(game->gc()->frameInterval(), 33333333u);
  EXPECT_EQ(eval("stamps.every(function (t, i) { return i === 0 || t - stamps[i - 1] >= 32.333; })"), "true");
  // Above the display's rate the display's rate holds; 0 and below are ignored.
  eval("rt.setPreferredFramesPerSecond(120), rt.setPreferredFramesPerSecond(0)");
  // The 0 comes after the 120, so an unchanged 60 Hz interval shows both that 120 was capped and
  // that 0 did not replace it.
  EXPECT_EQ(game->gc()->frameInterval(), 16666666u);
}

TEST_F(AnimationFramesTest, CancelRemovesAPendingCallbackButNotOneOfTheRunningFrame) {
  // The script runs to its end before any frame, so second already holds its id when the first
  // callback cancels it. By then the frame is under way and the callback still runs. Cancelling
  // the unknown id 99 has no effect.
  startGame(
      "var log = [];"
      "var gone = requestAnimationFrame(function () { log.push('gone'); });"
      "cancelAnimationFrame(gone); cancelAnimationFrame(99);"
      "var second;"
      "requestAnimationFrame(function () { log.push('first'); cancelAnimationFrame(second); });"
      "second = requestAnimationFrame(function () { log.push('second'); });");
  // gone was requested first, so had it survived it would stand at the front of the log.
  ASSERT_TRUE(evalUntil("log.join()", "first,second"));
}

TEST_F(AnimationFramesTest, WrongArgumentsAreReported) {
  startGame("");
  struct Case {
    const char* call;
    const char* line;
  } cases[] = {
      {"requestAnimationFrame()",
       "Failed to execute 'window.requestAnimationFrame': Least 1 arguments required, but only 0 present."},
      {"requestAnimationFrame({})",
       "Failed to execute 'window.requestAnimationFrame': Value is not of type 'function'."},
      {"requestAnimationFrame(null)",
       "Failed to execute 'window.requestAnimationFrame': Value is not of type 'function'."},
      {"cancelAnimationFrame()",
       "Failed to execute 'window.cancelAnimationFrame': Least 1 arguments required, but only 0 present."},
      {"cancelAnimationFrame('1')", "Failed to execute 'window.cancelAnimationFrame': Value is not of type 'number'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Two rows expect the same line, for {} and for null. Without clearing, the second would pass
    // on the message left by the first.
    LogRecord::clear();
    // Bad arguments yield undefined instead of an id, and the reason goes to the log. The string
    // '1' is not converted to a number.
    EXPECT_EQ(eval(std::string("typeof ") + c.call), "undefined");
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", c.line));
  }
}

TEST_F(AnimationFramesTest, WithoutAWindowRequestsAreSkippedUntilOneIsAttached) {
  FrameGame* game = startGame("var ran = 0; requestAnimationFrame(function () { ran++; });", 0);
  eval("requestAnimationFrame(function () { ran++; })");
  EXPECT_EQ(eval("ran"), "0");
  // Each of the two requests counts as one skipped frame. The callbacks themselves stay queued,
  // which is why both run once a window is attached.
  EXPECT_EQ(game->gc()->framesSkipped(), 2u);
  game->attachWindow(32, 32);  // the resume notice asks for the waiting callbacks' frame
  ASSERT_TRUE(evalUntil("ran", "2"));
}

TEST_F(AnimationFramesTest, SizeNoticesAreDividedByThePixelRatio) {
  struct Case {
    int32_t ratio;
    // With a ratio of 3, 1080 x 2340 becomes 360 x 780. A ratio of 0 must not be divided by and
    // behaves like 1.
    const char* size;
  } cases[] = {{3, "360x780"}, {1, "1080x2340"}, {0, "1080x2340"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    // The previous row's game is dropped first, and the ratio is set before the next game starts,
    // so each game starts under its own ratio.
    f.game.reset();
    f.env.surfacePixelRatio = c.ratio;
    FrameGame* game = startGame(
        "var sizes = []; loadRuntime()._onWindowResize = function (s) { sizes.push(s.width + 'x' + s.height); };", 0);
    game->attachWindow(1080, 2340);
    // Waiting for the first notice makes sure that the later count of 1 means no second notice,
    // not a late first one.
    ASSERT_TRUE(evalUntil("sizes.join()", c.size));
    // The same size again is no change; the window going away keeps the size.
    game->attachWindow(1080, 2340);
    game->gc()->setSurface(nullptr, 1080, 2340);
    EXPECT_EQ(eval("sizes.length"), "1");
  }
}

TEST_F(AnimationFramesTest, TouchMessagesReachTheTouchCallbacks) {
  // Each callback writes its kind, the touches and the key names of the first touch into one
  // string, so a single comparison covers values, property names and their order. The empty object
  // stands in when there are no touches.
  FrameGame* game = startGame(
      "var rt = loadRuntime(), seen = [];"
      "function record(kind) { return function (touches) {"
      "  seen.push(kind + ':' + touches.map(function (t) {"
      "    return [t.identifier, t.clientX, t.clientY, t.screenX, t.pageY, t.changed, t.pressure].join('/');"
      "  }).join(' ') + ':' + Object.keys(touches[0] || {}).join());"
      "}; }"
      "rt._onTouchStart = record('start'); rt._onTouchMove = record('move');"
      "rt._onTouchEnd = record('end'); rt._onTouchCancel = record('cancel');");
  const int32_t ids[] = {7, 9};
  // Grouped by kind, not by touch: all x, then all y, then all pressures. With two touches, touch
  // 7 is at (1.5, 10) with pressure 0.25. With a count of 1 the same array reads as x = 1.5, y =
  // 2.5, pressure 10. The fractions are exact in binary, so they print without rounding noise.
  const float positions[] = {1.5f, 2.5f, 10, 20, 0.25f, 0.5f};
  // Type 2 is a move, 0 a start and 1 an end. The last argument lists the ids that changed, so
  // touch 9 reports true and touch 7 false.
  game->postMessage(1, GameViewAndroidImpl::touchMessage(2, 2, ids, positions, {9}));
  game->postMessage(1, GameViewAndroidImpl::touchMessage(0, 0, nullptr, nullptr, {}));
  game->postMessage(1, GameViewAndroidImpl::touchMessage(7, 2, ids, positions, {9}));
  // More touches claimed than the bytes hold: only the records present are read.
  Message claimed = GameViewAndroidImpl::touchMessage(1, 1, ids, positions, {7});
  // arg2 carries the touch count. It now claims five while the bytes hold one record.
  claimed.arg2 = 5;
  game->postMessage(1, std::move(claimed));
  // Four messages were posted but three callbacks are expected, as type 7 leads to a warning and
  // no call.
  ASSERT_TRUE(evalUntil("seen.length", "3"));
  EXPECT_EQ(eval("seen[0]"),
            "move:7/1.5/10/1.5/10/false/0.25 9/2.5/20/2.5/20/true/0.5:"
            "identifier,clientX,clientY,screenX,screenY,pageX,pageY,changed,pressure");
  EXPECT_EQ(eval("seen[1]"), "start::");
  EXPECT_EQ(eval("seen[2]"),
            "end:7/1.5/2.5/1.5/2.5/true/10:identifier,clientX,clientY,screenX,screenY,pageX,pageY,changed,pressure");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_jsb_input", "Invalid input type 7"));
  // Without a callback the event is dropped without a word.
  LogRecord::clear();
  // Removing the callback while the game runs must take effect for the next message, so the start
  // event below adds nothing to seen.
  eval("rt._onTouchStart = undefined");
  game->postMessage(1, GameViewAndroidImpl::touchMessage(0, 1, ids, positions, {}));
  EXPECT_EQ(eval("seen.length"), "3");
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "unhandled"));
}

}  // namespace
