// The own decoder node for MPEG audio layer III: decodes each FRAME packet of the demuxer's
// list into interleaved signed 16-bit PCM (one PCM packet per call).
//   DecoderMP3 dec;
//   dec.setPacketsCallback(onPcm, user);
//   dec.processPackets(&frames);  // releases `frames` to its owner (the source reader)
// The PCM packet points into the decoder and stays valid until its next processPackets.
#ifndef VANTRI_AUDIO_DECODERMP3_H
#define VANTRI_AUDIO_DECODERMP3_H

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/AudioNode.h"
#include "audio/mp3/MP3FrameDecoder.h"

namespace vantri {
namespace audio {

class DecoderMP3 : public Decoder {
 public:
  DecoderMP3();

  bool canProcessBytesNow() override { return false; }
  bool canProcessPacketsNow() override { return false; }
  int processMode() override { return 2; }
  void reset() override;
  uint32_t processPackets(AudioPacketList* input) override;

 private:
  MP3FrameIO io_ = {};
  std::vector<uint8_t> memory_;  // the frame decoder's working memory, sized once
  std::vector<int16_t> output_;  // one frame's samples (0x4800 bytes), sized once
  AudioPacketList list_;
  std::vector<uint8_t> pcm_;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_DECODERMP3_H
