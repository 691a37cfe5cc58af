// The game's script thread end to end on fixture packages: registration order, core and entry
// scripts, onload, the compatibility rule, mounts, code generation, suspension and stopping.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/clock/rt_clock.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "runtime/message/MessageIds.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::GameFixture;
using vantri_test::TestGame;

namespace {

// One second in the unit rt_clock_advance_for_testing takes. The tests move the clock instead of
// sleeping, so 6 * kSecondNs passes the five-second suspend delay at once.
constexpr uint64_t kSecondNs = 1000000000ull;

// Gives a test its own folders and probe state, but no game: the test first writes its scripts and
// fills f.env, then calls makeGame(), because the TestGame constructor takes the environment over
// and creates the engine. Teardown goes through f, which ends the game before its folders are
// removed.
class GameRuntimeTest : public ::testing::Test {
 protected:
  // The probe has to be in place before makeGame(), since its handlers are added while the engine
  // reports its registrations. Clearing the log keeps lines of an earlier test from satisfying a
  // contains() check.
  void SetUp() override {
    probe::install();
    LogRecord::clear();
  }
  // Needs a game in f.game. The question is synchronous and waits behind the work the game thread
  // already has, so tests also use it to wait until a start has run its scripts. A thread that is
  // blocked or busy shows as "<timeout>", an expression that throws as "<threw> " and the error's
  // name.
  std::string eval(const std::string& expr, uint16_t timeoutMs = 5000) {
    return probe::ask(f.game.get(), probe::kEval, expr, timeoutMs);
  }
  // After the suspend deadline has passed: gives the game thread loop turns until it has sent
  // its suspend notice (then it blocks).
  bool untilSuspended(size_t notices) {
    // The answer is ignored: the message only makes the loop turn. The eval that meets the blocked
    // thread costs its 200 ms, and 50 tries bound the wait to about ten seconds. `notices` counts
    // suspend and resume notices together, from the start of the test.
    for (int i = 0; i < 50 && probe::suspendNotices().size() < notices; ++i) eval("0", 200);
    return probe::suspendNotices().size() >= notices;
  }
  bool received(uint16_t what) {
    // Looks only at messages already delivered to handleMessage(). It does not pump, so waiting
    // for a message means calling it inside f.pumpUntil().
    for (uint16_t w : f.game->received)
      if (w == what) return true;
    return false;
  }
  GameFixture f;
};

TEST_F(GameRuntimeTest, RegistrationsRunInTheirFixedOrderThenTheAnimationAtStart) {
  TestGame* game = f.makeGame();
  // Doubles as a wait: the handler that answers is added at the last engine registration, after
  // that name was recorded, so the list is complete once "2" comes back.
  ASSERT_EQ(eval("1 + 1"), "2");
  // The comparison is exact in order, spelling and repeats: the webgl command stream appears twice
  // and "local_stroage" is the reported name. The worker entry must stay in step with
  // onRegistration() in the probe, which installs its handlers on that name.
  const std::vector<std::string> expected = {
      "jsb_rt_register_accelerometer", "jsb_rt_register_app_level_event", "jsb_rt_register_debuggable",
      "jsb_rt_register_require", "jsb_rt_register_timer", "jsb_rt_register_web_socket",
      "jsb_rt_register_shared_plugin", "jsb_rt_register_battery", "jsb_rt_register_custom_command",
      "jsb_rt_register_clipboard", "jsb_rt_register_device_orientation", "jsb_rt_register_features",
      "jsb_rt_register_global", "jsb_rt_register_image", "jsb_rt_register_inner_audio_context",
      "jsb_rt_register_input", "jsb_rt_register_keyboard", "jsb_rt_register_local_stroage",
      "jsb_rt_register_network", "jsb_rt_register_runtime", "jsb_rt_register_subpackage",
      "jsb_rt_register_performance", "jsb_rt_register_permission", "jsb_rt_register_screen",
      "jsb_rt_register_window", "jsb_rt_register_location", "jsb_rt_register_vibrate",
      "jsb_rt_register_web_assembly", "jsb_rt_register_debuggable_v_console", "jsb_rt_register_download",
      "jsb_rt_register_upload", "jsb_rt_register_xml_http_request", "jsb_rt_register_font_set",
      "jsb_rt_register_compass", "jsb_rt_register_canvas_gradient", "jsb_rt_register_canvas_pattern",
      "jsb_rt_register_image_data", "jsb_rt_register_context2d", "jsb_rt_register_webgl",
      "jsb_rt_register_webgl_command_stream", "jsb_rt_register_webgl_extension", "jsb_rt_register_webgl2",
      "jsb_rt_register_webgl_command_stream", "jsb_rt_register_canvas", "jsb_rt_register_fsm",
      "jsb_rt_register_worker"};
  EXPECT_EQ(probe::registrations(), expected);
  EXPECT_EQ(eval("trace.join()"), "runtime") << "the runtime script runs right after the registrations";

  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  ASSERT_EQ(eval("trace.join()"), "runtime,game");
  std::vector<std::string> withStart = expected;
  // The animation binding is not part of engine creation. It is reported during the change to
  // RUNNING, so it follows the worker entry.
  withStart.push_back("jsb_rt_register_animation");
  EXPECT_EQ(probe::registrations(), withStart);
}

TEST_F(GameRuntimeTest, EntryScriptsRunInOrderAfterTheRuntimeScriptThenOnloadOnWindow) {
  f.write("pkg/a.js", "trace.push('a');");
  // onload is set by the middle script, so the trace can tell whether it runs when that script
  // ends or after the last one. It also records whether `this` is the window.
  f.write("pkg/sub/b.js", "trace.push('b'); window.onload = function () { trace.push('onload ' + (this === window)); };");
  f.write("pkg/d.js", "trace.push('d');");
  // "sub/b" is given without an extension, and the look-up must still find pkg/sub/b.js.
  f.env.entryScripts = {"a.js", "sub/b", "d.js"};
  TestGame* game = f.makeGame();
  ASSERT_TRUE(game->changeState(GameSystem::PLAYING));
  // d stands before onload although b.js set the handler earlier: onload waits for the whole list
  // of entry scripts.
  EXPECT_EQ(eval("trace.join()"), "runtime,a,b,d,onload true");
  EXPECT_FALSE(received(message_id::kFatalError));
}

// The entry scripts run only once the state reads RUNNING, so that the host reports their calls
// cause at once pass the game's gate; a started game hears its show notice only then too. At
// the start check, the last moment before the state changes, the game thread has done neither
// (asked through its queue, behind anything the check could have sent it).
class StartCheckedGame : public TestGame {
 public:
  using TestGame::TestGame;
  std::vector<std::string> traceAtCheck, noticesAtCheck;  // as the game thread saw them, per check

 protected:
  // The base class makes the decision and its result is passed on unchanged. The two questions
  // block the state change until the game thread has answered, so whatever was queued for it
  // before the check is already visible in the snapshots.
  bool _canStart() override {
    bool ok = TestGame::_canStart();
    traceAtCheck.push_back(probe::ask(this, probe::kEval, "trace.join()", 5000));
    noticesAtCheck.push_back(probe::ask(this, probe::kNotices, "", 5000));
    return ok;
  }
};

TEST_F(GameRuntimeTest, EntryScriptsAndTheShowNoticeComeOnlyOnceTheGameIsRunning) {
  auto* game = new StartCheckedGame(f.env, f.root + "/app/assets");
  // makeGame() can only build a plain TestGame, so the derived game is handed to the fixture
  // directly. Ownership there is what lets eval() reach it and teardown end it.
  f.game.reset(game);
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  EXPECT_EQ(eval("trace.join()"), "runtime,game");
  // Going back to WAITING and forward again causes a second start check, this time on a game that
  // has already run. Its snapshots are at index 1.
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  std::string after = probe::ask(game, probe::kNotices, "", 5000);
  ASSERT_EQ(game->traceAtCheck.size(), 2u);
  EXPECT_EQ(game->traceAtCheck[0], "runtime") << "no entry script before the state reads RUNNING";
  // The notice text only grows during a test, so the snapshot must be a prefix of the later text,
  // and what follows the prefix arrived after the check. If the snapshot were "1:;" and the later
  // text "1:;1:;", the remainder would be "1:;".
  const std::string& before = game->noticesAtCheck[1];
  ASSERT_EQ(after.compare(0, before.size(), before), 0) << before << " / " << after;
  // "1:;" is one notice with first argument 1 and no text. Comparing the whole remainder also
  // rules out a second notice.
  EXPECT_EQ(after.substr(before.size()), "1:;") << "the show notice comes after the check";
}

// The game cannot run without an entry script: one that does not compile or is missing ends the
// start there (no later entry script, no onload) and the game system hears why. One that throws
// is an uncaught error like any other: the later scripts and onload run, and the game system
// hears of it all the same.
TEST_F(GameRuntimeTest, AMissingOrUncompilableEntryScriptFailsTheStartOneThatThrowsIsReported) {
  struct Case {
    const char* script;
    const char* content;  // null: no file
    const char* trace;
    // Expected first argument of the kFatalError message. It tells a script that threw from a
    // start that could not go on.
    int32_t kind;
    const char* reason;
  };
  const Case cases[] = {
      {"c1.js", "trace.push('c');\nthrow new Error('c failed'); trace.push('never');", "runtime,a,c,d,onload",
       message_id::kEntryScriptError, "c1.js:2:7: Uncaught Error: c failed"},
      {"c2.js", "trace.push('c';", "runtime,a", message_id::kFatalStartFailure,
       "c2.js:1:12: Uncaught SyntaxError: missing ) after argument list"},
      {"none.js", nullptr, "runtime,a", message_id::kFatalStartFailure, "Can't find file none.js"},
  };
  f.write("pkg/a.js", "trace.push('a'); window.onload = function () { trace.push('onload'); };");
  f.write("pkg/d.js", "trace.push('d');");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Files of earlier cases stay in the package, so the cases use different script names, and
    // none.js is never written.
    if (c.content != nullptr) f.write(std::string("pkg/") + c.script, c.content);
    f.env.entryScripts = {"a.js", c.script, "d.js"};
    // A new TestGame starts with empty message lists, so front() below is the first message of
    // this case.
    TestGame* game = f.makeGame();
    // The change succeeds even where an entry script fails: the scripts run on the game thread,
    // and their failure reaches the game system later as a message.
    ASSERT_TRUE(game->changeState(GameSystem::PLAYING));
    EXPECT_EQ(eval("trace.join()"), c.trace);
    ASSERT_TRUE(f.pumpUntil([&] { return !game->received.empty(); }));
    ASSERT_EQ(game->received.front(), message_id::kFatalError);
    EXPECT_EQ(game->kinds.front(), c.kind);
    EXPECT_EQ(game->texts.front(), c.reason);
  }
}

TEST_F(GameRuntimeTest, AGameStartedAgainAfterADestroyGetsAFreshEngineThatRunsEachScriptOnce) {
  // This version appends to an existing trace instead of replacing it. If the second start reused
  // the old engine, the result would be "runtime,game,runtime,game"; the usual script would hide
  // that by resetting the array.
  f.write("core/rt-script/_jsb-runtime.js", "(this.trace = this.trace || []).push('runtime');");
  TestGame* game = f.makeGame();
  ASSERT_TRUE(game->changeState(GameSystem::PLAYING));
  ASSERT_EQ(eval("trace.join()"), "runtime,game");
  ASSERT_TRUE(game->changeState(GameSystem::UNAVAILABLE));
  // The old engine reports its end through the main looper, so the test pumps until that has
  // arrived before it starts the game again.
  ASSERT_TRUE(f.pumpUntil([&] { return received(message_id::kEngineStopped); }));
  ASSERT_TRUE(game->changeState(GameSystem::PLAYING));
  EXPECT_EQ(eval("trace.join()"), "runtime,game");
}

TEST_F(GameRuntimeTest, CompatibilityScriptRunsOnlyForAMissingOrOlderRuntimeVersion) {
  struct Case {
    const char* config;
    bool compat;
  };
  // The boundary lies at 2.0.0, which itself needs no compatibility script, while 1.9.9 does. A
  // version given as a number, a missing one and a config that does not parse count as old, and
  // the game still starts.
  const Case cases[] = {
      {"{\"runtimeVersion\": \"2.0.0\"}", false}, {"{\"runtimeVersion\": \"2.10.1\"}", false},
      {"{\"runtimeVersion\": \"1.9.9\"}", true},  {"{\"runtimeVersion\": 2}", true},
      {"{}", true},                                {"not json", true},
  };
  for (const Case& c : cases) {
    f.write("pkg/game.json", c.config);
    TestGame* game = f.makeGame();
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
    EXPECT_EQ(eval("trace.join()"), c.compat ? "runtime,compat,game" : "runtime,game") << c.config;
    // Ends this game before the next round rewrites game.json.
    f.game.reset();
  }
}

TEST_F(GameRuntimeTest, BundlesMountInOrderAndTheNewestServesFirst) {
  // "missing" is left out on purpose, so that one of the search paths below cannot be mounted.
  for (const char* d : {"search1", "app/assets/sub"}) GameFixture::mkdirs(f.root + "/" + d);
  f.write("search1/shared.js", "");
  f.write("app/assets/shared.js", "");
  f.write("app/assets/only-assets.js", "");
  f.write("pkg/shared.js", "");
  // Three kinds of entry: a plain directory, a path inside the app's assets and a directory that
  // does not exist.
  f.env.resourceSearchPaths = {f.root + "/search1", "rt-assets:/sub", f.root + "/missing"};
  TestGame* game = f.makeGame();
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  const std::string& r = f.root;
  // The list is newest first, so the mount order reads from the end: core, app assets, the search
  // paths in their given order, temp, user and finally the package. The missing path leaves no
  // entry and does not stop the ones after it.
  EXPECT_EQ(probe::ask(game, probe::kBundles, ""),
            r + "/pkg/|;" + r + "/user/|rt-user:/;" + r + "/temp/|rt-temp:/;" + r + "/app/assets/sub/|rt-assets:/sub;" +
                r + "/search1/|;" + r + "/app/assets/|rt-assets:/;" + r + "/core/|");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_vm_game", r + "/missing custom search path add failed!"));
  // shared.js exists in search1, the app assets and the package. The package was mounted last and
  // wins, while a file found only in the assets is still reached through the older mounts.
  EXPECT_EQ(probe::ask(game, probe::kFullPath, "shared.js"), r + "/pkg/shared.js");
  EXPECT_EQ(probe::ask(game, probe::kFullPath, "only-assets.js"), r + "/app/assets/only-assets.js");
}

TEST_F(GameRuntimeTest, MissingDirectoriesAreLoggedAndTheStartGoesOn) {
  // These paths are set but do not exist, so the launch option check accepts them and the failure
  // shows only when they are mounted.
  f.env.tempDir = f.root + "/no-temp";
  f.env.userDataDir = f.root + "/no-user";
  f.env.packageDir = f.root + "/no-pkg";
  TestGame* game = f.makeGame();
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  // The core scripts are still mounted, so the runtime script runs. The entry script lived in the
  // package, which is not there.
  EXPECT_EQ(eval("trace.join()"), "runtime");
  const std::string& r = f.root;
  for (const std::string& line :
       {r + "/no-temp can't find file!", r + "/no-temp app temp path add failed",
        "envAppUserDataDir " + r + "/no-user can't find file!", r + "/no-user user data path add failed!",
        r + "/no-pkg app package path add failed!"}) {
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_vm_game", line)) << line;
  }
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_vm", "Can't find file game.js"));
}

TEST_F(GameRuntimeTest, ScriptLookUpAddsJsOnlyWhereTheNameHasNoExtension) {
  f.write("pkg/main.js", "");
  f.write("pkg/a/b/c.txt.js", "");
  f.write("pkg/a/c.txt.js", "");
  TestGame* game = f.makeGame();
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  struct Case {
    const char* path;
    std::string found;
  };
  // "main" has no dot and "a/c.txt" has one, and both resolve to the file with .js appended, so a
  // dot in the name does not by itself prevent the suffix.
  const Case cases[] = {{"main", f.root + "/pkg/main.js"},
                        {"a/b/c.txt", ""},
                        {"a/c.txt", f.root + "/pkg/a/c.txt.js"}};
  for (const Case& c : cases) EXPECT_EQ(probe::ask(game, probe::kFullPath, c.path), c.found) << c.path;
}

// Probes of code generation; the runtime script keeps the original constructors first.
const char* kKeepOriginals =
    "var trace = ['runtime']; var savedEval = eval; var savedFunction = Function;"
    " var SavedModule = WebAssembly.Module;";
// Each probe adds "name:ok" or the name of what was thrown; a thrown string is recorded as it is.
// The constructors of async and generator functions have no global name, so they are reached
// through the prototype of a function of that kind.
const char* kCodeGenProbes =
    "var results = [];"
    "function probe(name, f) { try { f(); results.push(name + ':ok'); }"
    "  catch (e) { results.push(name + ':' + (typeof e === 'string' ? e : e.name)); } }"
    "probe('eval', function () { return eval('1'); });"
    "probe('savedEval', function () { return savedEval('1'); });"
    "probe('Function', function () { return new Function('return 1')(); });"
    "probe('savedFunction', function () { return savedFunction('return 1')(); });"
    "probe('async', function () { return Object.getPrototypeOf(async function () {}).constructor('return 1'); });"
    "probe('generator', function () { return Object.getPrototypeOf(function* () {}).constructor('return 1'); });"
    "probe('wasm', function () { return new SavedModule(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0])); });";

TEST_F(GameRuntimeTest, CodeGenerationFromStringsIsRefusedUnlessThirdScriptsAreEnabled) {
  struct Case {
    bool third;
    const char* results;
  };
  // With third scripts off there are two barriers. The eval and Function that game.js sees give
  // gameThirdScriptError, and the originals saved by the runtime script still fail in the engine
  // with EvalError. Replacing the globals alone would leave the saved ones usable.
  const Case cases[] = {
      {false,
       "eval:gameThirdScriptError,savedEval:EvalError,Function:gameThirdScriptError,savedFunction:EvalError,"
       "async:EvalError,generator:EvalError,wasm:CompileError"},
      {true, "eval:ok,savedEval:ok,Function:ok,savedFunction:ok,async:ok,generator:ok,wasm:ok"},
  };
  f.write("core/rt-script/_jsb-runtime.js", kKeepOriginals);
  f.write("pkg/game.js", kCodeGenProbes);
  for (const Case& c : cases) {
    // Must be set before makeGame(), which hands the environment to the new game. The scripts are
    // the same in both rounds, so only this flag can change the results.
    f.env.thirdScriptAllowed = c.third;
    TestGame* game = f.makeGame();
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
    EXPECT_EQ(eval("results.join()"), c.results) << "third scripts " << c.third;
    f.game.reset();
  }
}

TEST_F(GameRuntimeTest, StoppedThreadsSuspendFiveSecondsLaterAndWakeOnStart) {
  TestGame* game = f.makeGame();
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  ASSERT_EQ(eval("1"), "1");
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  // Four of the five seconds have passed, so the deadline is not reached.
  rt_clock_advance_for_testing(4 * kSecondNs);
  // The first question gives the loop a turn in which it could suspend. The answer to the second
  // shows that it did not block after that turn.
  EXPECT_EQ(eval("2"), "2");
  EXPECT_EQ(eval("3"), "3") << "still within five seconds";
  EXPECT_TRUE(probe::suspendNotices().empty());

  // Now 4 + 2 = 6 seconds since the stop, past the deadline. The thread still needs a loop turn to
  // notice, which untilSuspended() provides.
  rt_clock_advance_for_testing(2 * kSecondNs);
  ASSERT_TRUE(untilSuspended(1));
  // A short timeout, because here the missing answer is the expected result.
  EXPECT_EQ(eval("5", 300), "<timeout>") << "suspended";
  EXPECT_EQ(probe::suspendNotices(), std::vector<int>{0});

  game->wakeupGameThread();  // one more turn, then the deadline holds again
  // The game is still WAITING, so the woken thread reports a resume (1) and then suspends again
  // (0). With the first 0 that makes three notices.
  ASSERT_TRUE(f.pumpUntil([] { return probe::suspendNotices().size() >= 3; }));
  EXPECT_EQ(probe::suspendNotices(), (std::vector<int>{0, 1, 0}));

  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  // The answer shows the thread is running again, and by then the last resume notice has been
  // recorded.
  EXPECT_EQ(eval("6"), "6");
  EXPECT_EQ(probe::suspendNotices(), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_INFO, "rt_game_system", "game thread will suspend"));
}

TEST_F(GameRuntimeTest, OtherScriptThreadsSuspendWithoutNoticesAndWakeOnStart) {
  TestGame* game = f.makeGame();
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  // A second script thread over the same game system. It follows the game's stop and start without
  // being the game's own thread.
  JSVM* worker = JSVM::create(new JSVM::Runtime(game));
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(worker->start());
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  rt_clock_advance_for_testing(6 * kSecondNs);
  worker->post(Message(0x7777));  // a loop turn, which ends at the suspend point
  // Waits for the log line before the restart. Otherwise the game could be RUNNING again before
  // the worker had reached its suspend point, and nothing would have been woken.
  ASSERT_TRUE(f.pumpUntil([] { return LogRecord::contains(ANDROID_LOG_INFO, "rt_game_system", "worker thread will suspend"); }));
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  delete worker;  // ends: the start woke it
  EXPECT_FALSE(LogRecord::contains(-1, "rt_vm", "601a")) << "no suspend notice on a worker thread";
}

TEST_F(GameRuntimeTest, DestroyWhileSuspendedCompletes) {
  TestGame* game = f.makeGame();
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  rt_clock_advance_for_testing(6 * kSecondNs);
  ASSERT_TRUE(untilSuspended(1));
  // Confirms that the thread is blocked, so the destroy below really meets a suspended thread.
  ASSERT_EQ(eval("2", 300), "<timeout>");
  ASSERT_TRUE(game->changeState(GameSystem::UNAVAILABLE));
  // A suspended thread does not take the stop message in time, so it causes the same warning as a
  // script that never returns.
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "JS maybe busy or infinite loop occurred"));
  EXPECT_TRUE(f.pumpUntil([&] { return received(message_id::kEngineStopped); }))
      << "the engine stopped after the wake-up";
}

TEST_F(GameRuntimeTest, DestructingTheGameSystemReleasesASuspendedThread) {
  TestGame* game = f.makeGame();
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  rt_clock_advance_for_testing(6 * kSecondNs);
  ASSERT_TRUE(untilSuspended(1));
  f.game.reset();  // without a destroy first: must not wait for ever
  // Reaching this line is the check: the reset above would hang on a thread left suspended.
  SUCCEED();
}

TEST_F(GameRuntimeTest, BusyScriptAtStopIsTerminated) {
  f.write("pkg/game.js", "trace.push('busy'); while (true) {}");
  TestGame* game = f.makeGame();
  // Returns although game.js never does, because the script occupies the game thread and not the
  // caller.
  ASSERT_TRUE(game->changeState(GameSystem::PLAYING));
  ASSERT_EQ(eval("1", 300), "<timeout>") << "the entry script never returns";
  ASSERT_TRUE(game->changeState(GameSystem::UNAVAILABLE));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "JS maybe busy or infinite loop occurred"));
  // The stop message can be handled only after the endless loop has been broken off, so
  // kEngineStopped proves the termination.
  EXPECT_TRUE(f.pumpUntil([&] { return received(message_id::kEngineStopped); }))
      << "the terminated thread took the stop message";
}

TEST_F(GameRuntimeTest, BusyOnloadAtStopIsTerminatedAndTheThreadEnds) {
  // Here the entry script returns and the loop starts in onload, so termination has to work in
  // that later phase too.
  f.write("pkg/game.js", "window.onload = function () { while (true) {} };");
  TestGame* game = f.makeGame();
  ASSERT_TRUE(game->changeState(GameSystem::PLAYING));
  ASSERT_EQ(eval("1", 300), "<timeout>") << "onload never returns";
  ASSERT_TRUE(game->changeState(GameSystem::UNAVAILABLE));
  EXPECT_TRUE(f.pumpUntil([&] { return received(message_id::kEngineStopped); })) << "terminated during onload";
  f.game.reset();  // joins the thread
}

TEST_F(GameRuntimeTest, FatalEngineErrorIsPostedToTheGameSystem) {
  TestGame* game = f.makeGame();
  // The game need not be started, as makeGame() already gave it an engine. The result is ignored
  // because this handler sets no answer; the synchronous question only makes sure it has had its
  // turn.
  probe::ask(game, probe::kFatal, "heap exhausted");
  ASSERT_TRUE(f.pumpUntil([&] { return received(message_id::kFatalError); }));
  // The three lists grow together, one entry per message, so the last index of `received` also
  // picks the matching text.
  EXPECT_EQ(game->texts[game->received.size() - 1], "heap exhausted");
}

TEST_F(GameRuntimeTest, EndingAnotherScriptThreadKeepsTheGameSystemsQueuedMessages) {
  TestGame* game = f.makeGame();
  JSVM* other = JSVM::create(new JSVM::Runtime(game));
  ASSERT_NE(other, nullptr);
  // Posted but deliberately not pumped: the message must still be in the main queue when the other
  // thread is deleted. Pumping first would make the test pass without checking anything.
  game->postMessage(0, Message(message_id::kCustomCommand, 2));
  delete other;
  f.pump();
  EXPECT_TRUE(received(message_id::kCustomCommand)) << "a worker's end must not drop the game's own messages";
}

TEST_F(GameRuntimeTest, StateMachineStepsThroughNeighboursAndChecksTheEnvironment) {
  TestGame* game = f.makeGame();
  // One request walks through the states between: WAITING, then RUNNING, then PLAYING, with a log
  // line per step. The way down to WAITING below passes RUNNING in the same manner.
  ASSERT_TRUE(game->changeState(GameSystem::PLAYING));
  for (const char* line : {"Game state changed from UNAVAILABLE to WAITING.", "Game state changed from WAITING to RUNNING.",
                           "Game state changed from RUNNING to PLAYING."}) {
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_INFO, "rt_game_system", line)) << line;
  }
  EXPECT_TRUE(game->changeState(GameSystem::PLAYING)) << "already there";
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_INFO, "rt_game_system", "Game state changed from PLAYING to RUNNING."));
  EXPECT_EQ(game->state(), GameSystem::WAITING);
  LogRecord::clear();
  game->postMessage(2, Message(message_id::kEngineStopped));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_game_system", "Can't post unhandled message(6009) from thread(2)!"));
}

TEST_F(GameRuntimeTest, CreateNamesTheFirstMissingLaunchOption) {
  struct Case {
    // A pointer to member, so that the loop can clear a different field of the environment in each
    // round.
    std::string GameEnv::*field;
    const char* option;
  };
  const Case cases[] = {{&GameEnv::configPath, "_rt_game_env_app_config_path"},
                        {&GameEnv::packageDir, "_rt_game_env_app_package_dir"},
                        {&GameEnv::tempDir, "_rt_game_env_app_temp_dir"},
                        {&GameEnv::userDataDir, "_rt_game_env_app_user_data_dir"},
                        {&GameEnv::coreAssetsDir, "_rt_game_env_core_assets_dir"}};
  GameEnv full = f.env;
  for (const Case& c : cases) {
    // Restores what the previous round cleared, so that exactly one option is missing and the
    // error must name it.
    f.env = full;
    f.env.*c.field = "";
    TestGame* game = f.makeGame();
    // Cleared after the game is built, so the count below covers only this state change.
    LogRecord::clear();
    EXPECT_FALSE(game->changeState(GameSystem::PLAYING));
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_game_system",
                                    std::string("Invalid game env parameter: '") + c.option + "'."));
    // PLAYING is reached through RUNNING, and that through WAITING. The innermost step fails, and
    // the two around it fail with it and log as well, which makes three lines.
    EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_game_system", "Failure of change state from 'UNAVAILABLE' to"), 3u)
        << "the failing step and both outer steps";
    EXPECT_EQ(game->state(), GameSystem::UNAVAILABLE);
    f.game.reset();
  }
  f.env = full;
  // The entry scripts are a list, not a string, so they do not fit the table above and get their
  // own check.
  f.env.entryScripts.clear();
  TestGame* game = f.makeGame();
  EXPECT_FALSE(game->changeState(GameSystem::WAITING));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_game_system",
                                  "Invalid game env parameter: '_rt_game_env_entry_script_paths'."));
}

}  // namespace
