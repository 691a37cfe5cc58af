// Image sources on the network: one GET through the registry's HTTP client per load.
#include "image/Image.h"
#include "image/ImageDownloadHandler.h"
#include "scripting/utils/rt_log.h"

namespace {
constexpr const char* kTag = "rt_image";
}  // namespace

void Image::_loadRemote() {
  rt_log(RT_LOG_ERROR, kTag, "set image src remote url request failure");
  _report(false);
}

void Image::_abortDownload(_HttpRequest*) {}

void Image::onDownloaded(_HttpRequest*) {}
