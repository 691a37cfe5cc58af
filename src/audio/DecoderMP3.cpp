/*
 * Decodes a list of MP3 frames into one block of 16-bit PCM. Each frame is decoded into output_,
 * appended to pcm_, and the whole is passed on in a single packet once the input has gone back to
 * its owner.
 */
#include "audio/DecoderMP3.h"

#include <cstring>

#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {
namespace {

constexpr uint32_t kOutputBytes = 0x4800;
constexpr int32_t kOutputSamples = 4608;

}  // namespace

DecoderMP3::DecoderMP3() : memory_(MP3FrameDecoder::memorySize()), output_(kOutputBytes / sizeof(int16_t)) {
  MP3FrameDecoder::init(&io_, memory_.data());
  io_.output = output_.data();
  io_.outputSize = kOutputSamples;
  list_.owner = this;
}

void DecoderMP3::reset() {
  MP3FrameDecoder::reset(memory_.data());
}

uint32_t DecoderMP3::processPackets(AudioPacketList* input) {
  list_.clear();
  list_.owner = this;
  pcm_.clear();
  uint32_t result = OK;
  if (input) {
    for (const AudioPacket& p : input->packets) {
      io_.input = p.data;
      io_.inputLength = int32_t(p.length > 0x7FFFFFFFu ? 0x7FFFFFFFu : p.length);
      io_.inputUsed = 0;
      io_.inputMax = 0;
      // outputSize goes in as the room available and comes back as the samples written, so it is
      // set again for each frame.
      io_.outputSize = kOutputSamples;
      int32_t code = MP3FrameDecoder::decode(&io_, memory_.data());
      if (code != 0) {
        rt_log(RT_LOG_WARN, "rt_audio_mp3_decoder", "Decoder encountered error=%d", code);
        result = DECODE_ERROR;
        // A bad frame adds no PCM; the others are still decoded, and the call reports DECODE_ERROR
        // along with their sound.
        continue;
      }
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(output_.data());
      pcm_.insert(pcm_.end(), bytes, bytes + size_t(io_.outputSize) * 2);
    }
    // Only now, since the packets' data lies in the owner's memory.
    if (input->owner) input->owner->releasePackets(input);
  }
  // Made after the loop because growing pcm_ can move its bytes.
  if (!pcm_.empty()) list_.packets.push_back({PCM, pcm_.data(), uint32_t(pcm_.size()), 0});
  callPackets(&list_, result);
  return result;
}

}  // namespace audio
}  // namespace vantri
