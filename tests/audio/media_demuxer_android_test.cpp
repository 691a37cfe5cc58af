// _MediaDemuxerAndroid and createPlatformDemuxer over the scripted media library: track
// selection, the MIME table, parseFormat's keys, stream sizes, processBytes, seeking, the
// descriptor's life and the failure paths with their log lines.
#include <android/log.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/MediaDemuxerAndroid.h"
#include "audio/MediaNdk.h"
#include "support/common/temp_dir.h"
#include "support/native/fake_media_ndk.h"
#include "support/native/node_calls.h"
#include "vantri/platform/log_record.h"

using namespace vantri::audio;
using vantri::platform::LogRecord;

namespace {

// Log tag that the log assertions in these tests match along with level and text.
const char kTag[] = "rt_audio_demuxer_android";

// A complete track: 60 s at 128000 bit/s, stereo, 44100 Hz. Tests erase single keys from it to
// reach one fallback or error path at a time, so a key added or dropped here shifts what they
// prove.
FakeFormat audioTrack(const std::string& mime) {
  return FakeFormat()
      .str("mime", mime)
      .i64("durationUs", 60000000)
      .i32("channel-count", 2)
      .i32("sample-rate", 44100)
      .i32("bitrate", 128000);
}

// Each test gets a freshly installed fake, an empty log and a file of its own. Tests steer the
// demuxer through `fake` and read back from the same object what reached the library.
class MediaDemuxerAndroidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &installFakeMedia();
    LogRecord::clear();
    // The content is no audio, since the tracks come from the fake. The size matters: 5000 is
    // asserted later as the length given to the extractor and as the fallback stream size.
    ASSERT_TRUE(dir.write("a.m4a", std::string(5000, 'a')));
    file = dir.file("a.m4a");
  }
  // The demuxer of `file` over the fake with the given tracks, format parsed into info.
  std::unique_ptr<_MediaDemuxerAndroid> open(std::vector<FakeFormat> tracks, uint32_t* status = nullptr) {
    // The tracks have to be in place before createPlatformDemuxer, because the audio track is
    // chosen during creation. Without one the result is null, parseFormat is not run, and both
    // `info` and `*status` keep their old values.
    fake->tracks = std::move(tracks);
    std::unique_ptr<_MediaDemuxerAndroid> d = createPlatformDemuxer(file);
    if (d) {
      AudioPacketList empty;
      uint32_t st = d->parseFormat(&empty, &info);
      if (status) *status = st;
    }
    return d;
  }
  FakeMedia* fake = nullptr;
  vantri_test::TempDir dir{"mediademux"};
  std::string file;
  AudioTrackInfo info = {};
};

TEST_F(MediaDemuxerAndroidTest, SelectsTheFirstAudioTrack) {
  auto d = open({FakeFormat().str("mime", "video/avc"), audioTrack("audio/mp4a-latm"), audioTrack("audio/vorbis")});
  ASSERT_TRUE(d);
  // Index 0 is video and index 2 is audio too, so 1 shows that the search skips other kinds and
  // stops at the first match.
  EXPECT_EQ(fake->selected, 1);
  EXPECT_EQ(d->trackIndex(), 1u);
  EXPECT_EQ(info.format, MP4A_LATM);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.sampleRate, 44100);
  EXPECT_EQ(info.encoding, uint32_t(S16));
  EXPECT_EQ(info.platformFormat != nullptr, true);
  EXPECT_EQ(fake->formatsAlive, 1) << "the video track's format was deleted, the audio one kept";
  EXPECT_EQ(d->durationMs(), 60000u);
  // The kept format goes with the demuxer, as the count of 0 shows. From here on
  // info.platformFormat must not be used.
  d.reset();
  EXPECT_EQ(fake->formatsAlive, 0);
  EXPECT_EQ(fake->extractorsAlive, 0);
}

TEST_F(MediaDemuxerAndroidTest, AudioPrefixIsCaseSensitive) {
  // Only the capital A differs from a MIME that is accepted elsewhere, so the refusal comes from
  // the prefix comparison.
  EXPECT_FALSE(open({audioTrack("Audio/mp4a-latm")}));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, kTag, "demuxer does not support path " + file));
  // The refused track's format and the extractor are both released on the failing path, although
  // no demuxer exists to own them.
  EXPECT_EQ(fake->extractorsAlive, 0);
  EXPECT_EQ(fake->formatsAlive, 0);
}

TEST_F(MediaDemuxerAndroidTest, MimeTable) {
  // The last row has a vendor part before the codec name and still gives FLAC, so the lookup
  // cannot be a plain comparison of the whole string.
  const struct {
    const char* mime;
    int32_t format;
  } cases[] = {
      {"audio/mp4a-latm", MP4A_LATM},
      {"audio/ac3", AC3},
      {"audio/ac4", AC4},
      {"audio/3gpp", AMR_NB},
      {"audio/amr-wb", AMR_WB},
      {"audio/eac3", EAC3},
      {"audio/eac3-joc", EAC3_JOC},
      {"audio/flac", FLAC},
      {"audio/g711-alaw", G711_ALAW},
      {"audio/g711-mlaw", G711_MLAW},
      {"audio/mpeg", MPEG},
      {"audio/mha1", MHA1},
      {"audio/mhm1", MHM1},
      {"audio/gsm", GSM},
      {"audio/opus", OPUS},
      {"audio/qcelp", QCELP},
      {"audio/pcm", AUDIO_FORMAT_PCM},
      {"audio/raw", RAW},
      {"audio/scrambled", SCRAMBLED},
      {"audio/vorbis", VORBIS},
      {"audio/x-vendor/flac", FLAC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mime);
    // Cleared for each row, so that a format left by the row before cannot pass for this one's.
    info = {};
    // 99 is a marker: if parseFormat did not report a status, the comparison with OK would fail.
    uint32_t st = 99;
    auto d = open({audioTrack(c.mime)}, &st);
    ASSERT_TRUE(d);
    EXPECT_EQ(st, uint32_t(OK));
    EXPECT_EQ(info.format, c.format);
  }
}

// An unknown audio MIME is no parse error. The track is selected, the status is OK, and the format
// stays at 0, a value for which createAudioDecoder gives no decoder.
TEST_F(MediaDemuxerAndroidTest, UnknownMimeLogsAndLeavesTheFormat) {
  uint32_t st = 99;
  info.format = 0;
  auto d = open({audioTrack("audio/x-unknown")}, &st);
  ASSERT_TRUE(d);
  EXPECT_EQ(st, uint32_t(OK));
  EXPECT_EQ(info.format, 0);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, kTag, "unsupported audio mime: audio/x-unknown"));
}

TEST_F(MediaDemuxerAndroidTest, RequiredKeys) {
  for (const char* key : {"durationUs", "mime", "channel-count", "sample-rate"}) {
    SCOPED_TRACE(key);
    FakeFormat f = audioTrack("audio/flac");
    // The key lives in one of three maps, depending on its type. Erasing it from each spares a
    // case per type, and erasing an absent key does nothing.
    f.longs.erase(key);
    f.ints.erase(key);
    f.strings.erase(key);
    uint32_t st = 99;
    auto d = open({f}, &st);
    // A missing MIME fails earlier than the other keys: the track is never recognised as audio, so
    // there is no demuxer and no status to check. The other three get a demuxer whose parseFormat
    // reports FORMAT_ERROR.
    if (std::string(key) == "mime") {
      EXPECT_FALSE(d) << "no MIME: no audio track";
      continue;
    }
    ASSERT_TRUE(d);
    EXPECT_EQ(st, uint32_t(FORMAT_ERROR));
  }
}

TEST_F(MediaDemuxerAndroidTest, PcmEncodings) {
  // Both a missing key and the value 1 end up as S16. A value outside the table, here 7, gives
  // UNKNOWN, and the demuxer is still created.
  const struct {
    int32_t pcm;  // -1: no key
    uint32_t encoding;
  } cases[] = {{-1, S16}, {1, S16}, {2, S16}, {3, U8}, {4, FLOAT}, {21, S24_PACKED}, {22, S32}, {7, UNKNOWN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pcm);
    FakeFormat f = audioTrack("audio/raw");
    if (c.pcm >= 0) f.i32("pcm-encoding", c.pcm);
    auto d = open({f});
    ASSERT_TRUE(d);
    EXPECT_EQ(info.encoding, c.encoding);
  }
  // The log is not cleared between the cases, so a count of 1 also shows that none of the other
  // values logged this line.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, kTag, "nonsupport pcm format: 7"), 1u);
}

TEST_F(MediaDemuxerAndroidTest, StreamSizeFromBitRateElseTheFileSize) {
  auto d = open({audioTrack("audio/mp4a-latm")});
  ASSERT_TRUE(d);
  // 128000 / 8 = 16000 bytes per second, times 60 s = 960000 bytes. The 5000 bytes of the file
  // play no part while a bit rate is known.
  EXPECT_EQ(d->streamSize(), 960000u) << "128000 bit/s for 60000 ms";
  FakeFormat f = audioTrack("audio/mp4a-latm");
  f.ints.erase("bitrate");
  // The new demuxer is created before the assignment destroys the old one, so for a moment two of
  // them are alive on the fake.
  d = open({f});
  ASSERT_TRUE(d);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, kTag,
                                  "bitrate is not parsed, maybe the datasource is variable bit rate type."));
  EXPECT_EQ(d->streamSize(), 5000u) << "the file's size";
  // A size set from outside wins over the computed one.
  d->setStreamSize(1234);
  EXPECT_EQ(d->streamSize(), 1234u);
  // A local file is handed over as a range that covers it whole: offset 0, length 5000.
  EXPECT_EQ(fake->offsetGiven, 0);
  EXPECT_EQ(fake->lengthGiven, 5000);
}

TEST_F(MediaDemuxerAndroidTest, UrlsGoToTheExtractorAsTheyAre) {
  fake->tracks = {audioTrack("audio/mp4a-latm")};
  // The capitals in the second scheme show that the URL test ignores case. Nothing is fetched,
  // because the fake only notes the location.
  for (const char* url : {"http://127.0.0.1:1/a.m4a", "HTTPS://example.invalid/b.ogg"}) {
    FakeFormat f = audioTrack("audio/mp4a-latm");
    // Without a bit rate the size would have to come from the file, which makes the 0 below
    // meaningful.
    f.ints.erase("bitrate");
    fake->tracks = {f};
    auto d = createPlatformDemuxer(url);
    ASSERT_TRUE(d);
    EXPECT_EQ(fake->location, url);
    AudioPacketList empty;
    ASSERT_EQ(d->parseFormat(&empty, &info), uint32_t(OK));
    EXPECT_EQ(d->streamSize(), 0u) << "no file size for a URL";
  }
  // Still the initial value: neither URL went through a file descriptor.
  EXPECT_EQ(fake->fdGiven, -1);
}

TEST_F(MediaDemuxerAndroidTest, PathsThatAreNoFiles) {
  fake->tracks = {audioTrack("audio/mp4a-latm")};
  // Writing a file inside `sub` makes `sub` a directory, which is the second path tried below.
  ASSERT_TRUE(dir.write("sub/x", ""));
  for (std::string path : {dir.file("missing.m4a"), dir.file("sub"), std::string()}) {
    SCOPED_TRACE(path);
    // Cleared per path, so that the message checked below was logged for this one.
    LogRecord::clear();
    EXPECT_FALSE(createPlatformDemuxer(path));
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, kTag, "demuxer does not support path " + path));
    EXPECT_EQ(fake->extractorsAlive, 0);
  }
  // All three paths were turned down before a descriptor reached the extractor.
  EXPECT_EQ(fake->fdGiven, -1);
}

TEST_F(MediaDemuxerAndroidTest, TheDescriptorLivesAsLongAsItsExtractor) {
  auto d = open({audioTrack("audio/mp4a-latm")});
  ASSERT_TRUE(d);
  int fd = fake->fdGiven;
  ASSERT_GE(fd, 0);
  // F_GETFD changes nothing and returns -1 for a closed descriptor, so it serves as a probe for
  // whether the number is still open.
  EXPECT_NE(fcntl(fd, F_GETFD), -1) << "open while the extractor reads it";
  d.reset();
  // The fake notes at the extractor's deletion whether the descriptor is still open. Closing it
  // first would leave the extractor, for its last moments, with a number that may already belong
  // to another file.
  EXPECT_TRUE(fake->fdOpenAtDelete) << "the extractor went first";
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "closed with the demuxer";

  // Without an audio track the descriptor is closed at once.
  fake->tracks = {FakeFormat().str("mime", "video/avc")};
  // Set back to -1, so that a value of 0 or more below proves that this second attempt did open
  // the file and hand it over before it found no audio track.
  fake->fdGiven = -1;
  EXPECT_FALSE(createPlatformDemuxer(file));
  ASSERT_GE(fake->fdGiven, 0);
  EXPECT_EQ(fcntl(fake->fdGiven, F_GETFD), -1);
}

TEST_F(MediaDemuxerAndroidTest, FailuresOnTheWayLogAndGiveNull) {
  fake->tracks = {audioTrack("audio/mp4a-latm")};
  // First failure: no extractor can be created. It logs its own line and then the general one
  // about the path.
  fake->extractorNewFails = true;
  EXPECT_FALSE(createPlatformDemuxer(file));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, kTag, "create media extractor fail"));
  fake->extractorNewFails = false;
  // Second failure: the extractor exists but returns null for the track's format. The track must
  // be passed over without reading the format, and the extractor released.
  fake->nullTrackFormat = true;
  EXPECT_FALSE(createPlatformDemuxer(file));
  EXPECT_EQ(fake->extractorsAlive, 0);
  // The log spans both attempts, and each one ends with the general line, hence 2.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, kTag, "demuxer does not support path " + file), 2u);
}

// Seven samples of 1500 bytes lie 34000 us apart, from 0 to 204000. The bytes of a sample hold its
// index, so data[0] tells which one a packet came from.
class MediaDemuxerAndroidBytes : public MediaDemuxerAndroidTest {
 protected:
  void SetUp() override {
    // Runs first because it installs the fake that receives the samples.
    MediaDemuxerAndroidTest::SetUp();
    for (int i = 0; i < 7; ++i)
      fake->samples.push_back(FakeSample{std::vector<uint8_t>(1500, uint8_t(i)), int64_t(i) * 34000});
    d = open({audioTrack("audio/mp4a-latm")});
    ASSERT_TRUE(d);
    // processBytes returns only a status. The packets arrive through this callback, which leaves
    // the latest call's list and status in `step`.
    d->setBytesCallback(recordNodeCall, &step);
  }
  std::unique_ptr<_MediaDemuxerAndroid> d;
  NodeCalls step;
};

// The size is compared after a sample is added: 1500 and 3000 are below 4096, 4500 is not, so
// three samples are given. The calls then continue from sample 3 to the end.
TEST_F(MediaDemuxerAndroidBytes, StopsAfterTheSampleThatReachesTheSize) {
  EXPECT_EQ(d->processBytes(4096), uint32_t(OK));
  ASSERT_EQ(step.list->packets.size(), 3u) << "1500 + 1500 + 1500 reaches 4096";
  EXPECT_EQ(step.list->owner, d.get());
  for (size_t i = 0; i < 3; ++i) {
    const AudioPacket& p = step.list->packets[i];
    EXPECT_EQ(p.kind, uint32_t(FRAME));
    EXPECT_EQ(p.length, 1500u);
    EXPECT_EQ(p.time, int64_t(i) * 34000);
    EXPECT_EQ(p.data[0], uint8_t(i));
  }
  EXPECT_EQ(d->processBytes(3000), uint32_t(OK));
  ASSERT_EQ(step.list->packets.size(), 2u) << "exactly 3000";
  EXPECT_EQ(step.list->packets[0].data[0], 3);
  // Even one byte costs a whole sample, because samples are never split: this takes sample 5.
  EXPECT_EQ(d->processBytes(1), uint32_t(OK));
  ASSERT_EQ(step.list->packets.size(), 1u);
  // Only sample 6 is left. The call that meets the end still returns OK with what it has and just
  // sets the flag. The next call reports END_OF_STREAM with a null list.
  EXPECT_EQ(d->processBytes(100000), uint32_t(OK));
  ASSERT_EQ(step.list->packets.size(), 1u) << "the last sample, then the end";
  EXPECT_TRUE(d->isEndOfStream());
  EXPECT_EQ(d->processBytes(4096), uint32_t(END_OF_STREAM));
  EXPECT_EQ(step.list, nullptr);
  EXPECT_EQ(step.status, uint32_t(END_OF_STREAM));
  // The end flag is looked at before the size: the same request gives NEED_MORE_DATA while the
  // stream is still running.
  EXPECT_EQ(d->processBytes(0), uint32_t(END_OF_STREAM)) << "once the flag is set";
}

TEST_F(MediaDemuxerAndroidBytes, ZeroBytesAskForMore) {
  EXPECT_EQ(d->processBytes(0), uint32_t(NEED_MORE_DATA));
  EXPECT_EQ(step.calls, 1);
  EXPECT_EQ(step.list, nullptr);
  EXPECT_EQ(step.status, uint32_t(NEED_MORE_DATA));
  EXPECT_TRUE(fake->readCapacities.empty()) << "nothing read";
}

TEST_F(MediaDemuxerAndroidBytes, WithoutTheSizeQueryReadsInto2048Bytes) {
  // Cleared after the demuxer was created, and it still takes effect, so the demuxer looks at the
  // shared table when it reads.
  MediaNdk::get().extractor.getSampleSize = nullptr;
  fake->samples[1].bytes.assign(3000, 1);  // does not fit: taken as the end
  EXPECT_EQ(d->processBytes(4096), uint32_t(OK));
  EXPECT_EQ(step.list->packets.size(), 1u);
  // Two reads with the fallback buffer: sample 0 fits into 2048 bytes, sample 1 with its 3000 is
  // refused. The refusal ends the stream, though five more samples follow.
  EXPECT_EQ(fake->readCapacities, (std::vector<size_t>{2048, 2048}));
  EXPECT_TRUE(d->isEndOfStream());
}

TEST_F(MediaDemuxerAndroidBytes, SeeksAskTheExtractorInMicroseconds) {
  EXPECT_EQ(d->seekToMs(3000000), 0u) << "the demuxer seeks by itself";
  ASSERT_EQ(fake->seeks.size(), 1u);
  // 3000000 ms times 1000 is 3000000000 us, more than a signed 32-bit number holds (2147483647),
  // so the conversion has to be done in 64 bits.
  EXPECT_EQ(fake->seeks[0], 3000000000LL);
  EXPECT_EQ(fake->seekModes[0], int(AMEDIAEXTRACTOR_SEEK_PREVIOUS_SYNC));
  // 68 ms is 68000 us, exactly the time of sample 2 (2 * 34000), so the next packet must carry
  // that time.
  EXPECT_EQ(d->seekToMs(68), 0u);
  EXPECT_EQ(d->processBytes(1), uint32_t(OK));
  EXPECT_EQ(step.list->packets[0].time, 68000);
  // This constant is -10000, the number expected in the log line. A failing seek is reported there
  // as a warning.
  fake->seekStatus = AMEDIA_ERROR_UNKNOWN;
  d->seekToMs(5);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, kTag, "seek to 5 ms fail, status: -10000"));
}

TEST_F(MediaDemuxerAndroidBytes, ResetSeeksToTheStartAndClearsTheEnd) {
  // The first call takes all 10500 bytes and returns OK with the flag set. The second returns
  // END_OF_STREAM and ends the loop.
  while (d->processBytes(100000) == OK) {
  }
  EXPECT_TRUE(d->isEndOfStream());
  d->reset();
  // Clearing the flag alone would not do: the extractor stands behind the last sample, so reset
  // also seeks to 0.
  EXPECT_EQ(fake->seeks.back(), 0);
  EXPECT_FALSE(d->isEndOfStream());
  EXPECT_EQ(d->processBytes(1), uint32_t(OK));
  EXPECT_EQ(step.list->packets[0].data[0], 0);
}

}  // namespace
