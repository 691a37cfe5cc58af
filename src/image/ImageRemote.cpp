// Image sources on the network: one GET through the registry's HTTP client per load, whose end
// the registry hands back (ImageDownloadHandler::onResponseEnd).
#include <vector>

#include "image/Image.h"
#include "image/ImageDownloadHandler.h"
#include "network/HttpClient.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_image";
constexpr int64_t kDownloadTimeoutMs = 60000;

}  // namespace

void Image::_loadRemote() {
  HttpClient* client = _registry != nullptr ? _registry->httpClient() : nullptr;
  // Only the end is reported: the registry is the request's handler, this image its user data.
  _HttpRequest* request = client == nullptr
                              ? nullptr
                              : client->send(static_cast<HttpEventHandler*>(_registry), this, HttpClient::kGet, _src,
                                             kDownloadTimeoutMs, HttpHeaders(), std::vector<char>(), nullptr, nullptr,
                                             nullptr, &HttpEventHandler::hookResponseEnd);
  if (request == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "set image src remote url request failure");
    _report(false);
    return;
  }
  _httpRequest = request;
}

// The client lets go of the request's user data and stops it; its end still comes, and is
// dropped (no image is attached to it any more).
void Image::_abortDownload(_HttpRequest* request) {
  if (HttpClient* client = _registry != nullptr ? _registry->httpClient() : nullptr) client->cancel(request);
}

void Image::onDownloaded(_HttpRequest* request) {
  if (request != _httpRequest) return;
  _httpRequest = nullptr;
  // The status is not looked at: any body that arrives is decoded.
  if (request->isFailed() || !request->getErrorMessage().empty()) {
    rt_log(RT_LOG_WARN, kTag, "image on failure to download remote src: %s, err: %s", _src.c_str(),
           request->getErrorMessage().c_str());
    _report(false);
    return;
  }
  const HttpBody& body = request->getResponseData();
  _startDecode(std::vector<uint8_t>(body.begin(), body.end()));
}
