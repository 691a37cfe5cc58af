// Hand-made MPEG audio frames and tags for the demuxer and decoder tests, and a frame decoder
// with its own working memory to feed them to.
//   auto s = mp3Id3(100) + mp3Frames(kMpeg1Stereo128, 6);   // tag, then six silent frames
//   FrameDecoder d;  if (d.decode(frame) == 0) pcm = d.pcm();
#ifndef VANTRI_TESTS_SUPPORT_NATIVE_MP3_FRAMES_H
#define VANTRI_TESTS_SUPPORT_NATIVE_MP3_FRAMES_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/mp3/MP3FrameDecoder.h"
#include "audio/mp3/MP3Header.h"

using Bytes = std::vector<uint8_t>;

// Headers: MPEG-1 layer III 128 kbit/s 44.1 kHz stereo (417-byte frames), the same mono,
// MPEG-2 64 kbit/s 22.05 kHz mono, MPEG-2.5 32 kbit/s 8 kHz stereo; no CRC, no padding.
constexpr uint32_t kMpeg1Stereo128 = 0xFFFB9000u;
constexpr uint32_t kMpeg1Mono128 = 0xFFFB90C0u;
constexpr uint32_t kMpeg2Mono64 = 0xFFF380C0u;
constexpr uint32_t kMpeg25Stereo32 = 0xFFE34800u;

inline Bytes operator+(Bytes a, const Bytes& b) {
  size_t n = a.size();
  a.resize(n + b.size());
  if (!b.empty()) std::memcpy(a.data() + n, b.data(), b.size());
  return a;
}

inline void mp3PutBE32(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

// One frame with the header and a zero body: side information all zero, so it decodes silent.
inline Bytes mp3Frame(uint32_t header, bool padding = false) {
  if (padding) header |= 0x200;
  vantri::audio::MP3HeaderInfo h;
  vantri::audio::mp3HeaderParse(header, &h);
  Bytes b(h.frameLength, 0);
  mp3PutBE32(b, 0, header);
  return b;
}

inline Bytes mp3Frames(uint32_t header, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) out = out + mp3Frame(header);
  return out;
}

inline uint32_t mp3SideInfoSize(uint32_t header) {
  bool lsf = ((header >> 19) & 3) != 3;
  bool mono = ((header >> 6) & 3) == 3;
  return lsf ? (mono ? 9 : 17) : (mono ? 17 : 32);
}

// A Xing ("Xing") or Info ("Info") frame: flags bit 0 frames, bit 1 bytes, bit 2 table.
inline Bytes mp3XingFrame(uint32_t header, uint32_t tag, uint32_t flags, uint32_t frames, uint32_t bytes,
                          const uint8_t* table = nullptr) {
  Bytes f = mp3Frame(header);
  size_t p = 4 + mp3SideInfoSize(header);
  mp3PutBE32(f, p, tag);
  mp3PutBE32(f, p + 4, flags);
  p += 8;
  if (flags & 1) mp3PutBE32(f, p, frames), p += 4;
  if (flags & 2) mp3PutBE32(f, p, bytes), p += 4;
  if (flags & 4)
    for (int i = 0; i < 100; ++i) f[p + size_t(i)] = table ? table[i] : uint8_t(i * 256 / 100);
  return f;
}

// An ID3v2 tag with a body of `body` zero bytes (size field as given when raw is set).
inline Bytes mp3Id3(uint32_t body, bool footer = false, bool raw = false) {
  Bytes b(10 + (raw ? 0 : body) + (footer ? 10 : 0), 0);
  b[0] = 'I', b[1] = 'D', b[2] = '3', b[3] = 3, b[4] = 0, b[5] = footer ? 0x10 : 0;
  if (raw) {
    mp3PutBE32(b, 6, body);
  } else {
    b[6] = uint8_t((body >> 21) & 0x7F), b[7] = uint8_t((body >> 14) & 0x7F);
    b[8] = uint8_t((body >> 7) & 0x7F), b[9] = uint8_t(body & 0x7F);
  }
  return b;
}

// MP3FrameDecoder over one working memory block and a 4608-sample output buffer.
class FrameDecoder {
 public:
  FrameDecoder() : memory_(vantri::audio::MP3FrameDecoder::memorySize()), pcm_(4608) {
    vantri::audio::MP3FrameDecoder::init(&io_, memory_.data());
  }
  FrameDecoder(const FrameDecoder&) = delete;
  FrameDecoder& operator=(const FrameDecoder&) = delete;
  int32_t decode(const Bytes& frame, int32_t capacity = 4608, int32_t crcCheck = 0) {
    io_.input = frame.data();
    io_.inputLength = int32_t(frame.size());
    io_.inputUsed = 0;
    io_.output = pcm_.data();
    io_.outputSize = capacity;
    io_.crcCheck = crcCheck;
    return vantri::audio::MP3FrameDecoder::decode(&io_, memory_.data());
  }
  void reset() { vantri::audio::MP3FrameDecoder::reset(memory_.data()); }
  std::vector<int16_t> pcm() const {
    return std::vector<int16_t>(pcm_.begin(), pcm_.begin() + io_.outputSize);
  }
  const vantri::audio::MP3FrameIO& io() const { return io_; }

 private:
  vantri::audio::MP3FrameIO io_ = {};
  std::vector<uint8_t> memory_;
  std::vector<int16_t> pcm_;
};

#endif  // VANTRI_TESTS_SUPPORT_NATIVE_MP3_FRAMES_H
