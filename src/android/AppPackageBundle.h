// The application package (a zip file) as the read-only bundle of its "assets" folder.
//   std::unique_ptr<AssetsBundleZip> core(openAppPackageBundle(loop, "/app/base.apk", "core"));
//   // serves the archive's assets/core under "rt-assets:/core"; "" serves assets under
//   // "rt-assets:/"
// Null when the package is not a file, not a zip archive, lacks the folder, or the sub-path
// would leave the assets folder (a ".." component). The caller owns the bundle; it works on
// `loop`'s thread.
#ifndef VANTRI_ANDROID_APPPACKAGEBUNDLE_H
#define VANTRI_ANDROID_APPPACKAGEBUNDLE_H

#include <uv.h>

#include <string>

#include "runtime/bundle/AssetsBundleZip.h"

AssetsBundleZip* openAppPackageBundle(uv_loop_s* loop, const std::string& packagePath,
                                      const std::string& subPath);

#endif  // VANTRI_ANDROID_APPPACKAGEBUNDLE_H
