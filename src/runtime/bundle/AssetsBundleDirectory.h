// The asset bundle over a directory of the device's file system.
//   std::unique_ptr<AssetsBundle> pkg(AssetsBundleDirectory::create(loop, Path("/data/game"), Path(), false));
//   pkg->readString(Path("main.js"), 0, size, &text);
// Reads strip the mount prefix ("rt-user:/a.txt" and "a.txt" read the same file); stat and walks
// join the root with the path as given. Every path is confined to the root's real path: ".."
// that climbs out and links that point out are refused. There is no bundle over "/". Nothing
// through an entry named as the writable roots' staging directory (StagingDirectory.h) is part
// of a bundle: not stat'ed, read or walked.
#ifndef VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_DIRECTORY_H
#define VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_DIRECTORY_H

#include <sys/stat.h>

#include "runtime/bundle/AssetsBundle.h"

class AssetsBundleDirectory : public AssetsBundle {
 public:
  // Null when loop is null, directory is empty, not a directory, or resolves to "/".
  static AssetsBundleDirectory* create(uv_loop_s* loop, const Path& directory, const Path& mountPrefix,
                                       bool dynamic);

  AssetsStat stat(const Path& path) override;
  int64_t readBinary(const Path& path, uint64_t offset, uint64_t length, std::vector<uint8_t>* out) override;
  AssetsBundleAsync* readBinaryAsync(const Path& path, std::vector<uint8_t>* out, uint64_t offset, uint64_t length,
                                     void* userData, ReadCallback cb) override;
  int64_t readString(const Path& path, uint64_t offset, uint64_t length, std::string* out) override;
  int64_t readInto(const Path& path, uint64_t offset, uint64_t length, AssetsReadSink* out) override;
  AssetsBundleAsync* readStringAsync(const Path& path, std::string* out, uint64_t offset, uint64_t length,
                                     void* userData, ReadCallback cb) override;
  // From directory descriptors, whatever the depth (AssetsBundleDirectoryWalk.cpp).
  bool walk(const Path& dir, const Visitor& visit) override;
  bool walkRecursive(const Path& dir, const Visitor& visit) override;
  bool walkRecursiveStats(const Path& dir, const StatVisitor& visit) override;

 private:
  AssetsBundleDirectory(uv_loop_s* loop, const Path& directory, const Path& realRoot, const Path& mountPrefix,
                        bool dynamic)
      : AssetsBundle(loop, directory, mountPrefix, dynamic), _realRoot(realRoot) {}

  // Root joined with path, or empty when that leaves the root.
  Path _confined(const Path& path) const;
  // The regular file a read of path opens, or empty.
  Path _readableFile(const Path& path) const;
  // root/path opened with flags and stat'ed, refused (-EACCES) unless what it opened lies
  // inside the real root: a descriptor or -errno.
  int _openConfined(const Path& path, int flags, struct stat* st) const;
  // The regular file a read of path opens (mount prefix stripped), read-only: fd or -errno.
  int _openReadable(const Path& path) const;
  template <typename Buffer>
  int64_t _read(const Path& path, uint64_t offset, uint64_t length, Buffer* out);
  template <typename Buffer>
  AssetsBundleAsync* _readAsync(const Path& path, Buffer* out, uint64_t offset, uint64_t length, void* userData,
                                ReadCallback cb);
  bool _walk(const Path& dir, bool recursive, const StatVisitor& visit);

  Path _realRoot;
};

#endif  // VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_DIRECTORY_H
