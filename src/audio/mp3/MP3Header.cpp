/*
 * Interprets raw header bytes without decoding audio: an MPEG audio header word becomes stream
 * parameters and a frame length, and an ID3v2 tag header becomes the number of bytes to skip. The
 * functions keep no state between calls.
 */
#include "audio/mp3/MP3Header.h"

namespace vantri {
namespace audio {
namespace {

const uint16_t kBitRates[2][3][16] = {
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    },
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
};

const uint32_t kBaseRates[3] = {44100, 48000, 32000};

}  // namespace

// Returns 0 for arguments out of range as well as for indices 0 and 15, which name no rate.
uint32_t mp3BitRateKbps(uint32_t lsf, uint32_t layer, uint32_t index) {
  if (lsf > 1 || layer < 1 || layer > 3 || index > 15) return 0;
  return kBitRates[lsf][layer - 1][index];
}

// Takes the four header bytes as a big-endian word. A reserved field or missing sync leaves out
// untouched. Bit rate index 0 also returns false, but only after out is filled, with bitRate 0 and
// no usable length.
bool mp3HeaderParse(uint32_t word, MP3HeaderInfo* out) {
  uint32_t version = (word >> 19) & 3;
  uint32_t layerBits = (word >> 17) & 3;
  uint32_t bitRateIndex = (word >> 12) & 15;
  uint32_t rateIndex = (word >> 10) & 3;
  if (rateIndex == 3 || bitRateIndex == 15 || layerBits == 0 || word < 0xFFE00000u || version == 1)
    return false;
  uint32_t shift = version == 3 ? 0 : (version == 2 ? 1 : 2);
  MP3HeaderInfo h;
  h.crc = ((word >> 16) & 1) ? 0 : 1;
  h.layer = 4 - layerBits;
  h.sampleRate = kBaseRates[rateIndex] >> shift;
  h.sampleRateIndex = 3 * shift + rateIndex;
  h.mode = (word >> 6) & 3;
  h.modeExtension = (word >> 4) & 3;
  h.channels = h.mode == 3 ? 1 : 2;
  h.lsf = version == 3 ? 0 : 1;
  uint32_t kbps = mp3BitRateKbps(h.lsf, h.layer, bitRateIndex);
  h.bitRate = kbps * 1000;
  uint32_t padding = (word >> 9) & 1;
  if (h.layer == 1)
    h.frameLength = (kMP3Layer1LengthFactor * kbps / h.sampleRate + padding) * kMP3Layer1SlotBytes;
  else if (h.layer == 2)
    h.frameLength = kMP3LengthFactor * kbps / h.sampleRate + padding;
  else  // an lsf frame holds half the samples: twice the rate gives its length
    h.frameLength = kMP3LengthFactor * kbps / (h.lsf ? h.sampleRate * 2 : h.sampleRate) + padding;
  *out = h;
  return bitRateIndex != 0;
}

uint64_t mp3Id3v2Length(const uint8_t* p, size_t available) {
  if (available < 10) return 0;
  if (p[0] != 'I' || p[1] != 'D' || p[2] != '3') return 0;
  if (p[3] == 0xFF || p[4] == 0xFF) return 0;
  if ((p[6] | p[7] | p[8] | p[9]) & 0x80) return 0;
  // Each size byte carries 7 bits: 0, 0, 2, 1 means 257. The stored size omits the 10-byte header
  // and the optional footer, so the result is 267, or 277 with a footer. It may exceed available.
  uint64_t size = (uint64_t(p[6]) << 21) | (uint64_t(p[7]) << 14) | (uint64_t(p[8]) << 7) | p[9];
  size += 10;
  if (p[5] & 0x10) size += 10;
  return size;
}

}  // namespace audio
}  // namespace vantri
