// What the JVM tests of the device modules share: a game whose device modules are the host's
// own (com.vantri.game.testing.DeviceRecorder records what the library calls them with; the
// sensors and small services are fed from the device-file members in `device`), driven by
// GameDriver with the desktop host's core scripts.
//
//   class LocalStorageTest : public vantri::jvm::DeviceGameTest {};
//   TEST_F(LocalStorageTest, Something) {
//     startGame("var rt = loadRuntime();");          // construct, modules, create, start
//     EXPECT_EQ(eval("localStorage.length"), "0");    // on the game's script thread
//     EXPECT_EQ(recorderEvents(), Events{...});       // "command 5 argc:int=1 ...", "show ..."
//   }
//   device = R"({"clipboard": {"text": "copied"}})";   // before startGame
//   fire("network", "status", "offline");             // a host notice, from its module's thread
//
// The folder (ROOT/pkg, ROOT/user, ROOT/temp) is removed at the end of each test.
#ifndef VANTRI_TESTS_SUPPORT_JVM_DEVICE_FIXTURE_H
#define VANTRI_TESTS_SUPPORT_JVM_DEVICE_FIXTURE_H

#include <jni.h>

#include <string>
#include <vector>

#include "support/jvm/game_driver_fixture.h"
#include "support/jvm/jvm_fixture.h"

namespace vantri {
namespace jvm {

// Game script: `rt` the runtime object, and every callback of the sensors and small services
// noting its call in `seen` as "name(arg,...)" (texts in JSON quotes); seenText() joins them.
extern const char* const kNotingCallbacks;

class DeviceGameTest : public JvmTest {
 protected:
  using Events = std::vector<std::string>;

  void SetUp() override;
  void TearDown() override;

  // pkg/game.js is `gameJs`; the game is constructed, given a DeviceRecorder over userDir (the
  // folder's user/ unless a test sets it; the configured
  // custom-command answers as JSON {"N": {"success", "message", "values"}}, the keyboard's
  // texts as a JSON array), created and started (RUNNING).
  void startGame(const std::string& gameJs, const std::string& answersJson = "{}", const std::string& textsJson = "[]");
  // The first half of startGame: constructed with its modules, still UNAVAILABLE.
  void constructGame(const std::string& gameJs, const std::string& answersJson = "{}",
                     const std::string& textsJson = "[]");
  // Destroys and destructs the game and its modules (what a run's end does).
  void endGame();
  bool step(const char* name);

  std::string eval(const std::string& expr) { return driver.eval(expr); }
  // Evaluates until the answer is `want` (about 5 s); false when it never was.
  bool evalUntil(const std::string& expr, const std::string& want);
  // The recorder's events since the last call; ...Until waits (about 5 s) for `last`.
  Events recorderEvents();
  Events recorderEventsUntil(const std::string& last);

  // DeviceRecorder's runScript(script, tag) on the UI thread: null ("<null>") when taken.
  std::string runScript(const char* script, const char* tag);
  // DeviceRecorder's answer(number, success, values JSON or null, message), from this thread.
  void answer(int number, bool success, const char* valuesJson, const char* message);
  void type(const char* text);
  std::string storeFile();
  // DeviceRecorder's fire(module, event, value): the module posts it from its thread; returns
  // once the library has it. A null value passes null.
  void fire(const char* module, const char* event, const char* value);
  // The host methods whose recorded "MODULE CALL" starts with `prefix` throw from now on.
  void failOn(const char* prefix);
  // DeviceRecorder's started(): the device file's audio interruptions start.
  void startDeviceEvents();
  // DeviceRecorder's destroy() while the game lives: its modules are taken back.
  void destroyModules();
  // Stops the game (WAITING) and waits until its script thread is suspended.
  void suspendGame();

  JNIEnv* e = nullptr;
  GameFolder folder;
  GameDriver driver;
  std::string userDir;  // the user-data directory of the next startGame
  std::string device = "{}";              // device-file members of the sensors and small services
  std::vector<std::string> extraOptions;  // more launch options, as pairs
  jclass recorderClass = nullptr;
  jobject recorder = nullptr;
};

}  // namespace jvm
}  // namespace vantri

#endif  // VANTRI_TESTS_SUPPORT_JVM_DEVICE_FIXTURE_H
