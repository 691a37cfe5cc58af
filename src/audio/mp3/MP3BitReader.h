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

// Reservoir: a 64-bit window kept in a register. After refill() at least 56 bits are buffered
// (count), left-aligned in w; all 64 bits of w are stream bits then, and consume() shifts in
// zeros. The stream bit at window position k is bit byte * 8 - count + k. Reads stay inside the
// reservoir: the byte index is masked and its mirrored tail covers the 8-byte load.
struct ResWindow {
  const uint8_t* data;
  uint32_t byte;   // next byte to load (unmasked)
  uint32_t count;  // valid bits at the top of w
  uint64_t w;

  explicit ResWindow(const BitReader* br) : data(br->data), byte(br->pos >> 3), count(0), w(0) {
    refill();
    consume(br->pos & 7);
  }
  void refill() {
    uint64_t v;
    std::memcpy(&v, data + (byte & kReservoirMask), sizeof v);
    w |= __builtin_bswap64(v) >> count;
    byte += (63 - count) >> 3;
    count |= 56;
  }
  void consume(uint32_t n) {  // n <= count
    w <<= n;
    count -= n;
  }
  uint32_t take(uint32_t n) {  // 1 <= n <= count
    uint32_t v = uint32_t(w >> (64 - n));
    consume(n);
    return v;
  }
  uint32_t pos() const { return byte * 8 - count; }
};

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
