// The own MP3 chain against mpg123's float decoding of lame-encoded files at every rate:
// accuracy (ISO/IEC 11172-4 limits), duration, frame count and seeking.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "audio/AudioChainDecode.h"
#include "audio/DemuxerMP3.h"
#include "audio/FileSourceReader.h"
#include "support/native/mp3_fixtures.h"

using namespace vantri::audio;

namespace {

// ISO/IEC 11172-4, relative to full scale 1.0, expressed in 16-bit steps (2^-15):
// full accuracy: rms < 2^-15 / sqrt(12) and |max| <= 2^-14; limited: rms < 2^-11 / sqrt(12).
const double kFullRmsLsb = 1.0 / std::sqrt(12.0);
const double kFullMaxLsb = 2.0;
const double kLimitedRmsLsb = 16.0 / std::sqrt(12.0);

const char* const kFixtures[] = {
    "8000-m-cbr",  "8000-j-vbr",  "11025-s-cbr", "11025-j-vbr", "12000-m-vbr", "12000-j-cbr",
    "16000-s-vbr", "16000-j-cbr", "22050-m-cbr", "22050-j-vbr", "24000-s-cbr", "24000-j-vbr",
    "32000-m-vbr", "32000-j-cbr", "44100-j-cbr", "44100-s-vbr", "44100-m-cbr", "48000-j-vbr",
    "48000-s-cbr", "48000-m-vbr", "44100-j-cbr-notag", "22050-m-cbr-notag", "44100-j-cbr-crc",
};

class Mp3Reference : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fixture_ = mp3Fixture(GetParam());
    ASSERT_NE(fixture_, nullptr) << "fixture missing: " << GetParam();
    ref_ = readFloats(fixture_->refPath);
    ASSERT_FALSE(ref_.empty());
    tagged_ = hasLameTag(readBytes(fixture_->path));
  }
  long refFrames() const { return long(ref_.size()) / (fixture_->channels * fixture_->samplesPerFrame); }
  double frameMs() const { return 1000.0 * fixture_->samplesPerFrame / fixture_->rate; }

  const Mp3Fixture* fixture_ = nullptr;
  std::vector<float> ref_;
  bool tagged_ = false;
};

TEST_P(Mp3Reference, PcmWithinAccuracyLimits) {
  AudioChainResult r;
  ASSERT_EQ(audioChainDecodeFile(fixture_->path, 0, &r), END_OF_STREAM);
  EXPECT_EQ(r.decodeErrors, 0u);
  EXPECT_EQ(r.track.format, MPEG_LAYER_III);
  EXPECT_EQ(r.track.encoding, uint32_t(S16));
  EXPECT_EQ(r.track.sampleRate, fixture_->rate);
  EXPECT_EQ(r.track.channels, fixture_->channels);
  EXPECT_EQ(r.track.samplesPerFrame, fixture_->samplesPerFrame);

  // The Xing/Info frame is a tag, not sound: like mpg123, the chain does not decode it.
  PcmDiff d = comparePcm(r.pcm, ref_, fixture_->channels, fixture_->samplesPerFrame, 2);
  EXPECT_EQ(d.shiftFrames, 0);
  EXPECT_GE(d.compared, ref_.size() / size_t(fixture_->channels));
  bool fullRms = d.rmsLsb < kFullRmsLsb, fullMax = d.maxLsb <= kFullMaxLsb;
  std::printf("mp3 accuracy %-18s rms %.4f LSB (%.3g FS) max %.3f LSB (%.3g FS): limited %s; "
              "full: rms %s, max %s\n",
              fixture_->name.c_str(), d.rmsLsb, d.rmsLsb / 32768.0, d.maxLsb, d.maxLsb / 32768.0,
              d.rmsLsb < kLimitedRmsLsb ? "met" : "MISSED", fullRms ? "met" : "missed",
              fullMax ? "met" : "missed");
  RecordProperty("rms_lsb", std::to_string(d.rmsLsb));
  RecordProperty("max_lsb", std::to_string(d.maxLsb));
  EXPECT_LT(d.rmsLsb, kLimitedRmsLsb);
  EXPECT_LE(d.maxLsb, kFullMaxLsb);
  // What is left is the 16-bit output rounding (1/sqrt(12) = 0.2887 LSB for an exact decoder).
  EXPECT_LT(d.rmsLsb, 0.30);
}

TEST_P(Mp3Reference, DurationAndFrameCount) {
  AudioChainResult r;
  ASSERT_EQ(audioChainDecodeFile(fixture_->path, 0, &r), END_OF_STREAM);
  EXPECT_EQ(long(r.frames), refFrames());
  EXPECT_EQ(r.pcm.size(), size_t(r.frames) * fixture_->samplesPerFrame * fixture_->channels);

  FileSourceReader reader;
  ASSERT_TRUE(reader.open(fixture_->path));
  DemuxerMP3 demuxer;
  double audioMs = refFrames() * frameMs();
  if (tagged_) {
    // Frames x samples per frame / sample rate, whatever the rate.
    uint64_t expected = uint64_t(refFrames()) * fixture_->samplesPerFrame * 1000 / fixture_->rate;
    EXPECT_EQ(r.durationMs, expected);
  } else {
    EXPECT_NEAR(double(r.durationMs), audioMs, frameMs() + 1.0);
  }
  EXPECT_NEAR(double(r.durationMs), audioMs, frameMs() + 1.0);
  if (fixture_->id3) {
    EXPECT_GT(r.dataOffset, 2000u);
  }
}

TEST_P(Mp3Reference, SeekResumesAtTheRequestedTime) {
  AudioChainResult full;
  ASSERT_EQ(audioChainDecodeFile(fixture_->path, 0, &full), END_OF_STREAM);
  uint32_t duration = full.durationMs;
  ASSERT_GT(duration, 1000u);
  for (uint32_t ms : {duration / 4, duration / 2, duration * 3 / 4}) {
    AudioChainResult r;
    ASSERT_EQ(audioChainDecodeFile(fixture_->path, ms, &r), END_OF_STREAM);
    EXPECT_GE(r.seekOffset, full.dataOffset);
    EXPECT_LT(r.seekOffset, readBytes(fixture_->path).size());
    // Our frame 0 after the seek is reference frame k; the first frames lack the reservoir,
    // the overlap and the filter history (at low bit rates the reservoir reaches back over
    // several frames), so the match is taken from frame 6 on.
    long best = -1;
    PcmDiff bestDiff;
    for (long k = 0; k + 6 < refFrames(); ++k) {
      PcmDiff d = comparePcmAt(r.pcm, 6, ref_, k + 6, fixture_->channels, fixture_->samplesPerFrame, 3);
      if (d.compared > 0 && d.rmsLsb < bestDiff.rmsLsb) bestDiff = d, best = k;
    }
    ASSERT_GE(best, 0);
    EXPECT_LT(bestDiff.rmsLsb, 0.30) << "at " << ms << " ms";
    EXPECT_EQ(long(r.pcm.size()) / (fixture_->channels * fixture_->samplesPerFrame), refFrames() - best);
    double resumedMs = best * frameMs();
    double tolerance = fixture_->vbr ? 0.04 * duration + frameMs() : frameMs() + 1.0;
    if (tagged_ && !fixture_->vbr) tolerance = 0.01 * duration + 2 * frameMs();
    EXPECT_NEAR(resumedMs, double(ms), tolerance) << fixture_->name << " seek to " << ms;
  }
}

std::string fixtureName(const ::testing::TestParamInfo<const char*>& info) {
  std::string s = std::string("r") + info.param;
  for (char& c : s)
    if (c == '-') c = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(AllRates, Mp3Reference, ::testing::ValuesIn(kFixtures), fixtureName);

}  // namespace
