// The Host header check of every debugger request (a defence against DNS rebinding): only
// loopback names and addresses are accepted, each with an optional port.
//   IsLoopbackHost("localhost:9229");   // true
//   IsLoopbackHost("127.0.0.1");        // true (any of 127.0.0.0/8)
//   IsLoopbackHost("[::1]:9229");       // true
//   IsLoopbackHost("attacker.example"); // false
// Reentrant.
#ifndef VANTRI_DEBUGGER_LOOPBACK_HOST_H
#define VANTRI_DEBUGGER_LOOPBACK_HOST_H

#include <string>

namespace vantri {
namespace debugger {
namespace inspector {

bool IsLoopbackHost(const std::string& host);

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_LOOPBACK_HOST_H
