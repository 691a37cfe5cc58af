// The media library binding: the SDK level, opening "libmediandk.so" (the stand-in, found on the
// search path ctest sets), the three families, and what the system does without the library:
// the platform demuxer gives way to the own chain, MP3 keeps playing, other files fall back.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioChainDecode.h"
#include "audio/AudioDecoderFactory.h"
#include "audio/DecoderMP3.h"
#include "audio/MediaDemuxerAndroid.h"
#include "audio/MediaNdk.h"
#include "support/common/media_fixtures.h"
#include "vantri/platform/log_record.h"
#include "vantri/platform/system_property.h"

using namespace vantri::audio;
using vantri::platform::LogRecord;

namespace {

// A name the loader cannot find. Given to resetForTesting, it plays a system without the media
// library.
const char kAbsent[] = "libvantri-no-such-media-library.so";

// The binding is one object for the whole process and remembers its SDK level and library. Each
// test therefore resets it on the way in and on the way out, or a level of 20 or an absent library
// would leak into the next one.
class MediaNdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Properties first, then the binding: once its remembered level is dropped, the default is
    // what there is to read.
    vantri::platform::resetSystemProperties();
    MediaNdk::get().resetForTesting();
    LogRecord::clear();
  }
  void TearDown() override {
    vantri::platform::resetSystemProperties();
    MediaNdk::get().resetForTesting();
  }
  MediaNdk& ndk = MediaNdk::get();
};

TEST_F(MediaNdkTest, SdkLevelIsReadOnce) {
  EXPECT_EQ(ndk.sdkLevel(), 29) << "the desktop's default";
  vantri::platform::setSystemProperty("ro.build.version.sdk", "20");
  EXPECT_EQ(ndk.sdkLevel(), 29) << "kept";
  // Changing the property is not enough, because the level is cached. Tests that set it must also
  // reset the binding, as here.
  ndk.resetForTesting();
  EXPECT_EQ(ndk.sdkLevel(), 20);
  vantri::platform::clearSystemProperty("ro.build.version.sdk");
  ndk.resetForTesting();
  EXPECT_EQ(ndk.sdkLevel(), 0) << "an unknown property reads as empty";
}

TEST_F(MediaNdkTest, OpensTheLibraryOnceAndLoadsEveryMember) {
  void* handle = ndk.openMediaNdk();
  ASSERT_NE(handle, nullptr) << "libmediandk.so on the search path";
  // The second call returns the same handle, so callers need not keep it themselves.
  EXPECT_EQ(ndk.openMediaNdk(), handle);
  EXPECT_EQ(ndk.loadCodecApi(), 0);
  EXPECT_EQ(ndk.loadExtractorApi(), 0);
  EXPECT_EQ(ndk.loadFormatApi(), 0);
  // The pointers are cast to one type so that a single loop can check them. A failing index tells
  // the family: 0 to 11 codec, 12 to 23 extractor, 24 to 30 format. The list is written by hand,
  // so a new member of the binding is checked only once it is added here.
  const void* members[] = {reinterpret_cast<void*>(ndk.codec.createDecoderByType),
                           reinterpret_cast<void*>(ndk.codec.configure),
                           reinterpret_cast<void*>(ndk.codec.start),
                           reinterpret_cast<void*>(ndk.codec.dequeueInputBuffer),
                           reinterpret_cast<void*>(ndk.codec.getInputBuffer),
                           reinterpret_cast<void*>(ndk.codec.queueInputBuffer),
                           reinterpret_cast<void*>(ndk.codec.dequeueOutputBuffer),
                           reinterpret_cast<void*>(ndk.codec.getOutputBuffer),
                           reinterpret_cast<void*>(ndk.codec.releaseOutputBuffer),
                           reinterpret_cast<void*>(ndk.codec.stop),
                           reinterpret_cast<void*>(ndk.codec.deleteCodec),
                           reinterpret_cast<void*>(ndk.codec.getOutputFormat),
                           reinterpret_cast<void*>(ndk.extractor.newExtractor),
                           reinterpret_cast<void*>(ndk.extractor.deleteExtractor),
                           reinterpret_cast<void*>(ndk.extractor.setDataSourceFd),
                           reinterpret_cast<void*>(ndk.extractor.setDataSource),
                           reinterpret_cast<void*>(ndk.extractor.getTrackCount),
                           reinterpret_cast<void*>(ndk.extractor.getTrackFormat),
                           reinterpret_cast<void*>(ndk.extractor.getSampleSize),
                           reinterpret_cast<void*>(ndk.extractor.readSampleData),
                           reinterpret_cast<void*>(ndk.extractor.selectTrack),
                           reinterpret_cast<void*>(ndk.extractor.advance),
                           reinterpret_cast<void*>(ndk.extractor.seekTo),
                           reinterpret_cast<void*>(ndk.extractor.getSampleTime),
                           reinterpret_cast<void*>(ndk.format.newFormat),
                           reinterpret_cast<void*>(ndk.format.deleteFormat),
                           reinterpret_cast<void*>(ndk.format.getString),
                           reinterpret_cast<void*>(ndk.format.getInt32),
                           reinterpret_cast<void*>(ndk.format.getInt64),
                           reinterpret_cast<void*>(ndk.format.setString),
                           reinterpret_cast<void*>(ndk.format.setInt32)};
  for (size_t i = 0; i < sizeof members / sizeof members[0]; ++i) EXPECT_NE(members[i], nullptr) << "member " << i;
  // A successful load is silent under the binding's tag, which lets the tests below read a line
  // there as a failure.
  EXPECT_EQ(LogRecord::count(-1, "rt_media_ndk", ""), 0u);
}

TEST_F(MediaNdkTest, BelowSdk21NothingIsOpened) {
  // One below the limit of 21. The library itself is on the search path, so the refusal can only
  // come from the level.
  vantri::platform::setSystemProperty("ro.build.version.sdk", "20");
  ndk.resetForTesting();
  EXPECT_EQ(ndk.openMediaNdk(), nullptr);
  EXPECT_EQ(ndk.loadCodecApi(), -1);
  EXPECT_EQ(ndk.loadFormatApi(), -1);
  EXPECT_FALSE(LogRecord::contains(-1, "rt_media_ndk", "load media ndk so fail")) << "no dlopen was tried";
  // The fixture is a file the platform chain can open at the default level. Here creation stops at
  // the extractor family, and both the binding and the demuxer log it.
  EXPECT_FALSE(createPlatformDemuxer(mediaFixture("tone.m4a")));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_media_extractor_ndk", "media extractor initialization fail"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_demuxer_android",
                                  "invalid media extractor ndk create demuxer fail"));
  // Asked again because the demuxer made its own attempt to load the binding in between.
  EXPECT_FALSE(LogRecord::contains(-1, "rt_media_ndk", "load media ndk so fail"));
}

TEST_F(MediaNdkTest, WithoutTheLibraryEveryAttemptLogs) {
  ndk.resetForTesting(kAbsent);
  EXPECT_EQ(ndk.openMediaNdk(), nullptr);
  // A failed open is not remembered, unlike a successful one. The second call tries again and logs
  // again, which gives the count of 2.
  EXPECT_EQ(ndk.openMediaNdk(), nullptr);
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_media_ndk", "load media ndk so fail"), 2u);
  LogRecord::clear();
  EXPECT_EQ(ndk.loadCodecApi(), -1);
  EXPECT_EQ(ndk.loadFormatApi(), -1);
  EXPECT_FALSE(LogRecord::contains(-1, "rt_media_extractor_ndk", "")) << "only the extractor family says more";
  EXPECT_EQ(ndk.loadExtractorApi(), -1);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_media_extractor_ndk", "media extractor initialization fail"));
  // One line for each of the three loads since the log was cleared: codec, format and extractor.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_media_ndk", "load media ndk so fail"), 3u);
}

TEST_F(MediaNdkTest, WithoutTheLibraryMp3PlaysOnTheOwnChainAndOtherFilesFallBack) {
  ndk.resetForTesting(kAbsent);
  // Every source first tries the platform demuxer, as the player does.
  std::string mp3 = mediaFixture("tone.mp3"), m4a = mediaFixture("tone.m4a");
  for (const std::string& path : {mp3, m4a}) {
    // Cleared for each path, so that the second file cannot pass on the messages of the first.
    LogRecord::clear();
    EXPECT_FALSE(createPlatformDemuxer(path));
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_media_ndk", "load media ndk so fail"));
    EXPECT_TRUE(
        LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_demuxer_android", "demuxer does not support path " + path));
  }
  AudioChainResult own;
  EXPECT_EQ(audioChainDecodeFile(mp3, 0, &own), END_OF_STREAM);
  EXPECT_EQ(own.track.format, MPEG_LAYER_III);
  // 44100 * 2 * 9 / 10 = 79380 samples, nine tenths of a second in stereo. The margin leaves room
  // for the encoder's padding and a short end.
  EXPECT_GT(own.pcm.size(), 44100u * 2 * 9 / 10);
  // The decoder is made from the track the own chain parsed, so this joins the two steps that
  // playing an MP3 needs.
  std::unique_ptr<Decoder> mp3Decoder = createAudioDecoder(own.track);
  EXPECT_NE(dynamic_cast<DecoderMP3*>(mp3Decoder.get()), nullptr);
  // The own chain does not take an MP4 file: the player gives the source to the host's player.
  AudioChainResult other;
  // The refusal is FORMAT_ERROR and not END_OF_STREAM, which lets a caller tell a file it must
  // hand on from one that was played.
  EXPECT_EQ(audioChainDecodeFile(m4a, 0, &other), uint32_t(FORMAT_ERROR));
  // And no platform decoder is offered for a platform format.
  AudioTrackInfo aac = {MP4A_LATM, S16, 2, 44100, 0, nullptr};
  // Cleared so that the line checked below stems from the AAC request.
  LogRecord::clear();
  EXPECT_EQ(createAudioDecoder(aac), nullptr);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_decoder_android", "unsupported audio codec format"));
}

// The factory without a host to ask (no Java VM in this process): the own decoder for MP3 and
// nothing for the rest. The table with the host's answers runs in the JVM group.
TEST_F(MediaNdkTest, FactoryWithoutAHost) {
  AudioTrackInfo mp3 = {MPEG_LAYER_III, S16, 2, 44100, 1152, nullptr};
  // The temporary unique_ptr lives to the end of this statement, so the raw pointer is valid while
  // it is compared. It must not be stored.
  EXPECT_NE(dynamic_cast<DecoderMP3*>(createAudioDecoder(mp3).get()), nullptr);
  // Format 0 is what an unknown MIME leaves behind in the demuxer. It draws two lines, a warning
  // with the number and the error that no decoder was found.
  AudioTrackInfo none = {0, S16, 2, 44100, 0, nullptr};
  EXPECT_EQ(createAudioDecoder(none), nullptr);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_audio_decoder_android", "unsupported audio format: 0"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_decoder_android", "unsupported audio codec format"));
  // For these format numbers the answer must be no, the negative one included, whatever the
  // remaining fields hold. The number is streamed to show which one failed.
  for (int32_t reserved : {4, 7, 8, 10, 28, -1}) {
    AudioTrackInfo r = {reserved, S16, 2, 44100, 0, nullptr};
    EXPECT_FALSE(isPlatformDecoderUsable(r)) << reserved;
  }
}

}  // namespace
