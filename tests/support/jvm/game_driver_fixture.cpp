/*
 * Makes the temporary folder a game runs from and drives the game through a Java GameDriver
 * object. GameFolder turns its paths into launch options, a flat list of keys and values, which
 * step() hands to Java as a string array; ask() puts questions to the game by its handle. Java
 * exceptions are reported through expectNoException after the calls. The driver keeps the JNIEnv
 * it was made with, so it must be used on that same thread.
 */
#include "support/jvm/game_driver_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <thread>

#include "support/common/event_wait.h"
#include "support/jvm/jvm_fixture.h"

namespace vantri {
namespace jvm {

bool GameFolder::make(const char* tag) {
  try {
    temp_.emplace(tag);
  } catch (const std::exception& e) {
    // The exception ends here as a test failure, and the false result lets the caller stop with an
    // ASSERT.
    ADD_FAILURE() << e.what();
    return false;
  }
  root = temp_->path();
  bool made = true;
  // makeDirs stands before the &&, so the remaining directories are still tried after one has
  // failed, and the result stays false.
  for (const char* d : {"pkg", "user", "temp"}) made = vantri_test::makeDirs(root + "/" + d) && made;
  return made;
}

void GameFolder::remove() {
  if (temp_) {
    EXPECT_TRUE(temp_->remove()) << root;
  }
}

void GameFolder::write(const std::string& rel, const std::string& text) const {
  // Writing before make() fails the test, as there is no folder yet.
  EXPECT_TRUE(temp_ && temp_->write(rel, text)) << rel;
}

std::vector<std::string> GameFolder::launchOptions(const std::string& coreDir, bool withEntry) const {
  // Keys and values alternate: five pairs make 10 strings, and the entry script makes them 12.
  // Anything appended must come in pairs too.
  std::vector<std::string> out = {"_rt_game_env_app_config_path",   root + "/pkg/game.json",
                                  "_rt_game_env_app_package_dir",   root + "/pkg",
                                  "_rt_game_env_app_user_data_dir", root + "/user",
                                  "_rt_game_env_app_temp_dir",      root + "/temp",
                                  "_rt_game_env_core_assets_dir",   coreDir};
  if (withEntry) {
    out.push_back("_rt_game_env_entry_script_paths");
    out.push_back("game.js");
  }
  return out;
}

GameDriver::GameDriver(JNIEnv* e) : e_(e), class_(findClass(e, "com/vantri/game/testing/GameDriver")) {
  // The class and the object are local references that outlive this call; DeviceGameTest::TearDown
  // deletes them through cls() and object().
  driver_ = e->NewObject(class_, e->GetMethodID(class_, "<init>", "()V"));
  expectNoException(e, "new GameDriver");
}

void GameDriver::installProbe(JNIEnv* e) {
  // Looks the class up for itself, so the probe can be installed before any driver exists.
  jclass cls = findClass(e, "com/vantri/game/testing/GameDriver");
  e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "installProbe", "()V"));
  expectNoException(e, "installProbe");
  e->DeleteLocalRef(cls);
}

bool GameDriver::step(const char* name, const char* text, const std::vector<std::string>* options) {
  jstring jname = e_->NewStringUTF(name);
  jstring jtext = text != nullptr ? e_->NewStringUTF(text) : nullptr;
  jobjectArray jopts = nullptr;
  if (options != nullptr) {
    std::vector<const char*> opts;
    // These pointers refer to the caller's strings, which must stay unchanged until the Java array
    // is built.
    for (const std::string& t : *options) opts.push_back(t.c_str());
    jopts = stringArray(e_, opts);
  }
  jmethodID m = e_->GetMethodID(class_, "step", "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;)Z");
  bool ok = e_->CallBooleanMethod(driver_, m, jname, jtext, jopts) == JNI_TRUE;
  expectNoException(e_, name);
  for (jobject o : {static_cast<jobject>(jname), static_cast<jobject>(jtext), static_cast<jobject>(jopts)}) {
    if (o != nullptr) e_->DeleteLocalRef(o);
  }
  return ok;
}

jlong GameDriver::handle() {
  jlong h = e_->CallLongMethod(driver_, e_->GetMethodID(class_, "handle", "()J"));
  expectNoException(e_, "handle");
  return h;
}

std::string GameDriver::ask(int what, const char* text, int timeoutMs) {
  jstring jtext = e_->NewStringUTF(text);
  // The handle is fetched anew for each question, so it is the one the Java driver holds now.
  jlong h = handle();
  jmethodID m = e_->GetStaticMethodID(class_, "ask", "(JILjava/lang/String;I)Ljava/lang/String;");
  auto r = static_cast<jstring>(e_->CallStaticObjectMethod(class_, m, h, what, jtext, timeoutMs));
  expectNoException(e_, "ask");
  std::string out = toStdString(e_, r);
  e_->DeleteLocalRef(r);
  e_->DeleteLocalRef(jtext);
  return out;
}

std::vector<std::string> GameDriver::events() {
  auto arr = static_cast<jobjectArray>(
      e_->CallObjectMethod(driver_, e_->GetMethodID(class_, "takeEvents", "()[Ljava/lang/String;")));
  expectNoException(e_, "events");
  return takeStrings(e_, arr);
}

bool GameDriver::evalUntil(const std::string& code, const std::string& want) {
  if (vantri_test::waitForEvent([&] { return eval(code) == want; })) return true;
  // The code is evaluated once more for the message, so the value shown can be newer than the last
  // one compared.
  ADD_FAILURE() << code << " is " << eval(code) << ", not " << want;
  return false;
}

bool GameDriver::waitForEvent(const std::string& event) {
  return vantri_test::waitForEvent([&] {
    // Each poll takes all the queued events, and those that do not match are dropped. With "a",
    // "b" and "c" queued, waiting for "b" also uses up "c", so a later wait for "c" needs a new
    // one.
    for (const std::string& ev : events()) {
      if (ev == event) return true;
    }
    return false;
  });
}

std::vector<std::string> takeStrings(JNIEnv* e, jobjectArray arr) {
  std::vector<std::string> out;
  for (jsize i = 0; i < e->GetArrayLength(arr); ++i) {
    auto s = static_cast<jstring>(e->GetObjectArrayElement(arr, i));
    out.push_back(toStdString(e, s));
    // Deleted inside the loop, so a long array does not fill the local reference table.
    e->DeleteLocalRef(s);
  }
  // The array's reference is used up here; the caller must not touch it again.
  e->DeleteLocalRef(arr);
  return out;
}

}  // namespace jvm
}  // namespace vantri
