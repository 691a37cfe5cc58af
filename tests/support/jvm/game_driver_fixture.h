// What the JVM game tests share: a temporary game folder and the Java GameDriver
// (com.vantri.game.testing.GameDriver), which steps a game through GameSystemJNI on the host's
// UI thread, records the host's events and asks the game-thread probe.
//
//   class MyTest : public vantri::jvm::JvmTest {
//     void SetUp() override {
//       JvmTest::SetUp();
//       ASSERT_TRUE(folder.make("mine"));         // ROOT/pkg, ROOT/user, ROOT/temp
//       folder.write("pkg/game.js", "var x = 1;");             // parent folders made
//       jvm::GameDriver::installProbe(jvm::env());
//       driver = jvm::GameDriver(jvm::env());
//     }
//     void TearDown() override { if (driver.handle() != 0) driver.step("destruct"); folder.remove(); ... }
//     jvm::GameFolder folder;
//     jvm::GameDriver driver;
//   };
//   auto opts = folder.launchOptions(folder.root + "/core");   // the _rt_game_env_* pairs
//   driver.step("construct", nullptr, &opts);
//   driver.eval("x");  driver.events();                        // "pre 1", "state 1", "exit TEXT", ...
//   driver.evalUntil("done", "true");  driver.waitForEvent("state 0");
//
// GameFolder owns its directory until remove() or its end; GameDriver holds local references of the
// thread that made it (the test's main thread) and is copyable as a plain handle.
#ifndef VANTRI_TESTS_SUPPORT_JVM_GAME_DRIVER_FIXTURE_H
#define VANTRI_TESTS_SUPPORT_JVM_GAME_DRIVER_FIXTURE_H

#include <jni.h>

#include <optional>
#include <string>
#include <vector>

#include "support/common/temp_dir.h"

namespace vantri {
namespace jvm {

// The game-thread probe's evaluation (tests/runtime/game_probe.h).
constexpr int kProbeEval = 0x7E00;

class GameFolder {
 public:
  // Makes a temporary directory vantri-TAG-XXXXXX (its real path becomes root) with pkg/,
  // user/ and temp/ in it.
  bool make(const char* tag);
  // Removes the directory (a failure is a test failure).
  void remove();
  // Writes ROOT/rel, making its parent folders.
  void write(const std::string& rel, const std::string& text) const;
  // The launch options of the package in ROOT/pkg: config, package, user data, temp and core
  // assets dirs, then (withEntry) the entry script game.js.
  std::vector<std::string> launchOptions(const std::string& coreDir, bool withEntry = true) const;

  std::string root;

 private:
  std::optional<vantri_test::TempDir> temp_;
};

class GameDriver {
 public:
  GameDriver() = default;
  // A new GameDriver object.
  explicit GameDriver(JNIEnv* e);
  // GameDriver.installProbe(): the game-thread probe, before the first game.
  static void installProbe(JNIEnv* e);

  // GameDriver.step(name, text, options); null options pass a null array.
  bool step(const char* name, const char* text = nullptr, const std::vector<std::string>* options = nullptr);
  jlong handle();
  // GameDriver.ask(handle, what, text, timeoutMs): a probe question answered on the game thread.
  std::string ask(int what, const char* text, int timeoutMs = 5000);
  std::string eval(const std::string& code) { return ask(kProbeEval, code.c_str()); }
  // Evaluates until the answer is `want` (within the tests' event bound; a failure of the test
  // otherwise).
  bool evalUntil(const std::string& code, const std::string& want);
  // The host events recorded since the last call.
  std::vector<std::string> events();
  // Takes the events until `event` ("state 0") comes; false when it did not within the tests'
  // event bound (the events taken meanwhile are gone).
  bool waitForEvent(const std::string& event);

  jobject object() const { return driver_; }
  jclass cls() const { return class_; }
  bool made() const { return driver_ != nullptr; }

 private:
  JNIEnv* e_ = nullptr;
  jclass class_ = nullptr;
  jobject driver_ = nullptr;
};

// The strings of a String[] (which is deleted).
std::vector<std::string> takeStrings(JNIEnv* e, jobjectArray arr);

}  // namespace jvm
}  // namespace vantri

#endif  // VANTRI_TESTS_SUPPORT_JVM_GAME_DRIVER_FIXTURE_H
