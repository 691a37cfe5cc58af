// mp3-decode IN.mp3 OUT.raw: decodes through the own chain and writes raw signed 16-bit
// little-endian interleaved PCM; prints the sample rate and the channel count.
// Exit status 0 when at least one frame was decoded and the output written, 1 otherwise (the
// reason goes to stderr in words and OUT is removed), 2 for a bad command line.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/AudioChainDecode.h"

namespace {

struct Output {
  std::FILE* file;
  std::vector<uint8_t> bytes;
  int error = 0;  // errno of the first failed write
};

void write(void* user, const int16_t* samples, size_t count) {
  Output* o = static_cast<Output*>(user);
  if (o->error != 0) return;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // The samples are already in the file's byte order.
  if (std::fwrite(samples, 2, count, o->file) != count) o->error = errno != 0 ? errno : EIO;
  return;
#endif
  o->bytes.resize(count * 2);
  for (size_t i = 0; i < count; ++i) {
    uint16_t v = uint16_t(samples[i]);
    o->bytes[2 * i] = uint8_t(v & 0xFF);
    o->bytes[2 * i + 1] = uint8_t(v >> 8);
  }
  if (std::fwrite(o->bytes.data(), 1, o->bytes.size(), o->file) != o->bytes.size()) o->error = errno != 0 ? errno : EIO;
}

// Why the decoding set-up stopped, in words.
std::string statusText(uint32_t status) {
  switch (status) {
    case vantri::audio::FORMAT_ERROR:
      return "not MPEG audio (no frame header where one must be)";
    case vantri::audio::NEED_MORE_DATA:
      return "the file ends inside its first frame";
    case vantri::audio::DECODE_ERROR:
      return "a frame could not be decoded";
    default:
      return "decoding stopped (status " + std::to_string(status) + ")";
  }
}

int fail(const char* in, const char* out, const std::string& why) {
  std::fprintf(stderr, "mp3-decode: %s: %s\n", in, why.c_str());
  if (out != nullptr) std::remove(out);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mp3-decode IN.mp3 OUT.raw\n");
    return 2;
  }
  const char* in = argv[1];
  const char* outPath = argv[2];
  struct stat st;
  if (::stat(in, &st) != 0) return fail(in, nullptr, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail(in, nullptr, std::strerror(EISDIR));
  if (std::FILE* probe = std::fopen(in, "rb")) {
    std::fclose(probe);
  } else {
    return fail(in, nullptr, std::strerror(errno));
  }
  Output out;
  out.file = std::fopen(outPath, "wb");
  if (!out.file) {
    std::fprintf(stderr, "mp3-decode: %s: %s\n", outPath, std::strerror(errno));
    return 1;
  }
  vantri::audio::AudioChainResult r;
  uint32_t status = vantri::audio::audioChainDecodeFile(in, 0, &r, write, &out);
  bool closed = std::fclose(out.file) == 0;
  if (status != vantri::audio::END_OF_STREAM) return fail(in, outPath, statusText(status));
  if (r.frames == 0) return fail(in, outPath, "no MPEG audio frame in the file");
  if (out.error != 0 || !closed) {
    std::fprintf(stderr, "mp3-decode: %s: %s\n", outPath, std::strerror(out.error != 0 ? out.error : EIO));
    std::remove(outPath);
    return 1;
  }
  if (r.decodeErrors != 0) {
    std::fprintf(stderr, "mp3-decode: %s: %llu of %llu frames could not be decoded\n", in,
                 static_cast<unsigned long long>(r.decodeErrors), static_cast<unsigned long long>(r.frames));
  }
  std::printf("%d %d\n", r.track.sampleRate, r.track.channels);
  return 0;
}
