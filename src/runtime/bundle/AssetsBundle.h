// A read-only tree of files mounted under a prefix: a directory (AssetsBundleDirectory) or a
// folder of a zip archive (AssetsBundleZip).
//   AssetsBundle* b = AssetsBundleDirectory::create(loop, Path("/data/u"), Path("rt-user:/"), true);
//   std::vector<uint8_t> bytes;
//   int64_t n = b->readBinary(Path("save/a.json"), 0, size, &bytes);
//   b->walkRecursive(Path(), [](const Path& p) { return AssetsBundle::WALK_CONTINUE; });
// Paths handed to a bundle are relative to its root; a path whose normalised real form leaves the
// root is refused (stat kind 0, reads 0, walks false). A bundle is used only on its loop's thread.
// An AssetsBundleAsync belongs to itself and is deleted after its callback has run.
#ifndef VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_H
#define VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_H

#include <uv.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/path/Path.h"

struct AssetsStat {
  enum Kind : uint8_t { KIND_NONE = 0, KIND_DIRECTORY = 1, KIND_FILE = 2 };
  uint8_t kind = KIND_NONE;
  uint64_t size = 0;
  int64_t mtime = 0;
};

// Where a read puts its bytes when the caller owns the memory (readInto): reserve is asked once,
// for exactly the bytes the read is to deliver, before any is read; null refuses the read.
class AssetsReadSink {
 public:
  virtual ~AssetsReadSink() = default;
  virtual void* reserve(uint64_t bytes) = 0;
};

// An asynchronous read in flight.
class AssetsBundleAsync {
 public:
  AssetsBundleAsync() = default;
  virtual ~AssetsBundleAsync() = default;
  AssetsBundleAsync(const AssetsBundleAsync&) = delete;
  AssetsBundleAsync& operator=(const AssetsBundleAsync&) = delete;
  virtual void cancel() = 0;
};

class AssetsBundle {
 public:
  // The visitor's answer: 0 continue (descending into a directory in a recursive walk),
  // 255 stop the walk, anything else continue without descending into this directory.
  enum WALK_TYPE : uint8_t { WALK_CONTINUE = 0, WALK_SKIP = 1, WALK_STOP = 255 };
  using Visitor = std::function<WALK_TYPE(const Path&)>;
  // Directory bundles: both values are the read's result. Zip bundles: libuv's work status
  // (0, or UV_ECANCELED) and the bytes read.
  using ReadCallback = void (*)(void* userData, int64_t status, int64_t result);

  virtual ~AssetsBundle() = default;
  AssetsBundle(const AssetsBundle&) = delete;
  AssetsBundle& operator=(const AssetsBundle&) = delete;

  virtual AssetsStat stat(const Path& path) = 0;
  virtual int64_t readBinary(const Path& path, uint64_t offset, uint64_t length, std::vector<uint8_t>* out) = 0;
  virtual AssetsBundleAsync* readBinaryAsync(const Path& path, std::vector<uint8_t>* out, uint64_t offset,
                                             uint64_t length, void* userData, ReadCallback cb) = 0;
  virtual int64_t readString(const Path& path, uint64_t offset, uint64_t length, std::string* out) = 0;
  // As readBinary, into the sink's memory (which a directory bundle reads into directly): the
  // count read, or a negative error (UV_ENOMEM when the sink refused).
  virtual int64_t readInto(const Path& path, uint64_t offset, uint64_t length, AssetsReadSink* out);
  virtual AssetsBundleAsync* readStringAsync(const Path& path, std::string* out, uint64_t offset, uint64_t length,
                                             void* userData, ReadCallback cb) = 0;
  // Visitors get each entry's path relative to dir; directories end with a separator.
  virtual bool walk(const Path& dir, const Visitor& visit) = 0;
  virtual bool walkRecursive(const Path& dir, const Visitor& visit) = 0;
  // A recursive walk that hands each entry's stat, as stat(dir / relative) gives it, along, and
  // its relative path as text (as a walk's Path would print).
  using StatVisitor = std::function<WALK_TYPE(const std::string& relative, const AssetsStat& stat)>;
  virtual bool walkRecursiveStats(const Path& dir, const StatVisitor& visit);

  static void cancelAsync(AssetsBundleAsync* async);

  bool isDynamic() const { return _dynamic; }
  uv_loop_s* loop() const { return _loop; }
  const Path& root() const { return _root; }
  const Path& subRoot() const { return _subRoot; }
  const Path& mountPrefix() const { return _mountPrefix; }
  // Root joined with sub-root: with the mount prefix, the bundle's identity in a bundle list.
  Path rootWithSubRoot() const { return _root / _subRoot; }

 protected:
  AssetsBundle(uv_loop_s* loop, const Path& root, const Path& mountPrefix, bool dynamic)
      : _dynamic(dynamic), _loop(loop), _root(root), _mountPrefix(mountPrefix) {}

  // The path made relative to the mount prefix when it begins with the prefix's text.
  Path _stripMountPrefix(const Path& path) const;

  bool _dynamic;
  uv_loop_s* _loop;
  Path _root;
  Path _subRoot;
  Path _mountPrefix;
};

#endif  // VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_H
