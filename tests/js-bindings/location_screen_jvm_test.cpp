// Location, permission and screen services of games driven from Java as the host drives them,
// with the host's own modules fed from device-file members: the options a request turns into,
// the answers that reach the runtime object's callbacks, the app id of a permission request,
// the brightness and keep-on callbacks inside the call, and the capture notices of a
// registered function.
#include <android/log.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/jvm/device_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;
using Events = std::vector<std::string>;

namespace {

// Each test fills device or extraOptions first, since startGame is what hands them to the game,
// and then calls the runtime through eval. The kNotingCallbacks script gathers callbacks in seen,
// which seenText() prints, while recorderEvents shows what the host was asked. Answers that the
// host sends later are awaited with evalUntil; the brightness and keep-on callbacks are read in
// the same eval as the call, because their place before its return is what is tested. fire() sends
// a further host event without a request from the game.
class LocationScreenTest : public jvm::DeviceGameTest {
 protected:
  // The runtime's monotonic clock in milliseconds.
  int64_t monotonicMs() {
    // The expiry tests compare with this same clock, so the deadline can be checked without
    // knowing its starting point.
    jlong ns = e->CallStaticLongMethod(driver.cls(), e->GetStaticMethodID(driver.cls(), "monotonicNs", "()J"));
    jvm::expectNoException(e, "monotonicNs");
    return ns / 1000000;
  }
  void SetUp() override {
    jvm::DeviceGameTest::SetUp();
    // Cleared after the base set-up, so start-up lines are not taken for those of a test.
    LogRecord::clear();
  }
  // Argument failures: the binding's message and its "Failed to invoke" line, no host call.
  void expectRefused(const std::string& call, const char* line, const char* binding) {
    // Clearing here ties the two log lines to this call and not to an earlier refusal with the
    // same binding.
    LogRecord::clear();
    // "undefined0" joins the returned value with the number of callbacks seen, so a refused call
    // must also have called nothing back.
    EXPECT_EQ(eval("seen = [], String(" + call + ") + seen.length"), "undefined0") << call;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", line)) << call;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", std::string("Failed to invoke ") + binding))
        << call;
    // Host calls made before this helper would be counted too, so a caller has to read
    // recorderEvents first.
    EXPECT_TRUE(recorderEvents().empty()) << call << ": the host was asked";
  }
};

TEST_F(LocationScreenTest, LocationOptionsBecomeFourHostArguments) {
  startGame(jvm::kNotingCallbacks);
  struct Case {
    const char* options;
    const char* call;
  };
  // altitude counts as true for the boolean and for the text 'TRUE', but not for 'yes' or 1. Null
  // and undefined act like an absent option and raise no error. The last argument stays 0 when no
  // expiry is given.
  const Case cases[] = {
      {"{altitude: 'TRUE'}", "location _getLocation getLocation true false 0"},
      {"{}", "location _getLocation getLocation false false 0"},
      {"{altitude: true}", "location _getLocation getLocation true false 0"},
      {"{altitude: 'yes', isHighAccuracy: true}", "location _getLocation getLocation false true 0"},
      {"{altitude: 1, isHighAccuracy: false, highAccuracyExpireTime: null}",
       "location _getLocation getLocation false false 0"},
      {"{isHighAccuracy: null, highAccuracyExpireTime: undefined}", "location _getLocation getLocation false false 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval(std::string("String(rt._getLocation(") + c.options + "))"), "undefined") << c.options;
    EXPECT_EQ(recorderEvents(), Events{c.call}) << c.options;
  }
  // The host gets a point in time, not the duration, so the clock is read on both sides of the
  // call. With readings of 5000 and 5004 the deadline has to lie between 8000 and 8004.
  int64_t before = monotonicMs();
  ASSERT_EQ(eval("String(rt._getLocation({highAccuracyExpireTime: 3000}))"), "undefined");
  int64_t after = monotonicMs();
  Events calls = recorderEvents();
  ASSERT_EQ(calls.size(), 1u);
  const std::string prefix = "location _getLocation getLocation false false ";
  // Has to hold before the substr below, which takes what follows the prefix as the number.
  ASSERT_EQ(calls[0].compare(0, prefix.size(), prefix), 0) << calls[0];
  int64_t deadline = std::stoll(calls[0].substr(prefix.size()));
  EXPECT_GE(deadline, before + 3000);
  EXPECT_LE(deadline, after + 3000);
}

TEST_F(LocationScreenTest, TheDeviceFilesPositionReachesTheGame) {
  // The answer is JSON held as text inside the device file's JSON, which is why its quotes are
  // escaped even in a raw string.
  device = R"({"location": {"answer": "{\"latitude\":31.25,\"longitude\":121.5}"}})";
  startGame(jvm::kNotingCallbacks);
  ASSERT_EQ(eval("String(rt._getLocation({}))"), "undefined");
  // The game receives the answer as text, not as an object: seenText() prints it as a quoted
  // string with its inner quotes escaped.
  EXPECT_TRUE(evalUntil("seenText()", "_onGetLocation(\"{\\\"latitude\\\":31.25,\\\"longitude\\\":121.5}\")"))
      << eval("seenText()");
  fire("location", "answer", nullptr);
  EXPECT_TRUE(evalUntil("seen[1]", "_onGetLocation(\"\")")) << "a null answer is the empty text";
  // Drops the request made above, which expectRefused would otherwise take for a host call of its
  // own.
  recorderEvents();
  expectRefused("rt._getLocation()", "Failed to execute 'getLocation': Least 1 arguments required, but only 0 present.",
                "_jsb_runtime_get_location");
  expectRefused("rt._getLocation('x')", "Failed to execute 'getLocation': Value is not of type 'object'.",
                "_jsb_runtime_get_location");
}

TEST_F(LocationScreenTest, PermissionCarriesTheGamesAppId) {
  // A name followed by its value.
  extraOptions = {"_rt_game_env_app_id", "wx-game-7"};
  // Scopes that are not listed under answers get the "otherwise" text, so scope.camera is denied.
  device = R"({"permission": {"answers": {"scope.userLocation": "granted"}, "otherwise": "denied"}})";
  startGame(jvm::kNotingCallbacks);
  EXPECT_EQ(eval("String(rt._authorizePermission('scope.userLocation'))"), "undefined");
  EXPECT_TRUE(evalUntil("seenText()", "_onAuthorize(\"granted\")"));
  EXPECT_EQ(eval("rt._authorizePermission('scope.camera')"), "undefined");
  EXPECT_TRUE(evalUntil("seenText()", "_onAuthorize(\"granted\") _onAuthorize(\"denied\")"));
  // The outer parentheses keep the comma between the two events from splitting the macro's
  // arguments.
  EXPECT_EQ(recorderEvents(), (Events{"permission _onJniAuthorize scope.userLocation wx-game-7",
                                      "permission _onJniAuthorize scope.camera wx-game-7"}));
  expectRefused("rt._authorizePermission()",
                "Failed to execute 'authorize': Least 1 arguments required, but only 0 present.",
                "_jsb_runtime_authorize");
  expectRefused("rt._authorizePermission(5)", "Failed to execute 'authorize': Value is not of type 'string'.",
                "_jsb_runtime_authorize");
}

TEST_F(LocationScreenTest, BrightnessAndKeepOnCallBackBeforeReturning) {
  device = R"({"screen": {"brightness": 0.75}})";
  startGame(jvm::kNotingCallbacks);
  // The callback has to be noted before 'returned', which is pushed in the same eval right after
  // the call.
  EXPECT_EQ(eval("rt._getScreenBrightness(), seen.push('returned'), seenText()"),
            "_onGetScreenBrightness(0.75) returned");
  EXPECT_EQ(eval("seen = [], rt._setScreenBrightness(0.3), seen.push('returned'), seenText()"),
            "_onSetScreenBrightness() returned");
  // 0.3 has no exact 32-bit form; widened back to a double the stored level prints as
  // 0.30000001192092896. The host's own event below still reads 0.3.
  EXPECT_EQ(eval("seen = [], String(rt._getScreenBrightness()) + ' ' + seenText()"),
            "undefined _onGetScreenBrightness(0.30000001192092896)")
      << "the host keeps the level as a 32-bit float";
  EXPECT_EQ(eval("seen = [], rt._setKeepScreenOn(true), seen.push('returned'), seenText()"),
            "_onSetKeepScreenOn() returned");
  EXPECT_EQ(recorderEvents(), (Events{"screen _getScreenBrightness", "screen _setScreenBrightness 0.3",
                                      "screen _getScreenBrightness", "screen _setKeepScreenOn true"}));
  expectRefused("rt._setScreenBrightness()",
                "Failed to execute 'setScreenBrightness': Least 1 arguments required, but only 0 present.",
                "_jsb_runtime_set_brightness");
  // Text that looks like a number is refused and not converted; in the same way 1 is refused where
  // a boolean is expected.
  expectRefused("rt._setScreenBrightness('0.3')",
                "Failed to execute 'setScreenBrightness': Value is not of type 'number'.",
                "_jsb_runtime_set_brightness");
  expectRefused("rt._setKeepScreenOn()",
                "Failed to execute 'setKeepScreenOn': Least 1 arguments required, but only 0 present.",
                "_jsb_runtime_set_keep_screen_on");
  expectRefused("rt._setKeepScreenOn(1)", "Failed to execute 'setKeepScreenOn': Value is not of type 'boolean'.",
                "_jsb_runtime_set_keep_screen_on");
}

TEST_F(LocationScreenTest, ARegisteredCaptureFunctionGetsTheNoticesUntilItIsReplacedByNull) {
  device = R"({"screen": {"captures": [{"afterMs": 0, "text": "captured 1"}]}})";
  // onShot also notes arguments.length, so "captured 1/1" shows that the notice came as a single
  // argument.
  startGame(jvm::kNotingCallbacks + std::string("var shots = [];"
                                                "function onShot(t) { shots.push(t + '/' + arguments.length); }"));
  ASSERT_EQ(eval("String(rt._onUserCaptureScreen(onShot))"), "undefined");
  EXPECT_TRUE(evalUntil("shots.join()", "captured 1/1")) << eval("shots.join()");
  EXPECT_EQ(recorderEvents(), Events{"screen _enableCaptureScreen true"});

  LogRecord::clear();
  EXPECT_EQ(eval("String(rt._onUserCaptureScreen())"), "undefined");
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _jsb_runtime_on_user_capture_screen"));
  // A call without arguments logs the "Failed to invoke" line alone, unlike the argument failures
  // above, which log a message as well.
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR"));
  EXPECT_TRUE(recorderEvents().empty()) << "no argument: the host is not told";
  // Proves that the failed call left the registered function in place.
  fire("screen", "capture", "still held");
  EXPECT_TRUE(evalUntil("shots.join()", "captured 1/1,still held/1"));

  EXPECT_EQ(eval("String(rt._onUserCaptureScreen(null))"), "undefined");
  EXPECT_EQ(recorderEvents(), Events{"screen _enableCaptureScreen false"});
  fire("screen", "capture", "after null");
  // Waiting for a notice that must not come proves nothing by itself. Once this later event has
  // arrived, the missing capture is known to have been dropped and not merely delayed.
  fire("network", "status", "marker");  // delivered after the capture notice, if that were
  EXPECT_TRUE(evalUntil("seenText()", "_onNetworkStatusChange(\"marker\")"));
  EXPECT_EQ(eval("shots.join()"), "captured 1/1,still held/1") << "a notice after null calls nothing";
}

}  // namespace
