/*
 * Holds the parts that bundle kinds share, built on the virtual reads, walks and stat that a kind
 * supplies.
 */
#include "runtime/bundle/AssetsBundle.h"

#include <cstring>

#include "scripting/utils/string_affix.h"

void AssetsBundle::cancelAsync(AssetsBundleAsync* async) {
  if (async != nullptr) async->cancel();
}

Path AssetsBundle::_stripMountPrefix(const Path& path) const {
  if (_mountPrefix.empty()) return path;
  const std::string& prefix = _mountPrefix.str();
  // The match is on text; a path without the prefix is taken as already relative and returned
  // unchanged.
  if (prefix.empty() || string_starts_with(path.str(), prefix)) return path.relativeTo(_mountPrefix);
  return path;
}

bool AssetsBundle::walkRecursiveStats(const Path& dir, const StatVisitor& visit) {
  return walkRecursive(dir, [&](const Path& relative) { return visit(relative.str(), stat(dir / relative)); });
}

int64_t AssetsBundle::readInto(const Path& path, uint64_t offset, uint64_t length, AssetsReadSink* out) {
  std::vector<uint8_t> bytes;
  int64_t n = readBinary(path, offset, length, &bytes);
  // An empty read or an error returns before the sink is asked.
  if (n <= 0) return n;
  // Reserves the count read, not the one requested: 100 asked and 40 delivered reserves 40.
  void* memory = out->reserve(static_cast<uint64_t>(n));
  if (memory == nullptr) return UV_ENOMEM;
  std::memcpy(memory, bytes.data(), static_cast<size_t>(n));
  return n;
}
