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
