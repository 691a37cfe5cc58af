// The audio engine between a script thread of the test's own and the real audio thread, with a
// recording platform player in place of the host's: player ids, the commands and their
// conversions, the events back, the volume factor, pause-all and resume-all, the proxy's choice
// of real player, errors and their reset, clean-up, and an engine without an audio thread.
#include <android/log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/Audio.h"
#include "audio/AudioChainDecode.h"
#include "audio/AudioMessageType.h"
#include "audio/MediaPlayerHandler.h"
#include "audio/fake_platform_player.h"
#include "runtime/looper_thread.h"
#include "support/common/pcm_match.h"
#include "support/native/mp3_fixtures.h"
#include "vantri/platform/audio_device.h"
#include "vantri/platform/log_record.h"

namespace {

using vantri::audio::Audio;
using vantri::audio::MediaPlayerHandler;
using vantri::platform::LogRecord;
using Texts = std::vector<std::string>;

class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogRecord::clear();
    audio = std::make_unique<Audio>();
    script.runSync([this] { audio->ensureCallbackHandler(); });
  }
  void TearDown() override {
    script.runSync([this] {
      for (MediaPlayerHandler* h : handlers) audio->destroyPlayer(h);
      handlers.clear();
      if (audio != nullptr) audio->clearPlayers();
    });
    audio.reset();
  }

  // A player made on the script thread whose events are recorded as "ID:EVENT[ CODE TEXT]".
  MediaPlayerHandler* make() {
    MediaPlayerHandler* h = nullptr;
    script.runSync([&] {
      h = audio->createPlayer();
      std::string id = std::to_string(h->playerId());
      auto on = [this, id](const char* name) { return [this, id, name] { event(id + ":" + name); }; };
      h->onCanPlay = on("canPlay");
      h->onEnded = on("ended");
      h->onPause = on("pause");
      h->onPlay = on("play");
      h->onSeeking = on("seeking");
      h->onSeeked = on("seeked");
      h->onStop = on("stop");
      h->onWaiting = on("waiting");
      h->onError = [this, id](int32_t code, const std::string& text) {
        event(id + ":error " + std::to_string(code) + " '" + text + "'");
      };
      handlers.push_back(h);
    });
    return h;
  }
  void onScript(const std::function<void()>& fn) { script.runSync(fn); }
  // Everything sent so far has been carried out on the audio thread, and the events it sent
  // back have reached the script thread. The audio thread posts to itself too (an error resets
  // its player, whose stop is one more event): three rounds cover those chains.
  void settle() {
    for (int i = 0; i < 3; ++i) audio->audioHandler()->sendSync(Message(0), 5000);
    script.flush();
  }
  void event(const std::string& e) {
    std::lock_guard<std::mutex> l(m);
    events.push_back(e);
  }
  Texts takeEvents() {
    settle();
    std::lock_guard<std::mutex> l(m);
    Texts out;
    out.swap(events);
    return out;
  }
  Texts takeHost() {
    settle();
    return fakes.take();
  }
  // Waits (up to 20 s) until `done` holds on the script thread, polled every 5 ms.
  bool until(const std::function<bool()>& done) {
    for (int i = 0; i < 4000; ++i) {
      bool ok = false;
      script.runSync([&] { ok = done(); });
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool heard(const std::string& e) {
    std::lock_guard<std::mutex> l(m);
    return std::find(events.begin(), events.end(), e) != events.end();
  }

  vantri_test::FakePlatformPlayers fakes;  // outlives the engine
  looper_test::LooperThread script;
  std::unique_ptr<Audio> audio;
  std::vector<MediaPlayerHandler*> handlers;
  std::mutex m;
  Texts events;
};

TEST_F(AudioEngineTest, PlayerIdsCountFromOneAndAreNeverReused) {
  MediaPlayerHandler* a = make();
  MediaPlayerHandler* b = make();
  EXPECT_EQ(a->playerId(), 1u);
  EXPECT_EQ(b->playerId(), 2u);
  onScript([&] {
    audio->destroyPlayer(a);
    handlers.erase(handlers.begin());
  });
  EXPECT_EQ(make()->playerId(), 3u);
  EXPECT_EQ(audio->livePlayers(), 2u);
}

// A network source goes to the platform player with the settings in order, its start time
// (even 0) as a seek; a local file is refused by the own player and handed over, seeking only
// for a start time of 1 ms or more; the scheme's case does not matter.
TEST_F(AudioEngineTest, SourcesPickTheirRealPlayer) {
  struct Case {
    const char* src;
    int32_t startMs;
    Texts host;
  };
  const Case cases[] = {
      {"http://h/a.wav",
       0,
       {"create", "setAutoPlay false", "setLoop true", "setSrc http://h/a.wav", "setVolume 0.5", "seek 0"}},
      {"HTTPS://h/a.wav",
       0,
       {"create", "setAutoPlay false", "setLoop true", "setSrc HTTPS://h/a.wav", "setVolume 0.5", "seek 0"}},
      {"rtsp://h/a",
       2000,
       {"create", "setAutoPlay false", "setLoop true", "setSrc rtsp://h/a", "setVolume 0.5", "seek 2000"}},
      {"/data/a.wav", 0, {"create", "setAutoPlay false", "setLoop true", "setSrc /data/a.wav", "setVolume 0.5"}},
      {"/data/a.wav",
       2000,
       {"create", "setAutoPlay false", "setLoop true", "setSrc /data/a.wav", "seek 2000", "setVolume 0.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.src) + " at " + std::to_string(c.startMs));
    MediaPlayerHandler* h = make();
    onScript([&] {
      h->setLoop(true);
      h->setVolume(0.5f);
      if (c.startMs != 0) h->setStartTime(c.startMs);
      h->setSrc(c.src);
    });
    Texts got = takeHost();
    std::string id = std::to_string(h->playerId()) + " ";
    Texts want;
    for (const std::string& line : c.host) want.push_back(id + line);
    EXPECT_EQ(got, want);
  }
}

// Each handler call is one command, carried out by the proxy on its real player; the same
// source again restarts it (stop, and play with auto-play) on the same player.
TEST_F(AudioEngineTest, CommandsReachTheRealPlayer) {
  MediaPlayerHandler* h = make();
  onScript([&] { h->setSrc("http://h/a.wav"); });
  takeHost();
  onScript([&] {
    h->play();
    h->pause(true);
    h->resume();
    h->seek(1500);
    h->stop();
    h->setAutoPlay(true);
    h->setStartTime(300);
    h->setSrc("http://h/a.wav");
  });
  EXPECT_EQ(takeHost(), (Texts{"1 play", "1 pause user", "1 resume", "1 seek 1500", "1 stop", "1 setAutoPlay true",
                               "1 setStartTime 300", "1 stop", "1 play"}));
  EXPECT_EQ(takeEvents(), (Texts{"1:seeking", "1:seeking", "1:stop"}));
  onScript([&] { h->destroy(); });
  EXPECT_EQ(takeHost(), (Texts{"1 stop", "1 delete"}));
}

// Events come back to the handler: can-play gives the duration and starts the position;
// during a seek the position is the seek target; the seeked and stop events end the seek.
TEST_F(AudioEngineTest, EventsUpdateTheHandlerBeforeItsCallbacks) {
  MediaPlayerHandler* h = make();
  onScript([&] { h->setSrc("http://h/a.wav"); });
  takeHost();
  takeEvents();
  fakes.with(1, [](vantri_test::FakePlatformPlayer& p) { p.setCurrentTime(250); });
  settle();
  onScript([&] {
    EXPECT_EQ(h->currentTime(), 0u) << "nothing before the first can-play event";
    EXPECT_EQ(h->duration(), 0);
  });
  fakes.with(1, [](vantri_test::FakePlatformPlayer& p) {
    p.notifyCanPlay(3001);
    p.notifyBuffered(1500);
    p.notifyWaiting();
    p.notifyPlay();
  });
  EXPECT_EQ(takeEvents(), (Texts{"1:canPlay", "1:waiting", "1:play"}));
  onScript([&] {
    EXPECT_EQ(h->duration(), 3001);
    EXPECT_EQ(h->buffered(), 1500);
    EXPECT_EQ(h->currentTime(), 250u);
    h->seek(2000);
    EXPECT_TRUE(h->seeking());
    EXPECT_EQ(h->currentTime(), 2000u);
  });
  settle();
  fakes.with(1, [](vantri_test::FakePlatformPlayer& p) {
    p.setCurrentTime(1234);
    p.notifySeeked();
    p.notifyPause();
    p.notifyEnded();
  });
  EXPECT_EQ(takeEvents(), (Texts{"1:seeking", "1:seeked", "1:pause", "1:ended"}));
  onScript([&] {
    EXPECT_FALSE(h->seeking());
    EXPECT_EQ(h->currentTime(), 1234u);
    h->seek(10);
  });
  fakes.with(1, [](vantri_test::FakePlatformPlayer& p) { p.notifyStop(); });
  takeEvents();
  onScript([&] { EXPECT_FALSE(h->seeking()) << "a stop ends the seek"; });
}

// The position the script reads belongs to the current real player: a new source starts it
// at 0, and the player it replaced is never read again (ASan watches this).
TEST_F(AudioEngineTest, ThePositionFollowsTheCurrentRealPlayer) {
  MediaPlayerHandler* h = make();
  onScript([&] { h->setSrc("http://h/a.wav"); });
  takeHost();
  fakes.with(1, [](vantri_test::FakePlatformPlayer& p) {
    p.notifyCanPlay(5000);
    p.setCurrentTime(4000);
  });
  takeEvents();
  onScript([&] {
    EXPECT_EQ(h->currentTime(), 4000u);
    h->setSrc("http://h/b.wav");
  });
  EXPECT_EQ(takeHost(), (Texts{"1 stop", "1 delete", "1 create", "1 setAutoPlay false", "1 setLoop false",
                               "1 setSrc http://h/b.wav", "1 setVolume 1", "1 seek 0"}));
  onScript([&] { EXPECT_EQ(h->currentTime(), 0u); });
  fakes.with(1, [](vantri_test::FakePlatformPlayer& p) { p.setCurrentTime(70); });
  onScript([&] { EXPECT_EQ(h->currentTime(), 70u); });
}

// The effective volume is the factor times the player's own; a new player starts at the
// factor; a factor outside [0, 1] (or NaN) is refused and changes nothing.
TEST_F(AudioEngineTest, VolumeFactorScalesEveryPlayer) {
  MediaPlayerHandler* a = make();
  MediaPlayerHandler* b = make();
  onScript([&] {
    a->setSrc("http://h/a.wav");
    b->setVolume(0.4f);
    b->setSrc("http://h/b.wav");
  });
  takeHost();
  onScript([&] { audio->setVolumeFactor(0.5f); });
  Texts got = takeHost();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Texts{"1 setVolume 0.5", "2 setVolume 0.2"}));
  for (float bad : {1.5f, -0.1f, std::nanf("")}) {
    onScript([&] { audio->setVolumeFactor(bad); });
    EXPECT_EQ(takeHost(), Texts{}) << bad;
  }
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_audio", "invalid value for volume factor"), 3u);
  EXPECT_EQ(audio->volumeFactor(), 0.5f);
  MediaPlayerHandler* c = make();
  onScript([&] {
    c->setSrc("http://h/c.wav");
    a->setVolume(0.8f);
  });
  Texts later = takeHost();
  EXPECT_NE(std::find(later.begin(), later.end(), "3 setVolume 0.5"), later.end());
  EXPECT_NE(std::find(later.begin(), later.end(), "1 setVolume 0.4"), later.end());
}

// Pause-all pauses without the script's mark; resume-all resumes every player (the real
// player decides what resuming means).
TEST_F(AudioEngineTest, PauseAllAndResumeAllReachEveryPlayer) {
  make();
  make();
  onScript([&] {
    for (MediaPlayerHandler* h : handlers) h->setSrc("http://h/a.wav");
  });
  takeHost();
  onScript([&] { audio->pauseAll(); });
  Texts paused = takeHost();
  std::sort(paused.begin(), paused.end());
  EXPECT_EQ(paused, (Texts{"1 pause all", "2 pause all"}));
  onScript([&] { audio->resumeAll(); });
  Texts resumed = takeHost();
  std::sort(resumed.begin(), resumed.end());
  EXPECT_EQ(resumed, (Texts{"1 resume", "2 resume"}));
}

// A command for a player the audio thread does not know gives one error event (code 0, empty
// text) and the warning of that command.
TEST_F(AudioEngineTest, CommandsForAnUnknownPlayerGiveOneErrorEach) {
  struct Case {
    std::function<void(MediaPlayerHandler*)> call;
    const char* warning;
  };
  const Case cases[] = {
      {[](MediaPlayerHandler* h) { h->seek(5); }, "Seek Cannot find media player in map! playerID="},
      {[](MediaPlayerHandler* h) { h->play(); }, "Play Cannot find media player in map! playerID="},
      {[](MediaPlayerHandler* h) { h->pause(true); }, "Pause Cannot find media player in map! playerID="},
      {[](MediaPlayerHandler* h) { h->resume(); }, "Resume Cannot find media player in map! playerID="},
      {[](MediaPlayerHandler* h) { h->setSrc("x"); }, "Cannot find media player in map! playerID="},
      {[](MediaPlayerHandler* h) { h->setVolume(1); }, "Cannot find media player in map! playerID="},
  };
  for (const Case& c : cases) {
    LogRecord::clear();
    MediaPlayerHandler* h = make();
    std::string id = std::to_string(h->playerId());
    SCOPED_TRACE(c.warning + id);
    // The audio thread forgets the player while its script side lives on.
    audio->audioHandler()->post(Message(vantri::audio::PLAYER_DELETE, 0, h->playerId()));
    onScript([&] { c.call(h); });
    EXPECT_EQ(takeEvents(), Texts{id + ":error 0 ''"});
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_audio", c.warning + id));
  }
  audio->audioHandler()->post(Message(vantri::audio::PLAYER_DELETE, 0, 99));
  settle();
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_audio", "Cannot find media player in map! playerID=99"));
  audio->audioHandler()->post(Message(vantri::audio::REQUEST_AUDIO_DATA, 0, 99, 4096));
  audio->audioHandler()->post(Message(40));
  settle();
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_audio",
                                  "Cannot find media player in map! playerID=99 when request audio data"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_audio", "message is not handled type=40"));
}

// An error of the current real player resets the proxy (its player stopped and deleted) and
// reaches the script once, its code kept negative; an error of a player already replaced by a
// newer source is dropped and leaves the new one alone. Without a platform player the script
// hears of it.
TEST_F(AudioEngineTest, ErrorsResetTheirPlayerOnce) {
  MediaPlayerHandler* h = make();
  onScript([&] { h->setSrc("http://h/a.wav"); });
  takeHost();
  takeEvents();
  uint64_t oldSerial = 0;
  fakes.with(1, [&](vantri_test::FakePlatformPlayer& p) {
    oldSerial = p.serial();
    p.notifyError(-1, "fetch failed");
  });
  EXPECT_EQ(takeEvents(), Texts{"1:error -1 'fetch failed'"});
  EXPECT_EQ(takeHost(), (Texts{"1 stop", "1 delete"}));

  onScript([&] { h->setSrc("http://h/b.wav"); });
  takeHost();
  takeEvents();
  // A late error of the player the new source replaced.
  Message stale(vantri::audio::EVENT_ERROR, 404, h->playerId(), oldSerial);
  audio->audioHandler()->post(std::move(stale));
  EXPECT_EQ(takeEvents(), Texts{});
  EXPECT_EQ(fakes.liveCount(), 1u);

  fakes.refuse(true);
  onScript([&] { h->setSrc("http://h/c.wav"); });
  EXPECT_EQ(takeEvents(), Texts{"1:error -1 'platform player unavailable'"});
  fakes.refuse(false);
  EXPECT_EQ(fakes.liveCount(), 0u);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio", "cannot create platform player, playerID=1"));
}

// Clearing deletes every real player on the audio thread and the script side's handler; a new
// callback handler numbers its players from 1 again. Events of deleted players reach nothing.
TEST_F(AudioEngineTest, ClearPlayersDeletesEveryPlayerAndStartsTheIdsAgain) {
  MediaPlayerHandler* a = make();
  make();
  onScript([&] {
    for (MediaPlayerHandler* h : handlers) h->setSrc("http://h/a.wav");
  });
  takeHost();
  takeEvents();
  onScript([&] { a->failSource(2, "refused"); });
  EXPECT_EQ(takeEvents(), Texts{"1:error 2 'refused'"});
  EXPECT_EQ(takeHost(), (Texts{"1 stop", "1 delete"})) << "a refused source drops what was playing";
  onScript([&] {
    audio->clearPlayers();
    EXPECT_EQ(audio->callbackHandler(), nullptr);
  });
  EXPECT_EQ(fakes.liveCount(), 0u);
  onScript([&] {
    for (MediaPlayerHandler* h : handlers) delete h;  // their script objects' finalisers ran
    handlers.clear();
    audio->ensureCallbackHandler();
  });
  EXPECT_EQ(make()->playerId(), 1u);
}

// An engine whose audio thread cannot start logs it once; its players take every call and post
// nothing, and clearing and deleting it do not wait for a thread that is not there.
// Clearing the cache while a file plays on the own player: the player keeps copies of what it
// had queued, so the output plays the file to its end bit for bit (none of it in freed memory);
// cleared once the file has ended, the cache holds nothing.
TEST_F(AudioEngineTest, ClearCacheWhileAFilePlaysLosesNothing) {
  using vantri::platform::AudioDevice;
  AudioDevice::reset();
  AudioDevice::setCapture(true);
  const Mp3Fixture* f = mp3Fixture("44100-j-cbr");
  ASSERT_NE(f, nullptr) << "the MP3 fixtures could not be made";
  vantri::audio::AudioChainResult ref;
  vantri::audio::audioChainDecodeFile(f->path, 0, &ref);
  ASSERT_GT(ref.durationMs, 2000u);
  MediaPlayerHandler* h = make();
  onScript([&] {
    h->setSrc(f->path);
    h->play();
  });
  ASSERT_TRUE(until([&] { return h->currentTime() >= 500; }));
  onScript([&] { audio->clearCache(); });
  ASSERT_TRUE(until([&] { return heard("1:ended"); }));
  std::vector<vantri::platform::StreamRecord> streams = AudioDevice::streams();
  ASSERT_EQ(streams.size(), 1u);
  PcmMatch match = matchWithSilence(streams[0].captured, pcmBytes(ref.pcm), size_t(ref.track.channels) * 2, 192);
  EXPECT_TRUE(match.ok) << match.why;
  onScript([&] { audio->clearCache(); });
  settle();
  EXPECT_EQ(audio->cacheBytes(), 0u);
  AudioDevice::reset();
}

TEST(AudioEngineWithoutThreadTest, CallsPostNothing) {
  LogRecord::clear();
  looper_test::LooperThread script;
  Audio::ThreadStart failing = [](uv_thread_t*, uv_thread_cb, void*) -> int { return UV_EAGAIN; };
  auto audio = std::make_unique<Audio>(failing);
  EXPECT_FALSE(audio->hasThread());
  EXPECT_EQ(audio->audioHandler(), nullptr);
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_audio", "create audio thread error"), 1u);
  script.runSync([&] {
    audio->ensureCallbackHandler();
    MediaPlayerHandler* h = audio->createPlayer();
    EXPECT_EQ(h->playerId(), 1u);
    h->setSrc("http://h/a.wav");
    h->play();
    h->seek(10);
    h->failSource(2, "x");
    audio->setVolumeFactor(0.5f);
    audio->pauseAll();
    audio->resumeAll();
    audio->destroyPlayer(h);
    audio->clearCache();
    EXPECT_EQ(audio->cacheBytes(), 0u);
    audio->clearPlayers();
  });
  audio.reset();
}

}  // namespace
