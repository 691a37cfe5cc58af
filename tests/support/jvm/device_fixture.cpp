/*
 * Takes a game through its life in the JVM with a Java recorder attached to it, and passes the
 * test's requests to that recorder over JNI. The order is fixed: construct the game, make the
 * recorder on its handle, create its modules, then create and start the game; endGame goes back
 * with destroy, the recorder's destroy and destruct. The recorder helpers need constructGame to
 * have succeeded. They build Java strings, make the call, report an exception and delete their
 * local references, because the attached test thread would otherwise gather them from test to
 * test.
 */
#include "support/jvm/device_fixture.h"

#include <gtest/gtest.h>

#include <android/log.h>

#include <chrono>
#include <thread>

#include "support/common/event_wait.h"
#include "vantri/platform/log_record.h"

namespace vantri {
namespace jvm {

using platform::LogRecord;

// Each callback gets its name through a call of noting(), so every closure keeps its own. A call
// of _onError with the text no and the number 2 is noted as _onError("no",2); the quotes tell the
// text '2' from the number 2.
const char* const kNotingCallbacks =
    "var rt = loadRuntime(), seen = [];"
    "function seenText() { return seen.join(' '); }"
    "function noting(name) {"
    "  return function () {"
    "    var args = Array.prototype.map.call(arguments, function (a) {"
    "      return typeof a === 'string' ? JSON.stringify(a) : String(a); });"
    "    seen.push(name + '(' + args.join(',') + ')');"
    "  };"
    "}"
    "['_onGetLocation', '_onAuthorize', '_onSetScreenBrightness', '_onGetScreenBrightness', '_onSetKeepScreenOn',"
    " '_onAccelerometerChange', '_onStartAccelerometer', '_onStopAccelerometer', '_onCompassChange',"
    " '_onStartCompass', '_onStopCompass', '_onDeviceOrientationChange', '_onGetClipboardData',"
    " '_onSetClipboardData', '_onGetNetworkType', '_onNetworkStatusChange', '_onVibrateShort', '_onVibrateLong',"
    " '_onAudioInterruptedBegin', '_onAudioInterruptedEnd', '_onError'].forEach(function (n) {"
    "  rt[n] = noting(n); });";

void DeviceGameTest::SetUp() {
  JvmTest::SetUp();
  // Leaves `e` null when the base class skipped or failed, which is what TearDown checks before it
  // touches any reference.
  if (IsSkipped() || HasFatalFailure()) return;
  e = env();
  ASSERT_TRUE(folder.make("device"));
  userDir = folder.root + "/user";
  folder.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
  recorderClass = findClass(e, "com/vantri/game/testing/DeviceRecorder");
  GameDriver::installProbe(e);
  driver = GameDriver(e);
}

void DeviceGameTest::TearDown() {
  // Must come first: ending the game still uses the driver and the recorder class, which are
  // dropped below.
  endGame();
  // The test thread stays attached from test to test: its local references go with the test.
  if (e != nullptr) {
    for (jobject o : {static_cast<jobject>(recorderClass), driver.object(), static_cast<jobject>(driver.cls())}) {
      if (o != nullptr) e->DeleteLocalRef(o);
    }
    recorderClass = nullptr;
    // An empty driver replaces the one whose references were just deleted, so no stale reference
    // stays behind.
    driver = GameDriver();
  }
  folder.remove();
  JvmTest::TearDown();
}

bool DeviceGameTest::step(const char* name) {
  std::vector<std::string> opts = folder.launchOptions(std::string(VANTRI_SOURCE_DIR) + "/host/assets");
  // launchOptions already put in a pair with this key for the folder's own user/, so the key
  // stands twice when it reaches the driver, with userDir second. The test's extra options come
  // last.
  opts.insert(opts.end(), {"_rt_game_env_app_user_data_dir", userDir});
  opts.insert(opts.end(), extraOptions.begin(), extraOptions.end());
  return driver.step(name, nullptr, &opts);
}

void DeviceGameTest::startGame(const std::string& gameJs, const std::string& answersJson,
                               const std::string& textsJson) {
  constructGame(gameJs, answersJson, textsJson);
  // An ASSERT inside constructGame returns from that function alone, so the failure has to be
  // looked for here before the game goes on.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(step("create"));
  ASSERT_TRUE(step("start"));
}

void DeviceGameTest::constructGame(const std::string& gameJs, const std::string& answersJson,
                                   const std::string& textsJson) {
  // The script is written before the construct step, so it is in the package whenever the game
  // comes to load it.
  folder.write("pkg/game.js", gameJs);
  ASSERT_TRUE(step("construct"));
  jmethodID ctor = e->GetMethodID(recorderClass, "<init>",
                                  "(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  jstring dir = e->NewStringUTF(userDir.c_str());
  jstring answers = e->NewStringUTF(answersJson.c_str());
  jstring texts = e->NewStringUTF(textsJson.c_str());
  jstring members = e->NewStringUTF(device.c_str());
  // The recorder is bound to the game's handle, so it can be made only once the construct step has
  // succeeded.
  recorder = e->NewObject(recorderClass, ctor, driver.handle(), dir, answers, texts, members);
  // expectNoException answers true when something was thrown, hence the ASSERT_FALSE.
  ASSERT_FALSE(expectNoException(e, "new DeviceRecorder"));
  for (jobject o : {static_cast<jobject>(dir), static_cast<jobject>(answers), static_cast<jobject>(texts),
                    static_cast<jobject>(members)}) {
    e->DeleteLocalRef(o);
  }
  e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "create", "()V"));
  ASSERT_FALSE(expectNoException(e, "DeviceRecorder.create"));
}

void DeviceGameTest::endGame() {
  // TearDown calls this for every test, including those whose SetUp stopped before a driver was
  // made; without a driver or a handle there is nothing to end.
  if (!driver.made() || driver.handle() == 0) return;
  step("destroy");
  // The recorder is null when construction failed before it was made; the game is still destructed
  // then.
  if (recorder != nullptr) {
    e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "destroy", "()V"));
    expectNoException(e, "DeviceRecorder.destroy");
    e->DeleteLocalRef(recorder);
    recorder = nullptr;
  }
  step("destruct");
}

bool DeviceGameTest::evalUntil(const std::string& expr, const std::string& want) {
  // The expression runs again at each poll, so one with side effects repeats them.
  return vantri_test::waitForEvent([&] { return eval(expr) == want; });
}

DeviceGameTest::Events DeviceGameTest::recorderEvents() {
  auto arr = static_cast<jobjectArray>(
      e->CallObjectMethod(recorder, e->GetMethodID(recorderClass, "takeEvents", "()[Ljava/lang/String;")));
  expectNoException(e, "takeEvents");
  return takeStrings(e, arr);
}

DeviceGameTest::Events DeviceGameTest::recorderEventsUntil(const std::string& last) {
  Events all;
  // Each poll drains the recorder, so the batches are collected in `all`. Only the newest event is
  // compared: if "a" and "b" arrive in one batch, waiting for "a" goes on. After a timeout the
  // caller still gets what came.
  vantri_test::waitForEvent([&] {
    Events more = recorderEvents();
    all.insert(all.end(), more.begin(), more.end());
    return !all.empty() && all.back() == last;
  });
  return all;
}

std::string DeviceGameTest::runScript(const char* script, const char* tag) {
  jstring js = e->NewStringUTF(script);
  jstring jt = e->NewStringUTF(tag);
  auto r = static_cast<jstring>(e->CallObjectMethod(
      recorder, e->GetMethodID(recorderClass, "runScript", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"),
      js, jt));
  expectNoException(e, "runScript");
  // A Java null becomes the text "<null>", which keeps it apart from an empty answer.
  std::string out = r != nullptr ? toStdString(e, r) : "<null>";
  for (jobject o : {static_cast<jobject>(js), static_cast<jobject>(jt), static_cast<jobject>(r)}) {
    if (o != nullptr) e->DeleteLocalRef(o);
  }
  return out;
}

void DeviceGameTest::answer(int number, bool success, const char* valuesJson, const char* message) {
  // Null values stay a Java null instead of becoming an empty string; the message has no such case
  // and must be a string.
  jstring jv = valuesJson != nullptr ? e->NewStringUTF(valuesJson) : nullptr;
  jstring jm = e->NewStringUTF(message);
  e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "answer", "(IZLjava/lang/String;Ljava/lang/String;)V"),
                    number, success ? JNI_TRUE : JNI_FALSE, jv, jm);
  expectNoException(e, "answer");
  if (jv != nullptr) e->DeleteLocalRef(jv);
  e->DeleteLocalRef(jm);
}

void DeviceGameTest::type(const char* text) {
  jstring jt = e->NewStringUTF(text);
  e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "type", "(Ljava/lang/String;)V"), jt);
  expectNoException(e, "type");
  e->DeleteLocalRef(jt);
}

void DeviceGameTest::fire(const char* module, const char* event, const char* value) {
  jstring jm = e->NewStringUTF(module);
  jstring je = e->NewStringUTF(event);
  jstring jv = value != nullptr ? e->NewStringUTF(value) : nullptr;
  e->CallVoidMethod(recorder,
                    e->GetMethodID(recorderClass, "fire", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                    jm, je, jv);
  expectNoException(e, "fire");
  // The value may be null, so each reference is checked before it is deleted.
  for (jobject o : {static_cast<jobject>(jm), static_cast<jobject>(je), static_cast<jobject>(jv)}) {
    if (o != nullptr) e->DeleteLocalRef(o);
  }
}

void DeviceGameTest::failOn(const char* prefix) {
  jstring jp = e->NewStringUTF(prefix);
  e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "failOn", "(Ljava/lang/String;)V"), jp);
  expectNoException(e, "failOn");
  e->DeleteLocalRef(jp);
}

void DeviceGameTest::startDeviceEvents() {
  e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "started", "()V"));
  expectNoException(e, "DeviceRecorder.started");
}

void DeviceGameTest::destroyModules() {
  // The recorder object is kept, so its events can still be read afterwards; endGame will call
  // destroy on it once more.
  e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "destroy", "()V"));
  expectNoException(e, "DeviceRecorder.destroy");
}

void DeviceGameTest::suspendGame() {
  const char* line = "game thread will suspend";
  // Counted before the stop, so a suspension logged earlier in the test does not pass for this
  // one.
  size_t before = LogRecord::count(ANDROID_LOG_INFO, "rt_game_system", line);
  ASSERT_TRUE(step("stop"));
  // The stopped game's thread suspends once the deadline passed: move the clock past it.
  e->CallStaticVoidMethod(driver.cls(), e->GetStaticMethodID(driver.cls(), "advanceClock", "(J)V"),
                          static_cast<jlong>(6) * 1000000000);
  ASSERT_FALSE(expectNoException(e, "advanceClock"));
  bool suspended = false;
  for (int i = 0; i < 50 && !suspended; ++i) {
    // The answer is ignored and the log line alone decides. With 200 ms for each question, 50
    // rounds wait about 10 s at most.
    driver.ask(kProbeEval, "1", 200);
    suspended = LogRecord::count(ANDROID_LOG_INFO, "rt_game_system", line) > before;
  }
  ASSERT_TRUE(suspended) << "the stopped game's thread did not suspend";
}

std::string DeviceGameTest::storeFile() {
  auto r = static_cast<jstring>(
      e->CallObjectMethod(recorder, e->GetMethodID(recorderClass, "storeFile", "()Ljava/lang/String;")));
  expectNoException(e, "storeFile");
  std::string out = toStdString(e, r);
  e->DeleteLocalRef(r);
  return out;
}

}  // namespace jvm
}  // namespace vantri
