// What the stand-in's extractor says about a stream: the MIME type of its codec and the track
// format ("mime", "durationUs", "channel-count", "sample-rate", "bitrate" when known,
// "pcm-encoding" for raw PCM, "max-input-size", "encoder-delay", codec-specific data).
//   const char* mime = trackMime(st->codecpar);          // "application/octet-stream" if none
//   std::vector<uint8_t> asc = adtsConfig(firstPacket);   // for an ADTS stream's csd-0
#ifndef VANTRI_PLATFORM_MEDIANDK_MEDIA_TRACK_H
#define VANTRI_PLATFORM_MEDIANDK_MEDIA_TRACK_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVCodecParameters;
struct AVFormatContext;
struct AVIOContext;
struct AVStream;
struct AMediaFormat;

namespace mediandk {

const char* trackMime(const AVCodecParameters* par);
bool isMpegAudio(const AVCodecParameters* par);
// The "pcm-encoding" of raw PCM, 0 when the codec is not raw PCM the stand-in passes through.
int32_t rawPcmEncoding(const AVCodecParameters* par);

// An ADTS frame header at p: its length (7 or 9) when it is one with a single raw data block,
// else 0.
size_t adtsHeaderLength(const uint8_t* p, size_t n);
// The two-byte AudioSpecificConfig that an ADTS header describes.
std::vector<uint8_t> adtsConfig(const uint8_t* header);

// The duration of a whole ADTS stream by its frames (after any ID3v2 tag at the start), as a
// device's extractor counts it; -1 when the source cannot be read through. The read position
// is put back.
int64_t adtsDurationUs(AVIOContext* pb);

// What the first samples of a track showed.
struct TrackProbe {
  bool decoded = false;  // the stand-in's decoder gave PCM: rate and channels are its output
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int64_t encoderDelay = 0;         // samples to drop at the start
  std::vector<uint8_t> adtsConfig;  // csd-0 of an ADTS stream
};

// The track format of st, without the probe's findings (rate and channels from the container).
AMediaFormat* describeTrack(const AVFormatContext* ctx, const AVStream* st);
// Replaces rate and channels with the decoder's and adds the probe's csd-0 and delay.
void applyProbe(const TrackProbe& probe, AMediaFormat* format);

}  // namespace mediandk

#endif  // VANTRI_PLATFORM_MEDIANDK_MEDIA_TRACK_H
