// SHA-1 (FIPS 180-4) of a byte string, for the WebSocket accept key.
//   uint8_t digest[kSha1DigestSize];
//   Sha1(bytes, length, digest);
// Reentrant.
#ifndef VANTRI_DEBUGGER_SHA1_H
#define VANTRI_DEBUGGER_SHA1_H

#include <cstddef>
#include <cstdint>

namespace vantri {
namespace debugger {

constexpr size_t kSha1DigestSize = 20;

void Sha1(const uint8_t* data, size_t length, uint8_t digest[kSha1DigestSize]);

}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_SHA1_H
