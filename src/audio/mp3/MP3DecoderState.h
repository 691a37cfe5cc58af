// Working memory of the layer III frame decoder and the stage functions that operate on it.
// Internal to src/audio/mp3.
#ifndef VANTRI_AUDIO_MP3_MP3DECODERSTATE_H
#define VANTRI_AUDIO_MP3_MP3DECODERSTATE_H

#include <cstdint>

#include "audio/mp3/MP3Header.h"

namespace vantri {
namespace audio {
namespace mp3 {

constexpr uint32_t kReservoirSize = 8192;
constexpr uint32_t kReservoirMask = kReservoirSize - 1;

struct GranuleChannel {
  int32_t part23Length;
  int32_t bigValues;
  int32_t globalGain;  // global_gain - 210
  int32_t scalefacCompress;
  int32_t windowSwitching;
  int32_t blockType;
  int32_t mixedBlock;
  int32_t tableSelect[3];
  int32_t subblockGain[3];
  int32_t region0Count;
  int32_t region1Count;
  int32_t preflag;
  int32_t scalefacScale;
  int32_t count1Table;
};

struct SideInfo {
  int32_t mainDataBegin;
  int32_t scfsi[2];
  GranuleChannel gr[2][2];
};

struct ScaleFactors {
  int32_t l[22];
  int32_t s[13][3];
  // Largest value each field can hold (LSF intensity stereo): 2^slen - 1.
  int32_t lMax[22];
  int32_t sMax[13][3];
};

struct Channel {
  int32_t nonZero;  // lines that may be non-zero; after alias reduction a subband index
  int32_t spectrum[kMP3GranuleSamples];
  int32_t overlap[kMP3GranuleSamples];
  int32_t work[kMP3GranuleSamples];
  int32_t history[480];
};

struct FrameHeader {
  int32_t version;  // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
  int32_t lsf;
  int32_t layer;
  int32_t crc;
  int32_t bitRateIndex;
  int32_t rateIndex;  // 0..8
  int32_t padding;
  int32_t mode;
  int32_t modeExtension;
  int32_t kbps;
  int32_t sampleRate;
};

struct BitReader {
  const uint8_t* data;  // reservoir (circular, mirrored tail) or input
  uint32_t pos;         // bits
  uint32_t length;      // input bytes (unused for the reservoir)
};

struct State {
  Channel ch[2];
  int32_t channels;
  int32_t frameLength;
  FrameHeader header;
  SideInfo side;
  ScaleFactors sf[2];
  uint32_t resWrite;       // write index, 0..8191
  uint32_t resWriteCount;  // bytes appended (moved back by 8192 as the read position wraps)
  uint32_t resReadBits;    // read position in bits
  uint16_t crc;
  uint8_t reservoir[kReservoirSize + 8];  // the last 8 bytes mirror the first 8
};

// --- Tables (MP3Tables.cpp) ---
struct BandTable {
  int16_t l[23];
  int16_t s[14];
};
const BandTable& bandTable(int rateIndex);
extern const uint8_t kPretab[22];

// --- Stages ---
void scaleFactorsMpeg1(State* st, BitReader* br, int gr, int ch);
void scaleFactorsLsf(State* st, BitReader* br, int ch);
int huffmanDecode(State* st, BitReader* br, int gr, int ch, uint32_t part23End);
void requantize(State* st, int gr, int ch);
void stereoMpeg1(State* st, int gr);
void stereoLsf(State* st, int gr);
void reorder(State* st, int gr, int ch);
void aliasReduce(State* st, int gr, int ch);
void imdct(State* st, int gr, int ch);
void synthesize(State* st, int ch, int16_t* out, int channels);

// True for a mixed block at 8000 Hz MPEG-2.5, which keeps four long subbands.
inline bool mixedKeepsFour(const State* st) { return st->header.rateIndex == 8; }

}  // namespace mp3
}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MP3_MP3DECODERSTATE_H
