#include "runtime/bundle/AssetsBundle.h"

#include "scripting/utils/string_affix.h"

void AssetsBundle::cancelAsync(AssetsBundleAsync* async) {
  if (async != nullptr) async->cancel();
}

Path AssetsBundle::_stripMountPrefix(const Path& path) const {
  if (_mountPrefix.empty()) return path;
  const std::string& prefix = _mountPrefix.str();
  if (prefix.empty() || string_starts_with(path.str(), prefix)) return path.relativeTo(_mountPrefix);
  return path;
}

bool AssetsBundle::walkRecursiveStats(const Path& dir, const StatVisitor& visit) {
  return walkRecursive(dir, [&](const Path& relative) { return visit(relative, stat(dir / relative)); });
}
