#include "runtime/bundle/AssetsBundleDirectory.h"

#include <fcntl.h>

#include <climits>

#include "runtime/file/FileSystem.h"
#include "runtime/file/StagingDirectory.h"
#include "runtime/path/PathContainment.h"
#include "scripting/utils/rt_log.h"

namespace {

const char* kTag = "rt_file_assets";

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
  if (!path_lies_within(_realRoot, path_resolve_real(path_absolute(file)))) {
    rt_log(RT_LOG_WARN, kTag, "Refused a path outside %s: %s", _root.c_str(), path.c_str());
    return Path();
  }
  return file;
}

AssetsStat AssetsBundleDirectory::stat(const Path& path) {
  AssetsStat result;
  Path file = _confined(path);
  if (file.empty()) return result;
  FileStat st(_loop, file);
  if (st.kind == FileStat::KIND_DIRECTORY) {
    result.kind = AssetsStat::KIND_DIRECTORY;
  } else if (st.kind == FileStat::KIND_FILE) {
    result.kind = AssetsStat::KIND_FILE;
  }
  result.size = st.size;
  result.mtime = st.mtime;
  return result;
}

Path AssetsBundleDirectory::_readableFile(const Path& path) const {
  Path file = _confined(_stripMountPrefix(path));
  if (file.empty() || FileStat(_loop, file).kind != FileStat::KIND_FILE) return Path();
  return file;
}

template <typename Buffer>
int64_t AssetsBundleDirectory::_read(const Path& path, uint64_t offset, uint64_t length, Buffer* out) {
  Path file = _readableFile(path);
  if (file.empty()) return 0;
  if (out == nullptr || length > static_cast<uint64_t>(INT_MAX) || offset > static_cast<uint64_t>(INT64_MAX)) {
    return UV_EINVAL;
  }
  FileSystem::File f;
  bool opened = f.open(_loop, file, FileSystem::kOpenReadOnly);
  out->assign(length, 0);
  if (!opened) return 0;
  int64_t r = f.read(out->data(), static_cast<int>(length), static_cast<int64_t>(offset));
  f.close();
  return r;
}

int64_t AssetsBundleDirectory::readBinary(const Path& path, uint64_t offset, uint64_t length,
                                          std::vector<uint8_t>* out) {
  return _read(path, offset, length, out);
}

int64_t AssetsBundleDirectory::readString(const Path& path, uint64_t offset, uint64_t length, std::string* out) {
  return _read(path, offset, length, out);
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
    FileSystem::File check;
    if (!check.open(_loop, file, FileSystem::kOpenReadOnly)) return nullptr;
  }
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
