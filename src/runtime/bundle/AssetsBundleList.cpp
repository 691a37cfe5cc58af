/*
 * Maps script paths to the bundle that serves them and forwards reads there. A look-up asks the
 * cache first, then the mounted bundles from the front, and last, if the fallback is on, directory
 * bundles made on demand. Cache entries hold plain bundle pointers, so add and clear, which delete
 * mounted bundles, also empty the cache. Reads take an Entry from an earlier look-up and do not
 * search again.
 */
#include "runtime/bundle/AssetsBundleList.h"

#include <algorithm>

#include "scripting/utils/string_affix.h"

namespace {

// The same root under two mount prefixes counts as two bundles, and the dynamic flag plays no
// part.
bool sameBundle(const AssetsBundle* a, const AssetsBundle* b) {
  return a->rootWithSubRoot() == b->rootWithSubRoot() && a->mountPrefix() == b->mountPrefix();
}

}  // namespace

AssetsBundleList::AssetsBundleList(uv_loop_s* loop) : _loop(loop) { _cache.max_load_factor(1.0f); }

AssetsBundleList::~AssetsBundleList() { clear(); }

void AssetsBundleList::add(AssetsBundle* bundle) {
  if (bundle == nullptr) return;
  // The pointer is looked for first: a comparison by value would match the bundle with itself and
  // delete the object about to be inserted.
  auto same = std::find(_bundles.begin(), _bundles.end(), bundle);
  if (same != _bundles.end()) {
    _bundles.erase(same);
  } else {
    auto equal = std::find_if(_bundles.begin(), _bundles.end(),
                              [bundle](const AssetsBundle* b) { return sameBundle(b, bundle); });
    if (equal != _bundles.end()) {
      delete *equal;
      _bundles.erase(equal);
    }
  }
  _bundles.insert(_bundles.begin(), bundle);
  // A cached path may now belong to the new front bundle, or point to the one just deleted.
  _cache.clear();
}

void AssetsBundleList::clear() {
  _cache.clear();
  for (AssetsBundle* b : _onDemand) delete b;
  _onDemand.clear();
  for (AssetsBundle* b : _bundles) delete b;
  _bundles.clear();
}

// Keys are the path text as given, so a file cached under both a mount path and an absolute path
// has two entries, and this drops one.
void AssetsBundleList::invalidate(const Path& path) { _cache.erase(path.str()); }

bool AssetsBundleList::_stillValid(Entry& entry, const Path& path) {
  // Entries of a bundle that is not dynamic keep their first stat for as long as they are cached.
  if (entry.bundle->isDynamic()) entry.stat = entry.bundle->stat(entry.pathInBundle);
  return path.isAbsolute() || entry.stat.kind != AssetsStat::KIND_NONE;
}

AssetsBundleList::Entry* AssetsBundleList::findCached(const Path& path) {
  if (path.empty()) return nullptr;
  auto it = _cache.find(path.str());
  if (it == _cache.end()) return nullptr;
  if (_stillValid(it->second, path)) return &it->second;
  _cache.erase(it);
  return nullptr;
}

AssetsBundleList::Entry* AssetsBundleList::_cacheEntry(const Path& path, AssetsBundle* bundle, const Path& inBundle,
                                                       const AssetsStat& st) {
  // An unordered_map does not move its elements when it grows, so Entry pointers handed out
  // earlier survive this insertion.
  Entry& e = _cache[path.str()];
  e = Entry{bundle, inBundle, st};
  return &e;
}

AssetsBundleList::Entry* AssetsBundleList::find(const Path& path) {
  if (path.empty()) return nullptr;
  if (Entry* cached = findCached(path)) return cached;
  for (AssetsBundle* b : _bundles) {
    const Path& prefix = b->mountPrefix();
    Path inBundle;
    // With prefix "rt-user:/", the path "rt-user:/save/a.json" is looked up as "save/a.json".
    if (!prefix.empty() && (prefix.str().empty() || string_starts_with(path.str(), prefix.str()))) {
      inBundle = path.relativeTo(prefix);
    } else if (path.isAbsolute()) {
      inBundle = path.relativeTo(b->rootWithSubRoot());
      // A path outside this root comes out with "..": /data/other/x seen from /data/game is
      // ../other/x, so the next bundle is tried.
      if (inBundle.empty() || inBundle.str().find("..") != std::string::npos) continue;
    } else {
      inBundle = path;
    }
    if (inBundle.empty()) continue;
    AssetsStat st = b->stat(inBundle);
    // An absolute path stops at the first bundle that holds it even when the file is missing, and
    // that KIND_NONE answer is cached. A relative one goes on to older bundles.
    if (st.kind != AssetsStat::KIND_NONE || path.isAbsolute()) return _cacheEntry(path, b, inBundle, st);
  }
  if (_absoluteFallback && path.isAbsolute()) return _findAbsolute(path);
  return nullptr;
}

// On-demand bundles are kept apart from _bundles, so relative look-ups do not see them. They are
// made dynamic, so their entries are stat'ed again on each cache hit.
AssetsBundleList::Entry* AssetsBundleList::_findAbsolute(const Path& path) {
  for (AssetsBundleDirectory* b : _onDemand) {
    Path inBundle = path.relativeTo(b->root());
    if (!inBundle.empty()) return _cacheEntry(path, b, inBundle, b->stat(inBundle));
  }
  Path rootPath = path.rootPath();
  if (_loop == nullptr || rootPath.empty()) return nullptr;
  // The directory bundle refuses the file-system root, so this makes nothing for "/".
  AssetsBundleDirectory* b = AssetsBundleDirectory::create(_loop, rootPath, Path(), true);
  if (b == nullptr) return nullptr;
  _onDemand.insert(_onDemand.begin(), b);
  Path inBundle = path.relativeTo(b->root());
  if (inBundle.empty()) return nullptr;
  return _cacheEntry(path, b, inBundle, b->stat(inBundle));
}

AssetsBundleList::Entry* AssetsBundleList::findIn(AssetsBundle* bundle, const Path& path) {
  if (path.empty() || bundle == nullptr) return nullptr;
  if (Entry* cached = findCached(path)) return cached;
  Path inBundle = path.relativeTo(bundle->rootWithSubRoot());
  return _cacheEntry(path, bundle, inBundle, bundle->stat(inBundle));
}

// Asks the bundle afresh and leaves entry.stat as it was.
AssetsStat AssetsBundleList::stat(const Entry& entry) { return entry.bundle->stat(entry.pathInBundle); }

int64_t AssetsBundleList::readBinary(const Entry& entry, uint64_t offset, uint64_t length, std::vector<uint8_t>* out) {
  return entry.bundle->readBinary(entry.pathInBundle, offset, length, out);
}

int64_t AssetsBundleList::readString(const Entry& entry, uint64_t offset, uint64_t length, std::string* out) {
  return entry.bundle->readString(entry.pathInBundle, offset, length, out);
}

int64_t AssetsBundleList::readInto(const Entry& entry, uint64_t offset, uint64_t length, AssetsReadSink* out) {
  return entry.bundle->readInto(entry.pathInBundle, offset, length, out);
}

AssetsBundleAsync* AssetsBundleList::readBinaryAsync(const Entry& entry, std::vector<uint8_t>* out, uint64_t offset,
                                                     uint64_t length, void* userData, AssetsBundle::ReadCallback cb) {
  return entry.bundle->readBinaryAsync(entry.pathInBundle, out, offset, length, userData, cb);
}

AssetsBundleAsync* AssetsBundleList::readStringAsync(const Entry& entry, std::string* out, uint64_t offset,
                                                     uint64_t length, void* userData, AssetsBundle::ReadCallback cb) {
  return entry.bundle->readStringAsync(entry.pathInBundle, out, offset, length, userData, cb);
}
