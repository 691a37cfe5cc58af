// The one native timer per script thread, driven from scripts through its three primitives.
#include <gtest/gtest.h>

#include "js-bindings/rt-timer/jsb_rt_timer.h"
#include "js-bindings/rt_binding_thread.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

using vantri_test::LogCapture;
using vantri_test::RtBindingThread;

// Drives a script thread's native timer from JavaScript and checks when its callback runs and what
// the returned value does: 0 stops it, a time arms it again, and undefined or null calls it again
// at once. Most tests schedule from a script, run the loop until enough calls are counted, then
// compare the recorded times with the native record. The last two tests build their own threads,
// to take away the loop or the runtime and to clean up the engine.
bool registerTimer(se::Object* global) {
  jsb_rt_register_timer(se::ScriptEngine::forCurrentThread(), global);
  return true;
}

class TimerTest : public ::testing::Test {
 protected:
  // The registered function stays the same and forwards to `next`, so a test changes the behaviour
  // by assigning `next`, without registering again.
  void SetUp() override {
    ASSERT_TRUE(t.start({registerTimer}));
    // Each call is recorded as [now, armedDelay-at-entry]; `next` decides the return value.
    ASSERT_TRUE(t.eval("var calls = []; var next = function (now) { return 0; };"
                       "_setupTimerCallback(function (now) { calls.push(now); return next(now); });")
                    .ok);
  }
  double num(const char* code) { return t.eval(code).number; }
  // Copies the record on the script thread, so the result is a snapshot. A record must exist, as
  // the pointer is dereferenced unchecked.
  RtTimerRecord record() {
    return t.run([](se::ScriptEngine& e) { return *jsb_rt_timer_record(&e); });
  }
  // libuv handles may only be touched from their loop's thread, so the question is asked there.
  bool armed() {
    return t.run([](se::ScriptEngine& e) {
      return uv_is_active(reinterpret_cast<uv_handle_t*>(&jsb_rt_timer_record(&e)->timer)) != 0;
    });
  }
  // n is the total since `calls` was last emptied, not the number of further calls. The wait also
  // ends if the engine is gone.
  void runUntilCalls(int n) {
    t.runLoopWhile([&] { return t.engine() && callsNow() < n; });
  }
  int callsNow() { return here("calls.length"); }
  // Evaluates on the engine thread itself (for conditions inside runLoopWhile).
  static int here(const char* code) {
    se::ScriptValue v;
    se::ScriptEngine::forCurrentThread()->evalString(code, -1, &v);
    return v.toInt32();
  }

  RtBindingThread t;
};

TEST_F(TimerTest, LaterOrEarlierScheduleKeepsTheEarliestDeadlineAndFiresOnce) {
  struct Case {
    const char* script;
    uint64_t armedDelay;
  } cases[] = {
      {"_scheduleTimer(100); _scheduleTimer(50);", 50},
      {"_scheduleTimer(50); _scheduleTimer(100);", 50},
      {"_scheduleTimer(0);", 1},
      {"_scheduleTimer(1);", 1},
      {"_scheduleTimer(-20);", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Emptied for each case, or the call of the previous case would end the wait at once.
    ASSERT_TRUE(t.eval("calls = [];").ok);
    // t0 is read before scheduling in the same script, so the measured distance cannot be shorter
    // than the delay.
    ASSERT_TRUE(t.eval(std::string("var t0 = _getNow(); ") + c.script).ok);
    // The nearer deadline wins in either order, so 100 and 50 give 50. Delays below 1 are raised
    // to 1, as with 0 and -20.
    EXPECT_EQ(record().armedDelay, c.armedDelay);
    EXPECT_TRUE(armed());
    runUntilCalls(1);
    ASSERT_EQ(num("calls.length"), 1);
    EXPECT_GE(num("calls[0] - t0"), static_cast<double>(c.armedDelay));
    EXPECT_FALSE(armed());  // the callback returned 0
  }
}

TEST_F(TimerTest, UndefinedOrNullResultCallsAgainAtOnceWithTheSameTime) {
  // `left` goes 2, 1, 0: the first call returns undefined, the second null, and the third 0, which
  // ends the series.
  ASSERT_TRUE(t.eval("var left = 3; next = function () { return --left > 1 ? undefined : (left > 0 ? null : 0); };"
                     "_scheduleTimer(1);")
                  .ok);
  runUntilCalls(3);
  EXPECT_EQ(num("calls.length"), 3);
  EXPECT_TRUE(t.eval("calls[0] === calls[1] && calls[1] === calls[2]").number);
  EXPECT_FALSE(armed());
}

TEST_F(TimerTest, ReturnedDeadlineRearmsOnTheTimerClock) {
  // A deadline already past re-arms with 1 ms; a future one with the distance to it; the sign
  // of the deadline is ignored.
  ASSERT_TRUE(
      t.eval("next = function (now) { return calls.length === 1 ? -1 : (calls.length === 2 ? -(now + 40) : 0); };"
             "_scheduleTimer(1);")
          .ok);
  runUntilCalls(2);
  ASSERT_EQ(num("calls.length"), 2);
  runUntilCalls(3);
  ASSERT_EQ(num("calls.length"), 3);
  EXPECT_GE(num("calls[2] - calls[1]"), 40);
  // The third call returned 0 and armed nothing, so the record still shows the delay of the arming
  // before it: now + 40 less now.
  EXPECT_EQ(record().armedDelay, 40u);
  EXPECT_FALSE(armed());
}

TEST_F(TimerTest, ThrowingCallbackIsNotRearmedUntilTheNextSchedule) {
  ASSERT_TRUE(t.eval("next = function () { throw new Error('boom'); }; _scheduleTimer(1);").ok);
  runUntilCalls(1);
  EXPECT_EQ(num("calls.length"), 1);
  // A throw must not be treated like an undefined result, which would call the throwing function
  // again at once.
  EXPECT_FALSE(armed());
  ASSERT_TRUE(t.eval("next = function () { return 0; }; _scheduleTimer(1);").ok);
  // The total is 2 because the throwing call was counted too: the time is pushed before `next`
  // runs.
  runUntilCalls(2);
  EXPECT_EQ(num("calls.length"), 2);
}

TEST_F(TimerTest, CallbackMayReplaceItselfWhileItRuns) {
  // The running function is replaced before it returns, yet its result of 1 still arms the timer.
  // The next call then goes to the new function, so each of them runs once.
  ASSERT_TRUE(t.eval("var second = 0; next = function () {"
                     "  _setupTimerCallback(function () { second++; return 0; }); return 1; };"
                     "_scheduleTimer(1);")
                  .ok);
  // The replacement does not push to `calls`, so the wait has to watch `second`.
  t.runLoopWhile([&] { return here("second") < 1; });
  EXPECT_EQ(num("calls.length"), 1);
  EXPECT_EQ(num("second"), 1);
}

TEST_F(TimerTest, NowStartsNearZeroAndNeverDecreases) {
  EXPECT_LT(num("_getNow()"), 1000);
  EXPECT_TRUE(t.eval("var last = _getNow(), ok = true; for (var i = 0; i < 20000; i++) {"
                     " var n = _getNow(); if (n < last) ok = false; last = n; } ok")
                  .number);
  ASSERT_TRUE(t.eval("_scheduleTimer(5);").ok);
  double before = num("_getNow()");
  runUntilCalls(1);
  // The time handed to the callback lies between a reading taken before the firing and one taken
  // after it.
  EXPECT_GE(num("calls[0]"), before);
  EXPECT_GE(num("_getNow()"), num("calls[0]"));
}

TEST_F(TimerTest, ArgumentErrorsAreReportedAndKeepThePreviousCallback) {
  struct Case {
    const char* script;
    const char* line;
  } cases[] = {
      {"_scheduleTimer()",
       "Failed to execute 'window._scheduleTimer': Least 1 arguments required, but only 0 present."},
      {"_scheduleTimer('5')", "Failed to execute 'window._scheduleTimer': Value is not of type 'number'."},
      {"_setupTimerCallback()",
       "Failed to execute 'window._setupTimerCallback': Least 1 arguments required, but only 0 present."},
      {"_setupTimerCallback(5)", "Failed to execute 'window._setupTimerCallback': Value is not of type 'function'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    LogCapture log;
    auto r = t.eval(c.script);
    // The script itself succeeds: a bad argument is logged and the call answers undefined, with no
    // exception.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.type, se::ScriptValue::Type::Undefined);
    EXPECT_TRUE(log.has(c.line));
    EXPECT_TRUE(log.has("jsb: ERROR: File jsb_rt_timer.cpp"));
    // Stops at the prefix the binding names share, so one text fits both functions.
    EXPECT_TRUE(log.has("[ERROR] Failed to invoke _jsb_timer_"));
  }
  // None of the rejected calls may have armed the timer.
  EXPECT_FALSE(armed());
  ASSERT_TRUE(t.eval("_scheduleTimer(1);").ok);
  runUntilCalls(1);
  EXPECT_EQ(num("calls.length"), 1);  // the callback set in SetUp is still the one called
}

TEST(TimerWithoutRecord, FunctionsFailWithoutALoopOrARuntime) {
  for (bool withLoop : {false, true}) {
    RtBindingThread t(withLoop);
    // Exactly one thing is missing in each pass: the loop in the first, the runtime in the second.
    ASSERT_TRUE(t.start({registerTimer}, /*withRuntime=*/withLoop == false));
    // The arguments are valid, so the failure cannot come from argument checks.
    for (const char* script : {"_scheduleTimer(1)", "_getNow()", "_setupTimerCallback(function () {})"}) {
      SCOPED_TRACE(script);
      LogCapture log;
      auto r = t.eval(script);
      EXPECT_EQ(r.type, se::ScriptValue::Type::Undefined);
      EXPECT_TRUE(log.has("[ERROR] Failed to invoke _jsb_timer_"));
    }
  }
}

TEST(TimerLifecycle, RestartedEngineGetsAFreshRecordAndTheOldTimerIsClosed) {
  RtBindingThread t;
  ASSERT_TRUE(t.start({registerTimer}));
  // The long delay keeps the timer pending when the engine is cleaned up.
  ASSERT_TRUE(t.eval("_setupTimerCallback(function () { return 0; }); _scheduleTimer(1000);").ok);
  t.runBare([](se::ScriptEngine& e) {
    e.cleanup();
    return 0;
  });
  EXPECT_EQ(t.run([](se::ScriptEngine& e) { return jsb_rt_timer_record(&e); }), nullptr);
  // The closed handle is gone from the loop once it has run.
  int timers = t.run([](se::ScriptEngine&) {
    uv_loop_t* l = MessageLooper::current()->loopModel()->loop();
    // A closed libuv handle stays in the loop until the loop finishes closing it, so one pass that
    // does not block is run before counting.
    uv_run(l, UV_RUN_NOWAIT);
    int n = 0;
    // uv_walk takes a plain function pointer, so the lambda cannot capture and the counter travels
    // through arg. Other kinds of handle may remain in the loop and are not counted.
    uv_walk(
        l,
        [](uv_handle_t* h, void* arg) {
          if (h->type == UV_TIMER) ++*static_cast<int*>(arg);
        },
        &n);
    return n;
  });
  EXPECT_EQ(timers, 0);
}

}  // namespace
