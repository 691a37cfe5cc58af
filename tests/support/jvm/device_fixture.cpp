#include "support/jvm/device_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vantri {
namespace jvm {

void DeviceGameTest::SetUp() {
  JvmTest::SetUp();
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
  endGame();
  folder.remove();
  JvmTest::TearDown();
}

bool DeviceGameTest::step(const char* name) {
  std::vector<std::string> opts = folder.launchOptions(std::string(VANTRI_SOURCE_DIR) + "/host/assets");
  opts.insert(opts.end(), {"_rt_game_env_app_user_data_dir", userDir});
  return driver.step(name, nullptr, &opts);
}

void DeviceGameTest::startGame(const std::string& gameJs, const std::string& answersJson,
                               const std::string& textsJson) {
  constructGame(gameJs, answersJson, textsJson);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(step("create"));
  ASSERT_TRUE(step("start"));
}

void DeviceGameTest::constructGame(const std::string& gameJs, const std::string& answersJson,
                                   const std::string& textsJson) {
  folder.write("pkg/game.js", gameJs);
  ASSERT_TRUE(step("construct"));
  jmethodID ctor =
      e->GetMethodID(recorderClass, "<init>", "(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  jstring dir = e->NewStringUTF(userDir.c_str());
  jstring answers = e->NewStringUTF(answersJson.c_str());
  jstring texts = e->NewStringUTF(textsJson.c_str());
  recorder = e->NewObject(recorderClass, ctor, driver.handle(), dir, answers, texts);
  ASSERT_FALSE(expectNoException(e, "new DeviceRecorder"));
  for (jobject o : {static_cast<jobject>(dir), static_cast<jobject>(answers), static_cast<jobject>(texts)}) {
    e->DeleteLocalRef(o);
  }
  e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "create", "()V"));
  ASSERT_FALSE(expectNoException(e, "DeviceRecorder.create"));
}

void DeviceGameTest::endGame() {
  if (!driver.made() || driver.handle() == 0) return;
  step("destroy");
  if (recorder != nullptr) {
    e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "destroy", "()V"));
    expectNoException(e, "DeviceRecorder.destroy");
    e->DeleteLocalRef(recorder);
    recorder = nullptr;
  }
  step("destruct");
}

bool DeviceGameTest::evalUntil(const std::string& expr, const std::string& want) {
  for (int i = 0; i < 500; ++i) {
    if (eval(expr) == want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

DeviceGameTest::Events DeviceGameTest::recorderEvents() {
  auto arr = static_cast<jobjectArray>(
      e->CallObjectMethod(recorder, e->GetMethodID(recorderClass, "takeEvents", "()[Ljava/lang/String;")));
  expectNoException(e, "takeEvents");
  return takeStrings(e, arr);
}

DeviceGameTest::Events DeviceGameTest::recorderEventsUntil(const std::string& last) {
  Events all;
  for (int i = 0; i < 500; ++i) {
    Events more = recorderEvents();
    all.insert(all.end(), more.begin(), more.end());
    if (!all.empty() && all.back() == last) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return all;
}

std::string DeviceGameTest::runScript(const char* script, const char* tag) {
  jstring js = e->NewStringUTF(script);
  jstring jt = e->NewStringUTF(tag);
  auto r = static_cast<jstring>(e->CallObjectMethod(
      recorder, e->GetMethodID(recorderClass, "runScript", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"),
      js, jt));
  expectNoException(e, "runScript");
  std::string out = r != nullptr ? toStdString(e, r) : "<null>";
  for (jobject o : {static_cast<jobject>(js), static_cast<jobject>(jt), static_cast<jobject>(r)}) {
    if (o != nullptr) e->DeleteLocalRef(o);
  }
  return out;
}

void DeviceGameTest::answer(int number, bool success, const char* valuesJson, const char* message) {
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
