// Track and codec formats of the media library: a set of typed entries by key ("mime",
// "sample-rate", "channel-count", "durationUs", "bitrate", "pcm-encoding", "csd-0", ...).
//   AMediaFormat* f = AMediaFormat_new();
//   AMediaFormat_setString(f, "mime", "audio/raw");
//   int32_t rate; if (AMediaFormat_getInt32(f, "sample-rate", &rate)) ...
//   AMediaFormat_delete(f);
// A getter finds an entry only when it was set with the same type. A string or buffer handed
// out stays owned by the format, valid until the format is deleted or the entry set again.
// The functions live in libmediandk.so; the runtime looks them up with dlsym.
#ifndef VANTRI_PLATFORM_MEDIA_NDKMEDIAFORMAT_H
#define VANTRI_PLATFORM_MEDIA_NDKMEDIAFORMAT_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "media/NdkMediaError.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AMediaFormat AMediaFormat;

AMediaFormat* AMediaFormat_new(void);
media_status_t AMediaFormat_delete(AMediaFormat* format);
// A readable dump of the entries, owned by the format.
const char* AMediaFormat_toString(AMediaFormat* format);

bool AMediaFormat_getInt32(AMediaFormat* format, const char* name, int32_t* out);
bool AMediaFormat_getInt64(AMediaFormat* format, const char* name, int64_t* out);
bool AMediaFormat_getFloat(AMediaFormat* format, const char* name, float* out);
bool AMediaFormat_getString(AMediaFormat* format, const char* name, const char** out);
bool AMediaFormat_getBuffer(AMediaFormat* format, const char* name, void** data, size_t* size);

void AMediaFormat_setInt32(AMediaFormat* format, const char* name, int32_t value);
void AMediaFormat_setInt64(AMediaFormat* format, const char* name, int64_t value);
void AMediaFormat_setFloat(AMediaFormat* format, const char* name, float value);
// The string and the buffer are copied.
void AMediaFormat_setString(AMediaFormat* format, const char* name, const char* value);
void AMediaFormat_setBuffer(AMediaFormat* format, const char* name, const void* data, size_t size);

#ifdef __cplusplus
}
#endif

#endif  // VANTRI_PLATFORM_MEDIA_NDKMEDIAFORMAT_H
