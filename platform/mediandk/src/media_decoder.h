// The stand-in's audio decoders: one MIME type's decoder over libavcodec (or a pass-through for
// "audio/raw"), fed one sample at a time, giving interleaved PCM: signed 16-bit for coded audio,
// the stream's own encoding for raw PCM. Used by AMediaCodec and by the extractor, which
// decodes the first samples of a track so that the track format tells what this decoder gives.
//   std::unique_ptr<MediaDecoder> d = MediaDecoder::create("audio/vorbis");
//   if (d && d->configure(trackFormat)) d->decode(data, size, timeUs, &chunks);
// A decoder is used by one thread at a time and owns its libavcodec state.
#ifndef VANTRI_PLATFORM_MEDIANDK_MEDIA_DECODER_H
#define VANTRI_PLATFORM_MEDIANDK_MEDIA_DECODER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AMediaFormat;

namespace mediandk {

// Android's PCM encodings as the "pcm-encoding" key gives them.
enum : int32_t { kPcm16 = 2, kPcm8 = 3, kPcmFloat = 4, kPcm24Packed = 21, kPcm32 = 22 };
// Bytes of one sample of a "pcm-encoding", 0 for an unknown one.
int pcmEncodingBytes(int32_t encoding);

// A Vorbis sample as a device's extractor gives it ends in four more bytes, a count of valid
// frames (little-endian int32, -1 when not known): a device gives it with the first sample of
// each Ogg page, for the page, and its decoder gives no more frames than that, which cuts the
// stream's last page to its granule position. The stand-in's pages are single samples, and it
// gives a count only with the sample that ends the stream (its duration up to the last granule
// position); its decoder takes the count off and applies it to that sample.
void appendValidFrames(std::vector<uint8_t>* sample, int64_t frames);

// Whether the stand-in has a decoder for the MIME type.
bool hasDecoderFor(const std::string& mime);

struct PcmChunk {
  std::vector<uint8_t> bytes;
  int64_t timeUs = 0;
};

class MediaDecoder {
 public:
  virtual ~MediaDecoder() = default;
  MediaDecoder(const MediaDecoder&) = delete;
  MediaDecoder& operator=(const MediaDecoder&) = delete;

  // Null when the stand-in has no decoder for the MIME type.
  static std::unique_ptr<MediaDecoder> create(const std::string& mime);

  // Takes "sample-rate", "channel-count", "csd-0"/"csd-1", "pcm-encoding" and "encoder-delay"
  // (samples dropped from the start of the output). False when the format cannot be decoded.
  virtual bool configure(const AMediaFormat& format) = 0;
  // Appends the PCM of the sample (possibly none, possibly several chunks); false when the
  // sample does not decode (nothing is appended for it).
  virtual bool decode(const uint8_t* data, size_t size, int64_t timeUs, std::vector<PcmChunk>* out) = 0;
  // Forgets the stream state (a seek).
  virtual void flush() = 0;

  // The output as it is now: the configured values until the first PCM, then what it gives.
  int32_t sampleRate() const { return sampleRate_; }
  int32_t channels() const { return channels_; }
  int32_t pcmEncoding() const { return pcmEncoding_; }

 protected:
  MediaDecoder() = default;
  int32_t sampleRate_ = 0;
  int32_t channels_ = 0;
  int32_t pcmEncoding_ = kPcm16;
};

}  // namespace mediandk

#endif  // VANTRI_PLATFORM_MEDIANDK_MEDIA_DECODER_H
