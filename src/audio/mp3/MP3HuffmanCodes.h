// The layer III Huffman code tables (codewords and their lengths), row-major by (x, y), or by
// (v, w, x, y) for the count1 table A. Decoders are built from these in MP3Huffman.cpp.
#ifndef VANTRI_AUDIO_MP3_MP3HUFFMANCODES_H
#define VANTRI_AUDIO_MP3_MP3HUFFMANCODES_H

#include <cstdint>

namespace vantri {
namespace audio {

struct MP3HuffmanCode {
  int size;  // values per dimension: 2, 3, 4, 6, 8 or 16 (count1: 0)
  const uint16_t* codes;
  const uint8_t* lengths;
};

// Index: the code table number 1..16 and 24 (others null), 32 = count1 table A.
const MP3HuffmanCode* mp3HuffmanCode(int table);

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MP3_MP3HUFFMANCODES_H
