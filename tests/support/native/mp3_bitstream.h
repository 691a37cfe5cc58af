// A layer III bitstream writer for the decoder tests: frames built from chosen side
// information (block types, mixed flag, gains), scale factors and quantised spectral values,
// which it Huffman-codes. Every frame holds its own main data (main_data_begin 0).
//   Mp3FrameSpec f;                        // MPEG-1 44.1 kHz 320 kbit/s mono
//   f.gr[0][0].blockType = 1;              // a start block...
//   f.gr[0][0].mixed = true;               // ...with the mixed flag
//   f.gr[0][0].values[3] = -5;
//   Bytes frame = mp3WriteFrame(f);        // empty when the granules do not fit the frame
#ifndef VANTRI_TESTS_SUPPORT_NATIVE_MP3_BITSTREAM_H
#define VANTRI_TESTS_SUPPORT_NATIVE_MP3_BITSTREAM_H

#include <cstdint>

#include "support/native/mp3_frames.h"

// One granule of one channel as sent.
struct Mp3GranuleSpec {
  int blockType = 0;            // 0 normal (no window switching), 1 start, 2 short, 3 stop
  bool mixed = false;           // sent with window switching only (block types 1 to 3)
  int globalGain = 210;         // 0..255
  int subblockGain[3] = {0, 0, 0};
  bool scalefacScale = false;
  bool preflag = false;         // MPEG-1 only
  bool intensityScale = false;  // LSF right channel with intensity: bit 0 of scalefac_compress
  // Long bands 0..20 (a mixed block sends bands 0..7, or 0..5 for LSF) and short bands 0..11
  // by window (a mixed block sends bands 3..11). Bands 21 and 12 have none.
  int longScale[21] = {};
  int shortScale[12][3] = {};
  // Quantised lines in coded order: within a short band, window 0's lines, then 1's, then 2's.
  int values[576] = {};
};

struct Mp3FrameSpec {
  int sampleRate = 44100;   // 8000 .. 48000; below 32000 the frame is LSF (one granule)
  int kbps = 320;
  int mode = 3;             // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  int modeExtension = 0;    // joint stereo: bit 1 mid/side, bit 0 intensity
  Mp3GranuleSpec gr[2][2];  // [granule][channel]

  bool lsf() const { return sampleRate < 32000; }
  int channels() const { return mode == 3 ? 1 : 2; }
  int granules() const { return lsf() ? 1 : 2; }
};

// The scale-factor fields the writer sends for a granule: scalefac_compress and each field's
// bit length (0 for bands not sent). For LSF intensity stereo a field's largest value,
// 2^bits - 1, marks a band that is not intensity-coded.
struct Mp3ScaleLayout {
  bool ok = false;  // false: some scale factor needs more bits than the layout has
  int scalefacCompress = 0;
  int longBits[21] = {};
  int shortBits[12][3] = {};
};
Mp3ScaleLayout mp3ScaleLayout(const Mp3FrameSpec& f, int gr, int ch);

// The frame's 32-bit header (layer III, no CRC, no padding).
uint32_t mp3FrameHeader(const Mp3FrameSpec& f);

// The frame, or empty when a value cannot be coded or the main data exceed the frame.
Bytes mp3WriteFrame(const Mp3FrameSpec& f);

#endif  // VANTRI_TESTS_SUPPORT_NATIVE_MP3_BITSTREAM_H
