// The own player on an audio thread of the test's own (RuntimePlayerHost), over the real nodes,
// the real work pool and the real output (AudioRenderAndroid on the output-stream stand-in),
// whose streams capture what they pull: the PCM against the decoder's own, the events, seeks,
// loops, stop and play again, start time, auto-play, pauses, volume, bad files, the output's
// failures and loss, and destroy while a step runs.
#include <android/log.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/AudioChainDecode.h"
#include "audio/AudioRender.h"
#include "support/common/pcm_match.h"
#include "support/common/temp_dir.h"
#include "support/native/mp3_fixtures.h"
#include "support/native/runtime_player_host.h"
#include "vantri/platform/audio_device.h"
#include "vantri/platform/log_record.h"

using vantri::audio::RuntimePlayer;
using vantri::platform::AudioDevice;
using vantri::platform::LogRecord;
using vantri::platform::StreamRecord;
using Texts = std::vector<std::string>;

namespace {

struct Decoded {
  std::vector<uint8_t> pcm;
  int channels = 0;
  int rate = 0;
  int32_t durationMs = 0;
};

Decoded decode(const std::string& path, uint32_t startMs = 0) {
  vantri::audio::AudioChainResult r;
  vantri::audio::audioChainDecodeFile(path, startMs, &r);
  Decoded d;
  d.pcm = pcmBytes(r.pcm);
  d.channels = r.track.channels;
  d.rate = r.track.sampleRate;
  d.durationMs = int32_t(r.durationMs);
  return d;
}

std::string fixture(const char* name) {
  const Mp3Fixture* f = mp3Fixture(name);
  return f != nullptr ? f->path : std::string();
}

class RuntimePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioDevice::reset();
    AudioDevice::setCapture(true);
    LogRecord::clear();
    ASSERT_FALSE(mp3FixtureDir().empty()) << "the MP3 fixtures could not be made";
    host = std::make_unique<vantri_test::RuntimePlayerHost>();
    host->make();
  }
  void TearDown() override {
    host.reset();
    AudioDevice::reset();
  }

  bool start(const std::string& path) {
    bool ok = false;
    host->on([&](RuntimePlayer& p) { ok = p.setSrc(path) && p.play(); });
    return ok;
  }
  // Every stream's capture, one after the other.
  std::vector<uint8_t> captured() {
    std::vector<uint8_t> all;
    for (const StreamRecord& s : AudioDevice::streams()) all.insert(all.end(), s.captured.begin(), s.captured.end());
    return all;
  }
  size_t callbacksSoFar(size_t frameBytes) {
    size_t n = 0;
    for (const StreamRecord& s : AudioDevice::streams()) n += s.captured.size() / (frameBytes * s.framesPerCallback);
    return n;
  }
  uint32_t currentTime() {
    uint32_t t = 0;
    host->on([&](RuntimePlayer& p) { t = p.currentTime(); });
    return t;
  }
  // Whether the capture, from one of the callbacks in [from, from + 200), is `want` to its end.
  PcmMatch matchFrom(const std::vector<uint8_t>& want, size_t frameBytes, size_t from) {
    std::vector<uint8_t> all = captured();
    PcmMatch m;
    for (size_t c = from; c < from + 200; ++c) {
      m = matchWithSilence(all, want, frameBytes, 192, c);
      if (m.ok) return m;
    }
    return m;
  }
  static size_t count(const Texts& events, const std::string& name) {
    return size_t(std::count_if(events.begin(), events.end(),
                                [&](const std::string& e) { return e.substr(0, e.find(' ')) == name; }));
  }

  std::unique_ptr<vantri_test::RuntimePlayerHost> host;
};

// Fast pull: what the output plays is the decoder's PCM bit for bit (silence aside), on a
// stream of the file's rate and channels, with waiting, can-play (the duration), play and ended
// in order and no stop; a refill reads 200 ms of source.
TEST_F(RuntimePlayerTest, PlaysMp3FilesBitExactWithTheirEventsInOrder) {
  AudioDevice::setFastPull(true);
  for (const char* name : {"44100-j-cbr", "22050-m-cbr", "48000-s-cbr", "32000-m-vbr"}) {
    SCOPED_TRACE(name);
    AudioDevice::reset();
    AudioDevice::setCapture(true);
    AudioDevice::setFastPull(true);
    host->make();
    host->takeEvents();
    std::string path = fixture(name);
    Decoded ref = decode(path);
    ASSERT_FALSE(ref.pcm.empty());
    ASSERT_TRUE(start(path));
    ASSERT_TRUE(host->waitFor("ended"));
    std::string d = std::to_string(ref.durationMs);
    EXPECT_EQ(host->takeEvents(), (Texts{"waiting", "canPlay " + d, "buffered " + d, "play", "ended"}));
    std::vector<StreamRecord> streams = AudioDevice::streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].format, oboe::AudioFormat::I16);
    EXPECT_EQ(streams[0].sampleRate, ref.rate);
    EXPECT_EQ(streams[0].channelCount, ref.channels);
    EXPECT_EQ(streams[0].state, oboe::StreamState::Closed) << "the end stops the output";
    PcmMatch m = matchWithSilence(streams[0].captured, ref.pcm, size_t(ref.channels) * 2, 192);
    EXPECT_TRUE(m.ok) << m.why;
    host->on([&](RuntimePlayer& p) {
      EXPECT_EQ(p.playState(), RuntimePlayer::STATE_STOPPED);
      EXPECT_EQ(p.framesPulled(), ref.pcm.size() / (size_t(ref.channels) * 2));
      EXPECT_GE(p.requestSize(), 1024u) << "200 ms of source, at least 1024 bytes";
    });
    EXPECT_TRUE(host->fallbacks().empty());
  }
}

// A seek into what the cache holds sends seeked and play at once and plays from the cache item
// at the sought byte; when the cached stretch ends, decoding resumes after reading and dropping
// 4096 bytes before the resume point, so the PCM runs on exactly.
TEST_F(RuntimePlayerTest, ASeekIntoTheCachedStretchPlaysFromTheCacheAtOnce) {
  std::string path = fixture("44100-j-cbr");
  Decoded ref = decode(path);
  ASSERT_TRUE(start(path));
  ASSERT_TRUE(host->until([](RuntimePlayer& p) { return p.currentTime() >= 1500; }));
  size_t from = callbacksSoFar(4);
  uint32_t hitsBefore = 0;
  host->onThread([&] { hitsBefore = host->cache().hits(); });
  host->takeEvents();
  host->on([](RuntimePlayer& p) { p.seek(500); });
  EXPECT_EQ(host->takeEvents(), (Texts{"seeking", "seeked", "play"})) << "served at once";
  ASSERT_TRUE(host->waitFor("ended"));
  uint32_t hits = 0;
  host->onThread([&] { hits = host->cache().hits(); });
  EXPECT_GT(hits, hitsBefore + 20) << "0.5 s to 1.5 s came from the cache";
  std::vector<uint8_t> rest(ref.pcm.begin() + 22050 * 4, ref.pcm.end());  // from 0.5 s
  PcmMatch m = matchFrom(rest, 4, from);
  EXPECT_TRUE(m.ok) << m.why;
}

// A seek where nothing is cached decodes from the demuxer's offset for the time: seeked and
// play come with the first decoded PCM.
TEST_F(RuntimePlayerTest, ASeekElsewhereDecodesFromTheSeekOffset) {
  std::string path = fixture("44100-j-cbr");
  Decoded ref = decode(path, 2000);
  ASSERT_TRUE(start(path));
  ASSERT_TRUE(host->waitFor("play"));
  size_t from = callbacksSoFar(4);
  host->takeEvents();
  host->on([](RuntimePlayer& p) { p.seek(2000); });
  // The re-decode runs on the pool: seeked may come before or after the seek call returns.
  Texts now = host->takeEvents();
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(now.front(), "seeking");
  ASSERT_TRUE(host->waitFor("ended"));
  Texts all = now;
  for (const std::string& e : host->takeEvents()) all.push_back(e);
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(Texts(all.begin(), all.begin() + 3), (Texts{"seeking", "seeked", "play"}));
  PcmMatch m = matchFrom(ref.pcm, 4, from);
  EXPECT_TRUE(m.ok) << m.why;
}

// Looping sends no ended; the passes after the first come from the cache.
TEST_F(RuntimePlayerTest, LoopingPlaysOnFromTheCacheWithoutEnded) {
  AudioDevice::setFastPull(true);
  std::string path = fixture("44100-j-cbr");
  Decoded ref = decode(path);
  const uint64_t frames = ref.pcm.size() / 4;
  host->on([](RuntimePlayer& p) { p.setLoop(true); });
  ASSERT_TRUE(start(path));
  ASSERT_TRUE(host->until([&](RuntimePlayer& p) { return p.framesPulled() >= frames * 5 / 2; }));
  uint32_t hits = 0;
  host->onThread([&] { hits = host->cache().hits(); });
  host->on([](RuntimePlayer& p) { p.stop(); });
  Texts events = host->events();
  EXPECT_EQ(count(events, "ended"), 0u);
  EXPECT_EQ(count(events, "stop"), 1u);
  EXPECT_GE(hits, uint32_t(ref.pcm.size() / vantri::audio::PCMCache::kItemData)) << "a whole pass from the cache";
  std::vector<uint8_t> twice = ref.pcm;
  twice.insert(twice.end(), ref.pcm.begin(), ref.pcm.end());
  PcmMatch m = matchWithSilence(captured(), twice, 4, 192, 0, true);
  EXPECT_TRUE(m.ok) << m.why;
}

// stop sends one stop event and leaves the pipeline built; play starts again at 0 on a new
// stream, without building again, and plays the whole file.
TEST_F(RuntimePlayerTest, StopSendsOneStopAndPlayStartsAgainAtZero) {
  std::string path = fixture("44100-j-cbr");
  Decoded ref = decode(path);
  ASSERT_TRUE(start(path));  // at real-time pace: it is still playing when stopped
  size_t nodes = 0;
  ASSERT_TRUE(host->until([&](RuntimePlayer& p) {
    if (p.framesPulled() <= 40000) return false;
    nodes = p.nodeCount();
    p.stop();
    EXPECT_EQ(p.pipelineState(), RuntimePlayer::PIPELINE_READY);
    EXPECT_EQ(p.playState(), RuntimePlayer::STATE_STOPPED);
    EXPECT_EQ(p.currentTime(), 0u);
    return true;
  }));
  AudioDevice::setFastPull(true);
  Texts events = host->takeEvents();
  EXPECT_EQ(count(events, "stop"), 1u);
  host->on([](RuntimePlayer& p) { p.stop(); });
  EXPECT_EQ(count(host->takeEvents(), "stop"), 0u) << "stopped already";
  host->on([](RuntimePlayer& p) { EXPECT_TRUE(p.play()); });
  ASSERT_TRUE(host->waitFor("ended"));
  EXPECT_EQ(host->takeEvents(), (Texts{"play", "ended"})) << "not built again";
  host->on([&](RuntimePlayer& p) { EXPECT_EQ(p.nodeCount(), nodes); });
  std::vector<StreamRecord> streams = AudioDevice::streams();
  ASSERT_EQ(streams.size(), 2u);
  PcmMatch m = matchWithSilence(streams[1].captured, ref.pcm, 4, 192);
  EXPECT_TRUE(m.ok) << m.why;
}

// A start time given before the source (as the proxy does) is applied when the pipeline is
// built: a seeking event before can-play, and the PCM from there.
TEST_F(RuntimePlayerTest, AStartTimeBeforeTheSourceStartsThere) {
  AudioDevice::setFastPull(true);
  std::string path = fixture("44100-j-cbr");
  Decoded ref = decode(path, 1000);
  host->on([](RuntimePlayer& p) { p.seek(1000); });
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_WARN, "rt_audio_runtime_player", "pipeline hasn't constructed! Seek fail!"));
  ASSERT_TRUE(start(path));
  ASSERT_TRUE(host->waitFor("ended"));
  Texts events = host->takeEvents();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "waiting");
  EXPECT_EQ(events[1], "seeking");
  EXPECT_EQ(events[2].substr(0, 7), "canPlay");
  PcmMatch m = matchFrom(ref.pcm, 4, 0);
  EXPECT_TRUE(m.ok) << m.why;
}

// Auto-play, or play while building, plays once built; neither leaves the output closed.
TEST_F(RuntimePlayerTest, AutoPlayAndPlayWhileBuildingPlayOnceBuilt) {
  std::string path = fixture("22050-m-cbr");
  const std::string d = std::to_string(decode(path).durationMs);
  struct Case {
    const char* name;
    bool autoPlay;
    bool play;
    Texts events;
  };
  const Case cases[] = {
      {"auto-play", true, false, {"waiting", "canPlay " + d, "buffered " + d, "play"}},
      {"play while building", false, true, {"waiting", "canPlay " + d, "buffered " + d, "play"}},
      {"neither", false, false, {"waiting", "canPlay " + d, "buffered " + d}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioDevice::reset();
    host->make();
    host->takeEvents();
    host->on([&](RuntimePlayer& p) {
      p.setAutoPlay(c.autoPlay);
      ASSERT_TRUE(p.setSrc(path));
      if (c.play) {
        EXPECT_TRUE(p.play());
      }
    });
    ASSERT_TRUE(host->waitFor("canPlay"));
    if (!c.events.empty() && c.events.back() == "play") {
      ASSERT_TRUE(host->waitFor("play"));
    }
    EXPECT_EQ(host->takeEvents(), c.events);
    EXPECT_EQ(AudioDevice::openCount(), c.autoPlay || c.play ? 1 : 0);
  }
}

// A pause that the script did not ask for (the game hidden) is undone by the resume; a pause by
// the script stays, even one made while hidden; a resume without a pause-all does nothing.
TEST_F(RuntimePlayerTest, TheSystemsResumeUndoesOnlyTheSystemsPause) {
  struct Case {
    const char* name;
    std::vector<int> steps;  // 0 pause(false), 1 pause(true), 2 resume
    Texts events;
    oboe::StreamState state;
    int32_t playState;
  };
  const Case cases[] = {
      {"hidden, shown", {0, 2}, {"pause", "play"}, oboe::StreamState::Started, RuntimePlayer::STATE_PLAYING},
      {"paused, hidden, shown", {1, 0, 2}, {"pause"}, oboe::StreamState::Paused, RuntimePlayer::STATE_PAUSED},
      {"hidden, paused, shown", {0, 1, 2}, {"pause", "pause"}, oboe::StreamState::Paused, RuntimePlayer::STATE_PAUSED},
      {"hidden twice, shown", {0, 0, 2}, {"pause", "play"}, oboe::StreamState::Started, RuntimePlayer::STATE_PLAYING},
      {"shown only", {2}, {}, oboe::StreamState::Started, RuntimePlayer::STATE_PLAYING},
  };
  std::string path = fixture("44100-j-cbr");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioDevice::reset();
    host->make();
    ASSERT_TRUE(start(path));
    ASSERT_TRUE(host->waitFor("play"));
    host->takeEvents();
    host->on([&](RuntimePlayer& p) {
      for (int s : c.steps) {
        if (s == 2)
          p.resume();
        else
          p.pause(s == 1);
      }
      EXPECT_EQ(p.playState(), c.playState);
    });
    EXPECT_EQ(host->takeEvents(), c.events);
    std::vector<StreamRecord> streams = AudioDevice::streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].state, c.state);
  }
}

// A volume given before the output exists is the output's volume: 0.5 halves every S16 sample,
// truncated toward zero.
TEST_F(RuntimePlayerTest, AVolumeSetBeforePlayingScalesTheOutput) {
  AudioDevice::setFastPull(true);
  std::string path = fixture("22050-m-cbr");
  Decoded ref = decode(path);
  std::vector<uint8_t> half(ref.pcm.size());
  for (size_t i = 0; i + 1 < ref.pcm.size(); i += 2) {
    int16_t s;
    std::memcpy(&s, &ref.pcm[i], 2);
    int16_t h = static_cast<int16_t>(static_cast<float>(s) * 0.5f);
    std::memcpy(&half[i], &h, 2);
  }
  host->on([](RuntimePlayer& p) { p.setVolume(0.5f); });
  ASSERT_TRUE(start(path));
  ASSERT_TRUE(host->waitFor("ended"));
  PcmMatch m = matchWithSilence(captured(), half, 2, 192);
  EXPECT_TRUE(m.ok) << m.why;
}

// Damaged files: a truncated one plays what it holds and ends; garbage in the middle and frames
// the decoder refuses lose their pass and play on to the end; a file whose first frames cannot
// be decoded, or that is no MPEG audio at all, is handed to the platform player (playing at
// once, since play was asked); a "data:" source or a missing file is refused outright.
TEST_F(RuntimePlayerTest, DamagedFilesPlayOnOrEndOrFallBack) {
  vantri_test::TempDir dir("runtime-player");
  std::vector<uint8_t> good = readBytes(fixture("44100-j-cbr"));
  ASSERT_FALSE(good.empty());
  // Offsets of the frames (MPEG-1 layer III, no ID3 tag): 144 * bit rate / sample rate + padding.
  static const int kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[] = {44100, 48000, 32000, 0};
  std::vector<size_t> frames;
  for (size_t i = 0; i + 4 < good.size();) {
    int kbps = kKbps[good[i + 2] >> 4], rate = kRates[(good[i + 2] >> 2) & 3];
    if (good[i] != 0xFF || (good[i + 1] & 0xFE) != 0xFA || kbps == 0 || rate == 0) {
      ++i;
      continue;
    }
    frames.push_back(i);
    i += size_t(144 * kbps * 1000 / rate + ((good[i + 2] >> 1) & 1));
  }
  ASSERT_GT(frames.size(), 50u);
  // Side information whose first granule switches windows with block type 0.
  auto badBlock = [](std::vector<uint8_t>& f, size_t at) {
    const size_t bit = 32 + 20 + 33;  // after the header, main data begin, private and scfsi bits
    for (size_t b = bit; b < bit + 3; ++b) {
      uint8_t mask = uint8_t(0x80 >> (b % 8));
      if (b == bit)
        f[at + b / 8] |= mask;  // window switching
      else
        f[at + b / 8] &= uint8_t(~mask);  // block type 0
    }
  };
  std::vector<uint8_t> truncated(good.begin(), good.begin() + std::ptrdiff_t(frames[40] + 200));
  std::vector<uint8_t> garbage = good;
  for (size_t i = frames[30]; i < frames[30] + 2000; ++i) garbage[i] = uint8_t(i * 37 + 11);
  std::vector<uint8_t> refused = good;
  for (int k = 25; k < 35; ++k) badBlock(refused, frames[size_t(k)]);
  std::vector<uint8_t> badStart = good;
  for (int k = 0; k < 12; ++k) badBlock(badStart, frames[size_t(k)]);
  const std::string text = "this is not a sound file, only some text that fills more than five bytes\n";

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ends;   // plays on to an ended event
    bool exact;  // and its PCM is the decode tool's
  };
  const Case cases[] = {
      {"truncated", truncated, true, true},
      {"garbage inside", garbage, true, false},
      {"refused frames", refused, true, false},
      {"refused first frames", badStart, false, false},
      {"text", std::vector<uint8_t>(text.begin(), text.end()), false, false},
  };
  AudioDevice::setFastPull(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioDevice::reset();
    AudioDevice::setCapture(true);
    AudioDevice::setFastPull(true);
    std::string path = dir.path() + "/" + std::string(c.name) + ".mp3";
    writeBytes(path, c.bytes);
    host->make();
    host->takeEvents();
    size_t fallbacks = host->fallbacks().size();
    ASSERT_TRUE(start(path));
    if (c.ends) {
      ASSERT_TRUE(host->waitFor("ended"));
      EXPECT_EQ(host->fallbacks().size(), fallbacks);
      if (c.exact) {
        PcmMatch m = matchWithSilence(captured(), decode(path).pcm, 4, 192);
        EXPECT_TRUE(m.ok) << m.why;
      }
    } else {
      ASSERT_TRUE(host->waitFor("fallback"));
      EXPECT_EQ(host->fallbacks().back(), true) << "play was asked";
      EXPECT_FALSE(host->alive());
    }
  }
  for (const std::string& src : {std::string("data:audio/mpeg;base64,AAAA"), dir.path() + "/missing.mp3"}) {
    SCOPED_TRACE(src);
    host->make();
    host->on([&](RuntimePlayer& p) { EXPECT_FALSE(p.setSrc(src)); });
  }
}

// The output cannot be opened or started: the player hands the source to the platform player,
// asking it to play at once.
TEST_F(RuntimePlayerTest, OutputFailuresFallBackPlayingAtOnce) {
  struct Case {
    const char* name;
    bool open;
    const char* log1;
    const char* log2;
  };
  const Case cases[] = {
      {"open", true, "Failed to open stream. Error: ErrorNoService", "RuntimePlayer open audio renderer fail!"},
      {"start", false, "Failed to start stream. Error: ErrorNoService", "_audioRender->start() fail"},
  };
  std::string path = fixture("22050-m-cbr");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioDevice::reset();
    LogRecord::clear();
    host->make();
    host->takeEvents();
    if (c.open)
      AudioDevice::failOpens(oboe::Result::ErrorNoService, 1);
    else
      AudioDevice::failStarts(oboe::Result::ErrorNoService, 1);
    ASSERT_TRUE(start(path));
    ASSERT_TRUE(host->waitFor("fallback"));
    EXPECT_EQ(host->fallbacks().back(), true);
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_render_android", c.log1));
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_runtime_player", c.log2));
    EXPECT_EQ(AudioDevice::openCount(), 0);
  }
}

// A stream the platform closes is opened again on the audio thread and plays on from where the
// queue stood; one lost while paused opens at the next play; a reopening that fails falls back.
TEST_F(RuntimePlayerTest, AStreamLostToThePlatformIsOpenedAgain) {
  std::string path = fixture("44100-j-cbr");
  Decoded ref = decode(path);
  ASSERT_TRUE(start(path));
  ASSERT_TRUE(host->until([](RuntimePlayer& p) { return p.framesPulled() > 20000; }));
  ASSERT_TRUE(AudioDevice::disconnect(1));
  ASSERT_TRUE(host->waitFor("ended"));
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_render_android",
                          "onErrorAfterClose audio stream was closed, need to restart. Error: ErrorDisconnected"));
  std::vector<StreamRecord> streams = AudioDevice::streams();
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[1].starts, 1);
  PcmMatch m = matchWithSilence(captured(), ref.pcm, 4, 192);
  EXPECT_TRUE(m.ok) << m.why;
  EXPECT_TRUE(host->fallbacks().empty());

  // Lost while paused: nothing until play.
  AudioDevice::reset();
  host->make();
  host->takeEvents();
  ASSERT_TRUE(start(path));
  ASSERT_TRUE(host->waitFor("play"));
  host->on([](RuntimePlayer& p) { p.pause(true); });
  ASSERT_TRUE(AudioDevice::disconnect(AudioDevice::streams().at(0).id));
  ASSERT_TRUE(host->until([](RuntimePlayer&) { return AudioDevice::openCount() == 0; }));
  host->onThread([] {});
  EXPECT_EQ(AudioDevice::streams().size(), 1u);
  host->on([](RuntimePlayer& p) { EXPECT_TRUE(p.play()); });
  EXPECT_EQ(AudioDevice::openCount(), 1);
  host->on([](RuntimePlayer& p) { p.stop(); });

  // The new stream cannot be opened: the platform player plays it.
  AudioDevice::reset();
  host->make();
  host->takeEvents();
  ASSERT_TRUE(start(path));
  ASSERT_TRUE(host->waitFor("play"));
  AudioDevice::failOpens(oboe::Result::ErrorNoService, 1);
  ASSERT_TRUE(AudioDevice::disconnect(AudioDevice::streams().at(0).id));
  ASSERT_TRUE(host->waitFor("fallback"));
  EXPECT_EQ(host->fallbacks().back(), true);
}

// The descriptors of this process open on `path`.
int descriptorsOn(const std::string& path) {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return -1;
  while (dirent* e = readdir(d)) {
    char link[4096];
    std::string p = std::string("/proc/self/fd/") + e->d_name;
    ssize_t len = readlink(p.c_str(), link, sizeof link - 1);
    if (len <= 0) continue;
    link[len] = 0;
    if (path == link) ++n;
  }
  closedir(d);
  return n;
}

// destroy while a node step runs on the pool (a read from a FIFO that waits for data): the
// nodes outlive the player until the step is over, then go.
TEST_F(RuntimePlayerTest, DestroyDuringARunningStepFreesTheNodesAfterIt) {
  vantri_test::TempDir dir("runtime-player");
  std::string fifo = dir.path() + "/slow.mp3";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int writer = open(fifo.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  host->on([&](RuntimePlayer& p) { EXPECT_TRUE(p.setSrc(fifo)); });
  EXPECT_EQ(descriptorsOn(fifo), 2) << "ours and the reader's";
  host->onThread([&] {
    ASSERT_NE(host->player(), nullptr);
    EXPECT_TRUE(host->player()->busy()) << "the first read waits for data";
  });
  host->make();  // deletes the busy player
  EXPECT_EQ(descriptorsOn(fifo), 2) << "the reader is still in its step";
  std::vector<uint8_t> some(4096, 0x55);  // what the read waits for
  ASSERT_EQ(write(writer, some.data(), some.size()), ssize_t(some.size()));
  bool gone = false;
  for (int i = 0; i < 2000 && !gone; ++i) {
    host->onThread([] {});
    gone = descriptorsOn(fifo) == 1;
    if (!gone) usleep(1000);
  }
  EXPECT_TRUE(gone) << "the step's end freed the reader";
  EXPECT_TRUE(host->fallbacks().empty()) << "a player that is gone does not fall back";
  close(writer);
}

}  // namespace
