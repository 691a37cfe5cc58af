#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorProtocolJson.h"

#include <zlib.h>

#include <cstdint>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

const uint8_t kStoredProtocol[] = {
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorProtocolData.inc"
};

}  // namespace

std::string InflateProtocolJson() {
  const size_t size = static_cast<size_t>(kStoredProtocol[0]) << 16 | static_cast<size_t>(kStoredProtocol[1]) << 8 |
                      kStoredProtocol[2];
  std::string data(size, '\0');
  z_stream strm;
  strm.zalloc = Z_NULL;
  strm.zfree = Z_NULL;
  strm.opaque = Z_NULL;
  strm.avail_in = sizeof(kStoredProtocol) - 3;
  strm.next_in = const_cast<Bytef*>(kStoredProtocol + 3);
  DBG_CHECK_EQ(Z_OK, inflateInit(&strm));
  strm.avail_out = static_cast<uInt>(size);
  strm.next_out = reinterpret_cast<Bytef*>(&data[0]);
  int result = inflate(&strm, Z_FINISH);
  DBG_CHECK_EQ(0u, strm.avail_out);
  DBG_CHECK(result == Z_OK || result == Z_STREAM_END);
  DBG_CHECK_EQ(Z_OK, inflateEnd(&strm));
  return data;
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
