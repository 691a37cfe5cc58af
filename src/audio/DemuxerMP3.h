// The own demuxer for MPEG audio streams (layers I to III, MPEG-1, 2 and 2.5): skips ID3v2 tags,
// finds the first frame, reads a Xing/Info tag, cuts source packets into whole frames without
// copying them, and maps times to byte offsets.
//   uint32_t kind;
//   if (probeContainer(&list, kind) == OK) demuxer = createContainerDemuxer(kind);
//   demuxer->setStreamSize(reader->size());
//   demuxer->parseFormat(&list, &track);   // then processPackets(&list) for every list
// The caller owns the demuxer (the factory's unique_ptr); its FRAME packets point into the input
// list's owner's memory.
#ifndef VANTRI_AUDIO_DEMUXERMP3_H
#define VANTRI_AUDIO_DEMUXERMP3_H

#include <cstdint>
#include <memory>

#include "audio/AudioNode.h"

namespace vantri {
namespace audio {

enum ContainerKind : uint32_t { MPEG_AUDIO = 1 };

// Whether the first packet looks like an MPEG audio stream: OK (kind MPEG_AUDIO),
// NEED_MORE_DATA or FORMAT_ERROR.
uint32_t probeContainer(AudioPacketList* list, uint32_t& kind);

class DemuxerMP3;
// A new DemuxerMP3 for MPEG_AUDIO, owned by the caller; null (and a log line) for any other kind.
std::unique_ptr<DemuxerMP3> createContainerDemuxer(uint32_t kind);

class DemuxerMP3 : public Demuxer {
 public:
  bool canProcessBytesNow() override { return false; }
  bool canProcessPacketsNow() override { return false; }
  int processMode() override { return 2; }
  void reset() override {}
  uint32_t processPackets(AudioPacketList* input) override;

  uint32_t durationMs() override { return duration_; }
  uint32_t parseFormat(AudioPacketList* input, AudioTrackInfo* out) override;
  uint64_t seekToMs(uint32_t ms) override;
  void setStreamSize(uint64_t bytes) override { streamSize_ = bytes; }
  uint64_t streamSize() override { return streamSize_; }

  // Introspection for tools and tests.
  uint64_t dataOffset() const { return dataOffset_; }
  uint32_t xingFrames() const { return xingFrames_; }
  uint32_t bitRate() const { return bitRate_; }
  bool linearSeek() const { return linearSeek_ != 0; }

 private:
  uint64_t streamSize_ = 0;
  AudioTrackInfo info_ = {};
  uint32_t bitRate_ = 0;
  uint32_t duration_ = 0;
  uint32_t referenceHeader_ = 0;
  uint8_t linearSeek_ = 0;
  AudioPacketList output_;
  uint64_t dataOffset_ = 0;
  uint32_t xingFrames_ = 0;
  bool xingBytes_ = false;  // the stream size is the tag's byte count (audio bytes only)
  uint8_t seekTable_[100] = {};  // the Xing table: audio-byte positions in 1/256, per percent
};

// The frame search shared by parseFormat and processPackets (reference 0: any stream).
uint32_t mp3FindFrame(const AudioPacketList* list, uint64_t& offset, uint32_t reference,
                      uint32_t& header);

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_DEMUXERMP3_H
