// The output-stream stand-in and its audio device: what a builder records and a stream
// resolves, the callback thread (one burst per callback, pause, stop from the callback, fast
// pull), capture, injected open and start failures, a lost stream's error callbacks, the
// result texts, and the WAV sink that mixes every stream into one file.
#include <gtest/gtest.h>
#include <oboe/Oboe.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/common/temp_dir.h"
#include "vantri/platform/audio_device.h"

using vantri::platform::AudioDevice;
using vantri::platform::StreamRecord;

namespace {

// Writes a counting pattern (or a constant) of 16-bit samples, or floats.
class Source : public oboe::AudioStreamCallback {
 public:
  explicit Source(int channels, bool isFloat = false) : _channels(channels), _float(isFloat) {}
  oboe::DataCallbackResult onAudioReady(oboe::AudioStream* stream, void* data, int32_t frames) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      threadOf = std::this_thread::get_id();
      framesAsked.push_back(frames);
    }
    for (int32_t i = 0; i < frames * _channels; ++i) {
      if (_float) {
        static_cast<float*>(data)[i] = constant != 0 ? float(constant) / 32768.0f : float(next % 1000) / 1000.0f;
      } else {
        static_cast<int16_t*>(data)[i] = constant != 0 ? int16_t(constant) : int16_t(next % 30000);
      }
      ++next;
    }
    calls++;
    return stopAfter > 0 && calls >= stopAfter ? oboe::DataCallbackResult::Stop : oboe::DataCallbackResult::Continue;
  }
  void onErrorBeforeClose(oboe::AudioStream* stream, oboe::Result error) override {
    std::lock_guard<std::mutex> lock(mutex);
    errors.push_back(std::string("before ") + oboe::convertToText(error) + " " +
                     oboe::convertToText(stream->getState()));
  }
  void onErrorAfterClose(oboe::AudioStream* stream, oboe::Result error) override {
    std::lock_guard<std::mutex> lock(mutex);
    errors.push_back(std::string("after ") + oboe::convertToText(error) + " " +
                     oboe::convertToText(stream->getState()));
    errorThread = std::this_thread::get_id();
  }

  std::mutex mutex;
  std::vector<int32_t> framesAsked;
  std::vector<std::string> errors;
  std::thread::id threadOf, errorThread;
  std::atomic<int> calls{0};
  int stopAfter = 0;
  int constant = 0;
  uint32_t next = 0;

 private:
  int _channels;
  bool _float;
};

std::shared_ptr<oboe::AudioStream> openStream(Source* cb, int rate, int channels,
                                              oboe::AudioFormat format = oboe::AudioFormat::I16) {
  oboe::AudioStreamBuilder b;
  b.setFormat(format)->setChannelCount(channels)->setSampleRate(rate)->setCallback(cb);
  std::shared_ptr<oboe::AudioStream> s;
  EXPECT_EQ(b.openStream(s), oboe::Result::OK);
  return s;
}

bool waitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

class AudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioDevice::reset();
    oboe::DefaultStreamValues::SampleRate = 48000;
    oboe::DefaultStreamValues::FramesPerBurst = 192;
  }
  void TearDown() override {
    AudioDevice::closeSink();
    AudioDevice::reset();
  }
};

// Every setting is recorded as given; what is left unspecified takes the device's values: the
// default rate and channel count, 16-bit samples, one burst per callback.
TEST_F(AudioDeviceTest, TheBuilderRecordsEverySettingAndOpenResolvesTheRest) {
  Source cb(2);
  oboe::AudioStreamBuilder b;
  b.setDirection(oboe::Direction::Output)
      ->setPerformanceMode(oboe::PerformanceMode::LowLatency)
      ->setSharingMode(oboe::SharingMode::Shared)
      ->setUsage(oboe::Usage::Game)
      ->setContentType(oboe::ContentType::Sonification)
      ->setInputPreset(oboe::InputPreset::Camcorder)
      ->setSessionId(oboe::SessionId::Allocate)
      ->setChannelConversionAllowed(true)
      ->setFormatConversionAllowed(true)
      ->setSampleRateConversionQuality(oboe::SampleRateConversionQuality::Best)
      ->setDeviceId(7)
      ->setBufferCapacityInFrames(5000)
      ->setDataCallback(&cb)
      ->setErrorCallback(&cb);
  oboe::DefaultStreamValues::SampleRate = 44100;
  oboe::DefaultStreamValues::FramesPerBurst = 96;
  std::shared_ptr<oboe::AudioStream> s;
  ASSERT_EQ(b.openStream(s), oboe::Result::OK);
  StreamRecord r = AudioDevice::stream(s->deviceStreamId());
  EXPECT_EQ(r.requested.performanceMode, oboe::PerformanceMode::LowLatency);
  EXPECT_EQ(r.requested.sharingMode, oboe::SharingMode::Shared);
  EXPECT_EQ(r.requested.usage, oboe::Usage::Game);
  EXPECT_EQ(r.requested.contentType, oboe::ContentType::Sonification);
  EXPECT_EQ(r.requested.inputPreset, oboe::InputPreset::Camcorder);
  EXPECT_EQ(r.requested.sessionId, oboe::SessionId::Allocate);
  EXPECT_TRUE(r.requested.channelConversionAllowed);
  EXPECT_TRUE(r.requested.formatConversionAllowed);
  EXPECT_EQ(r.requested.sampleRateConversionQuality, oboe::SampleRateConversionQuality::Best);
  EXPECT_EQ(r.requested.deviceId, 7);
  EXPECT_EQ(r.requested.format, oboe::AudioFormat::Unspecified);
  EXPECT_EQ(r.requested.sampleRate, oboe::kUnspecified);
  EXPECT_EQ(r.requested.dataCallback, &cb);
  EXPECT_EQ(r.requested.errorCallback, &cb);
  EXPECT_EQ(s->getFormat(), oboe::AudioFormat::I16);
  EXPECT_EQ(s->getSampleRate(), 44100) << "the host's default rate";
  EXPECT_EQ(s->getChannelCount(), 2);
  EXPECT_EQ(s->getFramesPerBurst(), 96);
  EXPECT_EQ(s->getFramesPerDataCallback(), 96);
  EXPECT_EQ(s->getBufferCapacityInFrames(), 5000);
  EXPECT_EQ(s->getState(), oboe::StreamState::Open);
  auto size = s->setBufferSizeInFrames(2 * s->getFramesPerBurst());
  ASSERT_TRUE(bool(size));
  EXPECT_EQ(size.value(), 192);
  EXPECT_EQ(AudioDevice::stream(s->deviceStreamId()).bufferSizeInFrames, 192);
  EXPECT_EQ(s->setBufferSizeInFrames(1 << 20).value(), 5000) << "at most the capacity";
  EXPECT_EQ(s->close(), oboe::Result::OK);
  EXPECT_EQ(AudioDevice::stream(r.id).state, oboe::StreamState::Closed);
  EXPECT_EQ(s->requestStart(), oboe::Result::ErrorClosed);
}

// What this device refuses, each with its result.
TEST_F(AudioDeviceTest, OpenRefusesWhatTheDeviceCannotDo) {
  Source cb(2);
  struct Case {
    const char* name;
    std::function<void(oboe::AudioStreamBuilder&)> set;
    oboe::Result result;
  };
  const Case cases[] = {
      {"input", [&](oboe::AudioStreamBuilder& b) { b.setDirection(oboe::Direction::Input)->setCallback(&cb); },
       oboe::Result::ErrorUnimplemented},
      {"no callback", [](oboe::AudioStreamBuilder&) {}, oboe::Result::ErrorUnimplemented},
      {"24-bit", [&](oboe::AudioStreamBuilder& b) { b.setFormat(oboe::AudioFormat::I24)->setCallback(&cb); },
       oboe::Result::ErrorInvalidFormat},
      {"rate", [&](oboe::AudioStreamBuilder& b) { b.setSampleRate(1000)->setCallback(&cb); },
       oboe::Result::ErrorInvalidRate},
      {"channels", [&](oboe::AudioStreamBuilder& b) { b.setChannelCount(9)->setCallback(&cb); },
       oboe::Result::ErrorOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oboe::AudioStreamBuilder b;
    c.set(b);
    std::shared_ptr<oboe::AudioStream> s;
    EXPECT_EQ(b.openStream(s), c.result);
    EXPECT_EQ(s, nullptr);
  }
  EXPECT_TRUE(AudioDevice::streams().empty());
}

// A started stream calls back on a thread of its own with one burst at a time; the capture
// holds exactly what the callbacks wrote; a pause stops the callbacks until the next start; a
// callback that answers Stop stops the stream, which starts again on request.
TEST_F(AudioDeviceTest, AStartedStreamPullsBurstsOnItsOwnThread) {
  AudioDevice::setCapture(true);
  AudioDevice::setFastPull(true);
  Source cb(2);
  auto s = openStream(&cb, 48000, 2);
  ASSERT_EQ(s->requestStart(), oboe::Result::OK);
  EXPECT_EQ(s->getState(), oboe::StreamState::Started);
  EXPECT_EQ(s->requestStart(), oboe::Result::OK) << "started already";
  ASSERT_TRUE(waitUntil([&] { return cb.calls >= 20; }));
  ASSERT_EQ(s->pause(), oboe::Result::OK);  // no callback runs once it returns
  EXPECT_EQ(s->getState(), oboe::StreamState::Paused);
  int paused = cb.calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(cb.calls, paused) << "no callback while paused";
  {
    std::lock_guard<std::mutex> lock(cb.mutex);
    EXPECT_NE(cb.threadOf, std::this_thread::get_id());
    for (int32_t f : cb.framesAsked) EXPECT_EQ(f, 192);
  }
  StreamRecord r = AudioDevice::stream(1);
  EXPECT_EQ(r.framesPulled, int64_t(paused) * 192);
  ASSERT_EQ(r.captured.size(), size_t(paused) * 192 * 4);
  for (size_t i = 0; i < r.captured.size() / 2; ++i) {
    int16_t v;
    std::memcpy(&v, &r.captured[i * 2], 2);
    ASSERT_EQ(v, int16_t(i % 30000)) << "sample " << i;
  }
  cb.stopAfter = paused + 5;
  ASSERT_EQ(s->requestStart(), oboe::Result::OK);
  ASSERT_TRUE(waitUntil([&] { return s->getState() == oboe::StreamState::Stopped; }));
  EXPECT_EQ(cb.calls, paused + 5);
  cb.stopAfter = 0;
  ASSERT_EQ(s->requestStart(), oboe::Result::OK) << "a stopped stream starts again";
  ASSERT_TRUE(waitUntil([&] { return cb.calls > paused + 10; }));
  EXPECT_EQ(s->stop(), oboe::Result::OK);
  int stopped = cb.calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(cb.calls, stopped);
  EXPECT_EQ(AudioDevice::stream(1).starts, 3);
  EXPECT_EQ(AudioDevice::stream(1).pauses, 1);
}

// The next opens or starts fail as asked, then the device works again.
TEST_F(AudioDeviceTest, InjectedOpenAndStartFailures) {
  Source cb(2);
  AudioDevice::failOpens(oboe::Result::ErrorNoService, 2);
  for (int i = 0; i < 2; ++i) {
    oboe::AudioStreamBuilder b;
    b.setCallback(&cb);
    std::shared_ptr<oboe::AudioStream> s;
    EXPECT_EQ(b.openStream(s), oboe::Result::ErrorNoService);
  }
  auto s = openStream(&cb, 22050, 1);
  ASSERT_NE(s, nullptr);
  AudioDevice::failStarts(oboe::Result::ErrorInvalidState, 1);
  EXPECT_EQ(s->requestStart(), oboe::Result::ErrorInvalidState);
  EXPECT_EQ(s->getState(), oboe::StreamState::Open);
  EXPECT_EQ(s->requestStart(), oboe::Result::OK);
  EXPECT_EQ(AudioDevice::streams().size(), 1u);
}

// A lost stream stops calling back, closes, and tells its error callback before and after the
// close, on its callback thread; the owner's later stop and close are harmless.
TEST_F(AudioDeviceTest, ALostStreamReportsThroughItsErrorCallback) {
  Source cb(2);
  auto s = openStream(&cb, 48000, 2);
  ASSERT_EQ(s->requestStart(), oboe::Result::OK);
  ASSERT_TRUE(waitUntil([&] { return cb.calls > 3; }));
  ASSERT_TRUE(AudioDevice::disconnect(s->deviceStreamId()));
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard<std::mutex> lock(cb.mutex);
    return cb.errors.size() == 2;
  }));
  {
    std::lock_guard<std::mutex> lock(cb.mutex);
    EXPECT_EQ(cb.errors,
              (std::vector<std::string>{"before ErrorDisconnected Disconnected", "after ErrorDisconnected Closed"}));
    EXPECT_EQ(cb.errorThread, cb.threadOf) << "on the callback thread";
  }
  EXPECT_EQ(s->getState(), oboe::StreamState::Closed);
  EXPECT_EQ(AudioDevice::openCount(), 0);
  EXPECT_FALSE(AudioDevice::disconnect(s->deviceStreamId())) << "closed already";
  EXPECT_EQ(s->requestStart(), oboe::Result::ErrorClosed);
  EXPECT_EQ(s->stop(), oboe::Result::ErrorClosed);
  EXPECT_EQ(s->close(), oboe::Result::OK);
  s.reset();

  // One that was never started reports all the same.
  Source idle(2);
  auto t = openStream(&idle, 48000, 2);
  ASSERT_TRUE(AudioDevice::disconnect(t->deviceStreamId()));
  EXPECT_TRUE(waitUntil([&] {
    std::lock_guard<std::mutex> lock(idle.mutex);
    return idle.errors.size() == 2;
  }));
}

TEST_F(AudioDeviceTest, ResultsAndStatesHaveTheirNamesAsText) {
  EXPECT_STREQ(oboe::convertToText(oboe::Result::OK), "OK");
  EXPECT_STREQ(oboe::convertToText(oboe::Result::ErrorDisconnected), "ErrorDisconnected");
  EXPECT_STREQ(oboe::convertToText(oboe::Result::ErrorClosed), "ErrorClosed");
  EXPECT_STREQ(oboe::convertToText(static_cast<oboe::Result>(-999)), "?");
  EXPECT_STREQ(oboe::convertToText(oboe::StreamState::Paused), "Paused");
  EXPECT_STREQ(oboe::convertToText(oboe::AudioFormat::Float), "Float");
}

// The sink: one WAV of the first stream's rate and channels; a second stream (mono floats at
// another rate) is converted and added, saturating; the header is complete while the streams
// still play, and after the close.
TEST_F(AudioDeviceTest, TheSinkMixesEveryStreamIntoOneWav) {
  vantri_test::TempDir dir("audio-device");
  std::string path = dir.file("out.wav");
  std::string why;
  ASSERT_TRUE(AudioDevice::openSink(path, &why)) << why;
  std::vector<uint8_t> empty = readAll(path);
  ASSERT_EQ(empty.size(), 44u) << "a complete, empty file at once";
  EXPECT_EQ(le32(empty, 40), 0u);

  Source a(2), b(1, true);
  a.constant = 20000;
  b.constant = 20000;
  auto sa = openStream(&a, 44100, 2);
  auto sb = openStream(&b, 22050, 1, oboe::AudioFormat::Float);
  ASSERT_EQ(sa->requestStart(), oboe::Result::OK);
  ASSERT_TRUE(waitUntil([&] { return a.calls > 10; }));
  ASSERT_EQ(sb->requestStart(), oboe::Result::OK);
  ASSERT_TRUE(waitUntil([&] { return b.calls > 10 && a.calls > 30; }));

  // While the streams play the header tells all the data but what is being written (the header
  // follows each write): a reader, or the end of the process, finds a complete file.
  std::vector<uint8_t> mid = readAll(path);
  ASSERT_GT(mid.size(), 44u);
  EXPECT_EQ(le32(mid, 4), le32(mid, 40) + 36) << "RIFF size while playing";
  EXPECT_LE(le32(mid, 40), mid.size() - 44) << "data size while playing";
  EXPECT_EQ(le32(mid, 40) % 4, 0u) << "whole frames";

  sa->stop();
  sb->stop();
  sa->close();
  sb->close();
  AudioDevice::closeSink();
  std::vector<uint8_t> w = readAll(path);
  ASSERT_GT(w.size(), 44u);
  EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
  EXPECT_EQ(le16(w, 20), 1) << "16-bit PCM, as the first stream";
  EXPECT_EQ(le16(w, 22), 2);
  EXPECT_EQ(le32(w, 24), 44100u);
  EXPECT_EQ(le16(w, 34), 16);
  EXPECT_EQ(le32(w, 40), w.size() - 44);
  // Samples are 20000 (the first stream alone) or 32767 (both: 40000, saturated); the first
  // ones come from the first stream alone.
  size_t both = 0, alone = 0, other = 0;
  for (size_t i = 44; i + 1 < w.size(); i += 2) {
    int16_t v = int16_t(le16(w, i));
    if (v == 32767)
      ++both;
    else if (v == 20000)
      ++alone;
    else
      ++other;
  }
  EXPECT_EQ(int16_t(le16(w, 44)), 20000);
  EXPECT_GT(both, 0u);
  EXPECT_GT(alone, 0u);
  EXPECT_LT(other, 16u) << "only where the streams begin and end";
}

// A float stream first makes a float file.
TEST_F(AudioDeviceTest, TheFirstStreamsFormatMakesTheFile) {
  vantri_test::TempDir dir("audio-device");
  std::string path = dir.file("float.wav");
  ASSERT_TRUE(AudioDevice::openSink(path, nullptr));
  Source a(1, true);
  auto s = openStream(&a, 16000, 1, oboe::AudioFormat::Float);
  ASSERT_EQ(s->requestStart(), oboe::Result::OK);
  ASSERT_TRUE(waitUntil([&] { return a.calls > 5; }));
  s->close();
  AudioDevice::closeSink();
  std::vector<uint8_t> w = readAll(path);
  ASSERT_GT(w.size(), 44u);
  EXPECT_EQ(le16(w, 20), 3) << "IEEE float";
  EXPECT_EQ(le16(w, 22), 1);
  EXPECT_EQ(le32(w, 24), 16000u);
  EXPECT_EQ(le16(w, 34), 32);
  float first;
  std::memcpy(&first, &w[44], 4);
  EXPECT_EQ(first, 0.0f);
  float second;
  std::memcpy(&second, &w[48], 4);
  EXPECT_FLOAT_EQ(second, 0.001f);
  EXPECT_FALSE(AudioDevice::openSink(dir.file("no/such/dir/x.wav"), nullptr));
}

}  // namespace
