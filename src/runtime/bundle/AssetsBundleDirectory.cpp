/*
 * Serves stat and reads from a directory on disk, with every path confined to the directory's real
 * path. The synchronous calls go through _openConfined, which opens first and then asks the kernel
 * where the descriptor landed, so the check concerns the very file that is read. Asynchronous
 * reads work by path instead: _confined resolves it, and FileSystem does the transfer for an
 * object that deletes itself in its callback. Synchronous reads return a byte count or a negative
 * error, and 0 for a file that could not be opened.
 */
#include "runtime/bundle/AssetsBundleDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "runtime/file/FileSystem.h"
#include "runtime/file/StagingDirectory.h"
#include "runtime/path/PathContainment.h"
#include "scripting/utils/rt_log.h"

namespace {

const char* kTag = "rt_file_assets";

// Owns itself once start has returned true: onRead deletes it right after the callback, so a
// pointer kept for cancel is dead from then on. When start returns false, _readAsync deletes it
// instead.
class _AssetsBundleDirectoryAsync : public AssetsBundleAsync {
 public:
  _AssetsBundleDirectoryAsync(AssetsBundle::ReadCallback cb, void* userData) : _callback(cb), _userData(userData) {}
  void cancel() override { FileSystem::cancelFileAsync(_record); }

  bool start(uv_loop_s* loop, const Path& file, void* buf, int size, int64_t offset) {
    _record = FileSystem::readFileAsync(loop, file, buf, size, offset, this, onRead);
    return _record != nullptr;
  }

 private:
  static void onRead(void* userData, ssize_t result, ssize_t) {
    auto* self = static_cast<_AssetsBundleDirectoryAsync*>(userData);
    // The one result fills both numeric arguments of the callback.
    if (self->_callback != nullptr) self->_callback(self->_userData, result, result);
    delete self;
  }

  AssetsBundle::ReadCallback _callback;
  void* _userData;
  FileSystem::FileAsync* _record = nullptr;
};

}  // namespace

AssetsBundleDirectory* AssetsBundleDirectory::create(uv_loop_s* loop, const Path& directory, const Path& mountPrefix,
                                                     bool dynamic) {
  if (loop == nullptr || directory.empty()) return nullptr;
  if (FileStat(loop, directory).kind != FileStat::KIND_DIRECTORY) return nullptr;
  Path realRoot = path_resolve_real(path_absolute(directory));
  // Names begin at component 2, so a count of 2 or less holds no name, and neither does a count of
  // 3 with an empty last one. The resolved path is tested, so a link that leads to "/" is refused
  // as well.
  if (realRoot.empty() || realRoot.componentCount() <= 2 || (realRoot.componentCount() == 3 && realRoot.last().empty())) {
    rt_log(RT_LOG_ERROR, kTag, "Refused a bundle over %s", directory.c_str());
    return nullptr;
  }
  return new AssetsBundleDirectory(loop, directory, realRoot, mountPrefix, dynamic);
}

Path AssetsBundleDirectory::_confined(const Path& path) const {
  // The runtime's own files in flight: part of no bundle.
  if (FileSystem::staging_in_path(path)) return Path();
  Path file = _root / path;
  // Both sides are resolved. If /data/game is a link to /mnt/g, then a.txt resolves to
  // /mnt/g/a.txt and is compared with /mnt/g, so it passes, while a link inside the root that
  // leads elsewhere does not.
  if (!path_lies_within(_realRoot, path_resolve_real(path_absolute(file)))) {
    rt_log(RT_LOG_WARN, kTag, "Refused a path outside %s: %s", _root.c_str(), path.c_str());
    return Path();
  }
  return file;
}

int AssetsBundleDirectory::_openConfined(const Path& path, int flags, struct stat* st) const {
  if (FileSystem::staging_in_path(path)) return -ENOENT;
  Path file = _root / path;
  int fd;
  do {
    fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  // Where the open landed, links resolved: told by the kernel for the descriptor itself (no
  // second look by path that a link swapped in meanwhile could mislead).
  char self[32], real[PATH_MAX];
  snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  // readlink writes no terminating NUL, so the path is built from exactly n bytes. An n equal to
  // the buffer size may be a cut-off name and is refused. ENOENT means there is no /proc entry to
  // ask, and only then is the path resolved by name.
  ssize_t n = fstat(fd, st) == 0 ? readlink(self, real, sizeof real) : -1;
  bool inside = n > 0 && static_cast<size_t>(n) < sizeof real
                    ? path_lies_within(_realRoot, Path(std::string(real, static_cast<size_t>(n))))
                    : n < 0 && errno == ENOENT && path_lies_within(_realRoot, path_resolve_real(path_absolute(file)));
  if (!inside) {
    ::close(fd);
    rt_log(RT_LOG_WARN, kTag, "Refused a path outside %s: %s", _root.c_str(), path.c_str());
    return -EACCES;
  }
  return fd;
}

AssetsStat AssetsBundleDirectory::stat(const Path& path) {
  AssetsStat result;
  struct stat st;
  // O_PATH needs no read permission on the file itself and does not wait on a FIFO. The path is
  // used as given, without stripping the mount prefix.
  int fd = _openConfined(path, O_PATH, &st);
  if (fd < 0) return result;
  ::close(fd);
  if (S_ISDIR(st.st_mode)) {
    result.kind = AssetsStat::KIND_DIRECTORY;
  } else if (S_ISREG(st.st_mode)) {
    result.kind = AssetsStat::KIND_FILE;
  }
  result.size = static_cast<uint64_t>(st.st_size);
  result.mtime = static_cast<int64_t>(st.st_mtim.tv_sec);
  return result;
}

int AssetsBundleDirectory::_openReadable(const Path& path) const {
  struct stat st;
  // O_NONBLOCK lets the open of a FIFO without a writer return at once; the regular-file test then
  // turns it away with -EINVAL.
  int fd = _openConfined(_stripMountPrefix(path), O_RDONLY | O_NONBLOCK, &st);
  if (fd >= 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -EINVAL;
  }
  return fd;
}

// The asynchronous counterpart of _openReadable: it yields a path instead of a descriptor, because
// readFileAsync takes a path.
Path AssetsBundleDirectory::_readableFile(const Path& path) const {
  Path file = _confined(_stripMountPrefix(path));
  if (file.empty() || FileStat(_loop, file).kind != FileStat::KIND_FILE) return Path();
  return file;
}

namespace {

// One positioned read of a regular file (short only at its end): the bytes, or -errno.
int64_t readAt(int fd, void* into, uint64_t length, uint64_t offset) {
  ssize_t r;
  do {
    r = pread(fd, into, static_cast<size_t>(length), static_cast<off_t>(offset));
  } while (r < 0 && errno == EINTR);
  return r < 0 ? -errno : r;
}

}  // namespace

template <typename Buffer>
int64_t AssetsBundleDirectory::_read(const Path& path, uint64_t offset, uint64_t length, Buffer* out) {
  int fd = _openReadable(path);
  // The file comes before the arguments here, so a bad length on a missing file gives 0; readInto
  // tests its arguments first and gives UV_EINVAL.
  if (fd < 0) return 0;
  if (out == nullptr || length > static_cast<uint64_t>(INT_MAX) || offset > static_cast<uint64_t>(INT64_MAX)) {
    ::close(fd);
    return UV_EINVAL;
  }
  // The buffer keeps the full length after a short read: 100 bytes asked of a 10-byte file return
  // 10 and leave 90 zeros behind them. Only the return value tells how much is data.
  out->assign(length, 0);
  int64_t r = readAt(fd, out->data(), length, offset);
  ::close(fd);
  return r;
}

int64_t AssetsBundleDirectory::readBinary(const Path& path, uint64_t offset, uint64_t length,
                                          std::vector<uint8_t>* out) {
  return _read(path, offset, length, out);
}

int64_t AssetsBundleDirectory::readString(const Path& path, uint64_t offset, uint64_t length, std::string* out) {
  return _read(path, offset, length, out);
}

int64_t AssetsBundleDirectory::readInto(const Path& path, uint64_t offset, uint64_t length, AssetsReadSink* out) {
  if (out == nullptr || length > static_cast<uint64_t>(INT_MAX) || offset > static_cast<uint64_t>(INT64_MAX)) {
    return UV_EINVAL;
  }
  int fd = _openReadable(path);
  if (fd < 0) return 0;
  // The sink is asked for memory only once the file is open, so a missing file costs no
  // reservation.
  void* memory = out->reserve(length);
  int64_t r = memory != nullptr ? readAt(fd, memory, length, offset) : static_cast<int64_t>(UV_ENOMEM);
  ::close(fd);
  return r;
}

template <typename Buffer>
AssetsBundleAsync* AssetsBundleDirectory::_readAsync(const Path& path, Buffer* out, uint64_t offset, uint64_t length,
                                                     void* userData, ReadCallback cb) {
  Path file = _readableFile(path);
  if (file.empty() || out == nullptr || length > static_cast<uint64_t>(INT_MAX) ||
      offset > static_cast<uint64_t>(INT64_MAX)) {
    return nullptr;
  }
  {
    // A trial open: a file that cannot be opened is told by a null return, before out is touched.
    FileSystem::File check;
    if (!check.open(_loop, file, FileSystem::kOpenReadOnly)) return nullptr;
  }
  // The read writes straight into this memory, so the caller must keep out alive and unresized
  // until the callback. The INT_MAX limit above makes the cast of length to int exact.
  out->assign(length, 0);
  auto* async = new _AssetsBundleDirectoryAsync(cb, userData);
  if (!async->start(_loop, file, out->data(), static_cast<int>(length), static_cast<int64_t>(offset))) {
    delete async;
    return nullptr;
  }
  return async;
}

AssetsBundleAsync* AssetsBundleDirectory::readBinaryAsync(const Path& path, std::vector<uint8_t>* out,
                                                          uint64_t offset, uint64_t length, void* userData,
                                                          ReadCallback cb) {
  return _readAsync(path, out, offset, length, userData, cb);
}

AssetsBundleAsync* AssetsBundleDirectory::readStringAsync(const Path& path, std::string* out, uint64_t offset,
                                                          uint64_t length, void* userData, ReadCallback cb) {
  return _readAsync(path, out, offset, length, userData, cb);
}
