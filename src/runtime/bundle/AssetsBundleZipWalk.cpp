// Walks over a zip bundle's tree. A walk indexes the rest of the central directory first, so
// that it lists every entry of the directory wherever the archive keeps it, and one-level and
// recursive walks answer the same whatever was looked up before.
#include "runtime/bundle/AssetsBundleZip.h"
#include "scripting/utils/rt_log.h"

bool AssetsBundleZip::walk(const Path& dir, const Visitor& visit) { return _walk(dir, visit, false); }

bool AssetsBundleZip::walkRecursive(const Path& dir, const Visitor& visit) { return _walk(dir, visit, true); }

bool AssetsBundleZip::_walk(const Path& dir, const Visitor& visit, bool recursive) {
  int64_t d = _findFileInfo(dir);
  if (d < 0) {
    rt_log(RT_LOG_ERROR, "rt_file_assets", "Call _findFileInfo failed!");
    return false;
  }
  if (_entries[static_cast<size_t>(d)].stat.kind != AssetsStat::KIND_DIRECTORY) {
    rt_log(RT_LOG_ERROR, "rt_file_assets", "%s not directory!", dir.c_str());
    return false;
  }
  Path base = d == 0 ? Path() : _entries[static_cast<size_t>(d)].path;
  bool indexed = _indexAll();
  _walkEntry(d, base, visit, recursive);
  if (!indexed) rt_log(RT_LOG_ERROR, "rt_file_assets", "_walk_dir failed! callUnzipRet: ");
  return indexed;
}

bool AssetsBundleZip::_walkEntry(int64_t directory, const Path& base, const Visitor& visit, bool recursive) {
  for (int64_t c = _entries[static_cast<size_t>(directory)].firstChild; c >= 0;
       c = _entries[static_cast<size_t>(c)].nextSibling) {
    Path relative = _entries[static_cast<size_t>(c)].path.relativeTo(base);
    bool isDirectory = _entries[static_cast<size_t>(c)].stat.kind == AssetsStat::KIND_DIRECTORY;
    uint8_t answer = visit(relative);
    if (answer == WALK_STOP) return false;
    if (recursive && isDirectory && answer == WALK_CONTINUE && !_walkEntry(c, base, visit, recursive)) return false;
  }
  return true;
}
