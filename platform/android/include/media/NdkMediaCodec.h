// Decoders of the media library, driven through buffer queues.
//   AMediaCodec* c = AMediaCodec_createDecoderByType("audio/mp4a-latm");
//   AMediaCodec_configure(c, trackFormat, nullptr, nullptr, 0);
//   AMediaCodec_start(c);
//   ssize_t in = AMediaCodec_dequeueInputBuffer(c, 8000);          // an index, or -1
//   uint8_t* buf = AMediaCodec_getInputBuffer(c, in, &capacity);   // fill, then queue:
//   AMediaCodec_queueInputBuffer(c, in, 0, size, timeUs, 0);
//   AMediaCodecBufferInfo info;
//   ssize_t out = AMediaCodec_dequeueOutputBuffer(c, &info, 8000);  // an index or an INFO code
//   ... AMediaCodec_getOutputBuffer(c, out, &capacity) + info.offset, info.size bytes ...
//   AMediaCodec_releaseOutputBuffer(c, out, false);
//   AMediaCodec_stop(c); AMediaCodec_delete(c);
// A dequeued buffer belongs to the caller until it is queued (input) or released (output).
// The functions live in libmediandk.so; the runtime looks them up with dlsym.
#ifndef VANTRI_PLATFORM_MEDIA_NDKMEDIACODEC_H
#define VANTRI_PLATFORM_MEDIA_NDKMEDIACODEC_H

#include <stdbool.h>
#include <stdint.h>
#include <sys/types.h>

#include "media/NdkMediaError.h"
#include "media/NdkMediaFormat.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AMediaCodec AMediaCodec;
typedef struct AMediaCrypto AMediaCrypto;
typedef struct ANativeWindow ANativeWindow;

typedef struct AMediaCodecBufferInfo {
  int32_t offset;
  int32_t size;
  int64_t presentationTimeUs;
  uint32_t flags;
} AMediaCodecBufferInfo;

enum {
  AMEDIACODEC_BUFFER_FLAG_CODEC_CONFIG = 2,
  AMEDIACODEC_BUFFER_FLAG_END_OF_STREAM = 4,
  AMEDIACODEC_CONFIGURE_FLAG_ENCODE = 1,
  AMEDIACODEC_INFO_OUTPUT_BUFFERS_CHANGED = -3,
  AMEDIACODEC_INFO_OUTPUT_FORMAT_CHANGED = -2,
  AMEDIACODEC_INFO_TRY_AGAIN_LATER = -1,
};

AMediaCodec* AMediaCodec_createDecoderByType(const char* mimeType);
media_status_t AMediaCodec_configure(AMediaCodec* codec, const AMediaFormat* format, ANativeWindow* surface,
                                     AMediaCrypto* crypto, uint32_t flags);
media_status_t AMediaCodec_start(AMediaCodec* codec);
media_status_t AMediaCodec_stop(AMediaCodec* codec);
media_status_t AMediaCodec_flush(AMediaCodec* codec);
media_status_t AMediaCodec_delete(AMediaCodec* codec);

ssize_t AMediaCodec_dequeueInputBuffer(AMediaCodec* codec, int64_t timeoutUs);
uint8_t* AMediaCodec_getInputBuffer(AMediaCodec* codec, size_t index, size_t* outSize);
media_status_t AMediaCodec_queueInputBuffer(AMediaCodec* codec, size_t index, off_t offset, size_t size,
                                            uint64_t timeUs, uint32_t flags);

ssize_t AMediaCodec_dequeueOutputBuffer(AMediaCodec* codec, AMediaCodecBufferInfo* info, int64_t timeoutUs);
uint8_t* AMediaCodec_getOutputBuffer(AMediaCodec* codec, size_t index, size_t* outSize);
media_status_t AMediaCodec_releaseOutputBuffer(AMediaCodec* codec, size_t index, bool render);
// A new format (the caller deletes it) describing the output: "mime" "audio/raw",
// "sample-rate", "channel-count", "pcm-encoding".
AMediaFormat* AMediaCodec_getOutputFormat(AMediaCodec* codec);

#ifdef __cplusplus
}
#endif

#endif  // VANTRI_PLATFORM_MEDIA_NDKMEDIACODEC_H
