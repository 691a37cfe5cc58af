// The reason phrases of the HTTP status codes the system knows (63 of them), built when the
// library is loaded.
//   if (!httpStatusKnown(799)) ...log it...
//   const std::string* text = httpReasonPhrase(404);   // "Not Found", or null
// Read-only after load; any thread.
#ifndef VANTRI_NETWORK_HTTP_REASON_PHRASES_H
#define VANTRI_NETWORK_HTTP_REASON_PHRASES_H

#include <cstdint>
#include <string>
#include <unordered_map>

const std::unordered_map<uint16_t, std::string>& httpReasonPhrases();
const std::string* httpReasonPhrase(uint16_t status);
inline bool httpStatusKnown(uint16_t status) {
  return httpReasonPhrase(status) != nullptr;
}

#endif  // VANTRI_NETWORK_HTTP_REASON_PHRASES_H
