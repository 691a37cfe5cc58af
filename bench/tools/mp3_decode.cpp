// mp3-decode IN.mp3 OUT.raw: decodes through the own chain and writes raw signed 16-bit
// little-endian interleaved PCM; prints the sample rate and the channel count.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/AudioChainDecode.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mp3-decode IN.mp3 OUT.raw\n");
    return 2;
  }
  vantri::audio::AudioChainResult r;
  uint32_t st = vantri::audio::audioChainDecodeFile(argv[1], 0, &r);
  if (st != vantri::audio::END_OF_STREAM) {
    std::fprintf(stderr, "mp3-decode: %s: status %u\n", argv[1], st);
    return 1;
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::perror(argv[2]);
    return 1;
  }
  std::vector<uint8_t> le(r.pcm.size() * 2);
  for (size_t i = 0; i < r.pcm.size(); ++i) {
    uint16_t v = uint16_t(r.pcm[i]);
    le[2 * i] = uint8_t(v & 0xFF);
    le[2 * i + 1] = uint8_t(v >> 8);
  }
  size_t n = std::fwrite(le.data(), 1, le.size(), f);
  bool ok = n == le.size();
  ok = std::fclose(f) == 0 && ok;
  std::printf("%d %d\n", r.track.sampleRate, r.track.channels);
  return ok ? 0 : 1;
}
