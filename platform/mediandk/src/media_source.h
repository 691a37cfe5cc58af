// Opening a container for the stand-in's extractor, confined to the formats it serves (MP4/M4A,
// ADTS, Ogg, WAV, FLAC, and MPEG audio, which it lists only behind its switch):
//   - a descriptor with offset and length, read with pread through a private duplicate, the
//     demuxer never opening anything else;
//   - an http:// or https:// URL, through libavformat's own network protocols only.
//   AVFormatContext* ctx = openDescriptor(fd, offset, length, &status);   // null on failure
//   closeSource(&ctx);
#ifndef VANTRI_PLATFORM_MEDIANDK_MEDIA_SOURCE_H
#define VANTRI_PLATFORM_MEDIANDK_MEDIA_SOURCE_H

#include <media/NdkMediaError.h>
#include <sys/types.h>

struct AVFormatContext;

namespace mediandk {

AVFormatContext* openDescriptor(int fd, off64_t offset, off64_t length, media_status_t* status);
AVFormatContext* openUrl(const char* url, media_status_t* status);
// Closes the context and what openDescriptor made for it; sets *ctx to null.
void closeSource(AVFormatContext** ctx);

}  // namespace mediandk

#endif  // VANTRI_PLATFORM_MEDIANDK_MEDIA_SOURCE_H
