// The debug-view module driven from Java as the host drives it: the start step's request, the
// console lines handed over by nativeGetLogs (twice, while WAITING, with unknown and stale
// handles), the host's answer (message_id::kDebuggable) and the off request at clean-up.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/jvm/game_driver_fixture.h"
#include "support/jvm/jvm_fixture.h"

namespace jvm = vantri::jvm;
using Lines = std::vector<std::string>;

namespace {

// Runs real games through a Java driver and checks what their debug-view module passes to a
// recorder on the Java side. newGame() constructs a game, attaches a recorder to its handle and
// creates it; each test then steps it through its life cycle, runs console calls with eval(), and
// reads back events and log lines. Events and lines are consumed by reading, so the order of the
// reads matters in each test. The launch options are shared by all steps, and TearDown() ends
// whatever games a test left.
class DebugViewTest : public jvm::JvmTest {
 protected:
  // One game with its debug-view module.
  struct Game {
    jvm::GameDriver driver;
    // Null when there is no module left to destroy; a test that destroys it early sets this back
    // to null so that TearDown() does not do it again.
    jobject recorder = nullptr;
  };

  void SetUp() override {
    jvm::JvmTest::SetUp();
    // A skip or fatal failure in the base only returns from the base, so it has to be checked
    // before the JNI environment is used.
    if (IsSkipped() || HasFatalFailure()) return;
    e = jvm::env();
    ASSERT_TRUE(folder.make("debugview"));
    root = folder.root;
    folder.write("core/rt-script/_jsb-runtime.js", "");
    folder.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
    // Three console calls, of which the last has no arguments and leaves no line: kGameLines has
    // two.
    folder.write("pkg/game.js", "console.log('a %s b', 'x', 'y'); console.log('100%', 5); console.warn();");
    recorderClass = jvm::findClass(e, "com/vantri/game/testing/DebugViewRecorder");
    jvm::GameDriver::installProbe(e);
  }

  // The module is destroyed before its game is destructed, and the folder goes only when no game
  // needs it. Games that were never made or have no handle are passed over.
  void TearDown() override {
    for (Game& g : games) {
      if (g.driver.made() && handle(g) != 0) {
        if (g.recorder != nullptr) call(g.recorder, "destroy");
        step(g, "destruct");
      }
    }
    folder.remove();
    jvm::JvmTest::TearDown();
  }

  // Constructs a game, gives it its debug-view module and creates it.
  Game& newGame(bool vConsole) {
    // The returned reference points into the vector, and adding another game may move its
    // elements. Finish with one game's reference before calling this again.
    games.emplace_back();
    Game& g = games.back();
    g.driver = jvm::GameDriver(e);
    texts = folder.launchOptions(root + "/core");
    texts.insert(texts.end(), {"_rt_game_env_debug_enable_v_console", vConsole ? "true" : "false"});
    EXPECT_TRUE(step(g, "construct"));
    // The recorder needs the game's handle, so it comes after "construct"; its module is created
    // before the game's own "create" step.
    g.recorder = e->NewObject(recorderClass, e->GetMethodID(recorderClass, "<init>", "(J)V"), handle(g));
    call(g.recorder, "create");
    EXPECT_TRUE(step(g, "create"));
    return g;
  }

  bool step(Game& g, const char* name) { return g.driver.step(name, nullptr, &texts); }
  jlong handle(Game& g) { return g.driver.handle(); }
  void call(jobject recorder, const char* name) {
    e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, name, "()V"));
    jvm::expectNoException(e, name);
  }
  // Is 0 when the game has no v-console, as with the flag off.
  jlong vConsole(Game& g) {
    jlong h = e->CallLongMethod(g.recorder, e->GetMethodID(recorderClass, "vConsole", "()J"));
    jvm::expectNoException(e, "vConsole");
    return h;
  }
  // Evaluates on the game's script thread; returns once it ran there.
  std::string eval(Game& g, const char* text) { return g.driver.eval(text); }
  Lines strings(jobjectArray arr) { return jvm::takeStrings(e, arr); }
  Lines events(Game& g) {
    auto arr = static_cast<jobjectArray>(
        e->CallObjectMethod(g.recorder, e->GetMethodID(recorderClass, "takeEvents", "()[Ljava/lang/String;")));
    jvm::expectNoException(e, "takeEvents");
    return strings(arr);
  }
  // Events until `last` arrives (at most about 10 s).
  Lines eventsUntil(Game& g, const std::string& last) {
    Lines all;
    for (int i = 0; i < 1000; ++i) {
      Lines more = events(g);
      all.insert(all.end(), more.begin(), more.end());
      // Looks only at the newest event, so `last` must be the final one expected. When it does not
      // come, the events gathered so far are returned and the caller's comparison fails instead of
      // hanging.
      if (!all.empty() && all.back() == last) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return all;
  }
  // nativeGetLogs on the UI thread; `isNull` tells a null array from an empty one.
  Lines getLogs(Game& g, jlong vc, bool* isNull) {
    // The handle is a parameter of its own, apart from the game, so that tests can pass one that
    // is stale or made up.
    jmethodID m = e->GetMethodID(recorderClass, "getLogs", "(J)[Ljava/lang/String;");
    auto arr = static_cast<jobjectArray>(e->CallObjectMethod(g.recorder, m, vc));
    jvm::expectNoException(e, "getLogs");
    *isNull = arr == nullptr;
    return arr != nullptr ? strings(arr) : Lines();
  }
  // Any lines handed over are dropped, so a false result also means that they are lost to later
  // reads.
  bool getLogsIsNull(Game& g, jlong vc) {
    bool isNull = false;
    getLogs(g, vc, &isNull);
    return isNull;
  }
  // In these tests the second number decides about the v-console: 1 turns it on and 2 turns it
  // off.
  void answer(Game& g, std::vector<jint> states) {
    jintArray arr = e->NewIntArray(static_cast<jsize>(states.size()));
    e->SetIntArrayRegion(arr, 0, static_cast<jsize>(states.size()), states.data());
    e->CallVoidMethod(g.recorder, e->GetMethodID(recorderClass, "answer", "([I)V"), arr);
    jvm::expectNoException(e, "answer");
    e->DeleteLocalRef(arr);
  }

  JNIEnv* e = nullptr;
  jclass recorderClass = nullptr;
  jvm::GameFolder folder;
  std::string root;
  // Rewritten by newGame() and passed with every step, so it holds the options of the latest game.
  std::vector<std::string> texts;
  std::vector<Game> games;
};

// The %s takes 'x' and the spare 'y' is appended after a space; a lone % stays as it is.
const Lines kGameLines = {"console.log('a x b y')", "console.log('100% 5')"};

TEST_F(DebugViewTest, StartRequestsTheVConsoleAndTheLinesArriveOnceInOrder) {
  Game& g = newGame(true);
  ASSERT_TRUE(step(g, "start"));
  eval(g, "0");  // the entry script has run
  EXPECT_EQ(events(g), (Lines{"enable false vc 0 1", "notify"})) << "one notice for the waiting lines";
  jlong vc = vConsole(g);
  bool isNull = true;
  EXPECT_EQ(getLogs(g, vc, &isNull), kGameLines);
  EXPECT_FALSE(isNull);
  EXPECT_TRUE(getLogsIsNull(g, vc)) << "the second hand-over finds nothing";
  // Two lines but one "notify": a further notice is due only after the waiting lines have been
  // handed over.
  eval(g, "console.error('late'), console.info('later')");  // the probe evaluates one expression
  EXPECT_EQ(events(g), Lines{"notify"}) << "a new notice after the hand-over";
  EXPECT_EQ(getLogs(g, vc, &isNull), (Lines{"console.error('late')", "console.info('later')"}));
}

TEST_F(DebugViewTest, WaitingKeepsTheLinesUntilTheGameRunsAgain) {
  Game& g = newGame(true);
  ASSERT_TRUE(step(g, "start"));
  eval(g, "0");
  jlong vc = vConsole(g);
  ASSERT_TRUE(step(g, "stop"));
  // Null here means "not now": the same lines must still come out after the next start.
  EXPECT_TRUE(getLogsIsNull(g, vc)) << "WAITING";
  ASSERT_TRUE(step(g, "start"));
  bool isNull = true;
  EXPECT_EQ(getLogs(g, vc, &isNull), kGameLines);
}

TEST_F(DebugViewTest, UnknownAndStaleHandlesGetNothing) {
  Game& first = newGame(true);
  ASSERT_TRUE(step(first, "start"));
  eval(first, "0");
  jlong stale = vConsole(first);
  ASSERT_NE(stale, 0);
  ASSERT_TRUE(step(first, "destroy"));
  // Mirrors TearDown() by hand, since the handle only becomes stale once the first game is gone.
  call(first.recorder, "destroy");
  first.recorder = nullptr;
  step(first, "destruct");

  Game& second = newGame(true);
  ASSERT_TRUE(step(second, "start"));
  eval(second, "0");
  jlong vc = vConsole(second);
  EXPECT_NE(vc, stale) << "handles are never reused";
  EXPECT_TRUE(getLogsIsNull(second, stale)) << "the first game's v-console is gone";
  EXPECT_TRUE(getLogsIsNull(second, 0));
  EXPECT_TRUE(getLogsIsNull(second, vc + 1000));
  // A real address as a handle: it must be refused like any unknown number, not followed as a
  // pointer.
  EXPECT_TRUE(getLogsIsNull(second, static_cast<jlong>(reinterpret_cast<intptr_t>(&vc))));
  bool isNull = true;
  EXPECT_EQ(getLogs(second, vc, &isNull), kGameLines) << "nothing was taken by the bad handles";
}

TEST_F(DebugViewTest, HostAnswerTurnsRecordingOffAndOnWhileRunning) {
  Game& g = newGame(true);
  ASSERT_TRUE(step(g, "start"));
  eval(g, "0");
  jlong vc = vConsole(g);
  bool isNull = true;
  // Empties the entry script's lines, so that the null below can only come from the v-console
  // being off.
  getLogs(g, vc, &isNull);
  answer(g, {1, 2});
  eval(g, "console.log('hidden')");
  EXPECT_TRUE(getLogsIsNull(g, vc)) << "v-console off";
  answer(g, {3, 1});
  eval(g, "console.log('shown')");
  EXPECT_EQ(getLogs(g, vc, &isNull), Lines{"console.log('shown')"});
  ASSERT_TRUE(step(g, "stop"));
  // Had this answer been taken, 'still shown' would not be recorded below.
  answer(g, {0, 2});  // dropped: the game is WAITING
  ASSERT_TRUE(step(g, "start"));
  eval(g, "console.log('still shown')");
  EXPECT_EQ(getLogs(g, vc, &isNull), Lines{"console.log('still shown')"});
}

TEST_F(DebugViewTest, FlagOffAsksNothingAndRecordsNothing) {
  Game& g = newGame(false);
  ASSERT_TRUE(step(g, "start"));
  // Logs beyond the entry script's own lines, to show that neither raises a notice.
  eval(g, "console.log('one more')");
  EXPECT_TRUE(events(g).empty());
  EXPECT_EQ(vConsole(g), 0);
}

TEST_F(DebugViewTest, CleanUpTurnsTheDebugViewOff) {
  Game& g = newGame(true);
  ASSERT_TRUE(step(g, "start"));
  eval(g, "0");
  // Clears the events of the start, so that the off request is the only one left to compare.
  events(g);
  ASSERT_TRUE(step(g, "destroy"));
  // Polls, because the request may reach the recorder after the "destroy" step has returned.
  EXPECT_EQ(eventsUntil(g, "enable false 0 2 2"), Lines{"enable false 0 2 2"});
}

}  // namespace
