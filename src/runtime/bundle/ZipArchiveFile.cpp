#include "runtime/bundle/ZipArchiveFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A miss reads this much at the wanted position; a miss right where the window ended (a
// sequential scan, as of the central directory) reads twice the previous amount, up to the
// largest. Reads of at least the smallest amount bypass the window.
constexpr size_t kSmallestFill = 4096;
constexpr size_t kLargestFill = 65536;

struct WindowedFile {
  int fd = -1;
  int error = 0;
  uint64_t pos = 0;
  uint64_t windowStart = 0;
  size_t windowLength = 0;
  size_t fill = kSmallestFill;
  std::unique_ptr<unsigned char[]> window{new unsigned char[kLargestFill]};
};

// pread until `size` bytes or the end of the file; -1 on an error.
ssize_t readAt(int fd, void* buf, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, static_cast<unsigned char*>(buf) + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

voidpf ZCALLBACK openFile(voidpf, const void* filename, int mode) {
  if (filename == nullptr || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  int fd;
  do {
    fd = open(static_cast<const char*>(filename), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  auto* f = new WindowedFile();
  f->fd = fd;
  return f;
}

uLong ZCALLBACK readFile(voidpf, voidpf stream, void* buf, uLong size) {
  auto* f = static_cast<WindowedFile*>(stream);
  if (size == 0) return 0;
  if (f->pos >= f->windowStart && f->pos - f->windowStart <= f->windowLength &&
      f->windowLength - (f->pos - f->windowStart) >= size) {
    std::memcpy(buf, f->window.get() + (f->pos - f->windowStart), size);
    f->pos += size;
    return size;
  }
  if (size >= kSmallestFill) {
    ssize_t n = readAt(f->fd, buf, size, f->pos);
    if (n < 0) {
      f->error = errno;
      return 0;
    }
    f->pos += static_cast<uint64_t>(n);
    return static_cast<uLong>(n);
  }
  const bool sequential = f->windowLength > 0 && f->pos == f->windowStart + f->windowLength;
  f->fill = sequential ? std::min(f->fill * 2, kLargestFill) : kSmallestFill;
  ssize_t n = readAt(f->fd, f->window.get(), f->fill, f->pos);
  if (n < 0) {
    f->error = errno;
    f->windowLength = 0;
    return 0;
  }
  f->windowStart = f->pos;
  f->windowLength = static_cast<size_t>(n);
  const size_t copied = std::min<size_t>(size, f->windowLength);
  std::memcpy(buf, f->window.get(), copied);
  f->pos += copied;
  return static_cast<uLong>(copied);
}

uLong ZCALLBACK writeFile(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tellFile(voidpf, voidpf stream) { return static_cast<WindowedFile*>(stream)->pos; }

long ZCALLBACK seekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* f = static_cast<WindowedFile*>(stream);
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      f->pos = offset;
      return 0;
    case ZLIB_FILEFUNC_SEEK_CUR:
      f->pos += offset;
      return 0;
    case ZLIB_FILEFUNC_SEEK_END: {
      struct stat st;
      if (fstat(f->fd, &st) != 0) return -1;
      f->pos = static_cast<uint64_t>(st.st_size) + offset;
      return 0;
    }
    default:
      return -1;
  }
}

int ZCALLBACK closeFile(voidpf, voidpf stream) {
  auto* f = static_cast<WindowedFile*>(stream);
  int r = close(f->fd);
  delete f;
  return r;
}

int ZCALLBACK errorFile(voidpf, voidpf stream) { return static_cast<WindowedFile*>(stream)->error; }

}  // namespace

ZipArchiveWindow::~ZipArchiveWindow() { close(); }

bool ZipArchiveWindow::open(const char* path) {
  close();
  void* f = openFile(nullptr, path, ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
  if (f == nullptr) return false;
  struct stat st;
  if (fstat(static_cast<WindowedFile*>(f)->fd, &st) != 0) {
    closeFile(nullptr, f);
    return false;
  }
  file_ = f;
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

void ZipArchiveWindow::close() {
  if (file_ != nullptr) closeFile(nullptr, file_);
  file_ = nullptr;
  size_ = 0;
}

const unsigned char* ZipArchiveWindow::bytes(uint64_t offset, size_t length) {
  auto* f = static_cast<WindowedFile*>(file_);
  if (f == nullptr || length > kLargestFill || offset > size_ || size_ - offset < length) return nullptr;
  if (!(offset >= f->windowStart && offset - f->windowStart <= f->windowLength &&
        f->windowLength - (offset - f->windowStart) >= length)) {
    const bool sequential = f->windowLength > 0 && offset >= f->windowStart &&
                            offset <= f->windowStart + f->windowLength;
    f->fill = sequential ? std::min(f->fill * 2, kLargestFill) : kSmallestFill;
    // The window starts at the wanted bytes and holds them whole.
    size_t fill = std::max(f->fill, length);
    ssize_t n = readAt(f->fd, f->window.get(), fill, offset);
    if (n < 0) {
      f->windowLength = 0;
      return nullptr;
    }
    f->windowStart = offset;
    f->windowLength = static_cast<size_t>(n);
    if (f->windowLength < length) return nullptr;
  }
  return f->window.get() + (offset - f->windowStart);
}

unzFile zip_archive_open(const char* path) {
  zlib_filefunc64_def io;
  io.zopen64_file = openFile;
  io.zread_file = readFile;
  io.zwrite_file = writeFile;
  io.ztell64_file = tellFile;
  io.zseek64_file = seekFile;
  io.zclose_file = closeFile;
  io.zerror_file = errorFile;
  io.opaque = nullptr;
  return unzOpen2_64(path, &io);
}
