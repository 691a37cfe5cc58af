// Fixed-point MPEG audio layer III frame decoder (MPEG-1, MPEG-2 and MPEG-2.5).
//   std::vector<uint8_t> mem(MP3FrameDecoder::memorySize());
//   MP3FrameIO io = {};
//   MP3FrameDecoder::init(&io, mem.data());
//   io.input = frame; io.inputLength = n; io.inputUsed = 0;
//   io.output = pcm; io.outputSize = 4608;
//   int32_t code = MP3FrameDecoder::decode(&io, mem.data());  // 0: io.outputSize samples written
// The caller owns the working memory; the decoder allocates nothing.
#ifndef VANTRI_AUDIO_MP3_MP3FRAMEDECODER_H
#define VANTRI_AUDIO_MP3_MP3FRAMEDECODER_H

#include <cstdint>

namespace vantri {
namespace audio {

struct MP3FrameIO {
  const uint8_t* input;
  int32_t inputLength;
  int32_t inputUsed;
  int32_t equalizer;  // 0: flat (the only selector)
  int32_t inputMax;
  int16_t channels;
  int16_t version;  // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
  int32_t sampleRate;
  int32_t bitRate;     // kbit/s
  int32_t outputSize;  // in: capacity in samples; out: samples written (all channels)
  int32_t crcCheck;    // non-zero: a CRC mismatch silences the frame
  uint32_t totalBits;
  int16_t* output;
};

namespace MP3FrameDecoder {

// Result codes of decode.
enum : int32_t {
  kOk = 0,
  kUnsupportedLayer = 1,
  kUnsupportedRate = 2,
  kBadBlockType = 7,
  kShortInput = 11,
  kNoSync = 12,
  kOutputTooSmall = 13,
};

uint32_t memorySize();
void init(MP3FrameIO* io, void* memory);
void reset(void* memory);
int32_t decode(MP3FrameIO* io, void* memory);

}  // namespace MP3FrameDecoder
}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MP3_MP3FRAMEDECODER_H
