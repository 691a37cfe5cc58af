// The runtime object of a game driven from Java as the host drives it, with the desktop host's
// core scripts: system information answered by the host's ModuleRuntimeSystemInfoJNI, exit
// requests reaching the host, and the show and hide notices of start and stop.
#include <android/log.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/jvm/game_driver_fixture.h"
#include "support/jvm/jvm_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;
using Events = std::vector<std::string>;

namespace {

class RuntimeObjectJniTest : public jvm::JvmTest {
 protected:
  void SetUp() override {
    jvm::JvmTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    e = jvm::env();
    ASSERT_TRUE(folder.make("rtobj"));
    folder.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
    folder.write("pkg/game.js",
                 "var rt = loadRuntime(), seen = [];"
                 "rt._onShown = function (o) { seen.push('shown ' + o + ' ' + (this === rt)); };"
                 "rt._onHidden = function (o) { seen.push('hidden ' + o); };"
                 "rt._onGetSystemInfo = function (t) { seen.push('info ' + JSON.parse(t).pixelRatio); };");
    jvm::GameDriver::installProbe(e);
    driver = jvm::GameDriver(e);
    LogRecord::clear();
  }
  void TearDown() override {
    if (driver.made() && handle() != 0) step("destruct");
    folder.remove();
    jvm::JvmTest::TearDown();
  }
  bool step(const char* name, const char* text = nullptr) {
    std::vector<std::string> opts = folder.launchOptions(std::string(VANTRI_SOURCE_DIR) + "/host/assets");
    opts.insert(opts.end(), {"_rt_game_env_surface_pixel_ratio", "2"});
    return driver.step(name, text, &opts);
  }
  jlong handle() { return driver.handle(); }
  // The host's system-information object, handed to the game system as the host does.
  void attachSystemInfo() {
    jclass cls = jvm::findClass(e, "com/vantri/game/ModuleRuntimeSystemInfoJNI");
    jobject info = e->NewObject(cls, e->GetMethodID(cls, "<init>", "()V"));
    e->CallVoidMethod(info, e->GetMethodID(cls, "nativeCreate", "(J)V"), handle());
    jvm::expectNoException(e, "nativeCreate");
    e->DeleteLocalRef(info);
  }
  Events events() { return driver.events(); }
  // The "exit ..." events that arrive within about a second.
  Events exits() {
    Events all;
    for (int i = 0; i < 100; ++i) {
      for (const std::string& ev : events())
        if (ev.rfind("exit", 0) == 0) all.push_back(ev);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return all;
  }
  std::string eval(const std::string& expr) { return driver.eval(expr); }
  bool evalUntil(const std::string& expr, const std::string& want) {
    for (int i = 0; i < 500; ++i) {
      if (eval(expr) == want) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  JNIEnv* e = nullptr;
  jvm::GameFolder folder;
  jvm::GameDriver driver;
};

TEST_F(RuntimeObjectJniTest, SystemInformationIsTheHostsAnswer) {
  ASSERT_TRUE(step("construct"));
  attachSystemInfo();
  ASSERT_TRUE(step("create"));
  ASSERT_TRUE(step("start"));
  EXPECT_EQ(eval("JSON.parse(rt._getSystemInfoSync()).platform + ' ' + JSON.parse(rt._getSystemInfoSync()).pixelRatio"),
            "desktop 2");
  EXPECT_EQ(eval("rt._getSystemInfo(), seen.join()"), "") << "the answer comes on a later turn";
  EXPECT_TRUE(evalUntil("seen.join()", "info 2"));
}

// The host replaces its module object on its own thread while the game asks it: every call
// must use a live reference (-Xcheck:jni reports a deleted one).
TEST_F(RuntimeObjectJniTest, ReplacingTheHostObjectWhileTheGameAsksIsSafe) {
  ASSERT_TRUE(step("construct"));
  attachSystemInfo();
  ASSERT_TRUE(step("create"));
  ASSERT_TRUE(step("start"));
  jlong h = handle();
  std::atomic<bool> done{false};
  std::thread host([&] {
    JNIEnv* he = jvm::env();
    jclass cls = jvm::findClass(he, "com/vantri/game/ModuleRuntimeSystemInfoJNI");
    jmethodID create = he->GetMethodID(cls, "nativeCreate", "(J)V");
    jmethodID destroy = he->GetMethodID(cls, "nativeDestroy", "(J)V");
    while (!done.load()) {
      jobject info = he->NewObject(cls, he->GetMethodID(cls, "<init>", "()V"));
      jvm::expectNoException(he, "new");
      he->CallVoidMethod(info, destroy, h);
      jvm::expectNoException(he, "nativeDestroy");
      he->CallVoidMethod(info, create, h);
      jvm::expectNoException(he, "nativeCreate");
      he->DeleteLocalRef(info);
    }
    he->DeleteLocalRef(cls);
  });
  // Each answer comes from whichever object is attached at that moment, or is empty between a
  // destroy and the next create; never a torn or stale one.
  std::string r = eval(
      "(function () { for (var i = 0; i < 3000; ++i) { var t = rt._getSystemInfoSync();"
      " if (t !== '' && JSON.parse(t).platform !== 'desktop') return t; } return 'ok'; })()");
  done.store(true);
  host.join();
  EXPECT_EQ(r, "ok");
  EXPECT_EQ(eval("JSON.parse(rt._getSystemInfoSync()).platform"), "desktop") << "the last object created answers";
}

// The host passes game-system handles back as numbers: one that was never given out, or one
// whose game system is gone, reaches nothing.
TEST_F(RuntimeObjectJniTest, UnknownAndStaleGameSystemHandlesReachNothing) {
  ASSERT_TRUE(step("construct"));
  jlong live = handle();
  ASSERT_NE(live, 0);
  jclass gsClass = jvm::findClass(e, "com/vantri/game/GameSystemJNI");
  jclass infoClass = jvm::findClass(e, "com/vantri/game/ModuleRuntimeSystemInfoJNI");
  jobject info = e->NewObject(infoClass, e->GetMethodID(infoClass, "<init>", "()V"));
  jobject gs = e->AllocObject(gsClass);  // only to call its natives
  jmethodID play = e->GetMethodID(gsClass, "nativePlay", "(J)Z");
  jmethodID infoCreate = e->GetMethodID(infoClass, "nativeCreate", "(J)V");
  for (jlong bad : {live + 1000, jlong(0x7fff12345678), jlong(-1)}) {
    EXPECT_FALSE(e->CallBooleanMethod(gs, play, bad)) << bad;
    jvm::expectNoException(e, "nativePlay");
    e->CallVoidMethod(info, infoCreate, bad);
    jvm::expectNoException(e, "nativeCreate");
  }
  ASSERT_TRUE(step("destruct"));
  EXPECT_FALSE(e->CallBooleanMethod(gs, play, live)) << "the destructed game system's handle";
  jvm::expectNoException(e, "nativePlay");
  e->CallVoidMethod(info, infoCreate, live);
  jvm::expectNoException(e, "nativeCreate");
  for (jobject o : {info, gs, static_cast<jobject>(gsClass), static_cast<jobject>(infoClass)}) e->DeleteLocalRef(o);
}

TEST_F(RuntimeObjectJniTest, WithoutTheHostObjectTheInformationIsEmpty) {
  ASSERT_TRUE(step("construct"));
  ASSERT_TRUE(step("create"));
  ASSERT_TRUE(step("start"));
  EXPECT_EQ(eval("JSON.stringify(rt._getSystemInfoSync())"), "\"\"");
}

TEST_F(RuntimeObjectJniTest, ExitRequestsReachTheHost) {
  ASSERT_TRUE(step("construct"));
  ASSERT_TRUE(step("create"));
  ASSERT_TRUE(step("start"));
  events();
  EXPECT_EQ(eval("rt._exitApplication(1), rt._exitApplication('game over'), 0"), "0");
  EXPECT_EQ(exits(), Events{"exit game over"}) << "the wrong type asks nothing";
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "_jsb_runtime_query_exit_application arguments type invalid, string expected"));
}

TEST_F(RuntimeObjectJniTest, StopAndStartAgainSendTheHideAndShowNotices) {
  ASSERT_TRUE(step("construct"));
  ASSERT_TRUE(step("create"));
  ASSERT_TRUE(step("start"));
  ASSERT_TRUE(step("play"));
  ASSERT_TRUE(step("pause"));
  ASSERT_TRUE(step("stop", "bye"));
  ASSERT_TRUE(step("start", "again"));
  EXPECT_EQ(eval("seen.join('|')"), "hidden bye|shown again true");
}

}  // namespace
