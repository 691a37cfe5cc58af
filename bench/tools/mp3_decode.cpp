// mp3-decode IN.mp3 OUT.raw: decodes through the own chain and writes raw signed 16-bit
// little-endian interleaved PCM; prints the sample rate and the channel count.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/AudioChainDecode.h"

namespace {

struct Output {
  std::FILE* file;
  std::vector<uint8_t> bytes;
  bool ok = true;
};

void write(void* user, const int16_t* samples, size_t count) {
  Output* o = static_cast<Output*>(user);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // The samples are already in the file's byte order.
  if (std::fwrite(samples, 2, count, o->file) != count) o->ok = false;
  return;
#endif
  o->bytes.resize(count * 2);
  for (size_t i = 0; i < count; ++i) {
    uint16_t v = uint16_t(samples[i]);
    o->bytes[2 * i] = uint8_t(v & 0xFF);
    o->bytes[2 * i + 1] = uint8_t(v >> 8);
  }
  if (std::fwrite(o->bytes.data(), 1, o->bytes.size(), o->file) != o->bytes.size()) o->ok = false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mp3-decode IN.mp3 OUT.raw\n");
    return 2;
  }
  Output out;
  out.file = std::fopen(argv[2], "wb");
  if (!out.file) {
    std::perror(argv[2]);
    return 1;
  }
  vantri::audio::AudioChainResult r;
  uint32_t st = vantri::audio::audioChainDecodeFile(argv[1], 0, &r, write, &out);
  bool closed = std::fclose(out.file) == 0;
  if (st != vantri::audio::END_OF_STREAM) {
    std::fprintf(stderr, "mp3-decode: %s: status %u\n", argv[1], st);
    return 1;
  }
  std::printf("%d %d\n", r.track.sampleRate, r.track.channels);
  return out.ok && closed ? 0 : 1;
}
