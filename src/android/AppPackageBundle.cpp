#include "android/AppPackageBundle.h"

#include "runtime/path/Path.h"

namespace {

// True when a component of the sub-path is "..": the folder it names may lie outside assets.
bool climbs(const std::string& subPath) {
  size_t start = 0;
  while (start <= subPath.size()) {
    size_t end = subPath.find('/', start);
    if (end == std::string::npos) end = subPath.size();
    if (subPath.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

AssetsBundleZip* openAppPackageBundle(uv_loop_s* loop, const std::string& packagePath,
                                      const std::string& subPath) {
  if (climbs(subPath)) return nullptr;
  std::string root = "assets";
  std::string prefix = "rt-assets:/";
  if (!subPath.empty()) {
    root += "/" + subPath;
    prefix += subPath;
  }
  return AssetsBundleZip::create(loop, Path(packagePath), Path(root), Path(prefix), false);
}
