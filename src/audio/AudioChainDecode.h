// Runs a chain over a whole file on the caller's thread, as the player would step it, and
// collects the PCM: the decode tool, the tests, the benchmarks and offline uses call this.
//   AudioChainResult r;
//   uint32_t st = audioChainDecodeFile("a.mp3", 0, &r);  // the own chain (FileSourceReader ->
//                                                        // DemuxerMP3 -> DecoderMP3)
//   PlatformChainResult p;
//   st = audioPlatformChainDecodeFile("a.m4a", 0, &p);   // _MediaDemuxerAndroid -> the decoder
//                                                        // createAudioDecoder chooses
// Both return END_OF_STREAM when all was read.
#ifndef VANTRI_AUDIO_AUDIOCHAINDECODE_H
#define VANTRI_AUDIO_AUDIOCHAINDECODE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioNode.h"

namespace vantri {
namespace audio {

struct AudioChainResult {
  uint32_t probeStatus = 0;
  uint32_t formatStatus = 0;
  AudioTrackInfo track = {};
  uint32_t durationMs = 0;
  uint64_t dataOffset = 0;
  uint64_t seekOffset = 0;  // where reading resumed after the start seek
  uint64_t frames = 0;      // FRAME packets the demuxer produced
  uint64_t decodeErrors = 0;
  std::vector<int16_t> pcm;  // interleaved
};

// Receives the PCM of each decoder step (interleaved samples, count of samples).
typedef void (*AudioChainSink)(void* user, const int16_t* samples, size_t count);

// startMs > 0 seeks there (through the demuxer's seekToMs) before decoding. With a sink the PCM
// goes to it instead of into out->pcm.
// Returns END_OF_STREAM after a full run, or the status that stopped the set-up.
uint32_t audioChainDecodeFile(const std::string& path, uint32_t startMs, AudioChainResult* out,
                              AudioChainSink sink = nullptr, void* user = nullptr);

struct PlatformChainResult {
  uint32_t formatStatus = 0;
  AudioTrackInfo track = {};
  uint32_t durationMs = 0;
  uint64_t streamSize = 0;
  int64_t firstTimeUs = -1;  // time of the first sample after the start seek
  uint64_t samples = 0;      // FRAME packets the demuxer produced
  uint64_t decodeErrors = 0;
  std::vector<uint8_t> pcm;  // in the track's encoding, interleaved
};

typedef std::unique_ptr<Decoder> (*AudioDecoderMaker)(const AudioTrackInfo& track);
// Receives the PCM of each decoder step (bytes in the track's encoding).
typedef void (*PlatformChainSink)(void* user, const uint8_t* bytes, size_t count);

// The platform chain over a local file or URL: createPlatformDemuxer, parseFormat, the decoder
// of `makeDecoder` (createAudioDecoder when null), then 4096-byte steps to the end. startMs > 0
// seeks there first; with a sink the PCM goes to it instead of into out->pcm. Returns
// END_OF_STREAM after a full run, FORMAT_ERROR when no demuxer or decoder is made, or the status
// of parseFormat when it failed.
uint32_t audioPlatformChainDecodeFile(const std::string& path, uint32_t startMs, PlatformChainResult* out,
                                      AudioDecoderMaker makeDecoder = nullptr, PlatformChainSink sink = nullptr,
                                      void* user = nullptr);

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIOCHAINDECODE_H
