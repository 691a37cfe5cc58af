// The game system driven from Java through GameSystemJNI, as the host drives it: the state
// reports and their order, failures, the deferred destroy report, a busy script at stop,
// suspension, fatal errors and exit queries.
#include <android/log.h>
#include <gtest/gtest.h>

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

constexpr jlong kSecondNs = 1000000000LL;

// Runs each test on its own game folder and driver. step() makes one lifecycle call by name and
// returns its success, events() drains the reports the host received, and ask() puts a question to
// the game's thread. The runtime script creates `trace` and game.js pushes to it, so its content
// shows which script ran first.
class GameSystemJniTest : public jvm::JvmTest {
 protected:
  void SetUp() override {
    jvm::JvmTest::SetUp();
    // A skip or fatal failure in the base only returns from the base's SetUp, so it must be
    // checked here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    e = jvm::env();
    ASSERT_TRUE(folder.make("gsjni"));
    root = folder.root;
    write("core/rt-script/_jsb-runtime.js", "var trace = ['runtime'];");
    write("core/rt-script/_jsb-compatible.js", "");
    write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
    write("pkg/game.js", "trace.push('game');");
    jvm::GameDriver::installProbe(e);
    driver = jvm::GameDriver(e);
    driverClass = driver.cls();
    // Drops what setup logged, so that contains() finds only lines from the test itself.
    LogRecord::clear();
  }
  void TearDown() override {
    // A SetUp that stopped early has made no driver, and a zero handle means there is no game
    // system left to destruct.
    if (driver.made() && handle() != 0) {
      step("destruct");
    }
    folder.remove();
    jvm::JvmTest::TearDown();
  }
  void write(const std::string& rel, const std::string& text) { folder.write(rel, text); }

  bool step(const char* name, const char* text = nullptr, const std::vector<std::string>* opts = nullptr) {
    return driver.step(name, text, opts);
  }
  // With withEntry false the launch options lack the entry script paths, which create reports as
  // an invalid parameter.
  bool construct(bool withEntry = true) {
    auto opts = folder.launchOptions(root + "/core", withEntry);
    return step("construct", nullptr, &opts);
  }
  bool create(bool withEntry = true) {
    auto opts = folder.launchOptions(root + "/core", withEntry);
    return step("create", nullptr, &opts);
  }
  jlong handle() { return driver.handle(); }
  // The events since the last call.
  Events events() { return driver.events(); }
  // Collects events until `last` arrives (at most about 10 s).
  Events eventsUntil(const std::string& last) {
    Events all;
    for (int i = 0; i < 1000; ++i) {
      Events more = events();
      all.insert(all.end(), more.begin(), more.end());
      // Tests only the newest event, so `last` has to end a batch. When it never comes, the loop
      // ends after 1000 rounds of 10 ms and returns what was collected, for the caller's
      // comparison to reject.
      if (!all.empty() && all.back() == last) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return all;
  }
  std::string ask(int what, const char* text, int timeoutMs = 5000) { return driver.ask(what, text, timeoutMs); }
  // A boolean probe native of the driver class.
  template <typename... Args>
  bool probe(const char* name, const char* signature, Args... args) {
    // The arguments go through a C variadic call unconverted, so each must already have the type
    // the signature names: a jlong for J, an int for I.
    jboolean answer =
        e->CallStaticBooleanMethod(driverClass, e->GetStaticMethodID(driverClass, name, signature), args...);
    jvm::expectNoException(e, name);
    return answer == JNI_TRUE;
  }

  JNIEnv* e = nullptr;
  jclass driverClass = nullptr;
  jvm::GameFolder folder;
  jvm::GameDriver driver;
  std::string root;
};

// Climbs from state 0 (UNAVAILABLE) through 1 (WAITING) and 2 to 3 and back down. Each step
// reports "pre n" before the change and "state n" after it, where n is the state being entered:
// pause goes from 3 to 2, so it gives "pre 2", "state 2".
TEST_F(GameSystemJniTest, EveryStepReportsBeforeAndAfterAndDestroyReportsWhenTheEngineStopped) {
  ASSERT_TRUE(construct());
  EXPECT_TRUE(events().empty()) << "construct reports nothing";
  EXPECT_TRUE(create());
  EXPECT_EQ(events(), (Events{"pre 1", "state 1"}));
  EXPECT_TRUE(step("start"));
  EXPECT_EQ(events(), (Events{"pre 2", "state 2"}));
  EXPECT_TRUE(step("play"));
  EXPECT_EQ(events(), (Events{"pre 3", "state 3"}));
  // The joined trace shows that the runtime script ran before the game's.
  EXPECT_EQ(ask(0x7E00, "trace.join()"), "runtime,game");
  EXPECT_TRUE(step("pause"));
  EXPECT_EQ(events(), (Events{"pre 2", "state 2"}));
  EXPECT_TRUE(step("stop"));
  EXPECT_EQ(events(), (Events{"pre 1", "state 1"}));
  EXPECT_TRUE(step("destroy"));
  EXPECT_EQ(eventsUntil("state 0"), (Events{"pre 0", "state 0"})) << "the final report waits for the engine";
  EXPECT_TRUE(step("destruct"));
  EXPECT_TRUE(events().empty());
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_game_system_android", "destroy error"));
}

TEST_F(GameSystemJniTest, DestroyFromPlayingStepsDownWithAReportForEachStep) {
  ASSERT_TRUE(construct());
  ASSERT_TRUE(create());
  // Drains the reports from create, so that the next comparison sees only those from play.
  events();
  ASSERT_TRUE(step("play"));
  EXPECT_EQ(events(), (Events{"pre 2", "state 2", "pre 3", "state 3"})) << "play from WAITING starts first";
  EXPECT_FALSE(step("play")) << "already playing";
  EXPECT_TRUE(events().empty());
  ASSERT_TRUE(step("destroy"));
  // One destroy call from state 3 passes through 2 and 1, with a pair of reports for each, before
  // it reaches 0.
  EXPECT_EQ(eventsUntil("state 0"), (Events{"pre 2", "state 2", "pre 1", "state 1", "pre 0", "state 0"}));
}

// A failed create gives "pre 1" and then "fail 1" with a message in place of "state 1". The game
// system stays usable: a second create with complete options succeeds without a new construct.
TEST_F(GameSystemJniTest, MissingLaunchOptionFailsCreateAndReleasesTheHostObject) {
  ASSERT_TRUE(construct(false));
  EXPECT_FALSE(create(false));
  EXPECT_EQ(events(), (Events{"pre 1", "fail 1 fail to execute create"}));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_game_system",
                                  "Invalid game env parameter: '_rt_game_env_entry_script_paths'."));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_game_system",
                                  "Failure of change state from 'UNAVAILABLE' to 'WAITING'."));
  EXPECT_FALSE(step("start")) << "never created";
  EXPECT_TRUE(events().empty()) << "no host object is held";
  EXPECT_TRUE(create());
  EXPECT_EQ(events(), (Events{"pre 1", "state 1"}));
}

// Asking for the state already held is judged by the call: destroy in UNAVAILABLE succeeds
// silently, while create in WAITING fails.
TEST_F(GameSystemJniTest, WrongStateCallsFailOrDoNothing) {
  ASSERT_TRUE(construct());
  EXPECT_TRUE(step("destroy")) << "already UNAVAILABLE";
  EXPECT_FALSE(step("play"));
  EXPECT_TRUE(events().empty());
  ASSERT_TRUE(create());
  events();
  EXPECT_FALSE(create()) << "already WAITING";
  EXPECT_TRUE(step("destroy"));
  // No engine was started, so nothing is pending and a plain events() suffices where other tests
  // have to poll.
  EXPECT_EQ(events(), (Events{"pre 0", "state 0"})) << "never started: reported at once";
}

TEST_F(GameSystemJniTest, BusyScriptAtStopIsTerminatedAndTheDestroyCompletes) {
  // Replaces the script from SetUp before the game is constructed, so the endless loop is what
  // gets loaded.
  write("pkg/game.js", "while (true) {}");
  ASSERT_TRUE(construct());
  ASSERT_TRUE(create());
  ASSERT_TRUE(step("play"));
  // The timeout shows that the script is occupying its thread before destroy is tried; otherwise
  // the test could pass without a busy script.
  ASSERT_EQ(ask(0x7E00, "1", 300), "<timeout>");
  events();
  ASSERT_TRUE(step("destroy"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "JS maybe busy or infinite loop occurred"));
  EXPECT_EQ(eventsUntil("state 0").back(), "state 0");
}

TEST_F(GameSystemJniTest, DestroyWhileSuspendedCompletes) {
  ASSERT_TRUE(construct());
  ASSERT_TRUE(create());
  ASSERT_TRUE(step("start"));
  ASSERT_TRUE(step("stop"));
  // Moves the clock 6 s ahead instead of waiting. The product, 6000000000, does not fit in 32
  // bits, so the constant has to be a jlong.
  e->CallStaticVoidMethod(driverClass, e->GetStaticMethodID(driverClass, "advanceClock", "(J)V"), 6 * kSecondNs);
  jvm::expectNoException(e, "advanceClock");
  // Each question gives the thread a loop turn; it suspends at the end of the first one after
  // the deadline. A question that merely times out proves nothing on a loaded machine.
  bool suspended = false;
  for (int i = 0; i < 50 && !suspended; ++i) {
    ask(0x7E00, "1", 200);
    suspended = LogRecord::contains(ANDROID_LOG_INFO, "rt_game_system", "game thread will suspend");
  }
  ASSERT_TRUE(suspended);
  ASSERT_EQ(ask(0x7E00, "1", 200), "<timeout>") << "a suspended thread does not answer";
  events();
  ASSERT_TRUE(step("destroy"));
  // Only one pair is expected, as stop has already brought the game to state 1. A destroy that
  // could not get past the suspended thread would leave "state 0" out, and the polling would run
  // to its limit.
  EXPECT_EQ(eventsUntil("state 0"), (Events{"pre 0", "state 0"}));
}

TEST_F(GameSystemJniTest, StartAndStopTextsTravelWithTheNextShowOrHideNotice) {
  ASSERT_TRUE(construct());
  ASSERT_TRUE(create());
  ASSERT_TRUE(step("start", "first"));  // starts the VM: the text stays pending
  ASSERT_TRUE(step("stop"));            // null keeps it
  ASSERT_TRUE(step("start", "again"));
  ASSERT_TRUE(step("stop", "bye"));
  // "first" was still pending when the first stop came, so it leaves with that hide notice (4).
  // "again" goes with the second start's show notice (1), and "bye" with the second stop (4).
  EXPECT_EQ(ask(0x7E04, ""), "4:first;1:again;4:bye;");
}

TEST_F(GameSystemJniTest, FatalErrorsAndExitQueriesReachTheHost) {
  ASSERT_TRUE(construct());
  ASSERT_TRUE(create());
  ASSERT_TRUE(step("start"));
  events();
  // The answer is ignored; what counts is the report that reaches the host, which is polled for
  // because it need not have arrived when ask() returns.
  ask(0x7E03, "out of memory");
  EXPECT_EQ(eventsUntil("fatal out of memory"), Events{"fatal out of memory"});
  jmethodID query = e->GetStaticMethodID(driverClass, "queryExit", "(JLjava/lang/String;)V");
  for (const char* text : {"bye", ""}) {
    jstring jt = e->NewStringUTF(text);
    jlong h = handle();
    e->CallStaticVoidMethod(driverClass, query, h, jt);
    jvm::expectNoException(e, "queryExit");
    e->DeleteLocalRef(jt);
  }
  // Waiting for the second query's event collects both, and the comparison also checks that they
  // arrive in the order sent.
  EXPECT_EQ(eventsUntil("exit null"), (Events{"exit bye", "exit null"})) << "an empty text arrives as null";
}

// Host threads call natives (network answers, sensor samples) while the main thread may end the
// game: the end waits for the natives already in, and none started after it finds the game.
TEST_F(GameSystemJniTest, DestructWaitsForTheNativesOtherThreadsAreIn) {
  ASSERT_TRUE(construct());
  // Kept in a local because the checks after destruct must ask about the old value, whatever the
  // driver's handle is by then.
  const jlong h = handle();
  // The other thread must already be inside its native when this returns; otherwise destruct could
  // run first and find nothing to wait for.
  EXPECT_TRUE(probe("holdOnThread", "(JI)Z", h, 300));
  EXPECT_TRUE(step("destruct"));
  // Asked straight after destruct, so a true answer means the other thread's use had ended by the
  // time destruct returned.
  EXPECT_TRUE(probe("heldUseEnded", "()Z"))
      << "destruct returned while a native on another thread still used the game system";
  EXPECT_FALSE(probe("live", "(J)Z", h)) << "a destructed game system is found no more";
  EXPECT_FALSE(probe("holdOnThread", "(JI)Z", h, 0)) << "nor by a native started after";
  probe("heldUseEnded", "()Z");
}

// The calling thread holds a use of the game while it destructs it. Waiting for that use as well
// would never end, so a mistake here shows as a hang and not as a failed check.
TEST_F(GameSystemJniTest, ANativeThatEndsItsOwnGameDoesNotWaitForItself) {
  ASSERT_TRUE(construct());
  const jlong h = handle();
  e->CallStaticVoidMethod(driverClass, e->GetStaticMethodID(driverClass, "destructWhileHolding", "(J)V"), h);
  jvm::expectNoException(e, "destructWhileHolding");  // it returned: no wait for its own use
  EXPECT_FALSE(probe("live", "(J)Z", h));
}

}  // namespace
