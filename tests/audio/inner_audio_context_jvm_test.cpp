// Inner audio contexts of games driven from Java as the host drives them, with the desktop
// host's core scripts and its stand-ins: the platform player (ModuleRuntimeAudioJNI), which
// fetches WAV files from a loopback server and plays them against the clock, and the audio
// session (GameAudioSessionJNI). The stand-in records every call the library makes.
#include <android/log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/common/script_server.h"
#include "support/jvm/game_driver_fixture.h"
#include "support/jvm/jvm_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;
using Texts = std::vector<std::string>;

namespace {

// The game's helpers: make(tag) gives a context whose every event list records
// "TAG:EVENT[ ARGS]" in `events`; take() hands the records over; warnings go to `warns`.
constexpr const char* kGameScript = R"JS(
var rt = loadRuntime(), events = [], warns = [], options = [];
console.warn = function (m) { warns.push(String(m)); };
var LISTS = ['canPlay', 'play', 'pause', 'stop', 'ended', 'error', 'seeking', 'seeked', 'waiting'];
function make(tag) {
  var a = rt.createInnerAudioContext();
  LISTS.forEach(function (n) {
    a[n + 'Callbacks'] = [function () {
      var args = Array.prototype.slice.call(arguments);
      events.push(tag + ':' + n + (args.length ? ' ' + JSON.stringify(args) : '') + (this === a ? '' : ' (wrong this)'));
    }];
  });
  return a;
}
function take() { var e = events.join(' '); events = []; return e; }
function takeWarns() { var w = warns.join(' | '); warns = []; return w; }
rt._onAudioOptionsSet = function (r) { options.push(JSON.stringify(r)); };
)JS";

// A WAV file of `ms` milliseconds of silence: 8000 Hz, mono, 16-bit.
std::string wavFile(int ms) {
  auto le = [](uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return out;
  };
  uint32_t data = 8000u * 2u * static_cast<uint32_t>(ms) / 1000u;
  return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) +
         le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

class InnerAudioContextJniTest : public jvm::JvmTest {
 protected:
  void SetUp() override {
    jvm::JvmTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    e = jvm::env();
    ASSERT_TRUE(server.ok()) << "the WAV server did not start";
    ASSERT_TRUE(folder.make("audio"));
    folder.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
    folder.write("pkg/game.js", kGameScript);
    jvm::GameDriver::installProbe(e);
    driver = jvm::GameDriver(e);
    LogRecord::clear();
    hostCalls();  // what earlier tests of this process left
    calls.clear();
    created.clear();
  }
  void TearDown() override {
    if (driver.made() && driver.handle() != 0) {
      detachSession();
      driver.step("destruct");
    }
    folder.remove();
    jvm::JvmTest::TearDown();
  }

  bool step(const char* name, const char* text = nullptr) {
    std::vector<std::string> opts = folder.launchOptions(std::string(VANTRI_SOURCE_DIR) + "/host/assets");
    return driver.step(name, text, &opts);
  }
  // Construct with the host's audio session attached, create, start and play.
  void startGame() {
    ASSERT_TRUE(step("construct"));
    attachSession();
    ASSERT_TRUE(step("create"));
    ASSERT_TRUE(step("start"));
    ASSERT_TRUE(step("play"));
  }
  void attachSession() {
    jclass cls = jvm::findClass(e, "com/vantri/game/GameAudioSessionJNI");
    jobject s = e->NewObject(cls, e->GetMethodID(cls, "<init>", "()V"));
    e->CallVoidMethod(s, e->GetMethodID(cls, "create", "(J)V"), driver.handle());
    jvm::expectNoException(e, "GameAudioSessionJNI.create");
    session = e->NewGlobalRef(s);
    e->DeleteLocalRef(s);
    e->DeleteLocalRef(cls);
  }
  void detachSession() {
    if (session == nullptr) return;
    jclass cls = e->GetObjectClass(session);
    e->CallVoidMethod(session, e->GetMethodID(cls, "destroy", "()V"));
    jvm::expectNoException(e, "GameAudioSessionJNI.destroy");
    e->DeleteLocalRef(cls);
    e->DeleteGlobalRef(session);
    session = nullptr;
  }
  // The host tells the game a new volume factor.
  void setVolumeFactor(float factor) {
    jclass cls = e->GetObjectClass(session);
    e->CallVoidMethod(session, e->GetMethodID(cls, "setVolumeFactor", "(F)V"), factor);
    jvm::expectNoException(e, "GameAudioSessionJNI.setVolumeFactor");
    e->DeleteLocalRef(cls);
  }
  Texts sessionCalls() {
    jclass cls = e->GetObjectClass(session);
    auto arr = static_cast<jobjectArray>(
        e->CallObjectMethod(session, e->GetMethodID(cls, "takeCalls", "()[Ljava/lang/String;")));
    jvm::expectNoException(e, "GameAudioSessionJNI.takeCalls");
    e->DeleteLocalRef(cls);
    return jvm::takeStrings(e, arr);
  }
  // The platform player's calls since the last look, "HANDLE NAME [ARGUMENT]", kept in `calls`.
  Texts hostCalls() {
    jclass cls = jvm::findClass(e, "com/vantri/game/ModuleRuntimeAudioJNI");
    auto arr = static_cast<jobjectArray>(
        e->CallStaticObjectMethod(cls, e->GetStaticMethodID(cls, "takeCalls", "()[Ljava/lang/String;")));
    jvm::expectNoException(e, "ModuleRuntimeAudioJNI.takeCalls");
    e->DeleteLocalRef(cls);
    Texts got = jvm::takeStrings(e, arr);
    for (const std::string& c : got) {
      size_t sp = c.find(' ');
      if (c.compare(sp + 1, std::string::npos, "create") == 0) created.push_back(c.substr(0, sp));
    }
    calls.insert(calls.end(), got.begin(), got.end());
    return got;
  }
  // The calls made so far to the host player made with `handle`, without the handle.
  Texts callsOf(const std::string& handle) {
    hostCalls();
    Texts out;
    for (const std::string& c : calls) {
      if (c.rfind(handle + " ", 0) == 0) out.push_back(c.substr(handle.size() + 1));
    }
    return out;
  }
  // The handles of the host players made so far, in order.
  Texts handles() {
    hostCalls();
    return created;
  }

  std::string eval(const std::string& expr) { return driver.eval(expr); }
  // Statements on the game thread; names they assign without `var` become the game's globals.
  std::string run(const std::string& statements) { return eval("(function () { " + statements + "; return 0; })()"); }
  // Polls for up to 10 s until `done` holds.
  static bool until(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  bool evalUntil(const std::string& expr, const std::string& want) {
    return until([&] { return eval(expr) == want; });
  }
  // Waits until the game's records contain every one of `what`; they are kept.
  bool heard(const Texts& what) {
    return until([&] {
      std::string ev = eval("events.join(' ')");
      return std::all_of(what.begin(), what.end(),
                         [&](const std::string& w) { return ev.find(w) != std::string::npos; });
    });
  }
  // Waits until the game's records contain `what`, then hands them all over.
  std::string takeAfter(const std::string& what) {
    until([&] { return eval("events.join(' ')").find(what) != std::string::npos; });
    return eval("take()");
  }
  std::string wav(int ms) const { return server.url("/wav/" + std::to_string(ms) + ".wav"); }

  JNIEnv* e = nullptr;
  vantri_test::ScriptServer server{VANTRI_SOURCE_DIR "/tests/audio/server/wav_server.py"};
  jvm::GameFolder folder;
  jvm::GameDriver driver;
  jobject session = nullptr;
  Texts calls;    // the host calls not yet looked at (tests clear it between looks)
  Texts created;  // every host player's handle
};

// An http:// WAV plays through the host's player, whatever the scheme's case: can-play with the
// file's length, play, then ended, while the position advances; the host hears the player's
// settings in order, the start time 0 included (with its seeking event).
TEST_F(InnerAudioContextJniTest, NetworkWavPlaysThroughTheHostPlayerToItsEnd) {
  startGame();
  int n = 0;
  for (std::string scheme : {"http://", "HTTP://"}) {
    SCOPED_TRACE(scheme);
    std::string url = scheme + wav(1100).substr(7);
    std::string tag = "a" + std::to_string(++n);
    run(tag + " = make('" + tag + "'); " + tag + "._setAutoPlay(true); " + tag + "._setSrc('" + url + "')");
    ASSERT_TRUE(evalUntil(tag + ".duration", "1.1")) << eval("take()");
    EXPECT_TRUE(until([&] {
      double t = std::stod(eval(tag + ".currentTime"));
      return t > 0.2 && t < 1.1;
    })) << "the position advances while playing";
    std::string got = takeAfter(tag + ":ended");
    EXPECT_EQ(got, tag + ":seeking " + tag + ":canPlay " + tag + ":play " + tag + ":seeked " + tag + ":ended");
    EXPECT_EQ(eval(tag + ".currentTime"), "1.1");
    std::string h = handles().back();
    EXPECT_EQ(callsOf(h),
              (Texts{"create", "play", "setLoop false", "setSrc " + url, "play", "setVolume 1.0", "setCurrentTime 0"}));
  }
  EXPECT_EQ(handles().size(), 2u) << "one host player per source";
}

// A source the server does not have: one error event with the HTTP status, and the player is
// reset: its host player stopped (the stop event of a player asked to play) and removed.
TEST_F(InnerAudioContextJniTest, MissingSourceGivesOneErrorAndResetsThePlayer) {
  startGame();
  std::string url = server.url("/missing.wav");
  run("a = make('a'); a._setAutoPlay(true); a._setSrc('" + url + "')");
  EXPECT_EQ(takeAfter("a:stop"), "a:seeking a:error [{\"errCode\":404,\"errMsg\":\"HTTP status 404\"}] a:stop");
  std::string h = handles().at(0);
  ASSERT_TRUE(until([&] { return callsOf(h).back() == "remove"; }));
  Texts got = callsOf(h);
  EXPECT_EQ(Texts(got.end() - 2, got.end()), (Texts{"stop", "remove"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(eval("take()"), "");
  EXPECT_EQ(eval("a.duration"), "0");
}

// The same source twice restarts it on the same host player (stop, then play for auto-play).
TEST_F(InnerAudioContextJniTest, TheSameSourceTwiceRestartsWithoutANewHostPlayer) {
  startGame();
  std::string url = wav(3000);
  run("a = make('a'); a._setAutoPlay(true); a._setSrc('" + url + "')");
  takeAfter("a:seeked");
  eval("a._setSrc('" + url + "')");
  EXPECT_EQ(takeAfter("a:play"), "a:stop a:play");
  Texts h = handles();
  ASSERT_EQ(h.size(), 1u);
  Texts got = callsOf(h[0]);
  EXPECT_EQ(Texts(got.end() - 2, got.end()), (Texts{"stop", "play"}));
}

// Positions and volumes cross the binding as the script gives them, checked and converted; bad
// arguments warn through the console and send nothing.
TEST_F(InnerAudioContextJniTest, SeekStartTimeAndVolumeReachTheHostConverted) {
  startGame();
  run("a = make('a'); a._setSrc('" + wav(5000) + "')");
  ASSERT_TRUE(evalUntil("a.duration", "5"));
  std::string h = handles().at(0);
  callsOf(h);
  calls.clear();
  struct Case {
    const char* code;
    Texts host;  // the host calls it makes
    const char* warning;
  };
  const Case cases[] = {
      {"a._setStartTime(2.9)", {"setCurrentTime 2000"}, ""},
      {"a.seek(1.5)", {"setCurrentTime 1500"}, ""},
      {"a.seek(-1)", {}, ""},
      {"a.seek('1')", {}, "Failed to execute 'InnerAudioContext.seek': Value is not of type 'number'."},
      {"a.seek()", {}, "Failed to execute 'InnerAudioContext.seek': Least 1 arguments required, but only 0 present."},
      {"a._setStartTime(-2)", {}, ""},
      {"a._setVolume(1.2)", {"setVolume 1.0"}, ""},
      {"a._setVolume(-3)", {"setVolume 0.0"}, ""},
      {"a._setVolume(0.25)", {"setVolume 0.25"}, ""},
      {"a._setLoop(1)", {}, "Failed to execute 'InnerAudioContext.setLoop': Value is not of type 'boolean'."},
      {"a._setSrc(3)", {}, "Failed to execute 'InnerAudioContext.setSrc': Value is not of type 'string'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    eval(c.code);
    eval("0");  // the game thread is past the call
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(callsOf(h), c.host);
    EXPECT_EQ(eval("takeWarns()"), c.warning);
    calls.clear();
  }
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "setVolume invalid value"));
  EXPECT_EQ(eval("take().indexOf('a:seeked') >= 0"), "true") << "the host ends each seek";
}

// The host's volume factor scales every player's own volume; a factor outside [0, 1] is refused.
TEST_F(InnerAudioContextJniTest, HostVolumeFactorScalesEveryPlayer) {
  startGame();
  run("a = make('a'); a._setSrc('" + wav(5000) +
      "');"
      "b = make('b'); b._setVolume(0.4); b._setSrc('" +
      wav(5000) + "')");
  ASSERT_TRUE(evalUntil("a.duration + ' ' + b.duration", "5 5"));
  Texts h = handles();
  ASSERT_EQ(h.size(), 2u);
  callsOf(h[0]);
  calls.clear();
  setVolumeFactor(0.5f);
  ASSERT_TRUE(until([&] { return !callsOf(h[0]).empty() && !callsOf(h[1]).empty(); }));
  EXPECT_EQ(callsOf(h[0]), Texts{"setVolume 0.5"});
  EXPECT_EQ(callsOf(h[1]), Texts{"setVolume 0.2"});
  calls.clear();
  setVolumeFactor(1.5f);
  EXPECT_TRUE(
      until([] { return LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio", "invalid value for volume factor"); }));
  run("c = make('c'); c._setSrc('" + wav(5000) + "')");
  ASSERT_TRUE(evalUntil("c.duration", "5"));
  EXPECT_EQ(callsOf(h[0]), Texts{}) << "1.5 changed nothing";
  Texts hc = callsOf(handles().at(2));
  EXPECT_TRUE(std::find(hc.begin(), hc.end(), "setVolume 0.5") != hc.end()) << "a new player starts at the factor";
}

// setInnerAudioOption hands (speakerOn, mixWithOther) to the host, absent keys counting as true;
// the host's answer reaches _onAudioOptionsSet. A key of the wrong type warns and asks nothing.
TEST_F(InnerAudioContextJniTest, AudioOptionsReachTheHostAndItsAnswerTheGame) {
  startGame();
  struct Case {
    const char* call;
    const char* host;  // the session call, or "" for none
    const char* warning;
  };
  const Case cases[] = {
      {"rt.setInnerAudioOption()", "options true true", ""},
      {"rt.setInnerAudioOption({speakerOn: false})", "options false true", ""},
      {"rt.setInnerAudioOption({mixWithOther: false, obeyMuteSwitch: true})", "options true false", ""},
      {"rt.setInnerAudioOption({mixWithOther: 1})", "",
       "Failed to execute 'mixWithOther': Value is not of type 'boolean'."},
      {"rt.setInnerAudioOption({obeyMuteSwitch: 'no'})", "",
       "Failed to execute 'obeyMuteSwitch': Value is not of type 'boolean'."},
      {"rt.setInnerAudioOption('x')", "", "Failed to execute 'parameter': Value is not of type 'object'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    eval(std::string(c.call) + ", 0");
    EXPECT_EQ(sessionCalls(), *c.host ? Texts{c.host} : Texts{});
    EXPECT_EQ(eval("takeWarns()"), c.warning);
    if (*c.host) {
      EXPECT_TRUE(evalUntil("options.join()", "{\"success\":true,\"errMsg\":\"\"}"));
      eval("options = []");
    }
  }
}

// Hiding the game pauses every player without marking it paused by the script, so showing it
// again resumes exactly those that were playing.
TEST_F(InnerAudioContextJniTest, HideAndShowResumeExactlyThePlayersThatWerePlaying) {
  startGame();
  run("a = make('a'); a._setAutoPlay(true); a._setSrc('" + wav(20000) + "');" +
      "b = make('b'); b._setAutoPlay(true); b._setSrc('" + wav(20000) + "')");
  ASSERT_TRUE(heard({"a:play", "b:play"}));
  eval("b.pause()");
  takeAfter("b:pause");
  Texts h = handles();
  ASSERT_EQ(h.size(), 2u);
  callsOf(h[0]);
  calls.clear();
  ASSERT_TRUE(step("pause"));
  ASSERT_TRUE(step("stop", "away"));
  EXPECT_EQ(takeAfter("a:pause"), "a:pause");
  ASSERT_TRUE(step("start", "back"));
  EXPECT_EQ(takeAfter("a:play"), "a:play");
  EXPECT_EQ(callsOf(h[0]), (Texts{"pause", "resume"}));
  EXPECT_EQ(callsOf(h[1]), (Texts{"pause"})) << "paused by the script: not resumed";
}

// A file of the package plays through the own player (the platform chain decodes WAV), with no
// host player; a path outside the game's read roots never reaches a player: one error event
// with the file-system manager's permission error.
TEST_F(InnerAudioContextJniTest, LocalFilesPlayFromTheReadRootsOnly) {
  folder.write("pkg/sounds/tone.wav", wavFile(700));
  startGame();
  run("a = make('a'); a._setAutoPlay(true); a._setSrc('sounds/tone.wav')");
  EXPECT_EQ(takeAfter("a:ended"), "a:waiting a:canPlay a:play a:ended");
  EXPECT_EQ(eval("a.duration"), "0.7");

  run("b = make('b'); b._setAutoPlay(true); b._setSrc('/etc/hosts')");
  EXPECT_EQ(takeAfter("b:error"), "b:error [{\"errCode\":2,\"errMsg\":\"fail permission denied \"}]");
  EXPECT_EQ(handles().size(), 0u) << "no host player for either";
}

// The host's answers as the natives take them: the buffered time is the duration's share of the
// percentage (0 also means waiting); a number the library never gave out, 0, or that of a host
// player already removed reaches nothing.
TEST_F(InnerAudioContextJniTest, HostAnswersReachOnlyTheirLivePlayer) {
  startGame();
  run("a = make('a'); a._setSrc('" + wav(5000) + "')");
  ASSERT_TRUE(evalUntil("a.duration", "5"));
  jlong h = std::stoll(handles().at(0));
  jclass cls = jvm::findClass(e, "com/vantri/game/ModuleRuntimeAudioJNI");
  jobject host = e->AllocObject(cls);  // only to call its natives
  auto answer = [&](const char* name, const char* sig, jlong handle, jint value) {
    jmethodID m = e->GetMethodID(cls, name, sig);
    if (std::string(sig) == "(J)V") {
      e->CallVoidMethod(host, m, handle);
    } else {
      e->CallVoidMethod(host, m, handle, value);
    }
    jvm::expectNoException(e, name);
  };
  eval("take()");
  answer("nativeReadyToPlay", "(JI)V", h, 3001);
  answer("nativeBufferUpdate", "(JI)V", h, 50);
  EXPECT_EQ(takeAfter("a:canPlay"), "a:canPlay");
  EXPECT_TRUE(evalUntil("a.duration + ' ' + a.buffered", "3.001 1.5"));
  answer("nativeBufferUpdate", "(JI)V", h, 0);
  EXPECT_EQ(takeAfter("a:waiting"), "a:waiting");
  EXPECT_TRUE(evalUntil("a.buffered", "0"));

  run("a._setSrc('" + wav(4000) + "')");
  ASSERT_TRUE(evalUntil("a.duration", "4"));
  eval("take()");
  for (jlong bad : {h, jlong(0), jlong(987654), jlong(-5)}) {
    SCOPED_TRACE(bad);
    answer("nativeOnPlay", "(J)V", bad, 0);
    answer("nativeReadyToPlay", "(JI)V", bad, 9);
    answer("nativeUpdateCurrentTime", "(JI)V", bad, 900);
    jstring text = e->NewStringUTF("late");
    e->CallVoidMethod(host, e->GetMethodID(cls, "nativeAudioError", "(JILjava/lang/String;)V"), bad, 1, text);
    jvm::expectNoException(e, "nativeAudioError");
    e->DeleteLocalRef(text);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(eval("take() + '|' + a.duration + '|' + a.currentTime"), "|4|0");
  e->DeleteLocalRef(host);
  e->DeleteLocalRef(cls);
}

// The class can be constructed by a script: such an object has no player, and its methods and
// accessors do nothing.
TEST_F(InnerAudioContextJniTest, AContextWithoutAPlayerDoesNothing) {
  startGame();
  run("x = new rt.InnerAudioContext(); x.play(); x.pause(); x.stop(); x.seek(1); x._setSrc('a.wav');"
      "x._setVolume(0.5); x._setLoop(true); x._setAutoPlay(true); x._setStartTime(1); x._destroy()");
  EXPECT_EQ(eval("[x.currentTime, x.duration, x.buffered, x instanceof rt.InnerAudioContext].join()"), ",,,true");
  EXPECT_EQ(eval("rt.InnerAudioContext._setDispatchCallbackFun(1), takeWarns()"),
            "Failed to execute '_setDispatchCallbackFun': Value is not of type 'function'.");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(hostCalls(), Texts{});
}

// Ending the game with players still playing removes them on the host; their host players'
// late answers reach nothing, and no event reaches a finalised object.
TEST_F(InnerAudioContextJniTest, EndingTheGameRemovesLivePlayersOnTheHost) {
  startGame();
  run("a = make('a'); a._setAutoPlay(true); a._setSrc('" + wav(20000) +
      "');"
      "b = make('b'); b._setLoop(true); b._setAutoPlay(true); b._setSrc('" +
      wav(300) + "')");
  ASSERT_TRUE(heard({"a:play", "b:play"}));
  Texts h = handles();
  ASSERT_EQ(h.size(), 2u);
  ASSERT_TRUE(step("pause"));
  ASSERT_TRUE(step("stop"));
  ASSERT_TRUE(step("destroy"));
  for (const std::string& handle : h) {
    SCOPED_TRACE(handle);
    ASSERT_TRUE(until([&] {
      Texts c = callsOf(handle);
      return !c.empty() && c.back() == "remove";
    }));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // a looping host player's ticks
  detachSession();
  ASSERT_TRUE(step("destruct"));
}

}  // namespace
