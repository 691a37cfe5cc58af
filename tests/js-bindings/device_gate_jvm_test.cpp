// What the device services do around the host, for games driven from Java as the host drives
// them: answers that arrive while the game is stopped (gated ones dropped, location,
// permission and an interruption's end held until it runs again), host methods that throw
// (nothing is left pending for the next JNI call), and calls while a module has no host object
// (refused with a log, the host never called).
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

class DeviceGateTest : public jvm::DeviceGameTest {
 protected:
  void SetUp() override {
    jvm::DeviceGameTest::SetUp();
    LogRecord::clear();
  }
};

struct Notice {
  const char* module;
  const char* event;
  const char* value;
};

// Every answer that is handed on only while the game runs.
const Notice kGated[] = {
    {"accelerometer", "sample", "1 2 3"}, {"accelerometer", "start", "true"},  {"accelerometer", "stop", "true"},
    {"compass", "change", "90 high"},     {"compass", "start", "true"},        {"compass", "stop", "true"},
    {"deviceOrientation", "change", "1"}, {"clipboard", "get", "text"},        {"clipboard", "set", "true"},
    {"network", "type", "wifi"},          {"network", "status", "offline"},    {"screen", "capture", "shot"},
    {"vibrate", "complete", "true 40"},   {"appLevelEvent", "begin", nullptr},
};

TEST_F(DeviceGateTest, WhileStoppedGatedAnswersAreDroppedAndTheOthersWaitForTheGame) {
  startGame(jvm::kNotingCallbacks +
            std::string("rt._onUserCaptureScreen(function (t) { seen.push('capture ' + t); });"));
  // Each gated answer reaches the running game...
  for (const Notice& n : kGated) fire(n.module, n.event, n.value);
  EXPECT_TRUE(evalUntil("seen.length", std::to_string(sizeof kGated / sizeof kGated[0]))) << eval("seenText()");
  eval("seen = []");
  // ... but not the stopped one, whose thread then sleeps until it runs again.
  suspendGame();
  for (const Notice& n : kGated) fire(n.module, n.event, n.value);
  fire("location", "answer", "here");
  fire("permission", "answer", "granted");
  fire("appLevelEvent", "end", nullptr);
  EXPECT_EQ(driver.ask(jvm::kProbeEval, "seen.length", 200), "<timeout>") << "the suspended thread takes nothing";
  ASSERT_TRUE(step("start"));
  EXPECT_TRUE(evalUntil("seenText()", "_onGetLocation(\"here\") _onAuthorize(\"granted\") _onAudioInterruptedEnd()"))
      << eval("seenText()");
  fire("network", "status", "marker");  // behind anything still on its way
  EXPECT_TRUE(evalUntil("seen.length", "4"));
  EXPECT_EQ(eval("seen[3]"), "_onNetworkStatusChange(\"marker\")") << eval("seenText()");
}

TEST_F(DeviceGateTest, AnswersArriveInTheOrderTheHostSentThem) {
  startGame(jvm::kNotingCallbacks);
  ASSERT_TRUE(step("stop"));
  fire("location", "answer", "1");
  fire("permission", "answer", "2");
  fire("location", "answer", "3");
  ASSERT_TRUE(step("start"));
  EXPECT_TRUE(evalUntil("seenText()", "_onGetLocation(\"1\") _onAuthorize(\"2\") _onGetLocation(\"3\")"))
      << eval("seenText()");
}

struct Throwing {
  const char* failOn;  // the recorded call that throws
  const char* call;    // the script's call
  const char* result;  // what it returns
  const char* what;    // the logged name of the host call
};

TEST_F(DeviceGateTest, AHostMethodThatThrowsIsLoggedAndClearedAndTheBindingReturnsUndefined) {
  device = R"({"battery": {"info": "full"}})";
  startGame(jvm::kNotingCallbacks);
  const Throwing cases[] = {
      {"location _getLocation", "rt._getLocation({})", "undefined", "ModuleLocationJNI._getLocation"},
      {"permission _onJniAuthorize", "rt._authorizePermission('s')", "undefined",
       "ModuleQueryPermissionJNI._onJniAuthorize"},
      {"screen _setScreenBrightness", "rt._setScreenBrightness(1)", "undefined",
       "ModuleRuntimeScreenJNI._setScreenBrightness"},
      {"screen _getScreenBrightness", "rt._getScreenBrightness()", "undefined",
       "ModuleRuntimeScreenJNI._getScreenBrightness"},
      {"screen _setKeepScreenOn", "rt._setKeepScreenOn(false)", "undefined", "ModuleRuntimeScreenJNI._setKeepScreenOn"},
      {"screen _enableCaptureScreen", "rt._onUserCaptureScreen(null)", "undefined",
       "ModuleRuntimeScreenJNI._enableCaptureScreen"},
      {"accelerometer _startAccelerometer", "rt._startAccelerometer({})", "undefined",
       "ModuleRuntimeAccelerometerJNI._startAccelerometer"},
      {"compass _compassChangeEnable", "rt._enableCompassChange(true)", "undefined",
       "ModuleRuntimeCompassJNI._compassChangeEnable"},
      {"deviceOrientation _getDeviceOrientation", "rt._getDeviceOrientationSync()", "undefined",
       "ModuleRuntimeOrientationJNI._getDeviceOrientation"},
      {"clipboard _setClipboardData", "rt._setClipboardData('x')", "undefined",
       "ModuleRuntimeClipboardJNI._setClipboardData"},
      {"battery _GetBatteryInfo", "rt._getBatteryInfo()", "undefined", "ModuleRuntimeBatteryJNI._GetBatteryInfo"},
      {"network _registerNetworkStatusReceiver", "rt._networkStatusRegisterReceiver()", "undefined",
       "ModuleRuntimeNetworkJNI._registerNetworkStatusReceiver"},
      {"vibrate _Vibrate", "rt._vibrateLong()", "undefined", "ModuleRuntimeVibrateJNI._Vibrate"},
  };
  for (const Throwing& c : cases) {
    LogRecord::clear();
    failOn(c.failOn);
    EXPECT_EQ(eval(std::string("seen = [], String(") + c.call + ") + ' ' + seenText()"), std::string(c.result) + " ")
        << c.call << ": no callback after a failed host call";
    EXPECT_TRUE(
        LogRecord::contains(ANDROID_LOG_ERROR, "JniHelper",
                            std::string("Java exception after ") + c.what + ": java.lang.IllegalStateException"))
        << c.call;
    failOn("nothing");
    // The next JNI call of the game thread finds no exception pending (CheckJNI would warn).
    EXPECT_EQ(eval("rt._getBatteryInfo()"), "full") << "after " << c.call;
  }
}

TEST_F(DeviceGateTest, CallsWithoutAHostObjectAreRefusedWithALog) {
  startGame(jvm::kNotingCallbacks);
  destroyModules();
  recorderEvents();
  struct Case {
    const char* call;
    const char* what;
  };
  const Case cases[] = {
      {"rt._getLocation({})", "ModuleLocationJNI._getLocation"},
      {"rt._authorizePermission('s')", "ModuleQueryPermissionJNI._onJniAuthorize"},
      {"rt._getScreenBrightness()", "ModuleRuntimeScreenJNI._getScreenBrightness"},
      {"rt._onUserCaptureScreen(function () {})", "ModuleRuntimeScreenJNI._enableCaptureScreen"},
      {"rt._startAccelerometer({})", "ModuleRuntimeAccelerometerJNI._startAccelerometer"},
      {"rt._stopCompass()", "ModuleRuntimeCompassJNI._stopCompass"},
      {"rt._getDeviceOrientationSync()", "ModuleRuntimeOrientationJNI._getDeviceOrientation"},
      {"rt._getClipboardData()", "ModuleRuntimeClipboardJNI._getClipboardData"},
      {"rt._networkStatusUnregisterReceiver()", "ModuleRuntimeNetworkJNI._unregisterNetworkStatusReceiver"},
      {"rt._show_keyboard({defaultValue: '', maxLength: 1, multiple: false, confirmHold: false, confirmType: 'x'})",
       "ModuleKeyboardJNI._show"},
  };
  for (const Case& c : cases) {
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("seen = [], String(") + c.call + ") + seen.length"), "undefined0") << c.call;
    EXPECT_TRUE(
        LogRecord::contains(ANDROID_LOG_WARN, "rt_device_module", std::string(c.what) + " refused: no host object"))
        << c.call;
  }
  EXPECT_TRUE(recorderEvents().empty()) << "no host method was called";
}

}  // namespace
