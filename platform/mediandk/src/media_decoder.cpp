/*
 * Turns compressed or raw audio samples into timed PCM chunks. A factory picks a pass-through
 * decoder for raw PCM or a libavcodec one by MIME type; configure must come before decode. In the
 * libavcodec path each sample is sent as one packet, and the frames it yields are converted to
 * 16-bit, trimmed at the start by the encoder delay and at the end by a Vorbis frame count. The
 * base class's rate and channel fields are updated along the way, so callers should read them
 * after decoding.
 */
#include "media_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

#include "media_format.h"

namespace mediandk {
namespace {

// Vorbis headers as libavcodec takes them: three 16-bit big-endian lengths, each before its
// header (identification from csd-0, an empty comment header, setup from csd-1).
std::vector<uint8_t> vorbisExtradata(const std::vector<uint8_t>& id, const std::vector<uint8_t>& setup) {
  static const uint8_t kComment[] = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
  std::vector<uint8_t> out;
  // Writes the length high byte first, then the bytes: a 300-byte header is preceded by 1 and 44.
  auto put = [&out](const uint8_t* p, size_t n) {
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), p, p + n);
  };
  put(id.data(), id.size());
  put(kComment, sizeof kComment);
  put(setup.data(), setup.size());
  return out;
}

// The MPEG audio layer of a frame header (1 to 3), 0 when the bytes are not one.
int mpegLayer(const uint8_t* p, size_t n) {
  // The first 11 bits of a frame header are all ones. The layer bits count backwards: FF FB holds
  // 01, giving 4 - 1 = layer 3, while 00 is reserved and gives 0.
  if (n < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
  int bits = (p[1] >> 1) & 3;
  return bits == 0 ? 0 : 4 - bits;
}

class RawDecoder : public MediaDecoder {
 public:
  bool configure(const AMediaFormat& format) override {
    int32_t rate = 0, ch = 0, enc = kPcm16;
    if (!format.int32("sample-rate", &rate) || !format.int32("channel-count", &ch) || rate <= 0 || ch <= 0)
      return false;
    format.int32("pcm-encoding", &enc);
    // An unknown encoding is refused here, which also keeps frameBytes_ above zero for the modulo
    // in decode().
    if (pcmEncodingBytes(enc) == 0) return false;
    sampleRate_ = rate;
    channels_ = ch;
    pcmEncoding_ = enc;
    frameBytes_ = static_cast<size_t>(ch) * static_cast<size_t>(pcmEncodingBytes(enc));
    return true;
  }
  bool decode(const uint8_t* data, size_t size, int64_t timeUs, std::vector<PcmChunk>* out) override {
    // Only whole frames pass: with 16-bit stereo (4 bytes a frame), 10 bytes give 8 and the last 2
    // are dropped. A non-empty sample shorter than one frame fails, while an empty one succeeds
    // without output.
    size_t whole = size - size % frameBytes_;
    if (whole == 0) return size == 0;
    PcmChunk c;
    c.bytes.assign(data, data + whole);
    c.timeUs = timeUs;
    out->push_back(std::move(c));
    return true;
  }
  void flush() override {}

 private:
  size_t frameBytes_ = 1;
};

class AvDecoder : public MediaDecoder {
 public:
  explicit AvDecoder(AVCodecID id) : id_(id) {}
  ~AvDecoder() override { close(); }

  // Closes any earlier context first, so decoding starts with new libavcodec state. Vorbis needs
  // both header buffers; for the other codecs csd-0 is optional.
  bool configure(const AMediaFormat& format) override {
    close();
    leftOnPage_ = -1;
    format.int32("sample-rate", &sampleRate_);
    format.int32("channel-count", &channels_);
    int32_t delay = 0;
    if (format.int32("encoder-delay", &delay) && delay > 0) skip_ = delay;
    if (id_ == AV_CODEC_ID_VORBIS) {
      const std::vector<uint8_t>* id = format.buffer("csd-0");
      const std::vector<uint8_t>* setup = format.buffer("csd-1");
      if (id == nullptr || setup == nullptr) return false;
      extradata_ = vorbisExtradata(*id, *setup);
    } else if (const std::vector<uint8_t>* csd = format.buffer("csd-0")) {
      extradata_ = *csd;
    }
    // MPEG audio opens at the first sample, whose header names the layer.
    return id_ == AV_CODEC_ID_MP3 || open(id_);
  }

  bool decode(const uint8_t* data, size_t size, int64_t timeUs, std::vector<PcmChunk>* out) override {
    // Takes the four-byte frame count off the end, since it is not part of the Vorbis packet. A
    // negative count lifts the limit; a sample holding nothing but the count yields no PCM.
    if (id_ == AV_CODEC_ID_VORBIS && size >= 4) {
      int32_t count = static_cast<int32_t>(AV_RL32(data + size - 4));
      size -= 4;
      leftOnPage_ = count >= 0 ? count : -1;
    }
    if (size == 0) return true;  // an empty packet would end the stream in libavcodec
    // Reached by MPEG audio at its first sample. Until a valid header arrives, samples are refused
    // and the context stays unopened.
    if (ctx_ == nullptr) {
      int layer = mpegLayer(data, size);
      if (id_ != AV_CODEC_ID_MP3 || layer == 0) return false;
      if (!open(layer == 1 ? AV_CODEC_ID_MP1 : layer == 2 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_MP3)) return false;
    }
    packet_->data = const_cast<uint8_t*>(data);
    packet_->size = static_cast<int>(size);
    packet_->pts = timeUs;
    packet_->dts = timeUs;
    int r = avcodec_send_packet(ctx_, packet_);
    // The packet only borrowed the caller's bytes. libavcodec copies data that is not
    // reference-counted, so the pointer is dropped before the caller reuses its buffer.
    packet_->data = nullptr;
    packet_->size = 0;
    if (r < 0) return false;
    // One packet may yield no frame or several. Draining until EAGAIN leaves the decoder ready to
    // accept the next packet.
    for (;;) {
      r = avcodec_receive_frame(ctx_, frame_);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      bool ok = convert(out);
      av_frame_unref(frame_);
      if (!ok) return false;
    }
  }

  // Keeps the context open and drops its buffered state, along with the frame limit of the sample
  // before the seek.
  void flush() override {
    if (ctx_ != nullptr) avcodec_flush_buffers(ctx_);
    leftOnPage_ = -1;
  }

 private:
  bool open(AVCodecID id) {
    const AVCodec* codec = avcodec_find_decoder(id);
    if (codec == nullptr) return false;
    ctx_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (ctx_ == nullptr || packet_ == nullptr || frame_ == nullptr) return false;
    // Timestamps go in as microseconds, so the frames' pts come back in the same unit.
    ctx_->pkt_timebase = AVRational{1, 1000000};
    // Headerless codecs such as G.711 cannot learn rate or channels from their data, so the
    // configured values are passed on.
    if (sampleRate_ > 0) ctx_->sample_rate = sampleRate_;
    if (channels_ > 0) av_channel_layout_default(&ctx_->ch_layout, channels_);
    if (!extradata_.empty()) {
      // libavcodec may read past the end of extradata, hence the zeroed padding. The context owns
      // this block and frees it.
      ctx_->extradata = static_cast<uint8_t*>(av_mallocz(extradata_.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (ctx_->extradata == nullptr) return false;
      std::memcpy(ctx_->extradata, extradata_.data(), extradata_.size());
      ctx_->extradata_size = static_cast<int>(extradata_.size());
    }
    return avcodec_open2(ctx_, codec, nullptr) == 0;
  }

  // These calls accept null and reset the pointers to null, so closing works after a partial open
  // or twice in a row.
  void close() {
    swr_free(&swr_);
    avcodec_free_context(&ctx_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
  }

  // The frame as interleaved signed 16-bit at its own rate and channels, less the samples
  // still to skip at the start.
  bool convert(std::vector<PcmChunk>* out) {
    int ch = frame_->ch_layout.nb_channels;
    if (ch <= 0 || frame_->sample_rate <= 0 || frame_->nb_samples <= 0) return frame_->nb_samples == 0;
    // The converter is tied to one input layout, rate and format, so a change in mid-stream
    // rebuilds it. Input and output rates are equal: only the sample format changes, not the frame
    // count.
    if (swr_ == nullptr || ch != swrChannels_ || frame_->sample_rate != swrRate_ || frame_->format != swrFormat_) {
      swr_free(&swr_);
      if (swr_alloc_set_opts2(&swr_, &frame_->ch_layout, AV_SAMPLE_FMT_S16, frame_->sample_rate, &frame_->ch_layout,
                              static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr) < 0 ||
          swr_init(swr_) < 0) {
        swr_free(&swr_);
        return false;
      }
      swrChannels_ = ch;
      swrRate_ = frame_->sample_rate;
      swrFormat_ = frame_->format;
    }
    PcmChunk c;
    c.bytes.resize(static_cast<size_t>(frame_->nb_samples) * static_cast<size_t>(ch) * 2);
    uint8_t* dst = c.bytes.data();
    int n = swr_convert(swr_, &dst, frame_->nb_samples, const_cast<const uint8_t**>(frame_->extended_data),
                        frame_->nb_samples);
    if (n < 0) return false;
    size_t frameBytes = static_cast<size_t>(ch) * 2;
    // With skip_ at 1105 and frames of 1024, the first frame is dropped whole and leaves 81; the
    // second loses 81 and gives 943.
    size_t first = static_cast<size_t>(std::min<int64_t>(skip_, n));
    skip_ -= static_cast<int64_t>(first);
    sampleRate_ = frame_->sample_rate;
    channels_ = ch;
    size_t last = static_cast<size_t>(n);
    if (leftOnPage_ >= 0) {
      // The limit counts frames after the skip: 300 allowed out of 1024 keeps 300 and leaves 0, so
      // later frames of that sample give nothing.
      last = std::min<size_t>(last, first + static_cast<size_t>(leftOnPage_));
      leftOnPage_ -= static_cast<int64_t>(last - first);
    }
    if (first == last) return true;
    // Cuts the tail before the head, because both offsets count from the start of the untrimmed
    // frame.
    c.bytes.resize(last * frameBytes);
    if (first > 0) c.bytes.erase(c.bytes.begin(), c.bytes.begin() + static_cast<ptrdiff_t>(first * frameBytes));
    // Moves the time past the dropped frames: 81 at 44100 Hz add 1836 microseconds.
    c.timeUs = frame_->pts == AV_NOPTS_VALUE ? 0 : frame_->pts + static_cast<int64_t>(first) * 1000000 / swrRate_;
    out->push_back(std::move(c));
    return true;
  }

  AVCodecID id_;
  // Kept as a member because MPEG audio opens only later, in decode().
  std::vector<uint8_t> extradata_;
  int64_t skip_ = 0;
  int64_t leftOnPage_ = -1;  // Vorbis: frames the sample's page still allows, -1 for no limit
  AVCodecContext* ctx_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  SwrContext* swr_ = nullptr;
  // The input parameters swr_ was built for, compared with each frame in convert().
  int swrChannels_ = 0;
  int swrRate_ = 0;
  int swrFormat_ = -1;
};

AVCodecID codecFor(const std::string& mime) {
  if (mime == "audio/mp4a-latm") return AV_CODEC_ID_AAC;
  if (mime == "audio/vorbis") return AV_CODEC_ID_VORBIS;
  if (mime == "audio/flac") return AV_CODEC_ID_FLAC;
  if (mime == "audio/g711-alaw") return AV_CODEC_ID_PCM_ALAW;
  if (mime == "audio/g711-mlaw") return AV_CODEC_ID_PCM_MULAW;
  // Stands for all three layers; decode() picks the actual codec from the first header.
  if (mime == "audio/mpeg") return AV_CODEC_ID_MP3;
  return AV_CODEC_ID_NONE;
}

}  // namespace

int pcmEncodingBytes(int32_t encoding) {
  switch (encoding) {
    case kPcm16:
      return 2;
    case kPcm8:
      return 1;
    case kPcmFloat:
      return 4;
    case kPcm24Packed:
      return 3;
    case kPcm32:
      return 4;
    default:
      return 0;
  }
}

// Appends the count that AvDecoder::decode() strips: 960 becomes C0 03 00 00, and a value outside
// 0 to INT32_MAX becomes -1, no limit.
void appendValidFrames(std::vector<uint8_t>* sample, int64_t frames) {
  int32_t v = frames < 0 || frames > INT32_MAX ? -1 : static_cast<int32_t>(frames);
  uint8_t le[4];
  AV_WL32(le, static_cast<uint32_t>(v));
  sample->insert(sample->end(), le, le + 4);
}

// Must accept the same types as create(), which uses the same lookup.
bool hasDecoderFor(const std::string& mime) {
  return mime == "audio/raw" || codecFor(mime) != AV_CODEC_ID_NONE;
}

std::unique_ptr<MediaDecoder> MediaDecoder::create(const std::string& mime) {
  if (mime == "audio/raw") return std::unique_ptr<MediaDecoder>(new RawDecoder());
  AVCodecID id = codecFor(mime);
  if (id == AV_CODEC_ID_NONE) return nullptr;
  return std::unique_ptr<MediaDecoder>(new AvDecoder(id));
}

}  // namespace mediandk
