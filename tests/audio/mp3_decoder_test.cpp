// MP3FrameDecoder and DecoderMP3 on single frames: output sizes, the reservoir after a reset,
// CRC handling, the result codes of bad frames, and saturation.
#include <android/log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/DecoderMP3.h"
#include "audio/mp3/MP3FrameDecoder.h"
#include "audio/mp3/MP3Header.h"
#include "support/native/mp3_fixtures.h"
#include "support/native/mp3_frames.h"
#include "vantri/platform/log_record.h"

using namespace vantri::audio;
using vantri::platform::LogRecord;

namespace {

// The frames of a fixture, in order (after its tags).
std::vector<Bytes> framesOf(const std::string& name) {
  // An unknown fixture name gives an empty vector and no failure here, so a test that indexes the
  // result needs its own size check.
  const Mp3Fixture* f = mp3Fixture(name);
  std::vector<Bytes> out;
  if (!f) return out;
  Bytes file = readBytes(f->path);
  size_t pos = 0;
  while (uint64_t tag = mp3Id3v2Length(file.data() + pos, file.size() - pos)) pos += tag;
  MP3HeaderInfo h;
  // The length test comes first because a header is read from four bytes. The walk ends at the
  // first header that does not parse or the first frame that runs past the file, so a cut last
  // frame is left out.
  while (pos + 4 <= file.size() && mp3HeaderParse(mp3HeaderRead(&file[pos]), &h) && pos + h.frameLength <= file.size()) {
    out.emplace_back(file.begin() + long(pos), file.begin() + long(pos + h.frameLength));
    pos += h.frameLength;
  }
  return out;
}

// Tells how many bytes before this frame its main data starts. With the protection bit set, the
// side information follows the 4-byte header; with it clear, a 2-byte CRC lies between. MPEG-1
// stores 9 bits and the lower rates 8: the MPEG-1 bytes 0x12 0x80 give (0x12 << 1) | 1 = 37.
uint32_t mainDataBegin(const Bytes& frame) {
  size_t at = (frame[1] & 1) ? 4 : 6;
  bool lsf = ((frame[1] >> 3) & 1) == 0;
  return lsf ? frame[at] : (uint32_t(frame[at]) << 1) | (frame[at + 1] >> 7);
}

TEST(MP3FrameDecoder, MemoryBlockSize) { EXPECT_EQ(MP3FrameDecoder::memorySize(), 28088u); }

struct SizeCase {
  const char* fixture;
  // Counted over all channels: 1152 x 2 = 2304 for MPEG-1 stereo, 576 x 2 = 1152 for the 11025 Hz
  // stereo stream.
  int32_t samples;
  int16_t channels;
  int16_t version;
  int32_t rate;
};

class FrameOutputSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FrameOutputSize, SamplesPerFrameTimesChannels) {
  const SizeCase& c = GetParam();
  std::vector<Bytes> frames = framesOf(c.fixture);
  ASSERT_GT(frames.size(), 10u);
  FrameDecoder d;
  for (size_t i = 0; i < 10; ++i) {
    ASSERT_EQ(d.decode(frames[i]), 0);
    EXPECT_EQ(d.io().outputSize, c.samples);
    EXPECT_EQ(d.io().inputUsed, int32_t(frames[i].size()));
  }
  EXPECT_EQ(d.io().channels, c.channels);
  EXPECT_EQ(d.io().version, c.version);
  EXPECT_EQ(d.io().sampleRate, c.rate);
}

INSTANTIATE_TEST_SUITE_P(Streams, FrameOutputSize,
                         ::testing::Values(SizeCase{"44100-j-cbr", 2304, 2, 0, 44100},
                                           SizeCase{"22050-m-cbr", 576, 1, 1, 22050},
                                           SizeCase{"8000-m-cbr", 576, 1, 2, 8000},
                                           SizeCase{"48000-m-vbr", 1152, 1, 0, 48000},
                                           SizeCase{"11025-s-cbr", 1152, 2, 2, 11025}));

TEST(MP3FrameDecoder, FirstFrameAfterResetThatReachesBackDecodesSilent) {
  std::vector<Bytes> frames = framesOf("44100-j-cbr");
  ASSERT_GT(frames.size(), 40u);
  // A frame with offset 0 needs nothing from its predecessors and could decode to sound even after
  // a reset, so the search goes on to one that reaches back.
  size_t k = 20;
  while (k < frames.size() && mainDataBegin(frames[k]) == 0) ++k;
  ASSERT_LT(k, frames.size());
  FrameDecoder d;
  for (size_t i = 0; i < k; ++i) ASSERT_EQ(d.decode(frames[i]), 0);
  // Drops the earlier main data that frame k refers to. The frame must still return 0 and a full
  // 2304 samples, so the output keeps its length and only the sound is missing.
  d.reset();
  ASSERT_EQ(d.decode(frames[k]), 0);
  std::vector<int16_t> pcm = d.pcm();
  ASSERT_EQ(pcm.size(), 2304u);
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](int16_t s) { return s == 0; }));
  ASSERT_EQ(d.decode(frames[k + 1]), 0);
}

TEST(MP3FrameDecoder, CrcIsCheckedOnlyWhenAsked) {
  std::vector<Bytes> frames = framesOf("44100-j-cbr-crc");
  ASSERT_GT(frames.size(), 30u);
  ASSERT_EQ(frames[10][1] & 1, 0) << "fixture frames carry no CRC";
  // Frame 20 depends on the state left by the frames before it, so each run feeds a new decoder
  // frames 0 to 20 and compares only the last PCM. The result code is 0 in each variant: a failed
  // check shows as silence, not as an error.
  auto run = [&](bool flip, int32_t check) {
    FrameDecoder d;
    std::vector<int16_t> last;
    for (size_t i = 0; i <= 20; ++i) {
      Bytes f = frames[i];
      if (flip && i == 20) f[4] ^= 0x01;  // the CRC word
      EXPECT_EQ(d.decode(f, 4608, check), 0);
      last = d.pcm();
    }
    return last;
  };
  std::vector<int16_t> normal = run(false, 0);
  EXPECT_EQ(run(true, 0), normal);  // a bad CRC decodes normally when not checked
  EXPECT_EQ(run(false, 1), normal);  // the right CRC passes the check
  EXPECT_NE(run(true, 1), normal);  // a checked bad CRC silences the frame
}

TEST(MP3FrameDecoder, HalfAFrameThenTheNextDecodes) {
  std::vector<Bytes> frames = framesOf("44100-j-cbr");
  FrameDecoder d;
  ASSERT_EQ(d.decode(frames[0]), 0);
  Bytes half(frames[1].begin(), frames[1].begin() + long(frames[1].size() / 2));
  // Code 11 stands for input that ends inside a frame. The loss of frame 1 must not keep frame 2
  // from giving its full size.
  EXPECT_EQ(d.decode(half), 11);
  EXPECT_EQ(d.io().outputSize, 0);
  EXPECT_EQ(d.decode(frames[2]), 0);
  EXPECT_EQ(d.io().outputSize, 2304);
}

TEST(MP3FrameDecoder, GarbageBeforeTheSyncWordIsSkipped) {
  std::vector<Bytes> frames = framesOf("44100-j-cbr");
  Bytes in = Bytes(100, 0x11) + frames[0];
  FrameDecoder d;
  EXPECT_EQ(d.decode(in), 0);
  // The 100 skipped bytes count as used, so a caller that advances by inputUsed lands behind the
  // frame.
  EXPECT_EQ(d.io().inputUsed, int32_t(in.size()));
}

// Writes a value most significant bit first, counting bits from the top of byte 0, on a copy of
// the frame. Two bits of value 2 at offset 13 turn a second byte of 0xFB into 0xFD, which changes
// the layer from III to II.
Bytes withBits(Bytes frame, size_t bitOffset, int bits, uint32_t value) {
  for (int i = 0; i < bits; ++i) {
    size_t bit = bitOffset + size_t(i);
    uint8_t mask = uint8_t(0x80 >> (bit & 7));
    if ((value >> (bits - 1 - i)) & 1)
      frame[bit >> 3] |= mask;
    else
      frame[bit >> 3] &= uint8_t(~mask);
  }
  return frame;
}

Bytes prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); }

struct CodeCase {
  const char* name;
  Bytes frame;
  // In 16-bit samples, not bytes: a stereo frame of 2304 samples fails with 2303.
  int32_t capacity;
  int32_t code;
};

class FrameResultCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(FrameResultCode, BadFramesGiveTheirCode) {
  const CodeCase& c = GetParam();
  FrameDecoder d;
  EXPECT_EQ(d.decode(c.frame, c.capacity), c.code);
  if (c.code != 0) {
    EXPECT_EQ(d.io().outputSize, 0);
  }
  // The decoder goes on with the next good frame.
  EXPECT_EQ(d.decode(mp3Frame(kMpeg1Stereo128)), 0);
  EXPECT_EQ(d.io().outputSize, 2304);
}

// Mono MPEG-1 side information starts at bit 32: main_data_begin 9, private 5, scfsi 4, then
// part2_3_length 12, big_values 9, global_gain 8, scalefac_compress 4, window switching 1.
const size_t kMonoSide = 32;

// Offsets into the side information add up the field widths: big_values sits at 32 + 18 + 12 = 62,
// the window switching bit at 32 + 18 + 33 = 83. 300 big_values would mean 600 lines, more than
// the 576 of a granule, and is still expected to return 0.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameResultCode,
    ::testing::Values(
        CodeCase{"silentFrame", mp3Frame(kMpeg1Mono128), 4608, 0},
        CodeCase{"bigValues300", withBits(mp3Frame(kMpeg1Mono128), kMonoSide + 18 + 12, 9, 300), 4608, 0},
        CodeCase{"layerII", withBits(mp3Frame(kMpeg1Stereo128), 13, 2, 2), 4608, 1},
        CodeCase{"reservedVersion", withBits(mp3Frame(kMpeg1Stereo128), 11, 2, 1), 4608, 1},
        CodeCase{"freeFormat", withBits(mp3Frame(kMpeg1Stereo128), 16, 4, 0), 4608, 2},
        CodeCase{"reservedRate", withBits(mp3Frame(kMpeg1Stereo128), 20, 2, 3), 4608, 2},
        CodeCase{"switchingBlockType0", withBits(mp3Frame(kMpeg1Mono128), kMonoSide + 18 + 33, 1, 1), 4608, 7},
        CodeCase{"threeBytes", Bytes{0xFF, 0xFB, 0x90}, 4608, 11},
        CodeCase{"halfFrame", prefix(mp3Frame(kMpeg1Stereo128), 200), 4608, 11},
        CodeCase{"noSync", Bytes(500, 0x42), 4608, 12},
        CodeCase{"outputTooSmall", mp3Frame(kMpeg1Stereo128), 2303, 13}),
    [](const ::testing::TestParamInfo<CodeCase>& i) { return std::string(i.param.name); });

class Owner : public AudioNode {
 public:
  Owner() : AudioNode(SOURCE) {}
  bool canProcessBytesNow() override { return false; }
  bool canProcessPacketsNow() override { return false; }
  int processMode() override { return 1; }
  // Counts how often the decoder gives the input list back; one call of processPackets must do so
  // once.
  int releasePackets(AudioPacketList*) override { return ++released; }
  int released = 0;
};

struct PcmOut {
  // Stays 99 until the callback has run.
  uint32_t status = 99;
  uint32_t bytes = 0;
  int calls = 0;
};
void onPcm(void* user, AudioPacketList* list, uint32_t status) {
  PcmOut* o = static_cast<PcmOut*>(user);
  o->status = status;
  o->calls++;
  // Holds the total of the latest list only, while calls keeps adding up.
  o->bytes = 0;
  if (!list) return;
  for (const AudioPacket& p : list->packets) {
    o->bytes += p.length;
    EXPECT_EQ(p.kind, uint32_t(PCM));
  }
}

TEST(DecoderMP3, FailedFrameLogsAndTheRestStillDecodes) {
  std::vector<Bytes> frames = framesOf("44100-j-cbr");
  Bytes half(frames[1].begin(), frames[1].begin() + 100);
  Owner owner;
  AudioPacketList in;
  in.owner = &owner;
  // The packets point into frames and half, which must outlive the call.
  in.packets = {{FRAME, frames[0].data(), uint32_t(frames[0].size()), 0},
                {FRAME, half.data(), uint32_t(half.size()), 0},
                {FRAME, frames[2].data(), uint32_t(frames[2].size()), 0}};
  DecoderMP3 dec;
  EXPECT_EQ(dec.kind(), uint32_t(DECODER));
  EXPECT_EQ(dec.processMode(), 2);
  PcmOut out;
  dec.setPacketsCallback(onPcm, &out);
  LogRecord::clear();
  EXPECT_EQ(dec.processPackets(&in), uint32_t(DECODE_ERROR));
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.status, uint32_t(DECODE_ERROR));
  // Two good frames of 1152 samples x 2 channels x 2 bytes = 4608 each. The failed one adds no
  // packet, yet its error becomes the status of the whole list.
  EXPECT_EQ(out.bytes, 2u * 4608u);
  EXPECT_EQ(owner.released, 1);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_audio_mp3_decoder", "Decoder encountered error=11"));

  // The error belongs to the earlier list: the same decoder reports OK again for a good frame.
  in.packets = {{FRAME, frames[3].data(), uint32_t(frames[3].size()), 0}};
  EXPECT_EQ(dec.processPackets(&in), uint32_t(OK));
  EXPECT_EQ(out.bytes, 4608u);
}

TEST(DecoderMP3, FullScaleSquareSaturatesWithoutWrapping) {
  const Mp3Fixture* f = mp3Fixture("square");
  ASSERT_NE(f, nullptr);
  std::vector<Bytes> frames = framesOf("square");
  std::vector<float> ref = readFloats(f->refPath);
  FrameDecoder d;
  std::vector<int16_t> pcm;
  for (const Bytes& fr : frames) {
    ASSERT_EQ(d.decode(fr), 0);
    std::vector<int16_t> p = d.pcm();
    pcm.insert(pcm.end(), p.begin(), p.end());
  }
  // The reference clipped to 16 bits; ours skips the Info frame's silence.
  size_t skip = 2304, n = std::min(ref.size(), pcm.size() - skip);
  double worst = 0;
  size_t atMax = 0, atMin = 0;
  for (size_t i = 0; i < n; ++i) {
    // Rounds to the nearest integer, then clamps: a reference of 1.0 becomes 32768 and then 32767.
    // A decoder that wrapped would give -32768 there, and worst would jump to 65535.
    double r = std::max(-32768.0, std::min(32767.0, std::floor(ref[i] * 32768.0 + 0.5)));
    worst = std::max(worst, std::fabs(pcm[i + skip] - r));
    atMax += pcm[i + skip] == 32767;
    atMin += pcm[i + skip] == -32768;
  }
  EXPECT_LE(worst, 2.0);
  // Shows that the signal really reaches both limits; without it a quiet decode could not prove
  // saturation.
  EXPECT_GT(atMax, 100u);
  EXPECT_GT(atMin, 100u);
}

}  // namespace
