// The protocol description that "/json/protocol" answers with: the JSON text of the domains
// the endpoint offers (Schema, Runtime, Debugger, Console, Profiler, HeapProfiler; version 1.2),
// kept as a zlib stream and inflated per request.
//   std::string json = InflateProtocolJson();
// Reentrant. The source text is inspector_protocol.json beside this file.
#ifndef VANTRI_DEBUGGER_INSPECTOR_PROTOCOL_JSON_H
#define VANTRI_DEBUGGER_INSPECTOR_PROTOCOL_JSON_H

#include <string>

namespace vantri {
namespace debugger {
namespace inspector {

std::string InflateProtocolJson();

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_INSPECTOR_PROTOCOL_JSON_H
