/*
 * Opens a container either from a window of a file descriptor or from a URL, and closes both
 * kinds. For a descriptor, libavformat reads through readPacket and seekPacket, which share one
 * heap-allocated reader holding the duplicate descriptor, the window and the position. That reader
 * must live as long as the context, and closeSource finds it again through the IO context. A URL
 * is left to libavformat's own IO, so only the context needs closing.
 */
#include "media_source.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mediandk {
namespace {

const char kFormats[] = "mov,aac,ogg,wav,flac,mp3";
const int kBufferSize = 32768;

struct DescriptorReader {
  // A duplicate lets the caller close its own descriptor as soon as the open returns, as
  // AMediaExtractor_setDataSource does.
  int fd = -1;  // our duplicate
  int64_t offset = 0;
  int64_t length = 0;
  int64_t pos = 0;
};

int readPacket(void* opaque, uint8_t* buf, int size) {
  auto* r = static_cast<DescriptorReader*>(opaque);
  int64_t left = r->length - r->pos;
  if (left <= 0) return AVERROR_EOF;
  size_t want = static_cast<size_t>(left < size ? left : size);
  ssize_t n;
  do {
    // A duplicate shares its file offset with the caller's descriptor, so reads name their place
    // and leave that offset alone. With offset 1000 and pos 24 the read starts at byte 1024 of the
    // file.
    n = pread(r->fd, buf, want, static_cast<off_t>(r->offset + r->pos));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return AVERROR(errno);
  if (n == 0) return AVERROR_EOF;
  r->pos += n;
  return static_cast<int>(n);
}

int64_t seekPacket(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<DescriptorReader*>(opaque);
  int64_t to;
  // AVSEEK_FORCE is only a hint added to whence and would match no case if left in.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return r->length;
    case SEEK_SET:
      to = offset;
      break;
    case SEEK_CUR:
      to = r->pos + offset;
      break;
    case SEEK_END:
      to = r->length + offset;
      break;
    default:
      return AVERROR(EINVAL);
  }
  // Positions count from the window's start, not the file's. The end itself is allowed; a read
  // there gives end of file.
  if (to < 0 || to > r->length) return AVERROR(EINVAL);
  r->pos = to;
  return to;
}

// The demuxers may ask to open further files or URLs (references, playlists): never.
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

media_status_t openAndFind(AVFormatContext** pctx, const char* url, AVDictionary** options) {
  int r = avformat_open_input(pctx, url, nullptr, options);
  if (r < 0) {  // avformat_open_input freed the context
    *pctx = nullptr;
    return r == AVERROR(EIO) || r == AVERROR(ECONNREFUSED) ? AMEDIA_ERROR_IO : AMEDIA_ERROR_UNSUPPORTED;
  }
  if (avformat_find_stream_info(*pctx, nullptr) < 0) return AMEDIA_ERROR_MALFORMED;
  return AMEDIA_OK;
}

}  // namespace

AVFormatContext* openDescriptor(int fd, off64_t offset, off64_t length, media_status_t* status) {
  *status = AMEDIA_ERROR_INVALID_PARAMETER;
  struct stat st;
  if (fd < 0 || offset < 0 || fstat(fd, &st) != 0) return nullptr;
  // With offset 100, length 500 and a file of 400 bytes, the length becomes 300. Anything but a
  // regular file has no usable size, so it needs a positive length from the caller.
  if (length <= 0 || (S_ISREG(st.st_mode) && offset + length > st.st_size)) {
    if (!S_ISREG(st.st_mode) || offset > st.st_size) return nullptr;
    length = st.st_size - offset;  // the rest of the file, as a device takes a short file
  }
  auto* reader = new DescriptorReader();
  reader->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  reader->offset = offset;
  reader->length = length;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
  AVIOContext* io =
      buffer ? avio_alloc_context(buffer, kBufferSize, 0, reader, readPacket, nullptr, seekPacket) : nullptr;
  AVFormatContext* ctx = io ? avformat_alloc_context() : nullptr;
  if (reader->fd < 0 || ctx == nullptr) {
    // Once the IO context exists it owns the buffer and may have swapped it for another, so the
    // buffer is freed through it; before that, our own pointer is the one to free.
    if (io != nullptr)
      av_freep(&io->buffer);
    else
      av_free(buffer);
    avio_context_free(&io);
    if (reader->fd >= 0) close(reader->fd);
    delete reader;
    *status = AMEDIA_ERROR_UNKNOWN;
    return nullptr;
  }
  ctx->pb = io;
  // This flag keeps avformat_close_input off our IO, and tells closeSource that there is a reader
  // to free.
  ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
  ctx->format_whitelist = av_strdup(kFormats);
  ctx->protocol_whitelist = av_strdup("none");
  ctx->io_open = refuseOpen;
  *status = openAndFind(&ctx, nullptr, nullptr);
  if (ctx == nullptr) {  // freed by a failed open; the custom IO is still ours
    av_freep(&io->buffer);
    avio_context_free(&io);
    close(reader->fd);
    delete reader;
    return nullptr;
  }
  if (*status != AMEDIA_OK) closeSource(&ctx);
  return ctx;
}

AVFormatContext* openUrl(const char* url, media_status_t* status) {
  AVFormatContext* ctx = avformat_alloc_context();
  if (ctx == nullptr) {
    *status = AMEDIA_ERROR_UNKNOWN;
    return nullptr;
  }
  ctx->format_whitelist = av_strdup(kFormats);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "http,https,tcp,tls", 0);
  // In microseconds, so a stalled connection gives up after 15 seconds.
  av_dict_set(&options, "rw_timeout", "15000000", 0);
  *status = openAndFind(&ctx, url, &options);
  av_dict_free(&options);
  if (*status != AMEDIA_OK) closeSource(&ctx);
  return ctx;
}

void closeSource(AVFormatContext** pctx) {
  AVFormatContext* ctx = *pctx;
  if (ctx == nullptr) return;
  if (ctx->flags & AVFMT_FLAG_CUSTOM_IO) {
    // Taken before the close, which frees the context that holds it.
    AVIOContext* io = ctx->pb;
    avformat_close_input(pctx);
    if (io != nullptr) {
      auto* reader = static_cast<DescriptorReader*>(io->opaque);
      av_freep(&io->buffer);
      avio_context_free(&io);
      close(reader->fd);
      delete reader;
    }
  } else {
    avformat_close_input(pctx);
  }
  *pctx = nullptr;
}

}  // namespace mediandk
