// Chooses the decoder of a track: the platform's codec when the host confirms that the platform
// decodes the track's MIME type, else the system's own MP3 decoder for MPEG layer III.
//   std::unique_ptr<Decoder> dec = createAudioDecoder(track);   // null: no decoder for it
// A record of the own MP3 demuxer (no platform format) with layer III always gets DecoderMP3.
// Runs on the audio thread; the host's probe (ModuleMediaCodecJNI._Probe) is asked every time.
#ifndef VANTRI_AUDIO_AUDIODECODERFACTORY_H
#define VANTRI_AUDIO_AUDIODECODERFACTORY_H

#include <memory>

#include "audio/AudioNode.h"

namespace vantri {
namespace audio {

// Whether the platform decodes the record's format: a valid format, the codec and format
// functions loaded, and the host's answer for the format's MIME type.
bool isPlatformDecoderUsable(const AudioTrackInfo& info);

std::unique_ptr<Decoder> createAudioDecoder(const AudioTrackInfo& info);

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIODECODERFACTORY_H
