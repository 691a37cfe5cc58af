/*
 * Maps format numbers to MIME types through a table, and MIME types back to formats through a
 * suffix search. The two directions are not inverses: several formats share "audio/mpeg", which
 * maps back to the single value MPEG.
 */
#include "audio/AudioFormatMime.h"

#include <cstring>

#include "audio/AudioNode.h"

namespace vantri {
namespace audio {
namespace {

// By format value 1 to 27; the reserved values 4, 7, 8 and 10 keep the AAC type but are never
// valid formats.
const char* const kMimes[] = {
    "audio/pcm",       "audio/mpeg",      "audio/mpeg",      "audio/mp4a-latm", "audio/mpeg",      "audio/ac3",
    "audio/mp4a-latm", "audio/mp4a-latm", "audio/amr-wb",    "audio/mp4a-latm", "audio/eac3",      "audio/flac",
    "audio/opus",      "audio/mpeg",      "audio/mp4a-latm", "audio/3gpp",      "audio/vorbis",    "audio/g711-alaw",
    "audio/g711-mlaw", "audio/raw",       "audio/eac3-joc",  "audio/ac4",       "audio/scrambled", "audio/mha1",
    "audio/mhm1",      "audio/gsm",       "audio/qcelp",
};

struct Suffix {
  const char* text;
  int32_t format;
};

const Suffix kSuffixes[] = {
    {"/mp4a-latm", MP4A_LATM},
    {"/ac3", AC3},
    {"/ac4", AC4},
    {"/3gpp", AMR_NB},
    {"/amr-wb", AMR_WB},
    {"/eac3", EAC3},
    {"/eac3-joc", EAC3_JOC},
    {"/flac", FLAC},
    {"/g711-alaw", G711_ALAW},
    {"/g711-mlaw", G711_MLAW},
    {"/mpeg", MPEG},
    {"/mha1", MHA1},
    {"/mhm1", MHM1},
    {"/gsm", GSM},
    {"/opus", OPUS},
    {"/qcelp", QCELP},
    {"/pcm", AUDIO_FORMAT_PCM},
    {"/raw", RAW},
    {"/scrambled", SCRAMBLED},
    {"/vorbis", VORBIS},
};

}  // namespace

const char* audioFormatMime(int32_t format) {
  // The table starts at value 1, so format 2 reads index 1. The validity check must come first, or
  // 0 would read before the table.
  return audioFormatValid(format) ? kMimes[format - 1] : nullptr;
}

int32_t audioFormatForMime(const char* mime) {
  if (mime == nullptr) return 0;
  size_t n = std::strlen(mime);
  for (const Suffix& s : kSuffixes) {
    size_t k = std::strlen(s.text);
    // The comparison is case-sensitive and includes the slash. In "audio/ac3" the last 4
    // characters, from offset 5, equal "/ac3"; "audio/eac3" does not match that entry.
    if (n >= k && std::memcmp(mime + n - k, s.text, k) == 0) return s.format;
  }
  return 0;
}

}  // namespace audio
}  // namespace vantri
