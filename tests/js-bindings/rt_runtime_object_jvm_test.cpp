// The runtime object of a game driven from Java as the host drives it, with the desktop host's
// core scripts: system information answered by the host's ModuleRuntimeSystemInfoJNI, exit
// requests reaching the host, and the show and hide notices of start and stop.
#include <android/log.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/jvm/jvm_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;
using Events = std::vector<std::string>;

namespace {

constexpr int kEval = 0x7E00;  // the game-thread probe's evaluation (tests/runtime/game_probe.h)

class RuntimeObjectJniTest : public jvm::JvmTest {
 protected:
  void SetUp() override {
    jvm::JvmTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    e = jvm::env();
    char tmpl[] = "/tmp/vantri-rtobj-XXXXXX";
    char real[PATH_MAX];
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    ASSERT_NE(realpath(tmpl, real), nullptr);
    root = real;
    for (const char* d : {"pkg", "user", "temp"}) {
      std::string cmd = "mkdir -p '" + root + "/" + d + "'";
      ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::ofstream(root + "/pkg/game.json") << "{\"runtimeVersion\": \"2.0.0\"}";
    std::ofstream(root + "/pkg/game.js")
        << "var rt = loadRuntime(), seen = [];"
           "rt._onShown = function (o) { seen.push('shown ' + o + ' ' + (this === rt)); };"
           "rt._onHidden = function (o) { seen.push('hidden ' + o); };"
           "rt._onGetSystemInfo = function (t) { seen.push('info ' + JSON.parse(t).pixelRatio); };";
    driverClass = jvm::findClass(e, "com/vantri/game/testing/GameDriver");
    e->CallStaticVoidMethod(driverClass, e->GetStaticMethodID(driverClass, "installProbe", "()V"));
    jvm::expectNoException(e, "installProbe");
    driver = e->NewObject(driverClass, e->GetMethodID(driverClass, "<init>", "()V"));
    LogRecord::clear();
  }
  void TearDown() override {
    if (driver != nullptr && handle() != 0) step("destruct");
    if (!root.empty()) {
      std::string cmd = "rm -rf '" + root + "'";
      if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "rm " << root;
    }
    jvm::JvmTest::TearDown();
  }
  bool step(const char* name, const char* text = nullptr) {
    texts = {"_rt_game_env_app_config_path", root + "/pkg/game.json", "_rt_game_env_app_package_dir", root + "/pkg",
             "_rt_game_env_app_user_data_dir", root + "/user", "_rt_game_env_app_temp_dir", root + "/temp",
             "_rt_game_env_core_assets_dir", std::string(VANTRI_SOURCE_DIR) + "/host/assets",
             "_rt_game_env_entry_script_paths", "game.js", "_rt_game_env_surface_pixel_ratio", "2"};
    std::vector<const char*> opts;
    for (const std::string& t : texts) opts.push_back(t.c_str());
    jstring jname = e->NewStringUTF(name);
    jstring jtext = text != nullptr ? e->NewStringUTF(text) : nullptr;
    jobjectArray jopts = jvm::stringArray(e, opts);
    jmethodID m = e->GetMethodID(driverClass, "step", "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;)Z");
    bool ok = e->CallBooleanMethod(driver, m, jname, jtext, jopts) == JNI_TRUE;
    jvm::expectNoException(e, name);
    for (jobject o : {static_cast<jobject>(jname), static_cast<jobject>(jtext), static_cast<jobject>(jopts)}) {
      if (o != nullptr) e->DeleteLocalRef(o);
    }
    return ok;
  }
  jlong handle() {
    jlong h = e->CallLongMethod(driver, e->GetMethodID(driverClass, "handle", "()J"));
    jvm::expectNoException(e, "handle");
    return h;
  }
  // The host's system-information object, handed to the game system as the host does.
  void attachSystemInfo() {
    jclass cls = jvm::findClass(e, "com/vantri/game/ModuleRuntimeSystemInfoJNI");
    jobject info = e->NewObject(cls, e->GetMethodID(cls, "<init>", "()V"));
    e->CallVoidMethod(info, e->GetMethodID(cls, "nativeCreate", "(J)V"), handle());
    jvm::expectNoException(e, "nativeCreate");
    e->DeleteLocalRef(info);
  }
  Events events() {
    auto arr = static_cast<jobjectArray>(
        e->CallObjectMethod(driver, e->GetMethodID(driverClass, "takeEvents", "()[Ljava/lang/String;")));
    jvm::expectNoException(e, "events");
    Events out;
    for (jsize i = 0; i < e->GetArrayLength(arr); ++i) {
      auto s = static_cast<jstring>(e->GetObjectArrayElement(arr, i));
      out.push_back(jvm::toStdString(e, s));
      e->DeleteLocalRef(s);
    }
    e->DeleteLocalRef(arr);
    return out;
  }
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
  std::string eval(const std::string& expr) {
    jstring jtext = e->NewStringUTF(expr.c_str());
    jmethodID m = e->GetStaticMethodID(driverClass, "ask", "(JILjava/lang/String;I)Ljava/lang/String;");
    auto r = static_cast<jstring>(e->CallStaticObjectMethod(driverClass, m, handle(), kEval, jtext, 5000));
    jvm::expectNoException(e, "ask");
    std::string out = jvm::toStdString(e, r);
    e->DeleteLocalRef(r);
    e->DeleteLocalRef(jtext);
    return out;
  }
  bool evalUntil(const std::string& expr, const std::string& want) {
    for (int i = 0; i < 500; ++i) {
      if (eval(expr) == want) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  JNIEnv* e = nullptr;
  jclass driverClass = nullptr;
  jobject driver = nullptr;
  std::string root;
  std::vector<std::string> texts;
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
  std::string r = eval(
      "(function () { var n = 0; for (var i = 0; i < 3000; ++i) if (rt._getSystemInfoSync() !== '') ++n;"
      " return n > 0; })()");
  done.store(true);
  host.join();
  EXPECT_EQ(r, "true");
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
