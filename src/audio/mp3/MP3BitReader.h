// Bit reading for the frame decoder: over the circular bit reservoir (whose last 8 bytes
// mirror its first, so eight bytes can be read at any index) and over the frame input, where
// bytes past the end read as zero. Internal to src/audio/mp3.
#ifndef VANTRI_AUDIO_MP3_MP3BITREADER_H
#define VANTRI_AUDIO_MP3_MP3BITREADER_H

#include <cstring>

#include "audio/mp3/MP3DecoderState.h"

namespace vantri {
namespace audio {
namespace mp3 {

// Reservoir: the next 24 bits at the position, left-aligned in the low 24 bits.
inline uint32_t resPeek24(const BitReader* br) {
  const uint8_t* p = br->data + ((br->pos >> 3) & kReservoirMask);
  uint32_t w = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  return (w << (br->pos & 7)) >> 8;
}
// Reservoir: the bits at the position left-aligned in 64 bits; the top 57 are valid.
inline uint64_t resPeek64(const BitReader* br) {
  uint64_t w;
  std::memcpy(&w, br->data + ((br->pos >> 3) & kReservoirMask), sizeof w);
  return __builtin_bswap64(w) << (br->pos & 7);
}
inline uint32_t resRead(BitReader* br, int n) {  // n <= 24
  if (n == 0) return 0;
  uint32_t v = resPeek24(br) >> (24 - n);
  br->pos += uint32_t(n);
  return v;
}
inline uint32_t resRead1(BitReader* br) {
  uint32_t v = (br->data[(br->pos >> 3) & kReservoirMask] >> (7 - (br->pos & 7))) & 1;
  br->pos++;
  return v;
}

// Input: bounded reads (n <= 32); eight whole bytes at the position are read at once, the last
// few bit by bit.
inline uint32_t inRead(BitReader* br, int n) {
  if (n > 0 && uint64_t(br->pos >> 3) + 8 <= br->length) {
    uint64_t w;
    std::memcpy(&w, br->data + (br->pos >> 3), sizeof w);
    w = __builtin_bswap64(w) << (br->pos & 7);  // the top 57 bits are the stream's
    br->pos += uint32_t(n);
    return uint32_t(w >> (64 - n));
  }
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t byte = br->pos >> 3;
    uint32_t bit = byte < br->length ? (br->data[byte] >> (7 - (br->pos & 7))) & 1 : 0;
    v = (v << 1) | bit;
    br->pos++;
  }
  return v;
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MP3_MP3BITREADER_H
