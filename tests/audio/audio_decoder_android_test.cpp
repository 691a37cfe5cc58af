// _AudioDecoderAndroid over the scripted media library: the pass through the codec's queues,
// the codec's set-up, and the faults it mends (no codec, a silent or stalled codec, a sample
// larger than the input buffer, a format change that differs from the track).
#include <android/log.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioDecoderAndroid.h"
#include "audio/MediaNdk.h"
#include "support/native/fake_media_ndk.h"
#include "support/native/node_calls.h"
#include "vantri/platform/log_record.h"

using namespace vantri::audio;
using vantri::platform::LogRecord;

namespace {

const char kTag[] = "rt_audio_decoder_android";

// The input's owner: counts the lists handed back.
class Owner : public Decoder {
 public:
  bool canProcessBytesNow() override { return false; }
  bool canProcessPacketsNow() override { return false; }
  int processMode() override { return 1; }
  int releasePackets(AudioPacketList*) override {
    ++released;
    return 0;
  }
  int released = 0;
};

class AudioDecoderAndroidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &installFakeMedia();
    LogRecord::clear();
    platformFormat = MediaNdk::get().format.newFormat();  // the demuxer's format
    MediaNdk::get().format.setString(platformFormat, "mime", "audio/mp4a-latm");
    track = AudioTrackInfo{MP4A_LATM, S16, 2, 44100, 0, platformFormat};
    input.owner = &owner;
  }
  void TearDown() override { MediaNdk::get().format.deleteFormat(platformFormat); }
  void addPacket(size_t size, uint8_t fill, int64_t timeUs) {
    storage.emplace_back(size, fill);
    input.packets.push_back(AudioPacket{FRAME, nullptr, uint32_t(size), timeUs});
    for (size_t i = 0; i < input.packets.size(); ++i) input.packets[i].data = storage[i].data();
  }
  std::unique_ptr<_AudioDecoderAndroid> make() {
    auto d = std::make_unique<_AudioDecoderAndroid>(track);
    d->setPacketsCallback(recordNodeCall, &step);
    return d;
  }
  std::vector<uint8_t> pcm() const {
    if (step.list == nullptr || step.list->packets.empty()) return {};
    const AudioPacket& p = step.list->packets[0];
    return std::vector<uint8_t>(p.data, p.data + p.length);
  }

  FakeMedia* fake = nullptr;
  AMediaFormat* platformFormat = nullptr;  // one format alive throughout
  AudioTrackInfo track = {};
  Owner owner;
  AudioPacketList input;
  std::vector<std::vector<uint8_t>> storage;
  NodeCalls step;
};

TEST_F(AudioDecoderAndroidTest, SetsUpTheCodecOfTheMimeType) {
  {
    auto d = make();
    EXPECT_TRUE(d->hasCodec());
    EXPECT_EQ(fake->codecMime, "audio/mp4a-latm");
    EXPECT_EQ(fake->configured.strings["mime"], "audio/mp4a-latm") << "configured with the demuxer's format";
    EXPECT_TRUE(fake->started);
    EXPECT_EQ(d->processMode(), 2);
    EXPECT_TRUE(d->isEndOfStream());
  }
  EXPECT_TRUE(fake->stopped);
  EXPECT_TRUE(fake->deleted);
}

TEST_F(AudioDecoderAndroidTest, ARecordWithoutPlatformFormatConfiguresFromTheRecord) {
  track = AudioTrackInfo{MPEG_LAYER_II, S16, 1, 22050, 1152, nullptr};
  auto d = make();
  EXPECT_EQ(fake->codecMime, "audio/mpeg");
  EXPECT_FALSE(fake->configuredWithoutFormat);
  EXPECT_EQ(fake->configured.strings["mime"], "audio/mpeg");
  EXPECT_EQ(fake->configured.ints["sample-rate"], 22050);
  EXPECT_EQ(fake->configured.ints["channel-count"], 1);
  d.reset();
  EXPECT_EQ(fake->formatsAlive, 1) << "the decoder deletes the format it made, the demuxer's stays";
}

TEST_F(AudioDecoderAndroidTest, MovesEveryPacketThroughTheCodecInOnePass) {
  addPacket(100, 1, 0);
  addPacket(200, 2, 23000);
  addPacket(300, 3, 46000);
  auto d = make();
  EXPECT_EQ(d->processPackets(&input), uint32_t(OK));
  EXPECT_EQ(step.calls, 1);
  EXPECT_EQ(step.status, uint32_t(OK));
  EXPECT_EQ(fake->queuedSizes, (std::vector<size_t>{100, 200, 300}));
  EXPECT_EQ(fake->queuedTimes, (std::vector<int64_t>{0, 23000, 46000}));
  std::vector<uint8_t> expected(100, 1);
  expected.insert(expected.end(), 200, 2);
  expected.insert(expected.end(), 300, 3);
  EXPECT_EQ(pcm(), expected);
  EXPECT_EQ(step.list->packets[0].kind, uint32_t(PCM));
  EXPECT_EQ(step.list->owner, nullptr);
  EXPECT_EQ(owner.released, 1);
}

TEST_F(AudioDecoderAndroidTest, AppliesTheOutputBufferOffset) {
  fake->outputOffset = 16;
  addPacket(64, 9, 0);
  auto d = make();
  EXPECT_EQ(d->processPackets(&input), uint32_t(OK));
  EXPECT_EQ(pcm(), std::vector<uint8_t>(64, 9)) << "the data starts at the info's offset";
}

TEST_F(AudioDecoderAndroidTest, AnEmptyListPollsOnce) {
  auto d = make();
  EXPECT_EQ(d->processPackets(&input), uint32_t(OK));
  EXPECT_EQ(fake->outputPolls, 1);
  EXPECT_EQ(fake->inputPolls, 0);
  EXPECT_EQ(owner.released, 1);
  EXPECT_EQ(step.calls, 1);
  ASSERT_NE(step.list, nullptr);
  EXPECT_TRUE(step.list->packets.empty());
}

// Mended: without a codec the pass ends through the callback with a decode error (the player's
// step ends and it falls back), and the input is handed back.
TEST_F(AudioDecoderAndroidTest, WithoutACodecTheCallbackReportsADecodeError) {
  fake->createCodecFails = true;
  addPacket(10, 1, 0);
  auto d = make();
  EXPECT_FALSE(d->hasCodec());
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, kTag, "create media codec fail"));
  EXPECT_EQ(d->processPackets(&input), uint32_t(DECODE_ERROR));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, kTag, "invalid media codec"));
  EXPECT_EQ(step.calls, 1);
  EXPECT_EQ(step.status, uint32_t(DECODE_ERROR));
  ASSERT_NE(step.list, nullptr);
  EXPECT_TRUE(step.list->packets.empty());
  EXPECT_EQ(owner.released, 1);
}

TEST_F(AudioDecoderAndroidTest, WithoutTheCodecFamilyThereIsNoCodec) {
  MediaNdk::get().codec.createDecoderByType = nullptr;
  auto d = make();
  EXPECT_FALSE(d->hasCodec());
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, kTag, "nonsupport media codec"));
  EXPECT_EQ(d->processPackets(&input), uint32_t(DECODE_ERROR));
  EXPECT_EQ(step.status, uint32_t(DECODE_ERROR));
}

// Mended: a codec that takes everything and never answers ends the pass after a bounded number
// of empty polls.
TEST_F(AudioDecoderAndroidTest, ASilentCodecEndsThePass) {
  fake->mode = FakeCodecMode::SILENT;
  addPacket(10, 1, 0);
  addPacket(10, 2, 0);
  auto d = make();
  EXPECT_EQ(d->processPackets(&input), uint32_t(OK));
  EXPECT_EQ(fake->queuedSizes.size(), 2u);
  EXPECT_LE(fake->outputPolls, _AudioDecoderAndroid::kMaxEmptyPolls + 2);
  EXPECT_TRUE(pcm().empty());
  EXPECT_EQ(step.calls, 1);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, kTag, "media codec gives no output"));
}

TEST_F(AudioDecoderAndroidTest, AStalledCodecEndsThePassWithADecodeError) {
  fake->mode = FakeCodecMode::STALLED;
  addPacket(10, 1, 0);
  auto d = make();
  EXPECT_EQ(d->processPackets(&input), uint32_t(DECODE_ERROR));
  EXPECT_TRUE(fake->queuedSizes.empty());
  EXPECT_LE(fake->outputPolls, _AudioDecoderAndroid::kMaxEmptyPolls + 2);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, kTag, "1 samples dropped"));
  EXPECT_EQ(owner.released, 1);
}

// Mended: a sample larger than the input buffer is dropped with a log and the buffer goes back
// empty, so the codec does not run out of buffers and the samples after it decode.
TEST_F(AudioDecoderAndroidTest, ASampleLargerThanTheInputBufferIsDropped) {
  fake->inputCapacity = 256;
  addPacket(100, 1, 0);
  addPacket(257, 2, 1000);
  addPacket(50, 3, 2000);
  auto d = make();
  EXPECT_EQ(d->processPackets(&input), uint32_t(OK));
  EXPECT_EQ(fake->queuedSizes, (std::vector<size_t>{100, 0, 50}));
  EXPECT_EQ(fake->heldInputs, 0) << "every dequeued buffer went back";
  std::vector<uint8_t> expected(100, 1);
  expected.insert(expected.end(), 50, 3);
  EXPECT_EQ(pcm(), expected);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, kTag,
                                  "media codec input buffer of 256 bytes cannot take a sample of 257 bytes: dropped"));
}

// Mended: the PCM is what the codec says it gives; when that differs from the track, the pass
// stops with a decode error (and so do later passes) instead of playing at the wrong rate.
TEST_F(AudioDecoderAndroidTest, AFormatChangeThatDiffersStopsDecoding) {
  fake->mode = FakeCodecMode::FORMAT_CHANGE;
  fake->outputFormat = FakeFormat().i32("sample-rate", 88200).i32("channel-count", 2).i32("pcm-encoding", 2);
  addPacket(10, 1, 0);
  auto d = make();
  EXPECT_EQ(d->processPackets(&input), uint32_t(DECODE_ERROR));
  EXPECT_EQ(step.status, uint32_t(DECODE_ERROR));
  EXPECT_TRUE(pcm().empty());
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, kTag,
                                  "media codec output is 88200 Hz, 2 channels, pcm encoding 2; the track is 44100 Hz, "
                                  "2 channels, pcm encoding 2: decoding stops"));
  EXPECT_EQ(owner.released, 1);
  EXPECT_EQ(fake->formatsAlive, 1) << "the output format was deleted";
  int queued = int(fake->queuedSizes.size());
  EXPECT_EQ(d->processPackets(&input), uint32_t(DECODE_ERROR));
  EXPECT_EQ(int(fake->queuedSizes.size()), queued) << "nothing more goes to the codec";
}

TEST_F(AudioDecoderAndroidTest, AFormatChangeThatAgreesIsPassedOver) {
  fake->mode = FakeCodecMode::FORMAT_CHANGE;
  fake->outputFormat = FakeFormat().i32("sample-rate", 44100).i32("channel-count", 2);
  addPacket(10, 1, 0);
  addPacket(10, 2, 0);
  auto d = make();
  EXPECT_EQ(d->processPackets(&input), uint32_t(OK));
  EXPECT_EQ(pcm().size(), 20u);
}

}  // namespace
