// The platform chain over real files and the stand-in media library (libmediandk.so over
// FFmpeg, found on the search path that ctest sets): track formats, durations, stream sizes,
// the decode against FFmpeg's own, seeking, and the stand-in's device semantics.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "android/log.h"
#include "audio/AudioChainDecode.h"
#include "audio/AudioDecoderAndroid.h"
#include "audio/MediaDemuxerAndroid.h"
#include "audio/MediaNdk.h"
#include "support/common/media_fixtures.h"
#include "support/common/temp_dir.h"
#include "support/native/node_calls.h"
#include "vantri/platform/log_record.h"

using namespace vantri::audio;
using vantri::platform::LogRecord;

// POSIX leaves it to the program to declare this variable. FixtureServer passes it on, so that the
// child runs with the test's environment.
extern char** environ;

namespace {

// Given to audioPlatformChainDecodeFile as the maker of decoders. It builds the platform decoder
// directly instead of asking createAudioDecoder, whose answer depends on a host. The codec family
// is loaded first because the decoder works through those pointers.
std::unique_ptr<Decoder> platformDecoder(const AudioTrackInfo& track) {
  MediaNdk::get().loadCodecApi();
  return std::make_unique<_AudioDecoderAndroid>(track);
}

// Our PCM as 16-bit steps of full scale, whatever its encoding.
std::vector<int16_t> toS16(const std::vector<uint8_t>& pcm, uint32_t encoding, std::vector<float>* exact) {
  // An encoding that is not handled below leaves both results empty, which the length check in the
  // decode test then catches.
  std::vector<int16_t> out;
  exact->clear();
  if (encoding == S16) {
    out.resize(pcm.size() / 2);
    // Copied instead of cast, as a byte buffer must not be read through an int16_t pointer. An odd
    // last byte is dropped by the division.
    std::memcpy(out.data(), pcm.data(), out.size() * 2);
    for (int16_t v : out) exact->push_back(float(v) / 32768.0f);
  } else if (encoding == U8) {
    // Unsigned bytes have their zero at 128: 0 becomes -1.0, 128 becomes 0.0 and 255 becomes
    // 0.992.
    for (uint8_t b : pcm) exact->push_back((float(b) - 128.0f) / 128.0f);
  } else if (encoding == S24_PACKED) {
    for (size_t i = 0; i + 3 <= pcm.size(); i += 3) {
      // The three little-endian bytes go into the upper 24 bits, and the shift back by 8 carries
      // the sign down. Bytes 00 00 80 make 0x80000000, then -8388608, which is -1.0 after the
      // division.
      int32_t v = int32_t(uint32_t(pcm[i]) << 8 | uint32_t(pcm[i + 1]) << 16 | uint32_t(pcm[i + 2]) << 24) >> 8;
      exact->push_back(float(v) / 8388608.0f);
    }
  } else if (encoding == FLOAT) {
    exact->resize(pcm.size() / 4);
    std::memcpy(exact->data(), pcm.data(), exact->size() * 4);
  }
  // S16 was copied above. The others are scaled, limited and rounded here. The limit is needed at
  // the top: 1.0 * 32768 is 32768, one more than int16_t holds, and becomes 32767.
  if (encoding != S16)
    for (float f : *exact) out.push_back(int16_t(std::lround(std::fmax(-32768.0, std::fmin(32767.0, f * 32768.0)))));
  return out;
}

// Looks at the common length only, and gives 0 when either side is empty. Differing lengths have
// to be checked separately.
double maxAbsDiff(const std::vector<float>& a, const std::vector<float>& b) {
  double m = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) m = std::fmax(m, std::fabs(double(a[i]) - double(b[i])));
  return m;
}

// A fixture and what the demuxer and decoder must report for it.
struct FileCase {
  const char* file;
  int32_t format;
  int32_t rate;
  int32_t channels;
  uint32_t encoding;
  uint32_t durationMs;
};

// The tones last one second. The ADTS file gives 1044 because 45 * 1024 = 46080 samples at 44100
// Hz are 1044.9 ms, and the fraction is cut off.
const FileCase kFiles[] = {
    {"tone.m4a", MP4A_LATM, 44100, 2, S16, 1000},
    {"tone.aac", MP4A_LATM, 44100, 2, S16, 1044},
    {"tone.ogg", VORBIS, 44100, 2, S16, 1000},
    {"tone.flac", FLAC, 22050, 2, S16, 1000},
    {"tone.wav", RAW, 22050, 2, S16, 1000},
    {"tone-u8.wav", RAW, 16000, 1, U8, 1000},
    {"tone-s24.wav", RAW, 16000, 1, S24_PACKED, 1000},
    {"tone-f32.wav", RAW, 16000, 1, FLOAT, 1000},
};

class MediaPlatformChain : public ::testing::TestWithParam<FileCase> {};

TEST_P(MediaPlatformChain, DecodesAsFFmpegDoes) {
  const FileCase& c = GetParam();
  std::string path = mediaFixture(c.file);
  ASSERT_FALSE(path.empty());
  PlatformChainResult r;
  // Starts at 0 ms and runs until the end. END_OF_STREAM is the success status here; the errors of
  // single packets are counted apart in decodeErrors.
  EXPECT_EQ(audioPlatformChainDecodeFile(path, 0, &r, platformDecoder), END_OF_STREAM);
  EXPECT_EQ(r.track.format, c.format);
  EXPECT_EQ(r.track.sampleRate, c.rate);
  EXPECT_EQ(r.track.channels, c.channels);
  EXPECT_EQ(r.track.encoding, c.encoding);
  EXPECT_EQ(r.durationMs, c.durationMs) << "as the file says (ADTS: 45 frames of 1024 samples)";
  EXPECT_EQ(r.decodeErrors, 0u);
  std::vector<float> exact;
  std::vector<int16_t> ours = toS16(r.pcm, r.track.encoding, &exact);
  std::vector<float> ref = mediaReference(c.file);
  // Skipped only at this point, so the track's fields and the duration are checked even on a
  // machine without the ffmpeg command.
  if (ref.empty()) GTEST_SKIP() << "no FFmpeg reference (no ffmpeg command)";
  // The whole decode but the end, where FFmpeg trims the encoder's padding and the codec,
  // never told of the end, keeps a frame.
  size_t n = std::min(ours.size(), ref.size());
  // At least nine tenths of a second must be there, e.g. 79380 samples for 44100 Hz stereo. This
  // also keeps the subtractions below from wrapping: the shortest case has 14400 samples and gives
  // up 2048 and then 4096.
  ASSERT_GT(n, size_t(c.rate * c.channels * 9 / 10)) << ours.size() << " " << ref.size();
  n -= size_t(2048 * c.channels);
  double rms = 0;
  // Shifts and lengths count interleaved samples, so the step is the channel count and left stays
  // matched with left. The window is shorter by 4096 frames, the largest shift that is tried.
  long shift = bestShift(ours, ref, 4096L * c.channels, c.channels, n - 4096 * c.channels, &rms);
  EXPECT_EQ(shift, 0) << "the codec's output starts where FFmpeg's does";
  // On average less than one 16-bit step away from the reference.
  EXPECT_LT(rmsLsb(ours, 0, ref, 0, n), 1.0);
  // Compared as floats, because rounding to 16 bits would hide a lost low byte of the 24-bit and
  // float files.
  if (c.encoding != S16) EXPECT_EQ(maxAbsDiff(exact, ref), 0.0) << "raw PCM passes unchanged";
  EXPECT_EQ(ours.size(), ref.size()) << "the decode ends where FFmpeg's does";
}

INSTANTIATE_TEST_SUITE_P(Files, MediaPlatformChain, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase>& i) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "tone-u8.wav" becomes "tone_u8_wav". The cast keeps isalnum
                           // defined for negative chars.
                           std::string s = i.param.file;
                           for (char& ch : s)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return s;
                         });

// The demuxer of a fixture, its track parsed; fails the test when there is none.
struct Opened {
  // The track's platformFormat belongs to this demuxer, so the two are kept together and the
  // format is used only while the demuxer lives.
  std::unique_ptr<_MediaDemuxerAndroid> demuxer;
  AudioTrackInfo track = {};
};

Opened openFixture(const std::string& name) {
  Opened o;
  std::string path = mediaFixture(name);
  // An ASSERT cannot be used in a function that returns a value. The failure is recorded here, and
  // callers still have to check that the demuxer is set before they use it.
  EXPECT_FALSE(path.empty());
  o.demuxer = createPlatformDemuxer(path);
  EXPECT_NE(o.demuxer, nullptr) << name;
  AudioPacketList empty;
  if (o.demuxer) EXPECT_EQ(o.demuxer->parseFormat(&empty, &o.track), OK);
  return o;
}

TEST(MediaPlatformChainSeek, ResumesNearTheAskedTime) {
  std::vector<float> ref = mediaReference("tone.m4a");
  PlatformChainResult r;
  ASSERT_EQ(audioPlatformChainDecodeFile(mediaFixture("tone.m4a"), 600, &r, platformDecoder), END_OF_STREAM);
  // The previous sync sample: AAC frames (1024 samples, 23.2 ms) are all sync samples.
  EXPECT_LE(r.firstTimeUs, 600000);
  // One frame is 1024 / 44100 s = 23220 us. With the line above this allows a first packet from
  // just after 576780 to 600000 us, that is, the frame that contains the asked time.
  EXPECT_GT(r.firstTimeUs, 600000 - 23220);
  if (ref.empty()) GTEST_SKIP() << "no FFmpeg reference";
  std::vector<float> exact;
  std::vector<int16_t> ours = toS16(r.pcm, S16, &exact);
  // The codec is not flushed by a seek (the system never flushes it): its first frame after the
  // seek overlaps nothing, so the comparison starts two frames in, where the decode is FFmpeg's
  // decode from the start again, and it is found within a few frames of the asked time.
  std::vector<int16_t> tail(ours.begin() + 2048 * 2, ours.end());
  // 17640 values, a window of 200 ms in stereo.
  size_t n = 44100 * 2 / 5;
  long best = -1;
  double bestRms = 1e9;
  // Tries the window at each position of the reference and keeps the closest match. Steps of 2
  // keep the channels aligned.
  for (long off = 0; off + long(n) < long(ref.size()); off += 2) {
    double rms = rmsLsb(tail, 0, ref, size_t(off), n);
    if (rms < bestRms) {
      bestRms = rms;
      best = off;
    }
  }
  EXPECT_LT(bestRms, 1.0);
  // `best` counts interleaved values, so half of it is frames: 52920 would be 26460 frames, or 600
  // ms. The two skipped frames add 46.4 ms to the packet's time, which is why the match must lie
  // above 600 ms.
  double ms = double(best / 2) * 1000.0 / 44100.0;
  EXPECT_GT(ms, 600.0);
  EXPECT_LT(ms, 600.0 + 4 * 23.3) << "resumed " << ms << " ms in";
}

TEST(MediaPlatformChainTracks, PicksTheAudioTrackAfterAVideoTrack) {
  Opened o = openFixture("video-first.mp4");
  ASSERT_TRUE(o.demuxer);
  EXPECT_EQ(o.demuxer->trackIndex(), 1u);
  // The codec is created from this string, so it has to be the MIME of the selected track and not
  // the video's.
  EXPECT_STREQ(o.demuxer->mime(), "audio/mp4a-latm");
  EXPECT_EQ(o.track.format, MP4A_LATM);
  EXPECT_EQ(o.track.sampleRate, 22050);
  EXPECT_EQ(o.track.channels, 1);
  EXPECT_EQ(o.demuxer->durationMs(), 1000u);
}

TEST(MediaPlatformChainTracks, MpegAudioIsLeftToTheOwnChainUnlessSwitchedOn) {
  LogRecord::clear();
  std::string mp3 = mediaFixture("tone.mp3");
  // By default the library offers no MPEG audio track, so the demuxer finds nothing to select
  // although the file is intact.
  EXPECT_EQ(createPlatformDemuxer(mp3), nullptr);
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_demuxer_android", "demuxer does not support path " + mp3));
  AudioChainResult own;
  EXPECT_EQ(audioChainDecodeFile(mp3, 0, &own), END_OF_STREAM);
  EXPECT_EQ(own.track.format, MPEG_LAYER_III);
  EXPECT_GT(own.pcm.size(), 44100u * 2 * 9 / 10);

  void* handle = MediaNdk::get().openMediaNdk();
  ASSERT_NE(handle, nullptr);
  // Looked up through the handle the binding holds, so the switch acts on the very library
  // instance that the demuxer uses.
  auto allow = reinterpret_cast<void (*)(int)>(dlsym(handle, "vantri_media_set_mpeg_audio"));
  ASSERT_NE(allow, nullptr);
  allow(1);
  PlatformChainResult r;
  EXPECT_EQ(audioPlatformChainDecodeFile(mp3, 0, &r, platformDecoder), END_OF_STREAM);
  // The switch is state of the library for the whole process. It is turned off before the checks,
  // and the decode above uses EXPECT, so a failing decode does not leave it on for later tests.
  allow(0);
  // The platform's MIME table gives MPEG, while the own chain reported MPEG_LAYER_III for the same
  // file.
  EXPECT_EQ(r.track.format, MPEG);
  EXPECT_EQ(r.track.sampleRate, 44100);
  EXPECT_EQ(r.track.channels, 2);
  // The stand-in's codec and the own decoder decode the same frames.
  std::vector<int16_t> platform(r.pcm.size() / 2);
  std::memcpy(platform.data(), r.pcm.data(), platform.size() * 2);
  std::vector<float> ownFloats;
  for (int16_t v : own.pcm) ownFloats.push_back(float(v) / 32768.0f);
  double rms = 0;
  // Two decoders may start with a different delay, so a shift of up to four frames of 1152 samples
  // is allowed. The 44100 values compared are half a second of stereo.
  bestShift(platform, ownFloats, 4 * 1152 * 2, 2, 44100, &rms);
  // The decoders round differently, so the limit is 8 steps of 16 bits and not equality.
  EXPECT_LT(rms, 8.0);
}

TEST(MediaPlatformChainSizes, StreamSizeFromTheBitRateOrTheFile) {
  // 8 kHz mono 16-bit: 128000 bit/s for 60000 ms.
  Opened wav = openFixture("rate-8000-60s.wav");
  ASSERT_TRUE(wav.demuxer);
  // 8000 samples * 16 bits = 128000 bit/s, and 16000 bytes per second for 60 s make 960000.
  EXPECT_EQ(wav.demuxer->bitRate(), 128000);
  EXPECT_EQ(wav.demuxer->durationMs(), 60000u);
  EXPECT_EQ(wav.demuxer->streamSize(), 960000u);
  // FLAC tracks carry no bit rate: the file's size.
  LogRecord::clear();
  Opened flac = openFixture("tone.flac");
  ASSERT_TRUE(flac.demuxer);
  // 0 stands for a missing bit rate and is what leads to the file's size below.
  EXPECT_EQ(flac.demuxer->bitRate(), 0);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_demuxer_android",
                                  "bitrate is not parsed, maybe the datasource is variable bit rate type."));
  EXPECT_EQ(flac.demuxer->streamSize(), readFileBytes(mediaFixture("tone.flac")).size());
}

TEST(MediaPlatformChainBytes, ProcessBytesStopsAfterTheSampleThatReachesTheSize) {
  Opened o = openFixture("tone.flac");
  ASSERT_TRUE(o.demuxer);
  NodeCalls step;
  o.demuxer->setBytesCallback(recordNodeCall, &step);
  uint64_t seen = 0;
  int lists = 0;
  // Ends at the first END_OF_STREAM. The list that meets the end is still delivered with OK and
  // counted.
  for (;;) {
    uint32_t st = o.demuxer->processBytes(4096);
    if (st == END_OF_STREAM) break;
    ASSERT_EQ(st, OK);
    ASSERT_EQ(step.list->owner, o.demuxer.get());
    uint64_t total = 0;
    for (const AudioPacket& p : step.list->packets) {
      EXPECT_EQ(p.kind, uint32_t(FRAME));
      total += p.length;
    }
    // Without its last packet the list is below the asked size: it stopped at the first sample
    // that reached it.
    EXPECT_LT(total - step.list->packets.back().length, 4096u);
    // Only the list that ran into the end may be shorter than asked.
    if (!o.demuxer->isEndOfStream()) EXPECT_GE(total, 4096u);
    seen += total;
    ++lists;
  }
  EXPECT_EQ(step.status, uint32_t(END_OF_STREAM));
  EXPECT_EQ(step.list, nullptr);
  EXPECT_GT(lists, 3);
  // Guards against a loop that ends early: the checks inside it would hold for a few packets as
  // well.
  EXPECT_GT(seen, 40000u);
  EXPECT_EQ(o.demuxer->processBytes(4096), uint32_t(END_OF_STREAM)) << "until reset";
  o.demuxer->reset();
  EXPECT_FALSE(o.demuxer->isEndOfStream());
  EXPECT_EQ(o.demuxer->processBytes(4096), uint32_t(OK)) << "from the start again";
  EXPECT_EQ(step.list->packets[0].time, 0);
}

// What the stand-in's codec announces with its format change is what the track said.
TEST(MediaPlatformChainFormats, TrackFormatsTellWhatTheCodecGives) {
  MediaNdk& ndk = MediaNdk::get();
  ASSERT_EQ(ndk.loadCodecApi(), 0);
  for (const char* name :
       {"tone.m4a", "tone.aac", "tone.ogg", "tone.flac", "tone.wav", "tone-s24.wav", "video-first.mp4"}) {
    SCOPED_TRACE(name);
    Opened o = openFixture(name);
    ASSERT_TRUE(o.demuxer);
    AMediaCodec* codec = ndk.codec.createDecoderByType(o.demuxer->mime());
    ASSERT_NE(codec, nullptr);
    // The codec is configured with the demuxer's own format object, which carries whatever the
    // container holds for the codec. It stays the demuxer's and is not deleted here.
    ASSERT_EQ(ndk.codec.configure(codec, static_cast<AMediaFormat*>(o.track.platformFormat), nullptr, nullptr, 0),
              AMEDIA_OK);
    ASSERT_EQ(ndk.codec.start(codec), AMEDIA_OK);
    NodeCalls step;
    o.demuxer->setBytesCallback(recordNodeCall, &step);
    // One list is enough, since the format change is expected with the first output.
    ASSERT_EQ(o.demuxer->processBytes(8192), uint32_t(OK));
    bool changed = false;
    for (const AudioPacket& p : step.list->packets) {
      // A timeout of 0 does not wait. An input buffer is still there each time because the output
      // is drained after each packet.
      ssize_t in = ndk.codec.dequeueInputBuffer(codec, 0);
      ASSERT_GE(in, 0);
      size_t cap = 0;
      uint8_t* buf = ndk.codec.getInputBuffer(codec, size_t(in), &cap);
      ASSERT_GE(cap, p.length);
      std::memcpy(buf, p.data, p.length);
      ASSERT_EQ(ndk.codec.queueInputBuffer(codec, size_t(in), 0, p.length, uint64_t(p.time), 0), AMEDIA_OK);
      AMediaCodecBufferInfo info;
      ssize_t out;
      // Runs until the codec has nothing more to give for this packet. Buffers left unreturned
      // would use up the codec's supply.
      while ((out = ndk.codec.dequeueOutputBuffer(codec, &info, 0)) != AMEDIACODEC_INFO_TRY_AGAIN_LATER) {
        if (out == AMEDIACODEC_INFO_OUTPUT_FORMAT_CHANGED) {
          EXPECT_FALSE(changed) << "one change for a steady stream";
          changed = true;
          // The caller owns the returned format, hence deleteFormat below.
          AMediaFormat* f = ndk.codec.getOutputFormat(codec);
          int32_t rate = 0, channels = 0;
          EXPECT_TRUE(ndk.format.getInt32(f, "sample-rate", &rate));
          EXPECT_TRUE(ndk.format.getInt32(f, "channel-count", &channels));
          EXPECT_EQ(rate, o.track.sampleRate);
          EXPECT_EQ(channels, o.track.channels);
          ndk.format.deleteFormat(f);
          continue;
        }
        // Past this point `out` is a buffer index. Any other negative code would be an error.
        ASSERT_GE(out, 0);
        EXPECT_TRUE(changed) << "the change comes before the first output";
        EXPECT_EQ(ndk.codec.releaseOutputBuffer(codec, size_t(out), false), AMEDIA_OK);
      }
    }
    EXPECT_TRUE(changed);
    // The codec is torn down before `o` leaves scope, so the track format it was configured with
    // outlives it.
    ndk.codec.stop(codec);
    ndk.codec.deleteCodec(codec);
  }
}

// The extractor reads a descriptor from its offset for its length, and keeps its own duplicate.
TEST(MediaPlatformChainSource, ReadsTheDescriptorRangeItIsGiven) {
  MediaNdk& ndk = MediaNdk::get();
  ASSERT_EQ(ndk.loadExtractorApi(), 0);
  ASSERT_EQ(ndk.loadFormatApi(), 0);
  std::vector<uint8_t> m4a = readFileBytes(mediaFixture("tone.m4a"));
  vantri_test::TempDir dir("mediandk");
  std::string junk(5000, 'x');
  // The MP4 data lies between two runs of 5000 bytes of junk. An extractor that ignored the offset
  // would meet junk first, and one that ignored the length would run into the junk behind.
  ASSERT_TRUE(dir.write("packed.bin", junk + std::string(m4a.begin(), m4a.end()) + junk));
  int fd = open(dir.file("packed.bin").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  AMediaExtractor* ex = ndk.extractor.newExtractor();
  ASSERT_EQ(ndk.extractor.setDataSourceFd(ex, fd, 5000, off64_t(m4a.size())), AMEDIA_OK);
  close(fd);  // the extractor keeps reading through its own duplicate
  ASSERT_EQ(ndk.extractor.getTrackCount(ex), 1u);
  AMediaFormat* f = ndk.extractor.getTrackFormat(ex, 0);
  int64_t us = 0;
  EXPECT_TRUE(ndk.format.getInt64(f, "durationUs", &us));
  EXPECT_EQ(us, 1000000);
  ndk.format.deleteFormat(f);
  EXPECT_EQ(ndk.extractor.selectTrack(ex, 0), AMEDIA_OK);
  // The file has a single track, so 1 is the first index out of range.
  EXPECT_EQ(ndk.extractor.selectTrack(ex, 1), AMEDIA_ERROR_INVALID_PARAMETER);
  size_t samples = 0;
  uint8_t small[4];
  // The refused read leaves the extractor where it is: the loop below still counts this sample.
  EXPECT_EQ(ndk.extractor.readSampleData(ex, small, sizeof small), -1) << "a sample that does not fit";
  // Selecting a track already puts its first sample in place, so advance comes after the read. It
  // returns false when no sample is left.
  do {
    ssize_t size = ndk.extractor.getSampleSize(ex);
    ASSERT_GT(size, 0);
    std::vector<uint8_t> buf(static_cast<size_t>(size));
    EXPECT_EQ(ndk.extractor.readSampleData(ex, buf.data(), buf.size()), size);
    ++samples;
  } while (ndk.extractor.advance(ex));
  // Behind the last sample both size and time are -1, which is how a caller recognises the end.
  EXPECT_EQ(ndk.extractor.getSampleSize(ex), -1);
  EXPECT_EQ(ndk.extractor.getSampleTime(ex), -1);
  // 44100 + 1024 = 45124 samples, or 44.07 frames of 1024, rounded up to 45.
  EXPECT_EQ(samples, 45u) << "44100 samples and the 1024 of priming in frames of 1024";
  ndk.extractor.deleteExtractor(ex);

  AMediaExtractor* bad = ndk.extractor.newExtractor();
  // A descriptor that is not open is refused. The extractor then reports no tracks, and it still
  // has to be deleted.
  EXPECT_NE(ndk.extractor.setDataSourceFd(bad, -1, 0, 100), AMEDIA_OK);
  EXPECT_EQ(ndk.extractor.getTrackCount(bad), 0u);
  ndk.extractor.deleteExtractor(bad);
}

// Python's static file server on a loopback port over the fixture directory, for the URL source.
class FixtureServer {
 public:
  FixtureServer() {
    int out[2];
    // On this or a later failure the port stays 0, which the test asserts against before it builds
    // a URL.
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard output becomes the pipe, over which the port is learned. The reading
    // end is of no use to the child and is closed there.
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string dir = mediaFixtureDir();
    // Port 0 lets the system pick a free one, so parallel runs do not collide. "-u" turns off
    // buffering: into a pipe, the line with the port would otherwise be held back and the
    // constructor would wait for it.
    const char* argv[] = {"/usr/bin/python3", "-u",        "-m",          "http.server", "0",
                          "--bind",           "127.0.0.1", "--directory", dir.c_str(),   nullptr};
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // The parent's copy of the writing end must go before the read loop. While it is open, a child
    // that dies without printing would never bring the end of file, and the loop would hang.
    close(out[1]);
    std::string line;
    char c;
    while (pid_ > 0 && line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) line += c;
    close(out[0]);
    // " port " has six characters, so at + 6 is the first digit, and atoi stops at the space
    // behind the number. Having this line also means that the server is already listening.
    size_t at = line.find(" port ");
    if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 6);
  }
  ~FixtureServer() {
    // The guard matters: kill with -1 would signal every process the user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Collects the child, so that no zombie remains and the port is free when the destructor
      // returns.
      waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would signal and wait for the same process a second time.
  FixtureServer(const FixtureServer&) = delete;
  FixtureServer& operator=(const FixtureServer&) = delete;
  std::string url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + name; }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST(MediaPlatformChainSource, ReadsAnHttpUrlAsTheFile) {
  ASSERT_FALSE(mediaFixtureDir().empty());
  FixtureServer server;
  ASSERT_GT(server.port(), 0);
  for (const char* name : {"tone.m4a", "tone.flac"}) {
    SCOPED_TRACE(name);
    PlatformChainResult fromUrl, fromFile;
    ASSERT_EQ(audioPlatformChainDecodeFile(server.url(name), 0, &fromUrl, platformDecoder), END_OF_STREAM);
    ASSERT_EQ(audioPlatformChainDecodeFile(mediaFixture(name), 0, &fromFile, platformDecoder), END_OF_STREAM);
    EXPECT_EQ(fromUrl.durationMs, fromFile.durationMs);
    // Byte for byte the same PCM, so reading over HTTP neither loses nor repeats samples.
    EXPECT_EQ(fromUrl.pcm, fromFile.pcm);
    // For the local file the size would come from the file. Over HTTP there is neither source, and
    // 0 says unknown.
    if (std::string(name) == "tone.flac") EXPECT_EQ(fromUrl.streamSize, 0u) << "no bit rate and no file size";
  }
}

}  // namespace
