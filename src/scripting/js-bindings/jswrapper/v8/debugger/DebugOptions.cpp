/*
 * Sets the defaults: inspector off, loopback only, and port -1, which port() replaces on reading;
 * port 0 is returned unchanged.
 */
#include "scripting/js-bindings/jswrapper/v8/debugger/DebugOptions.h"

namespace vantri {
namespace debugger {

DebugOptions::DebugOptions()
    : inspector_enabled_(false), deprecated_debug_(false), wait_connect_(false), host_name_("127.0.0.1"), port_(-1) {}

int32_t DebugOptions::port() const { return port_ < 0 ? kDefaultPort : port_; }

}  // namespace debugger
}  // namespace vantri
