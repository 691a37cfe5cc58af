// The media library's demuxer: opens a file (a descriptor with offset and length) or a URL,
// lists its tracks with their formats, and reads the samples of the selected tracks in order.
//   AMediaExtractor* ex = AMediaExtractor_new();
//   AMediaExtractor_setDataSourceFd(ex, fd, 0, size);   // the descriptor stays the caller's
//   AMediaFormat* f = AMediaExtractor_getTrackFormat(ex, 0);   // the caller deletes it
//   AMediaExtractor_selectTrack(ex, 0);
//   while ((n = AMediaExtractor_readSampleData(ex, buf, cap)) >= 0) {
//     int64_t t = AMediaExtractor_getSampleTime(ex);
//     AMediaExtractor_advance(ex);
//   }
//   AMediaExtractor_delete(ex);
// The functions live in libmediandk.so; the runtime looks them up with dlsym.
#ifndef VANTRI_PLATFORM_MEDIA_NDKMEDIAEXTRACTOR_H
#define VANTRI_PLATFORM_MEDIA_NDKMEDIAEXTRACTOR_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "media/NdkMediaError.h"
#include "media/NdkMediaFormat.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AMediaExtractor AMediaExtractor;

typedef enum {
  AMEDIAEXTRACTOR_SEEK_PREVIOUS_SYNC = 0,
  AMEDIAEXTRACTOR_SEEK_NEXT_SYNC = 1,
  AMEDIAEXTRACTOR_SEEK_CLOSEST_SYNC = 2,
} SeekMode;

enum { AMEDIAEXTRACTOR_SAMPLE_FLAG_SYNC = 1 };

AMediaExtractor* AMediaExtractor_new(void);
media_status_t AMediaExtractor_delete(AMediaExtractor* extractor);
media_status_t AMediaExtractor_setDataSourceFd(AMediaExtractor* extractor, int fd, off64_t offset, off64_t length);
media_status_t AMediaExtractor_setDataSource(AMediaExtractor* extractor, const char* location);

size_t AMediaExtractor_getTrackCount(AMediaExtractor* extractor);
AMediaFormat* AMediaExtractor_getTrackFormat(AMediaExtractor* extractor, size_t index);
media_status_t AMediaExtractor_selectTrack(AMediaExtractor* extractor, size_t index);
media_status_t AMediaExtractor_unselectTrack(AMediaExtractor* extractor, size_t index);

// The current sample: its size (-1 at the end), a copy of it (-1 at the end or when it does
// not fit), its time in microseconds (-1 at the end), its track, its flags.
ssize_t AMediaExtractor_getSampleSize(AMediaExtractor* extractor);
ssize_t AMediaExtractor_readSampleData(AMediaExtractor* extractor, uint8_t* buffer, size_t capacity);
int64_t AMediaExtractor_getSampleTime(AMediaExtractor* extractor);
int AMediaExtractor_getSampleTrackIndex(AMediaExtractor* extractor);
uint32_t AMediaExtractor_getSampleFlags(AMediaExtractor* extractor);
// Moves to the next sample; false at the end.
bool AMediaExtractor_advance(AMediaExtractor* extractor);
media_status_t AMediaExtractor_seekTo(AMediaExtractor* extractor, int64_t seekPosUs, SeekMode mode);

#ifdef __cplusplus
}
#endif

#endif  // VANTRI_PLATFORM_MEDIA_NDKMEDIAEXTRACTOR_H
