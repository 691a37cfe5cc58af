/*
 * Keeps a process-wide count of live requests, raised by the constructor and lowered by the
 * destructor, and maps method codes to their HTTP names.
 */
#include "network/HttpClient.h"

namespace {

// Relaxed order is enough because the count guards no other data.
std::atomic<int64_t> g_liveRequests{0};

}  // namespace

_HttpRequest::_HttpRequest(void* handler, void* userData) : handler(handler), userData(userData) {
  headers.max_load_factor(1.0f);
  g_liveRequests.fetch_add(1, std::memory_order_relaxed);
}

_HttpRequest::~_HttpRequest() {
  g_liveRequests.fetch_sub(1, std::memory_order_relaxed);
}

int64_t _HttpRequest::liveCount() {
  return g_liveRequests.load(std::memory_order_relaxed);
}

const char* HttpClient::methodText(int32_t method) {
  switch (method) {
    case kGet:
      return "GET";
    case kPost:
      return "POST";
    case kPut:
      return "PUT";
    case kDelete:
      return "DELETE";
    default:
      return nullptr;
  }
}
