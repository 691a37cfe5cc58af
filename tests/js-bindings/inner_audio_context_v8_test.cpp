// Inner audio contexts inside a real game (RuntimeGame on its script thread, the audio thread
// of its engine, the desktop host's core runtime script), with a recording platform player in
// place of the host's: events through the dispatch function, a collected context, a list
// function that throws, and the engine's end with players alive.
#include <android/log.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "audio/fake_platform_player.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::FakePlatformPlayer;
using vantri_test::GameFixture;
using Texts = std::vector<std::string>;

namespace {

constexpr const char* kGame = R"JS(
var rt = loadRuntime(), events = [];
function make(tag) {
  var a = rt.createInnerAudioContext();
  ['canPlay', 'play', 'stop', 'ended', 'error', 'seeking', 'waiting'].forEach(function (n) {
    a[n + 'Callbacks'] = [function (e) {
      events.push(tag + ':' + n + (e ? ' ' + JSON.stringify(e) : '') + (this === a ? '' : ' (wrong this)'));
    }];
  });
  return a;
}
)JS";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class InnerAudioContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::install();
    LogRecord::clear();
    f.write("core/rt-script/_jsb-runtime.js",
            readFile(std::string(VANTRI_SOURCE_DIR) + "/host/assets/rt-script/_jsb-runtime.js"));
    f.write("pkg/game.js", kGame);
    ASSERT_TRUE(f.makeGame()->changeState(GameSystem::RUNNING));
  }
  std::string eval(const std::string& expr) { return probe::ask(f.game.get(), probe::kEval, expr); }
  std::string run(const std::string& statements) { return eval("(function () { " + statements + "; return 0; })()"); }
  bool evalUntil(const std::string& expr, const std::string& want) {
    for (int i = 0; i < 500; ++i) {
      if (eval(expr) == want) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The game's records once they hold `count` entries (or after about 5 s), handed over.
  std::string takeEvents(size_t count) {
    evalUntil("events.length >= " + std::to_string(count), "true");
    return eval("(function () { var e = events.join(' | '); events = []; return e; })()");
  }
  void answer(uint32_t id, const std::function<void(FakePlatformPlayer&)>& fn) {
    ASSERT_TRUE(fakes.with(id, fn)) << "no platform player " << id;
  }

  vantri_test::FakePlatformPlayers fakes;  // outlives the game
  GameFixture f;
};

TEST_F(InnerAudioContextTest, EventsReachTheGamesListsThroughTheDispatchFunction) {
  run("a = make('a'); a._setSrc('http://h/a.wav')");
  ASSERT_TRUE(fakes.waitFor("1 seek 0"));
  EXPECT_EQ(takeEvents(1), "a:seeking");
  answer(1, [](FakePlatformPlayer& p) {
    p.notifyCanPlay(1100);
    p.setCurrentTime(300);
    p.notifyPlay();
    p.notifyError(404, "HTTP status 404");
  });
  EXPECT_EQ(takeEvents(3), "a:canPlay | a:play | a:error {\"errCode\":404,\"errMsg\":\"HTTP status 404\"}");
  EXPECT_EQ(eval("a.duration"), "1.1");
  EXPECT_TRUE(fakes.waitFor("1 delete")) << "the error resets the player";
}

// One list function that throws does not keep the next from its turn; the error is reported.
TEST_F(InnerAudioContextTest, AThrowingListFunctionLeavesTheOthersTheirTurn) {
  run("a = make('a'); a.canPlayCallbacks.unshift(function () { throw new Error('game bug'); });"
      "a._setSrc('http://h/a.wav')");
  ASSERT_TRUE(fakes.waitFor("1 seek 0"));
  answer(1, [](FakePlatformPlayer& p) { p.notifyCanPlay(500); });
  EXPECT_EQ(takeEvents(2), "a:seeking | a:canPlay");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "game bug"));
}

// A context the game no longer holds is collected: events for it reach nothing, and the engine
// deletes its player at the latest when it ends.
TEST_F(InnerAudioContextTest, ACollectedContextGetsNoEvents) {
  run("a = make('a'); a._setSrc('http://h/a.wav'); b = make('b'); b._setSrc('http://h/b.wav')");
  ASSERT_TRUE(fakes.waitFor("2 seek 0"));
  takeEvents(2);
  run("a = null; __jsb_gc__(); __jsb_gc__()");
  fakes.with(1, [](FakePlatformPlayer& p) { p.notifyCanPlay(100); });
  answer(2, [](FakePlatformPlayer& p) { p.notifyCanPlay(200); });
  EXPECT_EQ(takeEvents(1), "b:canPlay");
  f.game.reset();
  EXPECT_EQ(fakes.liveCount(), 0u);
}

// A local source is the file it names in the game's read roots, given to the player by its real
// path (these are no sound files: the own player takes them, says it is waiting, and hands them
// to the platform player); one outside every root, or naming nothing there, never reaches a
// player: one error event with the file-system manager's error instead.
TEST_F(InnerAudioContextTest, LocalSourcesResolveInsideTheReadRootsOnly) {
  f.write("pkg/sounds/a.wav", "RIFF");
  f.write("user/u.wav", "RIFF");
  f.write("outside.wav", "RIFF");
  const std::string denied = "a:error {\"errCode\":2,\"errMsg\":\"fail permission denied \"}";
  const std::string missing = "a:error {\"errCode\":1,\"errMsg\":\"fail no such file or directory \"}";
  struct Case {
    std::string src;
    std::string player;  // the source the platform player gets, or "" for none
    std::string events;  // what the game hears (a network source's start time is a seek)
  };
  const Case cases[] = {
      {"sounds/a.wav", f.root + "/pkg/sounds/a.wav", "a:waiting"},
      {"rt-user:/u.wav", f.root + "/user/u.wav", "a:waiting"},
      {f.root + "/pkg/sounds/a.wav", f.root + "/pkg/sounds/a.wav", "a:waiting"},
      {"HTTP://h/a.wav", "HTTP://h/a.wav", "a:seeking"},
      {"/etc/hosts", "", denied},
      {f.root + "/outside.wav", "", denied},
      {"rt-user:/../../etc/hosts", "", denied},
      {"sounds/missing.wav", "", missing},
      {"../outside.wav", "", missing},
  };
  uint32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    ++id;
    fakes.take();
    run("a = make('a'); a._setSrc(" + std::string("'") + c.src + "')");
    if (!c.player.empty()) {
      EXPECT_TRUE(fakes.waitFor(std::to_string(id) + " setSrc " + c.player));
    }
    EXPECT_EQ(takeEvents(c.events.empty() ? 0 : 1), c.events);
    if (c.player.empty()) {
      EXPECT_EQ(fakes.take(), Texts{}) << "no player heard of it";
    }
  }
}

// The engine ends with players alive: every one is deleted on the audio thread (the host's
// players removed), and answers that come late reach nobody.
TEST_F(InnerAudioContextTest, EndingTheEngineDeletesLivePlayers) {
  f.write("pkg/b.wav", "RIFF");
  run("a = make('a'); a._setAutoPlay(true); a._setSrc('http://h/a.wav');"
      "b = make('b'); b._setSrc('b.wav')");
  ASSERT_TRUE(fakes.waitFor("2 setVolume 1"));
  EXPECT_EQ(fakes.liveCount(), 2u);
  f.game.reset();
  EXPECT_EQ(fakes.liveCount(), 0u);
  Texts lines = fakes.take();
  for (const char* want : {"1 delete", "2 delete"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
  }
}

}  // namespace
