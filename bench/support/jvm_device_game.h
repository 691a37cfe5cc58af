// A game for the benchmarks that run through a real JVM: the JVM tests' fixture, the desktop
// host's core scripts, and the host's device modules (com.vantri.game.testing.DeviceRecorder)
// fed from device-file members.
//   static vantri_bench::JvmDeviceGame* g = new vantri_bench::JvmDeviceGame("bench-x", gameJs, "{}", "play");
//   if (!g->ready) return state.SkipWithError("the game did not start");
//   g->driver.eval("...");                       // on the game's script thread
//   g->end();                                    // in the epilogue: destroy, destruct, folder removed
// The JVM is the tests' (vantri::jvm::Config; -Xcheck:jni unless `jvmConfig` turns it off).
// Built once per process (the JVM can be made only once); the caller owns it.
#ifndef VANTRI_BENCH_SUPPORT_JVM_DEVICE_GAME_H
#define VANTRI_BENCH_SUPPORT_JVM_DEVICE_GAME_H

#include <jni.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "support/jvm/game_driver_fixture.h"
#include "support/jvm/jvm_fixture.h"

namespace vantri_bench {

struct JvmDeviceGame {
  JNIEnv* e = nullptr;
  vantri::jvm::GameFolder folder;
  vantri::jvm::GameDriver driver;
  jobject recorder = nullptr;
  jclass recorderClass = nullptr;
  std::vector<std::string> options;
  bool ready = false;  // constructed, modules created, and stepped up to `last`

  // tag: the folder's name; gameJs: pkg/game.js; device: the device-file members; last: the
  // last host step ("start" or "play").
  JvmDeviceGame(const char* tag, const std::string& gameJs, const std::string& device, const char* last,
                const vantri::jvm::Config& jvmConfig = vantri::jvm::Config()) {
    std::string why;
    if (!vantri::jvm::start(jvmConfig, &why)) {
      fprintf(stderr, "no JVM: %s\n", why.c_str());
      return;
    }
    e = vantri::jvm::env();
    if (!folder.make(tag)) return;
    folder.write("pkg/game.json", "{}");
    folder.write("pkg/game.js", gameJs);
    options = folder.launchOptions(std::string(VANTRI_SOURCE_DIR) + "/host/assets");
    vantri::jvm::GameDriver::installProbe(e);
    driver = vantri::jvm::GameDriver(e);
    if (!driver.step("construct", nullptr, &options)) return;
    recorderClass = vantri::jvm::findClass(e, "com/vantri/game/testing/DeviceRecorder");
    jmethodID ctor = e->GetMethodID(recorderClass, "<init>",
                                    "(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    jstring dir = e->NewStringUTF((folder.root + "/user").c_str());
    jstring none = e->NewStringUTF("{}");
    jstring texts = e->NewStringUTF("[]");
    jstring members = e->NewStringUTF(device.c_str());
    recorder = e->NewObject(recorderClass, ctor, driver.handle(), dir, none, texts, members);
    for (jobject o : {static_cast<jobject>(dir), static_cast<jobject>(none), static_cast<jobject>(texts),
                      static_cast<jobject>(members)}) {
      e->DeleteLocalRef(o);
    }
    if (e->ExceptionCheck()) return;
    e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "create", "()V"));
    if (e->ExceptionCheck() || !driver.step("create", nullptr, &options) || !driver.step("start", nullptr, &options)) {
      return;
    }
    ready = std::string(last) == "start" || driver.step(last, nullptr, &options);
  }

  void end() {
    if (driver.made() && driver.handle() != 0) {
      driver.step("destroy", nullptr, &options);
      if (recorder != nullptr) {
        e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, "destroy", "()V"));
        e->ExceptionClear();
      }
      driver.step("destruct", nullptr, &options);
    }
    folder.remove();
  }
};

}  // namespace vantri_bench

#endif  // VANTRI_BENCH_SUPPORT_JVM_DEVICE_GAME_H
