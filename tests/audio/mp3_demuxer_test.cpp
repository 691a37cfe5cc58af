// DemuxerMP3 and probeContainer on hand-made streams: tags, frame search, remainders, the
// duration and seeking, and the bad inputs (zeros, free format, huge tag sizes).
#include <android/log.h>
#include <gtest/gtest.h>

#include <memory>

#include "audio/AudioChainDecode.h"
#include "audio/DemuxerMP3.h"
#include "support/common/temp_dir.h"
#include "support/native/mp3_fixtures.h"
#include "support/native/mp3_frames.h"
#include "vantri/platform/log_record.h"

using namespace vantri::audio;
using vantri::platform::LogRecord;

namespace {

// A list over the bytes with a recording owner, as the source reader would hand it on.
class Source : public AudioNode {
 public:
  explicit Source(Bytes b) : AudioNode(SOURCE), bytes(std::move(b)) { reset(0); }
  void reset(size_t n) {
    list.clear();
    // The packet points into bytes without a copy, so a test may change a byte in place, but must
    // call reset again after anything that moves or resizes the buffer. A length of 0 stands for
    // the whole buffer.
    list.packets = {{BYTES, bytes.data(), uint32_t(n ? n : bytes.size()), 0}};
    list.owner = this;
  }
  bool canProcessBytesNow() override { return false; }
  bool canProcessPacketsNow() override { return false; }
  int processMode() override { return 1; }
  int releasePackets(AudioPacketList* l) override {
    released++;
    // Read at the moment of release: the part of the input that the demuxer did not use and wants
    // to see again, or 0 if it names none.
    kept = l->hasRemainder ? l->remainderLength : 0;
    return 0;
  }
  Bytes bytes;
  AudioPacketList list;
  int released = 0;
  uint32_t kept = 0;
};

struct Split {
  uint32_t status;
  std::vector<uint32_t> lengths;
  uint32_t remainder;
  int callbacks;
};

void onPackets(void* user, AudioPacketList* list, uint32_t status) {
  Split* s = static_cast<Split*>(user);
  s->callbacks++;
  s->status = status;
  if (list)
    for (const AudioPacket& p : list->packets) s->lengths.push_back(p.length);
}

// Runs one list through the demuxer and collects what the callback sees. The returned status must
// equal the one given to the callback. Call it after parseFormat has succeeded if frames are
// expected, since the demuxer takes its reference header from there.
Split split(DemuxerMP3& d, Source& src) {
  Split s{0, {}, 0, 0};
  d.setPacketsCallback(onPackets, &s);
  uint32_t st = d.processPackets(&src.list);
  EXPECT_EQ(st, s.status);
  return s;
}

std::unique_ptr<DemuxerMP3> parsed(Source& src, uint64_t size, AudioTrackInfo* info = nullptr) {
  std::unique_ptr<DemuxerMP3> d(new DemuxerMP3());
  // Set before parseFormat, so that the size is known when the format is worked out. Tests that
  // pass 0 leave the size to the Xing header.
  d->setStreamSize(size);
  AudioTrackInfo t = {};
  EXPECT_EQ(d->parseFormat(&src.list, info ? info : &t), uint32_t(OK));
  return d;
}

TEST(DemuxerMP3, SkipsTwoId3TagsAndFillsTheTrack) {
  Source src(mp3Id3(100) + mp3Id3(50, true) + mp3Frames(kMpeg1Stereo128, 6));
  AudioTrackInfo t = {};
  auto d = parsed(src, src.bytes.size(), &t);
  // Each tag has a 10-byte header, and the second one a 10-byte footer as well: 100 + 10 = 110 and
  // 50 + 20 = 70. Time 0 therefore maps to byte 180, the first frame, and not to the start of the
  // file.
  EXPECT_EQ(d->dataOffset(), 110u + 70u);
  EXPECT_EQ(d->seekToMs(0), 180u);
  EXPECT_EQ(t.format, MPEG_LAYER_III);
  EXPECT_EQ(t.encoding, uint32_t(S16));
  EXPECT_EQ(t.channels, 2);
  EXPECT_EQ(t.sampleRate, 44100);
  EXPECT_EQ(t.samplesPerFrame, 1152);
  EXPECT_EQ(t.platformFormat, nullptr);
}

TEST(DemuxerMP3, BigTagNeedsMoreDataUntilTagAndFramesArrive) {
  Source src(mp3Id3(10000) + mp3Frames(kMpeg1Stereo128, 6));
  const size_t tagEnd = 10010;
  // Hands over a growing prefix, as a reader would. The probe needs the tag and one frame header,
  // 10014 bytes; parseFormat needs three whole frames and the header of a fourth, 10010 + 1251 + 4
  // = 11265. Of the steps 4096, 8192 and 12288, only the last is enough for either.
  for (size_t n = 4096; n < src.bytes.size(); n += 4096) {
    src.reset(n);
    uint32_t kind;
    EXPECT_EQ(probeContainer(&src.list, kind), uint32_t(n >= tagEnd + 4 ? OK : NEED_MORE_DATA)) << n;
    DemuxerMP3 d;
    AudioTrackInfo t = {};
    bool fourFrames = n >= tagEnd + 3 * 417 + 4;
    EXPECT_EQ(d.parseFormat(&src.list, &t), uint32_t(fourFrames ? OK : NEED_MORE_DATA)) << n;
  }
}

TEST(DemuxerMP3, CbrDurationFromTheBitRate) {
  Bytes s;
  // Every third frame has a padding byte, so the demuxer must take each length from its own
  // header. 14 frames of 418 bytes and 26 of 417 make 16694 bytes.
  for (int i = 0; i < 40; ++i) s = s + mp3Frame(kMpeg1Stereo128, i % 3 == 0);
  Source src(mp3Id3(300) + s);
  auto d = parsed(src, src.bytes.size());
  EXPECT_TRUE(d->linearSeek());
  // Bytes x 8 bits x 1000 ms over the bit rate: 16694 x 8000 / 128000 = 1043 ms after truncation.
  // The 310 bytes of the tag do not count as sound.
  EXPECT_EQ(d->durationMs(), uint32_t(double(s.size()) * 8000.0 / 128000.0));
  Split out = split(*d, src);
  ASSERT_EQ(out.lengths.size(), 40u);
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(out.lengths[i], i % 3 == 0 ? 418u : 417u);
  EXPECT_EQ(d->seekToMs(d->durationMs()), src.bytes.size());
  uint32_t half = d->durationMs() / 2;
  // Linear seeking scales the audio bytes by time and then adds the tag: 521 / 1043 x 16694 gives
  // 8338, so the result is 8648.
  EXPECT_EQ(d->seekToMs(half), 310 + uint64_t(double(half) / d->durationMs() * double(s.size())));
}

struct XingCase {
  uint32_t header;
  // Truncated, not rounded: 1000 x 576 / 11025 is 52.2449 s and gives 52244 ms. MPEG-1 frames hold
  // 1152 samples, those of the lower rates 576.
  uint32_t expectedMs;  // 1000 frames x samples per frame / rate
};

class XingDuration : public ::testing::TestWithParam<XingCase> {};

TEST_P(XingDuration, FramesTimesSamplesPerFrameOverRate) {
  const XingCase& c = GetParam();
  // The flags value 1 announces a frame count and nothing else. That is enough for a duration, and
  // it also turns linear seeking off although there is no seek table.
  Source src(mp3XingFrame(c.header, 0x58696E67u, 1, 1000, 0) + mp3Frames(c.header, 5));
  auto d = parsed(src, src.bytes.size());
  EXPECT_FALSE(d->linearSeek());
  EXPECT_EQ(d->xingFrames(), 1000u);
  EXPECT_EQ(d->durationMs(), c.expectedMs);
}

INSTANTIATE_TEST_SUITE_P(Rates, XingDuration,
                         ::testing::Values(XingCase{kMpeg1Stereo128, 26122},         // 44.1 kHz
                                           XingCase{0xFFFB9400u, 24000},             // 48 kHz
                                           XingCase{0xFFFB9800u, 36000},             // 32 kHz
                                           XingCase{kMpeg2Mono64, 26122},            // 22.05 kHz
                                           XingCase{0xFFF384C0u, 24000},             // 24 kHz
                                           XingCase{0xFFF388C0u, 36000},             // 16 kHz
                                           XingCase{0xFFE380C0u, 52244},             // 11.025 kHz
                                           XingCase{0xFFE384C0u, 48000},             // 12 kHz
                                           XingCase{kMpeg25Stereo32, 72000}));       // 8 kHz

TEST(DemuxerMP3, InfoTagWithoutFrameCountLogsAndHasNoDuration) {
  LogRecord::clear();
  // Flags value 2 announces the byte count without a frame count. The 5000 from the header
  // replaces the stream size set earlier, but no duration can be worked out, so it stays 0 and a
  // warning is logged.
  Source src(mp3XingFrame(kMpeg1Stereo128, 0x496E666Fu, 2, 0, 5000) + mp3Frames(kMpeg1Stereo128, 5));
  auto d = parsed(src, src.bytes.size());
  EXPECT_EQ(d->durationMs(), 0u);
  EXPECT_EQ(d->streamSize(), 5000u);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_audio_demuxer_mp3", "mp3(vbr): Cannot get _durationTimeMS"));
}

TEST(DemuxerMP3, SeekTableFlatStepGivesItsLowerBoundWithinTheAudio) {
  uint8_t table[100];
  // Entry i tells where i percent of the playing time lies, in 256ths of the audio bytes.
  for (int i = 0; i < 100; ++i) table[i] = uint8_t(i * 2);
  table[40] = table[41] = 90;  // a flat step
  table[1] = 0;                // and a flat step at the start
  const uint32_t audio = 100000;
  Source src(mp3Id3(1000) + mp3XingFrame(kMpeg1Stereo128, 0x58696E67u, 7, 1000, audio, table) +
             mp3Frames(kMpeg1Stereo128, 5));
  // Without a stream size from outside, the byte count in the Xing header has to serve as the
  // scale for the table.
  auto d = parsed(src, 0);
  const uint64_t base = 1010;
  ASSERT_EQ(d->durationMs(), 26122u);
  // 40.5 % lies in the flat step: its lower bound, counted from the first frame.
  EXPECT_EQ(d->seekToMs(10579), base + uint64_t(90 / 256.0 * audio));
  // Entries 0 and 1 are 0: the start of the audio, not the start of the file.
  EXPECT_EQ(d->seekToMs(100), base);
  // Between two rising entries: interpolated.
  double q = 6530.0 / 26122.0 * 100.0;
  uint64_t a = uint64_t(48 / 256.0 * audio), b = uint64_t(50 / 256.0 * audio);
  // 6530 ms is 24.998 percent. Entries 24 and 25 give the bytes 18750 and 19531, so 0.998 of the
  // 781 between them, 779, is added: 1010 + 779 + 18750 = 20539. The fraction is truncated before
  // the sum, and the test follows the same order.
  EXPECT_EQ(d->seekToMs(6530), base + uint64_t((q - 24) * double(b - a)) + a);
  EXPECT_EQ(d->seekToMs(26122), base + audio);
}

struct SplitCase {
  const char* name;
  size_t cut;  // bytes of the stream handed over (0: all)
  size_t frames;
  uint32_t remainder;
};

class DemuxerSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(DemuxerSplit, CutsWholeFramesAndKeepsTheRest) {
  const SplitCase& c = GetParam();
  Source src(mp3Frames(kMpeg1Stereo128, 8));
  auto d = parsed(src, src.bytes.size());
  // The format was parsed from the whole stream; only the split sees the shortened list.
  src.reset(c.cut);
  Split out = split(*d, src);
  EXPECT_EQ(out.status, uint32_t(OK));
  EXPECT_EQ(out.callbacks, 1);
  EXPECT_EQ(out.lengths.size(), c.frames);
}

// At the exact boundary the fifth frame counts although no header follows to confirm it. Three
// bytes are too few for a header and 200 too few for a frame, so neither tail yields a sixth.
INSTANTIATE_TEST_SUITE_P(Cuts, DemuxerSplit,
                         ::testing::Values(SplitCase{"boundary", 417 * 5, 5, 0},
                                           SplitCase{"threeIntoHeader", 417 * 5 + 3, 5, 3},
                                           SplitCase{"midFrame", 417 * 5 + 200, 5, 200}),
                         [](const ::testing::TestParamInfo<SplitCase>& i) { return std::string(i.param.name); });

// The remainder as the list reports it, through a consumer that looks at the list.
struct RemainderProbe {
  uint32_t has = 0, length = 0;
  const uint8_t* at = nullptr;
};
void onRemainder(void* user, AudioPacketList* list, uint32_t) {
  RemainderProbe* r = static_cast<RemainderProbe*>(user);
  // Copies the fields while the callback runs; the pointer itself still refers to the input
  // buffer.
  if (list) r->has = list->hasRemainder, r->length = list->remainderLength, r->at = list->remainder;
}

TEST(DemuxerMP3, RemainderNamesTheCutFrame) {
  for (size_t extra : {size_t(0), size_t(3), size_t(200)}) {
    Source src(mp3Frames(kMpeg1Stereo128, 8));
    auto d = parsed(src, src.bytes.size());
    src.reset(417 * 5 + extra);
    RemainderProbe r;
    d->setPacketsCallback(onRemainder, &r);
    d->processPackets(&src.list);
    EXPECT_EQ(r.has, extra ? 1u : 0u);
    EXPECT_EQ(r.length, uint32_t(extra));
    if (extra) {
      // The remainder is a view into the input at byte 2085, the start of the cut frame, not a
      // copy.
      EXPECT_EQ(r.at, src.bytes.data() + 417 * 5);
    }
  }
}

TEST(DemuxerMP3, CorruptFrameInTheMiddleIsSkipped) {
  Source src(mp3Frames(kMpeg1Stereo128, 10));
  auto d = parsed(src, src.bytes.size());
  // Frame 4's header becomes garbage; the search resumes at frame 5.
  src.bytes[417 * 4] = 0x12;
  src.reset(0);
  Split out = split(*d, src);
  // Only the damaged frame is lost: 4 before it and 5 after it.
  EXPECT_EQ(out.lengths.size(), 9u);
}

TEST(DemuxerMP3, NoFrameGivesNeedMoreDataAndHandsTheBytesBack) {
  Source src(mp3Frames(kMpeg1Stereo128, 6));
  // Parsing good frames first gives the demuxer its reference header, so the result below comes
  // from the junk and not from a missing format.
  auto d = parsed(src, src.bytes.size());
  Source junk(Bytes(3000, 0x55));
  Split out = split(*d, junk);
  EXPECT_EQ(out.status, uint32_t(NEED_MORE_DATA));
  EXPECT_EQ(out.lengths.size(), 0u);
  EXPECT_EQ(junk.released, 1);
  // All 3000 bytes come back, so the caller can offer them again with more data behind them.
  EXPECT_EQ(junk.kept, 3000u);
}

// A Xing or Info frame is a tag, not sound: it is not handed on (and a packet that holds only
// the tag hands back none of it); a frame with the tag's name after side information that
// carries bits is sound.
struct TagCase {
  const char* name;
  Bytes stream;
  size_t cut;  // bytes of the stream handed over (0: all)
  size_t frames;
  uint32_t kept;  // bytes handed back when no frame is handed on
};

Bytes withSideBit(Bytes f) {
  // Byte 10 of MPEG-1 stereo side information lies in the second channel's first granule, whose
  // length field covers bits 79 to 90. Bit 81 alone makes that length 512, so the frame claims to
  // carry sound and must be handed on despite the tag's name.
  f[4 + 10] = 0x40;  // a granule's part2_3_length
  return f;
}

Bytes withCrc(uint32_t header) {
  // Clearing bit 16 of the header announces a CRC, and the frames behind get the same header so
  // that they match. The tag's name is not moved by the two CRC bytes, so the demuxer must find it
  // at the unshifted place.
  Bytes f = mp3XingFrame(header & ~0x10000u, 0x496E666Fu, 1, 5, 0);  // the name where it is without a CRC
  f[4] = 0xED, f[5] = 0x8D;
  return f + mp3Frames(header & ~0x10000u, 5);
}

class DemuxerTagFrame : public ::testing::TestWithParam<TagCase> {};

TEST_P(DemuxerTagFrame, IsNotHandedOnAsAFrame) {
  const TagCase& c = GetParam();
  Source src(c.stream);
  auto d = parsed(src, src.bytes.size());
  // The cut applies after parsing, so the last case is parsed from the full stream and then split
  // with 420 bytes. The 417 of the tag are used up and only the 3 behind them are kept.
  src.reset(c.cut);
  Split out = split(*d, src);
  EXPECT_EQ(out.lengths.size(), c.frames);
  if (c.frames == 0) {
    EXPECT_EQ(out.status, uint32_t(NEED_MORE_DATA));
    EXPECT_EQ(src.kept, c.kept);
  } else {
    EXPECT_EQ(out.status, uint32_t(OK));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tags, DemuxerTagFrame,
    ::testing::Values(
        TagCase{"info", mp3XingFrame(kMpeg1Stereo128, 0x496E666Fu, 1, 5, 0) + mp3Frames(kMpeg1Stereo128, 5), 0, 5, 0},
        TagCase{"xing", mp3XingFrame(kMpeg1Stereo128, 0x58696E67u, 7, 5, 5000) + mp3Frames(kMpeg1Stereo128, 5), 0, 5,
                0},
        TagCase{"afterId3",
                mp3Id3(300) + mp3XingFrame(kMpeg1Stereo128, 0x496E666Fu, 1, 5, 0) + mp3Frames(kMpeg1Stereo128, 5), 0,
                5, 0},
        TagCase{"lsfMono", mp3XingFrame(kMpeg2Mono64, 0x496E666Fu, 1, 5, 0) + mp3Frames(kMpeg2Mono64, 5), 0, 5, 0},
        TagCase{"crc", withCrc(kMpeg1Stereo128), 0, 5, 0},
        TagCase{"sideInformationWithBits",
                withSideBit(mp3XingFrame(kMpeg1Stereo128, 0x496E666Fu, 1, 5, 0)) + mp3Frames(kMpeg1Stereo128, 5), 0,
                6, 0},
        TagCase{"aloneBeforeAHeader",
                mp3XingFrame(kMpeg1Stereo128, 0x496E666Fu, 1, 5, 0) + mp3Frames(kMpeg1Stereo128, 5), 417 + 3, 0, 3}),
    [](const ::testing::TestParamInfo<TagCase>& i) { return std::string(i.param.name); });

TEST(DemuxerMP3, UnknownContainerKindLogsAndGivesNull) {
  LogRecord::clear();
  EXPECT_EQ(createContainerDemuxer(2), nullptr);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_demuxer_android", "Unsupport container format"));
  // The caller owns the returned demuxer, hence the unique_ptr.
  std::unique_ptr<DemuxerMP3> d(createContainerDemuxer(MPEG_AUDIO));
  EXPECT_NE(d, nullptr);
}

struct BadInput {
  const char* name;
  Bytes bytes;
  uint32_t probe;
  uint32_t format;
};

class DemuxerBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(DemuxerBadInput, StatusCodesNeverACrash) {
  const BadInput& c = GetParam();
  Source src(c.bytes);
  // A start value other than 0, so that the check below proves that a failed probe writes 0.
  uint32_t kind = 7;
  EXPECT_EQ(probeContainer(&src.list, kind), c.probe);
  if (c.probe != OK) {
    EXPECT_EQ(kind, 0u);
  }
  DemuxerMP3 d;
  AudioTrackInfo t = {};
  EXPECT_EQ(d.parseFormat(&src.list, &t), c.format);
  Split out = split(d, src);  // without a reference header nothing is accepted
  EXPECT_EQ(out.lengths.size(), 0u);
}

// Puts a header with bit rate index 0 at every 400th byte. Such a header gives no frame length, so
// even evenly spaced ones are not accepted.
Bytes freeFormat() {
  Bytes b(4000, 0);
  for (size_t i = 0; i < b.size(); i += 400) mp3PutBE32(b, i, 0xFFFB0000u);
  return b;
}

// The probe rejects zeros at once, while parseFormat keeps asking for data until its search has
// passed 0x100000 bytes: 65536 zeros are still open, 0x100000 + 10 are an error. A tag that claims
// more than the buffer holds makes both wait, even with good frames right behind its header.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DemuxerBadInput,
    ::testing::Values(BadInput{"zeros", Bytes(65536, 0), FORMAT_ERROR, NEED_MORE_DATA},
                      BadInput{"zerosPastTheSearchLimit", Bytes(0x100000 + 10, 0), FORMAT_ERROR, FORMAT_ERROR},
                      BadInput{"tooShort", Bytes{0xFF, 0xFB, 0x90}, FORMAT_ERROR, NEED_MORE_DATA},
                      BadInput{"freeFormat", freeFormat(), FORMAT_ERROR, NEED_MORE_DATA},
                      BadInput{"tagThenZeros", mp3Id3(20) + Bytes(5000, 0), FORMAT_ERROR, NEED_MORE_DATA},
                      BadInput{"hugeTagSize", mp3Id3(0x7F7F7F7Fu, false, true) + mp3Frames(kMpeg1Stereo128, 6),
                               NEED_MORE_DATA, NEED_MORE_DATA},
                      BadInput{"hugeTagWithFooter", mp3Id3(0x7F7F7F7Fu, false, true) + Bytes(20, 0xFF),
                               NEED_MORE_DATA, NEED_MORE_DATA}),
    [](const ::testing::TestParamInfo<BadInput>& i) { return std::string(i.param.name); });

// Files the whole chain must take without crashing: the statuses the player would see.
struct FileCase {
  const char* name;
  Bytes (*make)(const Bytes& clean);
  uint32_t status;
};

// Keeps two thirds of the file and 123 bytes more.
Bytes truncated(const Bytes& clean) { return Bytes(clean.begin(), clean.begin() + long(clean.size() * 2 / 3) + 123); }
Bytes zeros(const Bytes&) { return Bytes(200000, 0); }
Bytes hugeTag(const Bytes& clean) { return mp3Id3(0x7F7F7F7Fu, false, true) + clean; }

class ChainBadFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ChainBadFile, EndsWithTheStatusNeverACrash) {
  const Mp3Fixture* f = mp3Fixture("44100-j-cbr");
  ASSERT_NE(f, nullptr);
  Bytes clean = readBytes(f->path);
  vantri_test::TempDir dir("mp3-chain");
  std::string path = dir.file(std::string("bad-") + GetParam().name + ".mp3");
  writeBytes(path, GetParam().make(clean));
  AudioChainResult r;
  EXPECT_EQ(audioChainDecodeFile(path, 0, &r), GetParam().status);
}

// A cut file and one whose tag claims to run past its end both finish as a normal end of stream;
// only the file without a single frame is a format error.
INSTANTIATE_TEST_SUITE_P(Files, ChainBadFile,
                         ::testing::Values(FileCase{"truncated", truncated, END_OF_STREAM},
                                           FileCase{"zeros", zeros, FORMAT_ERROR},
                                           FileCase{"hugeTag", hugeTag, END_OF_STREAM}),
                         [](const ::testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

TEST(ChainFile, TruncatedFileDecodesItsWholeFrames) {
  const Mp3Fixture* f = mp3Fixture("44100-j-cbr");
  ASSERT_NE(f, nullptr);
  Bytes clean = readBytes(f->path);
  AudioChainResult full;
  ASSERT_EQ(audioChainDecodeFile(f->path, 0, &full), END_OF_STREAM);
  vantri_test::TempDir dir("mp3-chain");
  std::string path = dir.file("cut-mid-frame.mp3");
  writeBytes(path, Bytes(clean.begin(), clean.begin() + long(clean.size() / 2) + 100));
  AudioChainResult r;
  ASSERT_EQ(audioChainDecodeFile(path, 0, &r), END_OF_STREAM);
  // The partial last frame must not reach the decoder, where it would count as an error.
  EXPECT_EQ(r.decodeErrors, 0u);
  ASSERT_GT(r.frames, 10u);
  // Also guards the comparison below, which reads as many samples from the full decode as the cut
  // one has.
  ASSERT_LT(r.frames, full.frames);
  // Every frame that arrived whole decodes as in the full file.
  EXPECT_TRUE(std::equal(r.pcm.begin(), r.pcm.end(), full.pcm.begin()));
}

TEST(ChainFile, GarbageBetweenFramesIsSkippedWithoutLoss) {
  const Mp3Fixture* f = mp3Fixture("44100-j-cbr");
  ASSERT_NE(f, nullptr);
  Bytes clean = readBytes(f->path);
  AudioChainResult full;
  ASSERT_EQ(audioChainDecodeFile(f->path, 0, &full), END_OF_STREAM);
  // After the 20th frame (frames are 417 or 418 bytes: find its end by parsing headers).
  size_t pos = 0;
  for (int i = 0; i < 20; ++i) {
    MP3HeaderInfo h;
    ASSERT_TRUE(mp3HeaderParse(mp3HeaderRead(&clean[pos]), &h));
    pos += h.frameLength;
  }
  Bytes garbage(777);
  uint32_t x = 12345;
  // A fixed seed gives the same bytes on each run. The multiplication wraps at 32 bits, and the
  // top byte is taken from each step.
  for (uint8_t& b : garbage) x = x * 1103515245u + 12345u, b = uint8_t(x >> 24);
  Bytes bad(clean.begin(), clean.begin() + long(pos));
  bad = bad + garbage + Bytes(clean.begin() + long(pos), clean.end());
  vantri_test::TempDir dir("mp3-chain");
  std::string path = dir.file("garbage-between.mp3");
  writeBytes(path, bad);
  AudioChainResult r;
  ASSERT_EQ(audioChainDecodeFile(path, 0, &r), END_OF_STREAM);
  EXPECT_EQ(r.frames, full.frames);
  EXPECT_EQ(r.decodeErrors, 0u);
  // Equal PCM shows more than equal counts: frames after the gap may use main data from frames
  // before it, so the garbage must not disturb the decoder's state.
  EXPECT_EQ(r.pcm, full.pcm);
}

}  // namespace
