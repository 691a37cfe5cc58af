// AMediaCodec over the stand-in's decoders, with a device's buffer queues: four input buffers
// of at least 64 KiB (more when the format's "max-input-size" asks for it) and four output
// buffers, each owned by the caller from its dequeue until it is queued or released. The
// decoding runs on the caller's thread inside the dequeue calls: queued input is decoded as
// soon as a dequeue comes, so a poll that finds no output answers AMEDIACODEC_INFO_TRY_AGAIN_LATER
// at once instead of waiting for the time-out. The first output, and any later change of rate,
// channels or encoding, is preceded by one AMEDIACODEC_INFO_OUTPUT_FORMAT_CHANGED.
#include <media/NdkMediaCodec.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "media_decoder.h"
#include "media_format.h"
#include "vantri/mediandk/media_switches.h"

namespace {

const size_t kBuffers = 4;
const size_t kMinInputCapacity = 65536;

enum class State { CREATED, CONFIGURED, STARTED };

struct InputBuffer {
  std::vector<uint8_t> data;
  bool owned = false;  // by the caller
};

struct Pending {
  size_t index;
  size_t offset;
  size_t size;
  int64_t timeUs;
  uint32_t flags;
};

struct Ready {
  std::vector<uint8_t> bytes;
  int64_t timeUs = 0;
  uint32_t flags = 0;
  int32_t rate = 0, channels = 0, encoding = 0;  // the output format it has
};

struct OutputBuffer {
  Ready content;
  bool owned = false;
};

}  // namespace

struct AMediaCodec {
  std::string mime;
  std::unique_ptr<mediandk::MediaDecoder> decoder;
  State state = State::CREATED;
  InputBuffer inputs[kBuffers];
  OutputBuffer outputs[kBuffers];
  std::deque<Pending> pending;  // queued input not decoded yet
  std::deque<Ready> ready;      // decoded, not handed out yet
  bool inputEnded = false;      // an end-of-stream input was queued
  bool outputEnded = false;     // the end-of-stream output was handed out
  // The output format last announced, and the one of the next ready output.
  int32_t shownRate = -1, shownChannels = -1, shownEncoding = -1;

  AMediaFormat outputFormat() const {
    AMediaFormat f;
    f.setString("mime", "audio/raw");
    f.setInt32("sample-rate", shownRate >= 0 ? shownRate : decoder->sampleRate());
    f.setInt32("channel-count", shownChannels >= 0 ? shownChannels : decoder->channels());
    f.setInt32("pcm-encoding", shownEncoding >= 0 ? shownEncoding : decoder->pcmEncoding());
    return f;
  }

  // Decodes everything queued; the input buffers become free again.
  void pump() {
    while (!pending.empty()) {
      Pending p = pending.front();
      pending.pop_front();
      const std::vector<uint8_t>& in = inputs[p.index].data;
      std::vector<mediandk::PcmChunk> pcm;
      decoder->decode(in.data() + p.offset, p.size, p.timeUs, &pcm);  // a bad sample gives nothing
      for (mediandk::PcmChunk& c : pcm) {
        Ready r;
        r.bytes = std::move(c.bytes);
        r.timeUs = c.timeUs;
        r.rate = decoder->sampleRate();
        r.channels = decoder->channels();
        r.encoding = decoder->pcmEncoding();
        ready.push_back(std::move(r));
      }
      if (p.flags & AMEDIACODEC_BUFFER_FLAG_END_OF_STREAM) {
        Ready end;
        end.timeUs = p.timeUs;
        end.flags = AMEDIACODEC_BUFFER_FLAG_END_OF_STREAM;
        ready.push_back(std::move(end));
      }
    }
  }
};

extern "C" {

AMediaCodec* AMediaCodec_createDecoderByType(const char* mimeType) {
  if (mimeType == nullptr) return nullptr;
  std::unique_ptr<mediandk::MediaDecoder> d = mediandk::MediaDecoder::create(mimeType);
  if (d == nullptr) return nullptr;
  auto* c = new AMediaCodec();
  c->mime = mimeType;
  c->decoder = std::move(d);
  return c;
}

media_status_t AMediaCodec_configure(AMediaCodec* c, const AMediaFormat* format, ANativeWindow*, AMediaCrypto* crypto,
                                     uint32_t flags) {
  if (c == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (c->state != State::CREATED) return AMEDIA_ERROR_INVALID_OPERATION;
  if (format == nullptr || crypto != nullptr || (flags & AMEDIACODEC_CONFIGURE_FLAG_ENCODE))
    return AMEDIA_ERROR_INVALID_PARAMETER;
  const std::string* mime = format->string("mime");
  if (mime != nullptr && *mime != c->mime) return AMEDIA_ERROR_INVALID_PARAMETER;
  if (!c->decoder->configure(*format)) return AMEDIA_ERROR_UNSUPPORTED;
  int32_t maxInput = 0;
  size_t capacity = kMinInputCapacity;
  if (format->int32("max-input-size", &maxInput) && maxInput > 0 && static_cast<size_t>(maxInput) > capacity)
    capacity = static_cast<size_t>(maxInput);
  for (InputBuffer& b : c->inputs) b.data.assign(capacity, 0);
  c->state = State::CONFIGURED;
  return AMEDIA_OK;
}

media_status_t AMediaCodec_start(AMediaCodec* c) {
  if (c == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (c->state != State::CONFIGURED) return AMEDIA_ERROR_INVALID_OPERATION;
  c->state = State::STARTED;
  return AMEDIA_OK;
}

media_status_t AMediaCodec_flush(AMediaCodec* c) {
  if (c == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (c->state != State::STARTED) return AMEDIA_ERROR_INVALID_OPERATION;
  c->pending.clear();
  c->ready.clear();
  for (InputBuffer& b : c->inputs) b.owned = false;
  for (OutputBuffer& b : c->outputs) b.owned = false;
  c->inputEnded = c->outputEnded = false;
  c->decoder->flush();
  return AMEDIA_OK;
}

media_status_t AMediaCodec_stop(AMediaCodec* c) {
  if (c == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (c->state == State::STARTED) AMediaCodec_flush(c);
  c->state = c->state == State::CREATED ? State::CREATED : State::CONFIGURED;
  return AMEDIA_OK;
}

media_status_t AMediaCodec_delete(AMediaCodec* c) {
  delete c;
  return AMEDIA_OK;
}

ssize_t AMediaCodec_dequeueInputBuffer(AMediaCodec* c, int64_t) {
  if (c == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (c->state != State::STARTED) return AMEDIA_ERROR_INVALID_OPERATION;
  c->pump();
  if (c->inputEnded) return AMEDIACODEC_INFO_TRY_AGAIN_LATER;
  for (size_t i = 0; i < kBuffers; ++i)
    if (!c->inputs[i].owned) {
      c->inputs[i].owned = true;
      return static_cast<ssize_t>(i);
    }
  return AMEDIACODEC_INFO_TRY_AGAIN_LATER;
}

uint8_t* AMediaCodec_getInputBuffer(AMediaCodec* c, size_t index, size_t* outSize) {
  if (c == nullptr || c->state != State::STARTED || index >= kBuffers || !c->inputs[index].owned) return nullptr;
  if (outSize != nullptr) *outSize = c->inputs[index].data.size();
  return c->inputs[index].data.data();
}

media_status_t AMediaCodec_queueInputBuffer(AMediaCodec* c, size_t index, off_t offset, size_t size, uint64_t timeUs,
                                            uint32_t flags) {
  if (c == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (c->state != State::STARTED) return AMEDIA_ERROR_INVALID_OPERATION;
  if (index >= kBuffers || !c->inputs[index].owned || offset < 0 ||
      static_cast<size_t>(offset) > c->inputs[index].data.size() ||
      size > c->inputs[index].data.size() - static_cast<size_t>(offset))
    return AMEDIA_ERROR_INVALID_PARAMETER;
  c->inputs[index].owned = false;  // the buffer is the codec's until pump() has decoded it
  c->pending.push_back(Pending{index, static_cast<size_t>(offset), size, static_cast<int64_t>(timeUs), flags});
  if (flags & AMEDIACODEC_BUFFER_FLAG_END_OF_STREAM) c->inputEnded = true;
  return AMEDIA_OK;
}

ssize_t AMediaCodec_dequeueOutputBuffer(AMediaCodec* c, AMediaCodecBufferInfo* info, int64_t) {
  if (c == nullptr || info == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (c->state != State::STARTED) return AMEDIA_ERROR_INVALID_OPERATION;
  c->pump();
  if (vantri_media_codec_output() == 0) c->ready.clear();  // a codec that decodes nothing
  if (c->ready.empty() || c->outputEnded) return AMEDIACODEC_INFO_TRY_AGAIN_LATER;
  const Ready& next = c->ready.front();
  if (!next.bytes.empty() &&
      (next.rate != c->shownRate || next.channels != c->shownChannels || next.encoding != c->shownEncoding)) {
    c->shownRate = next.rate;
    c->shownChannels = next.channels;
    c->shownEncoding = next.encoding;
    return AMEDIACODEC_INFO_OUTPUT_FORMAT_CHANGED;
  }
  for (size_t i = 0; i < kBuffers; ++i) {
    OutputBuffer& b = c->outputs[i];
    if (b.owned) continue;
    b.owned = true;
    b.content = std::move(c->ready.front());
    c->ready.pop_front();
    info->offset = 0;
    info->size = static_cast<int32_t>(b.content.bytes.size());
    info->presentationTimeUs = b.content.timeUs;
    info->flags = b.content.flags;
    if (b.content.flags & AMEDIACODEC_BUFFER_FLAG_END_OF_STREAM) c->outputEnded = true;
    return static_cast<ssize_t>(i);
  }
  return AMEDIACODEC_INFO_TRY_AGAIN_LATER;  // every output buffer is still the caller's
}

uint8_t* AMediaCodec_getOutputBuffer(AMediaCodec* c, size_t index, size_t* outSize) {
  if (c == nullptr || c->state != State::STARTED || index >= kBuffers || !c->outputs[index].owned) return nullptr;
  if (outSize != nullptr) *outSize = c->outputs[index].content.bytes.size();
  return c->outputs[index].content.bytes.data();
}

media_status_t AMediaCodec_releaseOutputBuffer(AMediaCodec* c, size_t index, bool) {
  if (c == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (c->state != State::STARTED) return AMEDIA_ERROR_INVALID_OPERATION;
  if (index >= kBuffers || !c->outputs[index].owned) return AMEDIA_ERROR_INVALID_PARAMETER;
  c->outputs[index].owned = false;
  c->outputs[index].content.bytes.clear();
  return AMEDIA_OK;
}

AMediaFormat* AMediaCodec_getOutputFormat(AMediaCodec* c) {
  if (c == nullptr || c->state == State::CREATED) return nullptr;
  return new AMediaFormat(c->outputFormat());
}

}  // extern "C"
