// The platform chain's demuxer: the media library's extractor over a local file or an http(s)
// URL, with one audio track selected, handing out that track's samples as FRAME packets.
//   std::unique_ptr<_MediaDemuxerAndroid> d = createPlatformDemuxer("/pkg/music.m4a");
//   if (d && d->parseFormat(&empty, &track) == OK) decoder = createAudioDecoder(track);
//   d->processBytes(4096);   // calls back with about 4096 bytes of samples
// The demuxer owns the extractor, the track format (which track.platformFormat points to, so
// it must outlive the decoder's set-up) and, for a local file, the descriptor the extractor
// reads; its packets point into copies it keeps until its next processBytes.
#ifndef VANTRI_AUDIO_MEDIADEMUXERANDROID_H
#define VANTRI_AUDIO_MEDIADEMUXERANDROID_H

#include <media/NdkMediaExtractor.h>
#include <media/NdkMediaFormat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioNode.h"

namespace vantri {
namespace audio {

class _MediaDemuxerAndroid : public Demuxer {
 public:
  // Takes over the extractor, the format of the selected track, and the descriptor (-1: none).
  _MediaDemuxerAndroid(AMediaExtractor* extractor, AMediaFormat* format, const char* mime, size_t track,
                       uint64_t streamSize, int fd);
  ~_MediaDemuxerAndroid() override;

  bool canProcessBytesNow() override { return false; }
  bool canProcessPacketsNow() override { return false; }
  int processMode() override { return 1; }
  bool isEndOfStream() override { return _endOfStream != 0; }
  uint32_t processBytes(uint32_t size) override;
  void reset() override;

  uint32_t durationMs() override { return _durationMs; }
  uint32_t parseFormat(AudioPacketList* input, AudioTrackInfo* info) override;
  uint64_t seekToMs(uint32_t ms) override;
  void setStreamSize(uint64_t bytes) override { _streamSize = bytes; }
  uint64_t streamSize() override;

  // Introspection for tools and tests.
  const char* mime() const { return _mime; }
  size_t trackIndex() const { return _track; }
  int32_t bitRate() const { return _bitRate; }
  // The track format's "encoder-delay": frames a fresh codec leaves out at the start of what it
  // gives (0 when the format has none). Read by parseFormat.
  int32_t encoderDelay() const { return _encoderDelay; }

 private:
  AMediaExtractor* _extractor;
  AMediaFormat* _format;
  const char* _mime;  // owned by _format
  uint32_t _durationMs = 0;
  size_t _track;
  int32_t _bitRate = 0;
  int32_t _encoderDelay = 0;
  uint64_t _streamSize;
  std::vector<std::vector<uint8_t>> _copies;  // the samples of the last processBytes
  std::vector<uint8_t> _scratch;
  AudioPacketList _output;
  uint8_t _endOfStream = 0;
  int _fd;
};

// A demuxer over the first audio track of the path (a local file, or an http:// or https://
// URL), or null with the log line "demuxer does not support path %s".
std::unique_ptr<_MediaDemuxerAndroid> createPlatformDemuxer(const std::string& path);

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MEDIADEMUXERANDROID_H
