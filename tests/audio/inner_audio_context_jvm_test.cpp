// Inner audio contexts of games driven from Java as the host drives them, with the desktop
// host's core scripts and its stand-ins: the platform player (ModuleRuntimeAudioJNI), which
// fetches WAV files from a loopback server and plays them against the clock, and the audio
// session (GameAudioSessionJNI). The stand-in records every call the library makes. Files of
// the package play on the own player, whose output streams the test captures from the audio
// device (the library shares it with this process).
#include <android/log.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/common/media_fixtures.h"
#include "support/common/pcm_match.h"
#include "support/common/script_server.h"
#include "support/jvm/game_driver_fixture.h"
#include "support/jvm/jvm_fixture.h"
#include "vantri/platform/audio_device.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::AudioDevice;
using vantri::platform::LogRecord;
using vantri::platform::StreamRecord;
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
  // Copies a file into the package as `rel`.
  void package(const std::string& rel, const std::vector<uint8_t>& bytes) {
    folder.write("pkg/" + rel, std::string(bytes.begin(), bytes.end()));
  }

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
  // The empty source names no file: it fails as a missing one does, and what played stops.
  run("c = make('c'); c._setSrc('')");
  EXPECT_EQ(takeAfter("c:error"), "c:error [{\"errCode\":1,\"errMsg\":\"fail no such file or directory \"}]");
  run("a._setSrc('sounds/tone.wav'); a._setLoop(true)");
  ASSERT_TRUE(heard({"a:play"}));
  run("a._setSrc('')");
  ASSERT_TRUE(heard({"a:error", "a:stop"}));
  EXPECT_EQ(eval("events.filter(function (e) { return e.indexOf('a:error') == 0; }).join(' ')"),
            "a:error [{\"errCode\":1,\"errMsg\":\"fail no such file or directory \"}]");
  EXPECT_EQ(handles().size(), 0u) << "no host player for any";
}

// The host's answers as the natives take them: the buffered time is the duration's share of the
// percentage (0 also means waiting); a number the library never gave out, 0, or that of a host
// player already removed reaches nothing.
TEST_F(InnerAudioContextJniTest, HostAnswersReachOnlyTheirLivePlayer) {
  startGame();
  // The host player's own answers to the source end with the seek to the start time: the
  // test's answers follow them.
  run("a = make('a'); a._setSrc('" + wav(5000) + "')");
  ASSERT_TRUE(heard({"a:seeked"}));
  ASSERT_EQ(eval("a.duration + ' ' + a.buffered"), "5 5");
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

  eval("take()");
  run("a._setSrc('" + wav(4000) + "')");
  ASSERT_TRUE(heard({"a:seeked"}));
  ASSERT_EQ(eval("a.duration"), "4");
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

// The own player's output as 16-bit samples, without the silence the output made up.
std::vector<int16_t> playedS16(const StreamRecord& r) {
  bool isFloat = r.format == oboe::AudioFormat::Float;
  size_t frameBytes = size_t(r.channelCount) * (isFloat ? 4 : 2);
  std::vector<uint8_t> pcm = withoutSilentTails(r.captured, frameBytes, size_t(r.framesPerCallback));
  std::vector<int16_t> out;
  if (isFloat) {
    for (size_t i = 0; i + 4 <= pcm.size(); i += 4) {
      float f;
      std::memcpy(&f, &pcm[i], 4);
      out.push_back(int16_t(std::lround(std::fmax(-32768.0, std::fmin(32767.0, f * 32768.0)))));
    }
  } else {
    out.resize(pcm.size() / 2);
    if (!out.empty()) std::memcpy(out.data(), pcm.data(), out.size() * 2);
  }
  return out;
}

// Files of the package play on the own player (the platform chain for m4a, Ogg and WAV, the own
// chain for MP3): waiting, can-play with the file's duration, play and ended, no host player,
// and the output is FFmpeg's decode of the file within 1 LSB (RMS), on a stream of the file's
// rate, channels and sample format (16-bit for the integer formats the output does not take).
TEST_F(InnerAudioContextJniTest, PackageFilesPlayOnTheOwnPlayerAsFFmpegDecodesThem) {
  startGame();
  struct Case {
    const char* file;
    int rate;
    int channels;
    oboe::AudioFormat format;
    const char* duration;
    bool exact = false;  // FFmpeg's decode is the output bit for bit (silence aside)
  };
  const Case cases[] = {
      {"tone.m4a", 44100, 2, oboe::AudioFormat::I16, "1"},
      {"tone.ogg", 44100, 2, oboe::AudioFormat::I16, "1"},
      {"tone.wav", 22050, 2, oboe::AudioFormat::I16, "1"},
      {"tone-f32.wav", 16000, 1, oboe::AudioFormat::Float, "1"},
      {"tone-u8.wav", 16000, 1, oboe::AudioFormat::I16, "1", true},  // turned into 16-bit samples
      {"tone-s24.wav", 16000, 1, oboe::AudioFormat::I16, "1"},
      {"tone.mp3", 44100, 2, oboe::AudioFormat::I16, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = mediaFixture(c.file);
    ASSERT_FALSE(path.empty());
    package(std::string("music/") + c.file, readFileBytes(path));
    AudioDevice::reset();
    AudioDevice::setCapture(true);
    AudioDevice::setFastPull(true);
    run(std::string("t = make('t'); t._setSrc('music/") + c.file + "'); t.play()");
    EXPECT_EQ(takeAfter("t:ended"), "t:waiting t:canPlay t:play t:ended");
    if (c.duration != nullptr) {
      EXPECT_EQ(eval("t.duration"), c.duration);
    }
    EXPECT_GT(std::stod(eval("t.duration")), 0.9);
    std::vector<StreamRecord> streams = AudioDevice::streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].sampleRate, c.rate);
    EXPECT_EQ(streams[0].channelCount, c.channels);
    EXPECT_EQ(streams[0].format, c.format);
    std::vector<float> ref = mediaReference(c.file);
    if (!ref.empty() && c.exact) {
      std::vector<int16_t> want;
      for (float f : ref) want.push_back(int16_t(std::lround(f * 32768.0f)));
      PcmMatch m = matchWithSilence(streams[0].captured, pcmBytes(want), size_t(c.channels) * 2,
                                    size_t(streams[0].framesPerCallback));
      EXPECT_TRUE(m.ok) << m.why;
    } else if (!ref.empty()) {
      std::vector<int16_t> ours = playedS16(streams[0]);
      size_t n = std::min(ours.size(), ref.size());
      ASSERT_GT(n, size_t(c.rate * c.channels * 9 / 10)) << ours.size() << " " << ref.size();
      n -= size_t(2048 * c.channels);
      double rms = 0;
      long shift = bestShift(ours, ref, 4096L * c.channels, c.channels, n - 4096 * c.channels, &rms);
      EXPECT_EQ(shift, 0) << "from the first sample";
      EXPECT_LT(rms, 1.0);
    }
    run("t._destroy()");
  }
  EXPECT_EQ(handles().size(), 0u) << "no host player";
}

// A seek of an m4a through the context: seeking, then seeked and play once the platform chain
// has decoded from the previous sync sample; the position reads from there, and the output goes
// on as FFmpeg's decode from about that time.
TEST_F(InnerAudioContextJniTest, AnM4aSeeksThroughTheContext) {
  std::string path = mediaFixture("tone.m4a");
  ASSERT_FALSE(path.empty());
  package("music/tone.m4a", readFileBytes(path));
  startGame();
  AudioDevice::reset();
  AudioDevice::setCapture(true);
  run("t = make('t'); t._setSrc('music/tone.m4a'); t.play()");
  ASSERT_TRUE(heard({"t:play"}));
  size_t before = AudioDevice::stream(1).captured.size();
  eval("take()");
  run("t.seek(0.6)");
  EXPECT_EQ(takeAfter("t:play"), "t:seeking t:seeked t:play");
  EXPECT_GE(std::stod(eval("t.currentTime")), 0.57);
  EXPECT_EQ(takeAfter("t:ended"), "t:ended");
  std::vector<float> ref = mediaReference("tone.m4a");
  if (ref.empty()) return;
  StreamRecord r = AudioDevice::stream(1);
  r.captured.erase(r.captured.begin(), r.captured.begin() + long(before));
  std::vector<int16_t> ours = playedS16(r);
  // Two AAC frames into the new decode it is FFmpeg's decode again (the codec is not flushed).
  size_t n = 44100 * 2 / 5;
  double best = 1e9;
  for (size_t from = 0; from + 2048 * 2 + n < ours.size() && from < 44100 * 2 / 2; from += 2) {
    std::vector<int16_t> tail(ours.begin() + long(from + 2048 * 2), ours.end());
    for (long off = 2 * 44100 * 55 / 100; off < 2 * 44100 * 80 / 100; off += 2)
      best = std::min(best, rmsLsb(tail, 0, ref, size_t(off), 2048));
    if (best < 1.0) break;
  }
  EXPECT_LT(best, 1.0) << "the PCM after the seek is the file's from about 0.6 s";
}

// The own player gives the source to the host's player: a file whose first frames the MP3
// decoder refuses, one that is no sound at all, and a WAV whose output stream cannot be opened
// (the host's player then plays it at once, to its end).
TEST_F(InnerAudioContextJniTest, TheOwnPlayerHandsOverToTheHostPlayer) {
  std::vector<uint8_t> mp3 = readFileBytes(mediaFixture("tone.mp3"));
  ASSERT_GT(mp3.size(), 8192u);
  // Side information of every frame of the first 8 KiB: window switching with block type 0.
  for (size_t i = 0; i + 16 < 8192; ++i) {
    if (mp3[i] != 0xFF || (mp3[i + 1] & 0xFE) != 0xFA || (mp3[i + 2] >> 4) == 0 || (mp3[i + 2] >> 4) == 15) continue;
    mp3[i + 10] |= 0x04;  // bit 85: window switching
    mp3[i + 10] &= 0xFC;  // bits 86, 87: block type 0
  }
  package("music/refused.mp3", mp3);
  folder.write("pkg/music/text.mp3", "no sound in here, just words that make up more than a few bytes\n");
  folder.write("pkg/music/tone.wav", wavFile(600));
  startGame();
  struct Case {
    const char* file;
    bool failOpen;
    const char* heard;  // what the game hears of the host player
    const char* last;   // the player's last event, at or after `heard`
  };
  // A host player asked to play is stopped after its error (the stop event follows the error):
  // each case waits for its last event, so that none of it reaches the next case's records.
  const Case cases[] = {
      {"refused.mp3", false, "t:error", "t:stop"},
      {"text.mp3", false, "t:error", "t:stop"},
      {"tone.wav", true, "t:ended", "t:ended"},
  };
  size_t made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AudioDevice::reset();
    if (c.failOpen) AudioDevice::failOpens(oboe::Result::ErrorNoService, 1);
    run(std::string("t = make('t'); t._setSrc('music/") + c.file + "'); t.play()");
    EXPECT_TRUE(until([&] {
      std::string ev = eval("events.join(' ')");
      size_t at = ev.find(c.heard);
      return at != std::string::npos && ev.find(c.last, at) != std::string::npos;
    })) << eval("events.join(' ')");
    std::string got = eval("take()");
    EXPECT_EQ(got.rfind("t:waiting", 0), 0u) << got;
    EXPECT_NE(got.find(c.heard), std::string::npos) << got;
    ASSERT_EQ(handles().size(), made + 1) << "a host player for it";
    Texts h = callsOf(handles().back());
    std::string src = "setSrc " + folder.root + "/pkg/music/" + c.file;
    EXPECT_NE(std::find(h.begin(), h.end(), src), h.end());
    auto at = std::find(h.begin(), h.end(), src);
    EXPECT_NE(std::find(at, h.end(), "play"), h.end()) << "playing at once";
    ++made;
    run("t._destroy()");
  }
}

// With a codec that decodes nothing, the own player reads on to the end of the file and ends
// rather than waiting for ever.
TEST_F(InnerAudioContextJniTest, APlayerWhoseCodecGivesNothingStillEnds) {
  std::string path = mediaFixture("tone.m4a");
  ASSERT_FALSE(path.empty());
  package("music/tone.m4a", readFileBytes(path));
  void* ndk = dlopen("libmediandk.so", RTLD_NOW);
  ASSERT_NE(ndk, nullptr) << dlerror();
  auto setOutput = reinterpret_cast<void (*)(int)>(dlsym(ndk, "vantri_media_set_codec_output"));
  ASSERT_NE(setOutput, nullptr);
  setOutput(0);
  startGame();
  AudioDevice::reset();
  AudioDevice::setFastPull(true);
  run("t = make('t'); t._setSrc('music/tone.m4a'); t.play()");
  EXPECT_EQ(takeAfter("t:ended"), "t:waiting t:canPlay t:play t:ended");
  setOutput(1);
}

}  // namespace
