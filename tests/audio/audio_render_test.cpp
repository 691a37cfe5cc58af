// The render over the output-stream stand-in: the builder's settings, the buffer of two bursts,
// the volume applied in place (also one given before the stream exists), start, stop and a
// start that opens again, the failures' logs, and the stream lost to the platform.
#include <android/log.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "audio/AudioNode.h"
#include "audio/AudioRenderAndroid.h"
#include "vantri/platform/audio_device.h"
#include "vantri/platform/log_record.h"

using vantri::audio::AudioRenderAndroid;
using vantri::platform::AudioDevice;
using vantri::platform::LogRecord;
using vantri::platform::StreamRecord;

namespace {

struct Feed {
  std::vector<int16_t> s16;  // repeated into every buffer
  std::vector<float> f32;
  std::atomic<int> calls{0};
  std::atomic<int> errors{0};
  std::atomic<int> lastError{0};
};

void fill(void* data, uint32_t frames, void* user) {
  auto* f = static_cast<Feed*>(user);
  if (!f->s16.empty()) {
    auto* out = static_cast<int16_t*>(data);
    for (uint32_t i = 0; i < frames * 2; ++i) out[i] = f->s16[i % f->s16.size()];
  } else {
    auto* out = static_cast<float*>(data);
    for (uint32_t i = 0; i < frames * 2; ++i) out[i] = f->f32[i % f->f32.size()];
  }
  f->calls++;
}

void onError(int32_t code, void* user) {
  auto* f = static_cast<Feed*>(user);
  f->lastError = code;
  f->errors++;
}

bool waitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

class AudioRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioDevice::reset();
    AudioDevice::setCapture(true);
    AudioDevice::setFastPull(true);
    LogRecord::clear();
  }
  void TearDown() override { AudioDevice::reset(); }
  // The first callback's samples of the stream.
  template <typename T>
  std::vector<T> firstSamples(int id, size_t n) {
    StreamRecord r = AudioDevice::stream(id);
    std::vector<T> out(n);
    if (r.captured.size() >= n * sizeof(T)) std::memcpy(out.data(), r.captured.data(), n * sizeof(T));
    return out;
  }
};

// A low-latency shared output stream of the encoding, rate and channels, with exactly the
// settings asked of the builder, and a buffer of two bursts.
TEST_F(AudioRenderTest, OpensTheStreamWithItsSettings) {
  Feed f;
  f.s16 = {1};
  AudioRenderAndroid r;
  ASSERT_EQ(r.open(vantri::audio::S16, 44100, 2, &fill, &onError, &f), 0);
  std::vector<StreamRecord> streams = AudioDevice::streams();
  ASSERT_EQ(streams.size(), 1u);
  const oboe::StreamParameters& p = streams[0].requested;
  EXPECT_EQ(p.direction, oboe::Direction::Output);
  EXPECT_EQ(p.performanceMode, oboe::PerformanceMode::LowLatency);
  EXPECT_EQ(p.sharingMode, oboe::SharingMode::Shared);
  EXPECT_EQ(p.format, oboe::AudioFormat::I16);
  EXPECT_EQ(p.channelCount, 2);
  EXPECT_EQ(p.sampleRate, 44100);
  EXPECT_EQ(p.usage, oboe::Usage::Media);
  EXPECT_EQ(p.contentType, oboe::ContentType::Music);
  EXPECT_EQ(p.inputPreset, oboe::InputPreset::VoiceRecognition);
  EXPECT_EQ(p.sessionId, oboe::SessionId::None);
  EXPECT_FALSE(p.channelConversionAllowed);
  EXPECT_FALSE(p.formatConversionAllowed);
  EXPECT_EQ(p.sampleRateConversionQuality, oboe::SampleRateConversionQuality::None);
  EXPECT_EQ(p.deviceId, oboe::kUnspecified);
  EXPECT_EQ(p.bufferCapacityInFrames, oboe::kUnspecified);
  EXPECT_EQ(p.framesPerDataCallback, oboe::kUnspecified);
  EXPECT_EQ(p.dataCallback, static_cast<oboe::AudioStreamDataCallback*>(&r));
  EXPECT_EQ(p.errorCallback, static_cast<oboe::AudioStreamErrorCallback*>(&r));
  EXPECT_EQ(streams[0].bufferSizeInFrames, 2 * streams[0].framesPerBurst);

  Feed g;
  g.f32 = {0.5f};
  AudioRenderAndroid fr;
  ASSERT_EQ(fr.open(vantri::audio::FLOAT, 48000, 2, &fill, &onError, &g), 0);
  EXPECT_EQ(AudioDevice::streams().back().requested.format, oboe::AudioFormat::Float);
}

// Encodings other than S16 and FLOAT are logged and leave the format to the device.
TEST_F(AudioRenderTest, AnUnsupportedEncodingLeavesTheFormatUnspecified) {
  Feed f;
  f.s16 = {1};
  AudioRenderAndroid r;
  ASSERT_EQ(r.open(vantri::audio::S32, 44100, 2, &fill, &onError, &f), 0);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_render_android", "unsupported format 5"));
  EXPECT_EQ(AudioDevice::streams().at(0).requested.format, oboe::AudioFormat::Unspecified);
}

// The volume, in place after the owner filled the buffer: S16 samples times the volume,
// truncated toward zero; floats multiplied; 0 silences; 1 leaves them. A volume given before
// the stream exists holds for it.
TEST_F(AudioRenderTest, TheVolumeScalesThePcmInPlace) {
  struct Case {
    float volume;
    bool beforeOpen;
    std::vector<int16_t> in, out;
  };
  const Case cases[] = {
      {0.5f, false, {-3, 3, 32767, -32768}, {-1, 1, 16383, -16384}},
      {0.5f, true, {-3, 3, 7, -7}, {-1, 1, 3, -3}},
      {0.0f, false, {-3, 3, 100, 1}, {0, 0, 0, 0}},
      {1.0f, false, {-3, 3, 100, 1}, {-3, 3, 100, 1}},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.volume) + (c.beforeOpen ? " before open" : ""));
    Feed f;
    f.s16 = c.in;
    AudioRenderAndroid r;
    if (c.beforeOpen) r.setVolume(c.volume);
    ASSERT_EQ(r.open(vantri::audio::S16, 44100, 2, &fill, &onError, &f), 0);
    ++id;
    if (!c.beforeOpen) r.setVolume(c.volume);
    ASSERT_TRUE(r.start());
    ASSERT_TRUE(waitUntil([&] { return AudioDevice::stream(id).callbacks > 0; }));
    r.stop();
    EXPECT_EQ(firstSamples<int16_t>(id, 4), c.out);
  }
  Feed g;
  g.f32 = {0.5f, -1.0f};
  AudioRenderAndroid fr;
  ASSERT_EQ(fr.open(vantri::audio::FLOAT, 48000, 2, &fill, &onError, &g), 0);
  ++id;
  fr.setVolume(0.25f);
  ASSERT_TRUE(fr.start());
  ASSERT_TRUE(waitUntil([&] { return AudioDevice::stream(id).callbacks > 0; }));
  fr.stop();
  EXPECT_EQ(firstSamples<float>(id, 2), (std::vector<float>{0.125f, -0.25f}));
}

// start on a playing stream does nothing; stop closes it and the next start opens a new one
// with the same parameters; pause and resume follow.
TEST_F(AudioRenderTest, StartStopAndStartAgain) {
  Feed f;
  f.s16 = {5};
  AudioRenderAndroid r;
  ASSERT_EQ(r.open(vantri::audio::S16, 32000, 2, &fill, &onError, &f), 0);
  ASSERT_TRUE(r.start());
  ASSERT_TRUE(r.start());
  EXPECT_EQ(AudioDevice::stream(1).starts, 1) << "the second start asked nothing";
  r.pause();
  EXPECT_EQ(AudioDevice::stream(1).state, oboe::StreamState::Paused);
  r.resume();
  EXPECT_EQ(AudioDevice::stream(1).state, oboe::StreamState::Started);
  r.stop();
  EXPECT_EQ(AudioDevice::stream(1).state, oboe::StreamState::Closed);
  r.pause();  // no stream: nothing
  r.resume();
  ASSERT_TRUE(r.start());
  std::vector<StreamRecord> streams = AudioDevice::streams();
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[1].sampleRate, 32000);
  EXPECT_EQ(streams[1].state, oboe::StreamState::Started);
}

// Open and start failures are logged with the result's text and reported to the caller.
TEST_F(AudioRenderTest, FailuresAreLoggedAndReported) {
  Feed f;
  f.s16 = {5};
  AudioRenderAndroid r;
  AudioDevice::failOpens(oboe::Result::ErrorInternal, 1);
  EXPECT_EQ(r.open(vantri::audio::S16, 44100, 2, &fill, &onError, &f), 1);
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_render_android", "Failed to open stream. Error: ErrorInternal"));
  AudioDevice::failOpens(oboe::Result::ErrorInternal, 1);
  EXPECT_FALSE(r.start()) << "no stream: it opens one, which fails";
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_render_android", "_openStream fail"));
  AudioDevice::failStarts(oboe::Result::ErrorInvalidState, 1);
  EXPECT_FALSE(r.start());
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_render_android",
                                  "Failed to start stream. Error: ErrorInvalidState"));
  EXPECT_TRUE(r.start());
}

// A stream the platform closes is logged and reported to the owner with code 2.
TEST_F(AudioRenderTest, AStreamClosedByThePlatformIsReported) {
  Feed f;
  f.s16 = {5};
  AudioRenderAndroid r;
  ASSERT_EQ(r.open(vantri::audio::S16, 44100, 2, &fill, &onError, &f), 0);
  ASSERT_TRUE(r.start());
  ASSERT_TRUE(AudioDevice::disconnect(1));
  ASSERT_TRUE(waitUntil([&] { return f.errors == 1; }));
  EXPECT_EQ(f.lastError, 2);
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_render_android",
                          "onErrorAfterClose audio stream was closed, need to restart. Error: ErrorDisconnected"));
  r.stop();  // drops the closed stream
  ASSERT_TRUE(r.start());
  EXPECT_EQ(AudioDevice::streams().size(), 2u);
}

}  // namespace
