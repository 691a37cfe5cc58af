// Motion sensors, clipboard, battery, network state and vibration of games driven from Java as
// the host drives them, with the host's own modules fed from device-file members: the options
// and flags the host receives, the samples and answers that reach the runtime object's
// callbacks, the orientation names, and the argument checks.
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

// Drives a game's script calls through the host's device modules and checks both directions. A
// test fills the `device` text where it needs samples or answers, then calls startGame(), since
// the device has to be described before the game runs. Calls that reach the host are read back
// with recorderEvents(), which hands out what came since its last reading. Callbacks into the
// script collect in the script's `seen` list, which evalUntil() polls because they arrive later
// than the call that caused them; fire() plays a host notice that no script asked for.
class SensorsTest : public jvm::DeviceGameTest {
 protected:
  // The log is cleared after the base class has set up, so that the counts in the tests start from
  // nothing.
  void SetUp() override {
    jvm::DeviceGameTest::SetUp();
    LogRecord::clear();
  }
};

// 'game', 'ui' and 'normal' become 20, 60 and 200. A name in another case, a number or a missing
// interval falls back to 200. The last value is 1 for type 'acceleration' and 0 otherwise.
TEST_F(SensorsTest, AccelerometerOptionsBecomeIntervalAndTypeFlag) {
  startGame(jvm::kNotingCallbacks);
  struct Case {
    const char* options;
    const char* call;
  };
  const Case cases[] = {
      {"{interval: 'game'}", "accelerometer _startAccelerometer 20 0"},
      {"{interval: 'ui', type: 'acceleration'}", "accelerometer _startAccelerometer 60 1"},
      {"{interval: 'normal'}", "accelerometer _startAccelerometer 200 0"},
      {"{interval: 'GAME'}", "accelerometer _startAccelerometer 200 0"},
      {"{interval: 20}", "accelerometer _startAccelerometer 200 0"},
      {"{}", "accelerometer _startAccelerometer 200 0"},
      {"{type: 'accelerationIncludingGravity'}", "accelerometer _startAccelerometer 200 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval(std::string("String(rt._startAccelerometer(") + c.options + "))"), "undefined") << c.options;
    // Comparing with a one-element list also shows that one script call makes one host call, with
    // nothing left over from the previous case.
    EXPECT_EQ(recorderEvents(), Events{c.call}) << c.options;
  }
  // Both bad calls below are judged by their exact number of error lines, so each starts from an
  // empty log.
  LogRecord::clear();
  EXPECT_EQ(eval("String(rt._startAccelerometer())"), "undefined");
  // A missing argument logs two lines, the source location and the reason. The wrong type further
  // down adds a third, "Failed to invoke", yet both calls give undefined to the script.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "jswrapper", ""), 2u);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR: File jsb_rt_accelerometer.cpp"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "Failed to execute 'startAccelerometer': Least 1 arguments required, but only 0 "
                                  "present."));
  LogRecord::clear();
  EXPECT_EQ(eval("String(rt._startAccelerometer(5))"), "undefined");
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "jswrapper", ""), 3u);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "Failed to execute 'startAccelerometer': Value is not of type 'Object'."));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _jsb_runtime_accelerometer_start"));
  // Neither bad call got as far as the host.
  EXPECT_TRUE(recorderEvents().empty());
  // The switch passes true for the boolean true alone: a missing argument and the number 1 both
  // reach the host as false. The comma expression ends in 'done' so that there is a value to
  // compare.
  EXPECT_EQ(eval("rt._enableAccelerometerChange(true), rt._enableAccelerometerChange(), "
                 "rt._enableAccelerometerChange(1), rt._stopAccelerometer(), 'done'"),
            "done");
  EXPECT_EQ(recorderEvents(),
            (Events{"accelerometer _accelerometerChangeEnable true", "accelerometer _accelerometerChangeEnable false",
                    "accelerometer _accelerometerChangeEnable false", "accelerometer _stopAccelerometer"}));
}

// Each axis is divided by -10 and kept as a 32-bit float, which scripts see widened to a double: 1
// becomes -0.10000000149011612, while 5 becomes exactly -0.5.
TEST_F(SensorsTest, AccelerometerSamplesArriveDividedByMinusTenInFloatPrecision) {
  device = R"({"accelerometer": {"samples": [[1, 2, 3], [-10, 0, 5]]}})";
  startGame(jvm::kNotingCallbacks);
  ASSERT_EQ(eval("rt._startAccelerometer({interval: 'game'})"), "undefined");
  // Three entries are due: the start notice and the two samples.
  EXPECT_TRUE(evalUntil("seen.length", "3")) << eval("seenText()");
  EXPECT_EQ(eval("seenText()"),
            "_onStartAccelerometer(true) "
            "_onAccelerometerChange(-0.10000000149011612,-0.20000000298023224,-0.30000001192092896) "
            "_onAccelerometerChange(1,0,-0.5)");
  // The list is emptied before the stop call, in the same evaluation, so no late emptying can
  // swallow the stop notice.
  EXPECT_EQ(eval("seen = [], rt._stopAccelerometer()"), "undefined");
  EXPECT_TRUE(evalUntil("seenText()", "_onStopAccelerometer(true)"));
  // A start notice from the host carries its own result, so a failed start reaches the script as
  // false without a new script call.
  fire("accelerometer", "start", "false");
  EXPECT_TRUE(evalUntil("seenText()", "_onStopAccelerometer(true) _onStartAccelerometer(false)"));
}

// An empty accuracy text reaches the script as the number 0, not as an empty string.
TEST_F(SensorsTest, CompassChangesCarryDirectionThenAccuracyOrZero) {
  device = R"({"compass": {"intervalMs": 1, "samples": [[90.5, "high"], [180.25, ""]]}})";
  startGame(jvm::kNotingCallbacks);
  ASSERT_EQ(eval("rt._startCompass()"), "undefined");
  EXPECT_TRUE(evalUntil("seen.length", "3")) << eval("seenText()");
  EXPECT_EQ(eval("seenText()"), "_onStartCompass(true) _onCompassChange(90.5,\"high\") _onCompassChange(180.25,0)");
  EXPECT_EQ(eval("typeof seen && (seen = [], rt._stopCompass(), rt._enableCompassChange(false), 'done')"), "done");
  EXPECT_TRUE(evalUntil("seenText()", "_onStopCompass(true)"));
  // This notice has a direction and no accuracy at all, which also gives 0. It still arrives after
  // _enableCompassChange(false): that call is passed on to the host, as the recorded events show.
  fire("compass", "change", "1.5");
  EXPECT_TRUE(evalUntil("seenText()", "_onStopCompass(true) _onCompassChange(1.5,0)"));
  EXPECT_EQ(recorderEvents(),
            (Events{"compass _startCompass", "compass _stopCompass", "compass _compassChangeEnable false"}));
}

// The start value 2 answers the first query; registering the receiver then triggers the change to
// 3.
TEST_F(SensorsTest, OrientationsHaveNamesAndAnyOtherValueIsPortrait) {
  device = R"({"deviceOrientation": {"value": 2, "changes": [{"afterMs": 0, "value": 3}]}})";
  startGame(jvm::kNotingCallbacks);
  EXPECT_EQ(eval("rt._getDeviceOrientationSync()"), "portraitReverse");
  EXPECT_EQ(eval("rt._deviceOrientationRegisterReceiver()"), "undefined");
  EXPECT_TRUE(evalUntil("seenText()", "_onDeviceOrientationChange(\"landscapeReverse\")"));
  struct Case {
    const char* value;
    const char* name;
  };
  const Case cases[] = {{"0", "portrait"},         {"1", "landscape"}, {"2", "portraitReverse"},
                        {"3", "landscapeReverse"}, {"5", "portrait"},  {"-1", "portrait"}};
  for (const Case& c : cases) {
    LogRecord::clear();
    eval("seen = []");
    fire("deviceOrientation", "change", c.value);
    EXPECT_TRUE(evalUntil("seenText()", std::string("_onDeviceOrientationChange(\"") + c.name + "\")")) << c.value;
    EXPECT_EQ(eval("rt._getDeviceOrientationSync()"), c.name) << c.value;
    // This compares text, which works for the values listed: "-1" sorts before "0" and "5" after
    // "3". A value such as "10" would count as known, so a new case with more than one digit needs
    // a numeric comparison.
    bool known = std::string(c.value) >= "0" && std::string(c.value) <= "3";
    // The count relies on the clearing at the top of the loop. The value 5 is reported once when
    // the notice is turned into a name and once more by the synchronous query.
    EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_orientation", "invalid orientation"), known ? 0u : 2u)
        << c.value << ": one line for the notice, one for the query";
  }
  EXPECT_EQ(eval("rt._deviceOrientationUnregisterReceiver()"), "undefined");
  Events calls = recorderEvents();
  ASSERT_FALSE(calls.empty());
  // Each case above added a query of its own, so the list is checked at its ends: the first query
  // and the registration in front, the unregistration last.
  EXPECT_EQ(calls.front(), "deviceOrientation _getDeviceOrientation");
  EXPECT_EQ(calls[1], "deviceOrientation _setDeviceOrientationReceiver true");
  EXPECT_EQ(calls.back(), "deviceOrientation _setDeviceOrientationReceiver false");
}

TEST_F(SensorsTest, ClipboardRoundTripAndItsArgumentCheck) {
  device = R"({"clipboard": {"text": "from the device"}})";
  startGame(jvm::kNotingCallbacks);
  ASSERT_EQ(eval("rt._getClipboardData()"), "undefined");
  EXPECT_TRUE(evalUntil("seenText()", "_onGetClipboardData(true,\"from the device\")"));
  // The script escape for é has to reach the host as the two UTF-8 bytes C3 A9 and come back
  // unchanged in the next read.
  ASSERT_EQ(eval("seen = [], rt._setClipboardData('mine \\u00e9')"), "undefined");
  EXPECT_TRUE(evalUntil("seenText()", "_onSetClipboardData(true)"));
  ASSERT_EQ(eval("seen = [], rt._getClipboardData()"), "undefined");
  EXPECT_TRUE(evalUntil("seenText()", "_onGetClipboardData(true,\"mine \xC3\xA9\")"));
  fire("clipboard", "get", nullptr);
  // Entry 0 is still the answer to the read above, so the fired one is entry 1. A null text gives
  // false with an empty string.
  EXPECT_TRUE(evalUntil("seen[1]", "_onGetClipboardData(false,\"\")")) << "no text on the clipboard";
  EXPECT_EQ(recorderEvents(), (Events{"clipboard _getClipboardData", "clipboard _setClipboardData mine \xC3\xA9",
                                      "clipboard _getClipboardData"}));
  struct Case {
    const char* call;
    const char* line;
  };
  const Case cases[] = {
      {"rt._setClipboardData()",
       "Failed to execute 'setClipboardData': Least 1 arguments required, but only 0 present."},
      {"rt._setClipboardData(5)", "Failed to execute 'setClipboardData': Value 'data' is not of type 'string'."},
  };
  for (const Case& c : cases) {
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("String(") + c.call + ")"), "undefined");
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR: File jsb_rt_clipboard.cpp")) << c.call;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", c.line)) << c.call;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _set_clipboard_data")) << c.call;
  }
  // Both calls fail their check before the host is asked, so the clipboard keeps its text.
  EXPECT_TRUE(recorderEvents().empty());
}

// The battery text is returned directly, as the string the host gave and not as a parsed object.
// The network type comes through a callback, and the status change follows the registration of the
// receiver.
TEST_F(SensorsTest, BatteryTextAndNetworkTypeAndStatus) {
  device = R"({"battery": {"info": "{\"level\":42,\"isCharging\":false}"},
               "network": {"type": "4g", "changes": [{"afterMs": 0, "status": "{\"isConnected\":false}"}]}})";
  startGame(jvm::kNotingCallbacks);
  EXPECT_EQ(eval("rt._getBatteryInfo()"), "{\"level\":42,\"isCharging\":false}");
  ASSERT_EQ(eval("rt._getNetworkType()"), "undefined");
  EXPECT_TRUE(evalUntil("seenText()", "_onGetNetworkType(\"4g\")"));
  ASSERT_EQ(eval("rt._networkStatusRegisterReceiver()"), "undefined");
  EXPECT_TRUE(
      evalUntil("seenText()", "_onGetNetworkType(\"4g\") _onNetworkStatusChange(\"{\\\"isConnected\\\":false}\")"))
      << eval("seenText()");
  ASSERT_EQ(eval("rt._networkStatusUnregisterReceiver()"), "undefined");
  EXPECT_EQ(recorderEvents(),
            (Events{"battery _GetBatteryInfo", "network _getNetworkType", "network _registerNetworkStatusReceiver",
                    "network _unregisterNetworkStatusReceiver"}));
}

// The results are used up in order: true for the short vibration, false for the long one. The
// lengths sent are 40 and 400, and the length in the answer decides which callback runs.
TEST_F(SensorsTest, VibrationsPassTheirLengthAndItsEchoPicksTheCallback) {
  device = R"({"vibrate": {"results": [true, false]}})";
  startGame(jvm::kNotingCallbacks);
  ASSERT_EQ(eval("rt._vibrateShort()"), "undefined");
  EXPECT_TRUE(evalUntil("seenText()", "_onVibrateShort(true)"));
  ASSERT_EQ(eval("rt._vibrateLong()"), "undefined");
  EXPECT_TRUE(evalUntil("seenText()", "_onVibrateShort(true) _onVibrateLong(false)"));
  EXPECT_EQ(recorderEvents(), (Events{"vibrate _Vibrate 40", "vibrate _Vibrate 400"}));
  // An answer with length 41 belongs to neither callback and leaves a warning. It is fired first,
  // so a callback wrongly made for it would stand before the last entry in the text compared
  // below.
  fire("vibrate", "complete", "true 41");
  fire("vibrate", "complete", "true 400");
  EXPECT_TRUE(evalUntil("seen.length", "3"));
  EXPECT_EQ(eval("seenText()"), "_onVibrateShort(true) _onVibrateLong(false) _onVibrateLong(true)");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_jsb_vibrate", "invalid vibrate type 41"));
}

}  // namespace
