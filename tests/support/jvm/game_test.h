// A JVM test with a game of its own: the package in a temporary folder (pkg/game.json and the
// test's game.js), the game-thread probe and a GameDriver that steps the game with the folder's
// launch options and the desktop host's core scripts.
//   class MyTest : public vantri::jvm::GameTest {
//     void SetUp() override {
//       GameTest::SetUp();
//       if (IsSkipped() || HasFatalFailure()) return;
//       ASSERT_TRUE(makeGame("mine", "var x = 1;"));
//       extraOptions = {"_rt_game_env_app_storage_limit_mb", "1"};     // after the folder's
//       for (const char* s : {"construct", "create", "start", "play"}) ASSERT_TRUE(step(s)) << s;
//     }
//   };
//   eval("x");  evalUntil("done", "true");
// TearDown ends a game still made (endGame(): stop, destroy until the final report, destruct;
// a test may override it), then removes the folder.
#ifndef VANTRI_TESTS_SUPPORT_JVM_GAME_TEST_H
#define VANTRI_TESTS_SUPPORT_JVM_GAME_TEST_H

#include <jni.h>

#include <string>
#include <vector>

#include "support/jvm/game_driver_fixture.h"
#include "support/jvm/jvm_fixture.h"

namespace vantri {
namespace jvm {

// A second in the nanoseconds of advanceClock.
constexpr jlong kSecondNs = 1000000000LL;

class GameTest : public JvmTest {
 protected:
  void SetUp() override {
    JvmTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    e = env();
  }
  void TearDown() override {
    if (gameMade()) endGame();
    folder.remove();
    JvmTest::TearDown();
  }

  // The folder vantri-TAG-XXXXXX with the package's game.json and `script` as its game.js, the
  // probe installed and a new driver; false when the folder could not be made.
  bool makeGame(const char* tag, const std::string& script) {
    if (!folder.make(tag)) return false;
    folder.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
    folder.write("pkg/game.js", script);
    GameDriver::installProbe(e);
    driver = GameDriver(e);
    return true;
  }
  // The driver's step with the folder's launch options, then extraOptions.
  bool step(const char* name) {
    std::vector<std::string> opts = folder.launchOptions(std::string(VANTRI_SOURCE_DIR) + "/host/assets");
    opts.insert(opts.end(), extraOptions.begin(), extraOptions.end());
    return driver.step(name, nullptr, &opts);
  }
  bool gameMade() { return driver.made() && driver.handle() != 0; }
  virtual void endGame() {
    step("stop");
    step("destroy");
    driver.waitForEvent("state 0");
    step("destruct");
  }
  // GameDriver.advanceClock: the game's monotonic clock moves on by `ns`.
  void advanceClock(jlong ns) {
    jclass cls = driver.cls();
    e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "advanceClock", "(J)V"), ns);
    expectNoException(e, "advanceClock");
  }
  std::string eval(const std::string& code) { return driver.eval(code); }
  bool evalUntil(const std::string& code, const std::string& want) { return driver.evalUntil(code, want); }

  JNIEnv* e = nullptr;
  GameFolder folder;
  GameDriver driver;
  std::vector<std::string> extraOptions;  // name, value, ...
};

}  // namespace jvm
}  // namespace vantri

#endif  // VANTRI_TESTS_SUPPORT_JVM_GAME_TEST_H
