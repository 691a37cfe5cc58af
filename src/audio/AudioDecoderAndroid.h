// The platform chain's decoder: the media library's codec for the track's MIME type, fed the
// demuxer's FRAME packets and giving one PCM packet per call, whose time is the codec's
// presentation time of its first frame.
//   _AudioDecoderAndroid dec(track);        // track.platformFormat: the demuxer's format
//   dec.setPacketsCallback(onPcm, user);
//   dec.processPackets(&frames);            // then releases `frames` to their owner
// The PCM packet points into the decoder and stays valid until its next processPackets. The
// decoder owns its codec, and the format it made for a record that carried none.
#ifndef VANTRI_AUDIO_AUDIODECODERANDROID_H
#define VANTRI_AUDIO_AUDIODECODERANDROID_H

#include <media/NdkMediaCodec.h>

#include <cstdint>
#include <vector>

#include "audio/AudioNode.h"

namespace vantri {
namespace audio {

class _AudioDecoderAndroid : public Decoder {
 public:
  // Rounds in a row that queue nothing and get no output, after which a pass gives up.
  static constexpr int kMaxEmptyPolls = 32;
  static constexpr int64_t kDequeueTimeoutUs = 8000;

  explicit _AudioDecoderAndroid(const AudioTrackInfo& info);
  ~_AudioDecoderAndroid() override;

  bool canProcessBytesNow() override { return false; }
  bool canProcessPacketsNow() override { return false; }
  int processMode() override { return 2; }
  void reset() override {}
  uint32_t processPackets(AudioPacketList* input) override;

  bool hasCodec() const { return _codec != nullptr; }

 private:
  uint32_t _fail(AudioPacketList* input);
  // False (after a log line) when a format change gives other PCM than the track describes.
  bool _outputFormatMatches();

  AudioTrackInfo _info;
  AudioPacketList _list;  // no owner: nobody releases a decoder's list
  std::vector<uint8_t> _pcm;
  AMediaCodec* _codec = nullptr;
  AMediaFormat* _ownFormat = nullptr;
  bool _formatMismatch = false;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIODECODERANDROID_H
