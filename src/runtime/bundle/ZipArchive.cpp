/*
 * Opens a zip archive from a descriptor or a path and lists its central directory through minizip.
 * minizip reads through a table of callbacks over a DescriptorStream, which holds a duplicate
 * descriptor, an offset and one buffer. Opening by path checks the file, then goes through the
 * descriptor form. An archive of no entries is kept as a null handle, which records() and the
 * destructor both allow for.
 */
#include "runtime/bundle/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "scripting/utils/rt_log.h"

namespace {

const char* kTag = "rt_file_assets";

// minizip's file functions over a descriptor: positioned reads from an offset of our own,
// through a buffer (minizip reads the headers a byte at a time).
constexpr size_t kBuffer = 64 * 1024;

struct DescriptorStream {
  int fd;
  uint64_t offset = 0;
  // The errno of the last failed pread; nothing resets it, so errorStream goes on reporting it.
  int error = 0;
  uint64_t bufferStart = 0;  // the file offset of buffer[0]
  size_t bufferLength = 0;
  char buffer[kBuffer];
};

voidpf ZCALLBACK openStream(voidpf opaque, const void* /*filename*/, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  // The stream owns a duplicate, so closing the archive leaves the caller's descriptor open and
  // the caller may close its own first. Duplicates share one kernel file position, which does not
  // matter here because pread ignores it.
  int fd = fcntl(*static_cast<int*>(opaque), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  auto* s = new DescriptorStream;
  s->fd = fd;
  return s;
}

// pread until size bytes or the end: the count read (0 at the end, -1 with s->error set).
ssize_t readAt(DescriptorStream* s, char* to, size_t size, uint64_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(s->fd, to + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      s->error = errno;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Serves what the buffer holds, then refills it or reads past it. With an empty buffer, 30 bytes
// at offset 100 load up to 64 KiB from 100, and the next turn copies 30 and moves the offset to
// 130. At the end or on an error the count comes back short.
uLong ZCALLBACK readStream(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<DescriptorStream*>(stream);
  char* to = static_cast<char*>(buf);
  uLong done = 0;
  while (done < size) {
    uint64_t left = size - done;
    if (s->offset >= s->bufferStart && s->offset < s->bufferStart + s->bufferLength) {
      size_t at = static_cast<size_t>(s->offset - s->bufferStart);
      size_t n = static_cast<size_t>(std::min<uint64_t>(left, s->bufferLength - at));
      std::memcpy(to + done, s->buffer + at, n);
      done += n;
      s->offset += n;
      continue;
    }
    // A request at least as large as the buffer goes straight to the caller's memory, saving a
    // copy; the buffer and its range stay as they were.
    if (left >= kBuffer) {
      ssize_t n = readAt(s, to + done, static_cast<size_t>(std::min<uint64_t>(left, INT_MAX)), s->offset);
      if (n <= 0) break;
      done += static_cast<uLong>(n);
      s->offset += static_cast<uint64_t>(n);
      continue;
    }
    ssize_t n = readAt(s, s->buffer, kBuffer, s->offset);
    s->bufferStart = s->offset;
    // A failed refill empties the range, so old bytes are not served under the new start.
    s->bufferLength = n > 0 ? static_cast<size_t>(n) : 0;
    if (n <= 0) break;
  }
  return done;
}

uLong ZCALLBACK writeStream(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream) {
  return static_cast<DescriptorStream*>(stream)->offset;
}

long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<DescriptorStream*>(stream);
  uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = s->offset;
      break;
    case ZLIB_FILEFUNC_SEEK_END: {
      struct stat st;
      if (fstat(s->fd, &st) != 0) return -1;
      base = static_cast<uint64_t>(st.st_size);
      break;
    }
    default:
      return -1;
  }
  // Refuses a sum beyond INT64_MAX, tested by subtraction so that the test itself cannot wrap. The
  // offset is unsigned, so a negative one arrives as a huge value and is refused too.
  if (offset > static_cast<ZPOS64_T>(INT64_MAX) - base) return -1;
  // The buffer is kept across seeks: going back within its range costs no new read.
  s->offset = base + offset;
  return 0;
}

int ZCALLBACK closeStream(voidpf, voidpf stream) {
  auto* s = static_cast<DescriptorStream*>(stream);
  int r = close(s->fd);
  delete s;
  return r;
}

int ZCALLBACK errorStream(voidpf, voidpf stream) {
  return static_cast<DescriptorStream*>(stream)->error;
}

// An archive of no entries is its end record alone (and its comment), which minizip does not
// open.
bool isEmptyArchive(int fd) {
  unsigned char end[22];
  struct stat st;
  if (fstat(fd, &st) != 0 || pread(fd, end, sizeof end, 0) != static_cast<ssize_t>(sizeof end)) return false;
  auto u16 = [&](size_t at) { return static_cast<unsigned>(end[at] | end[at + 1] << 8); };
  // Both entry counts must be zero and the record with its comment must fill the file exactly: a
  // 5-byte comment means 27 bytes in all.
  return end[0] == 'P' && end[1] == 'K' && end[2] == 5 && end[3] == 6 && u16(8) == 0 && u16(10) == 0 &&
         static_cast<uint64_t>(st.st_size) == sizeof end + u16(20);
}

}  // namespace

ZipArchive* ZipArchive::open(int fd) {
  if (fd < 0) return nullptr;
  // A local is enough here: openStream alone reads through this pointer, during the open call; the
  // other callbacks ignore it.
  int source = fd;
  zlib_filefunc64_def io = {openStream, readStream,  writeStream, tellStream,
                            seekStream, closeStream, errorStream, &source};
  // The name is only handed to openStream, which takes the descriptor instead.
  unzFile zip = unzOpen2_64("", &io);
  if (zip != nullptr) return new ZipArchive(zip);
  if (isEmptyArchive(fd)) return new ZipArchive(nullptr);
  rt_log(RT_LOG_ERROR, kTag, "Call unzOpen failed! descriptor %d", fd);
  return nullptr;
}

ZipArchive* ZipArchive::open(const Path& path) {
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG test below then rejects.
    // O_NOFOLLOW fails when the last component is a symbolic link.
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzOpen failed! %s", path.c_str());
    return nullptr;
  }
  struct stat st;
  ZipArchive* zip = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? open(fd) : nullptr;
  ::close(fd);
  return zip;
}

ZipArchive::~ZipArchive() {
  if (_zip != nullptr) unzClose(_zip);
}

// Gives every record or none: out is cleared first and again on failure.
int ZipArchive::records(std::vector<ZipRecord>* out) {
  out->clear();
  if (_zip == nullptr) return UNZ_OK;  // no entries
  unz_global_info64 global;
  int r = unzGetGlobalInfo64(_zip, &global);
  if (r != UNZ_OK || global.number_entry == 0) return r;
  r = unzGoToFirstFile(_zip);
  while (r == UNZ_OK) {
    unz_file_info64 info;
    ZipRecord record;
    // This first call only learns the name's length; the second one fills a string of exactly that
    // size.
    r = unzGetCurrentFileInfo64(_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (r == UNZ_OK) {
      record.name.assign(info.size_filename, '\0');
      r = unzGetCurrentFileInfo64(_zip, &info, &record.name[0], record.name.size(), nullptr, 0, nullptr, 0);
    }
    if (r == UNZ_OK) r = unzGetFilePos64(_zip, &record.position);
    if (r != UNZ_OK) break;
    record.size = info.uncompressed_size;
    record.compressedSize = info.compressed_size;
    record.crc = static_cast<uint32_t>(info.crc);
    record.method = static_cast<uint16_t>(info.compression_method);
    record.flags = static_cast<uint16_t>(info.flag);
    record.madeBy = static_cast<uint16_t>(info.version);
    record.externalAttributes = static_cast<uint32_t>(info.external_fa);
    out->push_back(std::move(record));
    r = unzGoToNextFile(_zip);
  }
  // Reaching the end is not enough, the count must match too: 2 records read where the archive
  // declares 3 give UNZ_BADZIPFILE.
  if (r == UNZ_END_OF_LIST_OF_FILE && out->size() == global.number_entry) return UNZ_OK;
  rt_log(RT_LOG_ERROR, kTag, "The central directory ends after %zu of %llu records, result = %d", out->size(),
         static_cast<unsigned long long>(global.number_entry), r);
  out->clear();
  return r == UNZ_END_OF_LIST_OF_FILE || r == UNZ_OK ? UNZ_BADZIPFILE : r;
}
