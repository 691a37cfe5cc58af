// The MIME types of the audio formats: the one under which the platform is asked for a format's
// decoder, and the format a platform track's MIME type names.
//   audioFormatMime(MP4A_LATM)               // "audio/mp4a-latm"; null for an invalid value
//   audioFormatForMime("audio/eac3-joc")     // EAC3_JOC; 0 when no entry matches
#ifndef VANTRI_AUDIO_AUDIOFORMATMIME_H
#define VANTRI_AUDIO_AUDIOFORMATMIME_H

#include <cstdint>

namespace vantri {
namespace audio {

const char* audioFormatMime(int32_t format);
// The first entry whose suffix ends the MIME text ("/mp4a-latm", "/ac3", ... "/vorbis").
int32_t audioFormatForMime(const char* mime);

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIOFORMATMIME_H
