// A script thread's mounted asset bundles, newest first, and the answer cache of its look-ups.
//   AssetsBundleList list(loop);
//   list.add(AssetsBundleDirectory::create(loop, Path(userDir), Path("rt-user:/"), true));
//   if (AssetsBundleList::Entry* e = list.find(Path("rt-user:/save/a.json")))
//     list.readString(*e, 0, e->stat.size, &text);
// Paths with a mount scheme go to the bundle of that prefix (existing or not); relative paths to
// the newest bundle that has them; absolute ones to the first bundle whose root holds them. A
// path outside every bundle is not found: no bundle is ever made over "/". The list owns its
// bundles; an Entry pointer stays valid until its cache entry is erased (add, invalidate, clear,
// or a later find that sees its file gone). One thread only.
#ifndef VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_LIST_H
#define VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_LIST_H

#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/bundle/AssetsBundle.h"
#include "runtime/bundle/AssetsBundleDirectory.h"

class AssetsBundleList {
 public:
  struct Entry {
    AssetsBundle* bundle;  // not owned
    Path pathInBundle;
    AssetsStat stat;
  };

  explicit AssetsBundleList(uv_loop_s* loop);
  ~AssetsBundleList();
  AssetsBundleList(const AssetsBundleList&) = delete;
  AssetsBundleList& operator=(const AssetsBundleList&) = delete;

  // Takes ownership and mounts in front (null ignored); an equal bundle already mounted is
  // deleted, the same object only moved. Clears the cache.
  void add(AssetsBundle* bundle);
  Entry* find(const Path& path);
  Entry* findCached(const Path& path);
  // The path as served by bundle (made relative to its root), cached whatever its stat says.
  Entry* findIn(AssetsBundle* bundle, const Path& path);
  void invalidate(const Path& path);
  void clear();

  AssetsStat stat(const Entry& entry);
  int64_t readBinary(const Entry& entry, uint64_t offset, uint64_t length, std::vector<uint8_t>* out);
  int64_t readString(const Entry& entry, uint64_t offset, uint64_t length, std::string* out);
  int64_t readInto(const Entry& entry, uint64_t offset, uint64_t length, AssetsReadSink* out);
  AssetsBundleAsync* readBinaryAsync(const Entry& entry, std::vector<uint8_t>* out, uint64_t offset, uint64_t length,
                                     void* userData, AssetsBundle::ReadCallback cb);
  AssetsBundleAsync* readStringAsync(const Entry& entry, std::string* out, uint64_t offset, uint64_t length,
                                     void* userData, AssetsBundle::ReadCallback cb);

  // Set by the file-system manager's registration in the game's runtime: absolute paths that no
  // mounted bundle serves may then get an on-demand directory bundle over their root path,
  // which the directory bundle refuses for "/" (so such paths stay not found).
  void setAbsoluteFallback(bool on) { _absoluteFallback = on; }
  bool absoluteFallback() const { return _absoluteFallback; }
  const std::vector<AssetsBundle*>& bundles() const { return _bundles; }

 private:
  // Re-stats a dynamic bundle's entry; false when a relative path's file has gone.
  bool _stillValid(Entry& entry, const Path& path);
  Entry* _cacheEntry(const Path& path, AssetsBundle* bundle, const Path& inBundle, const AssetsStat& st);
  Entry* _findAbsolute(const Path& path);

  bool _absoluteFallback = false;
  uv_loop_s* _loop;
  std::vector<AssetsBundle*> _bundles;
  std::vector<AssetsBundleDirectory*> _onDemand;
  std::unordered_map<std::string, Entry> _cache;
};

#endif  // VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_LIST_H
