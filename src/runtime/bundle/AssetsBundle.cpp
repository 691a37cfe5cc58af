#include "runtime/bundle/AssetsBundle.h"

void AssetsBundle::cancelAsync(AssetsBundleAsync* async) {
  if (async != nullptr) async->cancel();
}

Path AssetsBundle::_stripMountPrefix(const Path& path) const {
  if (_mountPrefix.empty()) return path;
  const std::string& prefix = _mountPrefix.str();
  if (prefix.empty() || path.str().compare(0, prefix.size(), prefix) == 0) return path.relativeTo(_mountPrefix);
  return path;
}
