// The runtime bindings inside a real game: fixture packages run by RuntimeGame on its own
// script thread, with the registrations in their fixed order and the package's bundles.
#include <android/log.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "js-bindings/rt-js-vm/jsb_rt_runtime.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "runtime/message/MessageIds.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::GameFixture;
using vantri_test::TestGame;

namespace {

// Runs small JavaScript packages in a real game and checks what the bindings answer and what they
// log. A test writes its package files, starts the game, then sends expressions to it through the
// probe and compares the text that comes back. The game's main script is written before the start,
// because the start runs it. Log lines collect in one shared record, so tests clear it before a
// step whose lines could be confused with earlier ones. The second fixture adds a manifest with
// plugin entries, some usable and some that must be refused.
class GameBindingsTest : public ::testing::Test {
 protected:
  // LogRecord is shared by the whole process, so without the clear a line from an earlier test
  // could satisfy a contains check here.
  void SetUp() override {
    probe::install();
    LogRecord::clear();
  }
  // A failed start is recorded with EXPECT, so the test goes on and the caller still gets the
  // pointer. The fixture keeps the game, so callers must not delete it.
  TestGame* startGame(const std::string& gameJs) {
    f.write("pkg/game.js", gameJs);
    TestGame* game = f.makeGame();
    EXPECT_TRUE(game->changeState(GameSystem::RUNNING));
    return game;
  }
  // Answers come back as text, so the number 2 is compared as "2" and a boolean as "true". It asks
  // f.game, so a game built by hand must be stored there first.
  std::string eval(const std::string& expr) { return probe::ask(f.game.get(), probe::kEval, expr); }
  // For values set by a later timer or message, where a single eval could come too early.
  bool evalUntil(const std::string& expr, const std::string& want) { return probe::askUntil(f.game.get(), expr, want); }
  GameFixture f;
};

TEST_F(GameBindingsTest, RequireReturnsTheCompletionValueAndEvaluatesEveryTime) {
  // `runs` is assigned without var, so it is a global that outlives one evaluation: the first
  // require makes it 1, the second 2. The last expression, 40 + 2, is the completion value.
  f.write("pkg/answer.js", "runs = (typeof runs === 'number' ? runs : 0) + 1; 40 + 2;");
  f.write("pkg/lib/nothing.js", "var quiet = 1;");
  f.write("pkg/lib/throws.js", "throw new Error('lib failed');");
  startGame(
      "var a = require('answer.js'), b = require('answer'), c = require('lib/nothing.js');"
      "var d = require('lib/throws.js'), e = require('missing.js');");
  // 'answer' without its extension reaches the same file, so b is 42 and runs is 2. A var
  // statement has no completion value, which leaves c undefined.
  EXPECT_EQ(eval("[a, b, runs, typeof c, typeof d, typeof e].join()"), "42,42,2,undefined,undefined,undefined");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "lib failed"));
  // missing.js is required after the throwing script, so this line also shows that the throw did
  // not stop game.js.
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_vm", "Can't find file missing.js"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "[ERROR] Failed to invoke _jsb_require"));
}

TEST_F(GameBindingsTest, RequireArgumentErrorsAreReportedAndAnswerUndefined) {
  startGame("");
  struct Case {
    const char* call;
    // The two argument errors are logged under jswrapper, while the empty path is reported under a
    // tag of its own.
    const char* tag;
    const char* line;
  } cases[] = {
      {"require()", "jswrapper", "Failed to execute 'window.require': Least 1 arguments required, but only 0 present."},
      {"require(5)", "jswrapper", "Failed to execute 'window.require': Value is not of type 'string'."},
      {"require('')", "rt_jsb_file_require", "require path is empty!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // The "Failed to invoke" line is the same in each case, so one left over from the previous
    // case would hide its absence in this one.
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("typeof ") + c.call), "undefined");
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, c.tag, c.line));
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "[ERROR] Failed to invoke _jsb_require"));
  }
}

TEST_F(GameBindingsTest, TimerPrimitivesDriveTheGameThread) {
  // The callback returns the absolute time of its next call: now + 5 after the first and second
  // calls, then 0 after the third, which stops the timer.
  startGame(
      "var fired = []; _setupTimerCallback(function (now) { fired.push(now); return fired.length < 3 ? now + 5 : 0; });"
      "_scheduleTimer(100); _scheduleTimer(5);");
  ASSERT_TRUE(evalUntil("fired.length", "3"));
  EXPECT_EQ(eval("fired[0] <= fired[1] && fired[1] <= fired[2] && fired[2] <= _getNow()"), "true");
  // The clock starts near zero, so had the schedule of 100 been kept, the first call could not
  // come before 100.
  EXPECT_EQ(eval("fired[0] < 100"), "true") << "the later, shorter schedule wins";
}

TEST_F(GameBindingsTest, FeaturesLiveOnTheRuntimeObjectAndAnnounceChanges) {
  startGame("var rt = loadRuntime();");
  EXPECT_EQ(eval("typeof setFeature + ' ' + typeof rt.setFeature"), "undefined function");
  // An unknown feature name answers -1, which keeps it apart from a feature whose value is 0.
  EXPECT_EQ(
      eval("[rt.getFeature('canvas.webgl'), rt.getFeature('canvas.webgl.extensions.oes_vertex_array_object.revision'),"
           " rt.getFeature('nope')].join()"),
      "1,10,-1");
  // Operands are evaluated from left to right, so the read happens after the write and must see
  // the new 0.
  EXPECT_EQ(eval("rt.setFeature('canvas.context2d.textbaseline.default', 0) + ' ' +"
                 " rt.getFeature('canvas.context2d.textbaseline.default')"),
            "true 0");
  // Not every feature can be changed: this one refuses the write and answers false.
  EXPECT_EQ(eval("rt.setFeature('canvas.webgl', 0)"), "false");
}

// A game system that records the exit requests (they arrive on the game's script thread).
class ExitRecordingGame : public TestGame {
 public:
  using TestGame::TestGame;
  // Runs on the script thread while the test thread may be reading the list, so both sides take
  // the mutex.
  void queryExit(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex);
    exits.push_back(text);
  }
  // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
  // The recorded list keeps its entries.
  std::vector<std::string> taken() {
    std::lock_guard<std::mutex> lock(mutex);
    return exits;
  }
  std::mutex mutex;
  std::vector<std::string> exits;
};

TEST_F(GameBindingsTest, RuntimeObjectMembers) {
  // Must be set before the game is built below, since the constructor is given this environment.
  f.env.launchOption = "{\"scene\":1001}";
  f.write("pkg/game.js",
          "var rt = loadRuntime(); var warns = [];"
          "console.warn = function (m) { warns.push(m); };");
  auto* game = new ExitRecordingGame(f.env, f.root + "/app/assets");
  // Hands ownership to the fixture and makes eval reach this game; evaluating before this line
  // would not ask it.
  f.game.reset(game);
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));

  EXPECT_EQ(eval("rt === loadRuntime()"), "true");
  EXPECT_EQ(eval("rt._getLaunchOptions()"), "{\"scene\":1001}");
  EXPECT_EQ(eval("rt.env.USER_DATA_PATH + ' ' + rt.env.TEMP_DATA_PATH"), "rt-user:/ rt-temp:/");

  // Frame rate: wrong calls warn through the console (the rate reaching the graphic context is
  // checked with the frame cycle).
  EXPECT_EQ(eval("rt.setPreferredFramesPerSecond(30), rt.setPreferredFramesPerSecond(0),"
                 " rt.setPreferredFramesPerSecond(-3), warns.length"),
            "0");
  // The earlier calls with 30, 0 and -3 added no warning, so these two messages are the whole
  // list. A wrong type is reported for 'fps', a missing argument for the function.
  EXPECT_EQ(eval("rt.setPreferredFramesPerSecond('20'), rt.setPreferredFramesPerSecond(), warns.join('|')"),
            "Failed to execute 'fps': Value is not of type 'number'.|"
            "Failed to execute 'setPreferredFramesPerSecond': Least 1 arguments required, but only 0 present.");

  // Exit requests: a string reason, none, too many, and a wrong type (logged, not sent).
  LogRecord::clear();
  EXPECT_EQ(eval("rt._exitApplication('done'), rt._exitApplication(), rt._exitApplication('a', 'b'), 1"), "1");
  EXPECT_EQ(eval("typeof rt._exitApplication(1)"), "undefined");
  // Only a single string is passed on as the reason. No argument and two arguments both give an
  // empty text, and the numeric call adds no entry, so four calls leave three.
  EXPECT_EQ(game->taken(), (std::vector<std::string>{"done", "", ""}));
  // The text is matched from "): " on, so whatever stands before it in the line is left open.
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "): _jsb_runtime_query_exit_application arguments type invalid, string expected"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "[ERROR] (jsb_rt_runtime.cpp, "));
}

TEST_F(GameBindingsTest, EmptyLaunchOptionsAnswerUndefined) {
  startGame("var rt = loadRuntime();");
  // With no launch option set, the script sees undefined and not an empty string.
  EXPECT_EQ(eval("typeof rt._getLaunchOptions()"), "undefined");
}

TEST_F(GameBindingsTest, ShowAndHideNoticesReachTheRuntimeObject) {
  TestGame* game = startGame("var rt = loadRuntime(), seen = [];");
  ASSERT_EQ(eval("seen.length"), "0");  // the start has finished
  LogRecord::clear();
  // Stopping and starting again sends the hide and show notices; nothing is defined yet, so
  // nothing happens and nothing is logged.
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  EXPECT_EQ(eval("seen.length"), "0");
  // Records below WARN are allowed; one at WARN or above fails the test and is printed with its
  // tag.
  for (const auto& e : LogRecord::entries()) EXPECT_LT(e.priority, ANDROID_LOG_WARN) << e.tag << ": " << e.text;
  ASSERT_EQ(eval("rt._onShown = function (o) { seen.push('shown ' + o + ' ' + (this === rt)); },"
                 " rt._onHidden = function (o) { seen.push('hidden ' + o); }, 1"),
            "1");
  // The options are changed between the stop and the start, so the two notices must carry
  // different texts: opts1 for hidden, opts2 for shown.
  game->env().showOptions = "opts1";
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  game->env().showOptions = "opts2";
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  // A visibility message with the value 2 must call neither handler, so the list below still holds
  // just two entries.
  Message other(message_id::kVisibility, 2);
  game->jsvm()->post(std::move(other));
  EXPECT_EQ(eval("seen.join('|')"), "hidden opts1|shown opts2 true");
}

TEST_F(GameBindingsTest, SystemInfoAnswerArrivesOnALaterTurn) {
  startGame(
      "var rt = loadRuntime(), infos = [];"
      "rt._onGetSystemInfo = function (t) { infos.push(typeof t); };");
  // The length is read in the same expression as the request, so 0 shows that the handler is not
  // called from inside _getSystemInfo.
  EXPECT_EQ(eval("rt._getSystemInfo(), infos.length"), "0");
  EXPECT_TRUE(evalUntil("infos.join()", "string"));
  EXPECT_EQ(eval("typeof rt._getSystemInfoSync()"), "string");
  LogRecord::clear();
  // A message with an unexpected number is logged and dropped: infos keeps the single entry from
  // the real answer.
  Message wrong(message_id::kSystemInfo, 3);
  f.game->jsvm()->post(std::move(wrong));
  EXPECT_EQ(eval("infos.length"), "1");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_runtime", "case 3 not exist"));
}

}  // namespace

namespace {

// Adds plugin entries and their files to the base fixture. Everything is in place before a test
// calls startGame, and tests may still add files of their own first.
class PluginTest : public GameBindingsTest {
 protected:
  void SetUp() override {
    GameBindingsTest::SetUp();
    f.env.pluginRootDir = f.root + "/plugins";
    // A path is taken from the package folder. A provider is looked up under the plugin root, with
    // the version joined by an underscore: acme and 1.2 give acme_1.2, and acme alone gives acme.
    f.write("pkg/game.json",
            "{\"runtimeVersion\": \"2.0.0\", \"plugins\": {"
            "\"byPath\": {\"path\": \"libs/p\"},"
            "\"byProvider\": {\"provider\": \"acme\", \"version\": \"1.2\"},"
            "\"noVersion\": {\"provider\": \"acme\"},"
            "\"badPath\": {\"path\": 5},"
            "\"notObject\": 7,"
            "\"escapes\": {\"path\": \"../outside\"},"
            "\"manifestEscapes\": {\"path\": \"libs/m\"}}}");
    f.write("pkg/libs/p/main.js", "pluginRuns = (typeof pluginRuns === 'number' ? pluginRuns : 0) + 1; 'p main';");
    f.write("pkg/libs/p/util/x.js", "'p util';");
    f.write("plugins/acme_1.2/plugin.json", "{\"main\": \"lib/index.js\"}");
    // The typeof shows that requirePlugin can also be reached from inside a plugin script.
    f.write("plugins/acme_1.2/lib/index.js", "'acme 1.2 ' + typeof requirePlugin;");
    // A decoy: if plugin.json were ignored for a plain name, this text would come back.
    f.write("plugins/acme_1.2/main.js", "'not the manifest main';");
    f.write("plugins/acme/main.js", "'acme';");
    // This file really exists, so a missing file cannot be why the escaping paths are refused.
    // From pkg/libs/p or pkg/libs/m, three steps up lead to the root that holds it.
    f.write("outside/main.js", "'outside';");
    f.write("pkg/libs/m/plugin.json", "{\"main\": \"../../../outside/main.js\"}");
  }
};

TEST_F(PluginTest, PluginsAreFoundByPathProviderManifestAndSubPath) {
  startGame("");
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {
      {"byPath", "p main"},
      {"byPath/util/x.js", "p util"},
      {"byProvider", "acme 1.2 function"},
      {"byProvider/main.js", "not the manifest main"},  // a sub-path ignores plugin.json
      {"noVersion", "acme"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eval(std::string("requirePlugin('") + c.name + "')"), c.value) << c.name;
  }
  // The loop above ran main.js once through 'byPath', and 'byPath/util/x.js' does not touch the
  // counter. This call makes it 2; a cached result would leave it at 1.
  EXPECT_EQ(eval("requirePlugin('byPath'), pluginRuns"), "2") << "evaluated again on every call";
}

TEST_F(PluginTest, UnknownOrUnusablePluginsAreNotRegistered) {
  startGame("");
  for (const char* name : {"missing", "badPath", "notObject", "", "byPath/none.js", "escapes", "manifestEscapes",
                           "byPath/../../../outside/main.js"}) {
    SCOPED_TRACE(name);
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("typeof requirePlugin('") + name + "')"), "undefined");
    // The name is repeated as it was passed, so the empty name gives a message with nothing before
    // the comma.
    EXPECT_TRUE(LogRecord::contains(
        ANDROID_LOG_ERROR, "jswrapper",
        std::string("Failed to execute 'window.requirePlugin': ") + name + ", plugin has not registered"));
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR: File jsb_rt_shared_plugin.cpp"));
    // An unregistered plugin answers undefined without the binding call itself failing, unlike
    // argument errors and throwing scripts.
    EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke"));
  }
  LogRecord::clear();
  eval("requirePlugin('notObject')");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_require_plugin", "valid plugin"));
}

TEST_F(PluginTest, ArgumentErrorsAndFailingScripts) {
  f.write("pkg/libs/p/bad.js", "throw new Error('plugin failed');");
  startGame("");
  LogRecord::clear();
  EXPECT_EQ(eval("typeof requirePlugin()"), "undefined");
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                          "Failed to execute 'window.requirePlugin': Least 1 arguments required, but only 0 present."));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "[ERROR] Failed to invoke _runtime_require_plugin"));
  LogRecord::clear();
  EXPECT_EQ(eval("typeof requirePlugin(3)"), "undefined");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "Failed to execute 'window.requirePlugin': Value is not of type 'string'."));
  LogRecord::clear();
  // The ' after' shows that the exception stays inside requirePlugin: the rest of the expression
  // is still evaluated.
  EXPECT_EQ(eval("typeof requirePlugin('byPath/bad.js') + ' after'"), "undefined after");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "plugin failed"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "byPath/bad.js")) << "named after the argument";
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "[ERROR] Failed to invoke _runtime_require_plugin"));
}

}  // namespace
