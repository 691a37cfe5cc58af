// MPEG audio frame headers and ID3v2 tags, as the demuxer reads them.
//   MP3HeaderInfo h;
//   if (mp3HeaderParse(mp3HeaderRead(p), &h)) frameLength = h.frameLength;
#ifndef VANTRI_AUDIO_MP3_MP3HEADER_H
#define VANTRI_AUDIO_MP3_MP3HEADER_H

#include <cstddef>
#include <cstdint>

namespace vantri {
namespace audio {

struct MP3HeaderInfo {
  uint32_t frameLength;
  uint32_t crc;
  uint32_t layer;  // 1, 2 or 3
  uint32_t sampleRate;
  uint32_t sampleRateIndex;  // 0..8: 3 * shift + header index
  uint32_t bitRate;          // bits per second
  uint32_t channels;
  uint32_t mode;
  uint32_t modeExtension;
  uint32_t lsf;
};

// Sync, version, layer and sample-rate index.
constexpr uint32_t kMP3HeaderMatchMask = 0xFFFE0C00u;

// Frame sizes. A frame holds, per channel, 384 samples in layer I, 1152 in layer II and MPEG-1
// layer III (two granules of 576) and 576 in MPEG-2 and MPEG-2.5 layer III (lsf, one granule).
// Its length in slots (4 bytes in layer I, 1 byte in the other layers) is
//   samples / 8 * bit rate / sample rate / slot size + padding,
// so with the bit rate in kbit/s each kind of frame has one factor: samples / 8 * 1000 / slot.
constexpr int kMP3GranuleSamples = 576;                   // per channel
constexpr int kMP3FrameSamples = 2 * kMP3GranuleSamples;  // 1152
constexpr int kMP3Layer1FrameSamples = 384;
constexpr int kMP3Layer1SlotBytes = 4;
constexpr int kMP3Layer1LengthFactor =
    kMP3Layer1FrameSamples / 8 * 1000 / kMP3Layer1SlotBytes;        // 12000 slots
constexpr int kMP3LengthFactor = kMP3FrameSamples / 8 * 1000;       // 144000
constexpr int kMP3LsfLengthFactor = kMP3GranuleSamples / 8 * 1000;  // 72000: layer III lsf
constexpr int kMP3HeaderBytes = 4;
constexpr int kMP3CrcBytes = 2;  // after the header when the protection bit is clear

// Layer III side information, after the header and the CRC.
constexpr int kMP3SideInfoMonoBytes = 17;
constexpr int kMP3SideInfoStereoBytes = 32;
constexpr int kMP3LsfSideInfoMonoBytes = 9;
constexpr int kMP3LsfSideInfoStereoBytes = 17;
constexpr int mp3SideInfoBytes(bool lsf, bool mono) {
  return lsf ? (mono ? kMP3LsfSideInfoMonoBytes : kMP3LsfSideInfoStereoBytes)
             : (mono ? kMP3SideInfoMonoBytes : kMP3SideInfoStereoBytes);
}

inline uint32_t mp3HeaderRead(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline bool mp3HeaderMatch(uint32_t a, uint32_t b) {
  return ((a ^ b) & kMP3HeaderMatchMask) == 0;
}

// Parses one header word; false for a word that is no usable frame header (free format too).
bool mp3HeaderParse(uint32_t word, MP3HeaderInfo* out);

// Bit-rate table in kbit/s: lsf 0/1, layer 1..3, index 0..15 (0 = free format, 15 = bad).
uint32_t mp3BitRateKbps(uint32_t lsf, uint32_t layer, uint32_t index);

// Length of the ID3v2 tag at p (header, body and footer), or 0 when none starts there.
// Needs at least 10 bytes at p.
uint64_t mp3Id3v2Length(const uint8_t* p, size_t available);

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MP3_MP3HEADER_H
