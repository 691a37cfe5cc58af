// The debugger's options: whether the IO side starts at once, whether the start waits for a
// front-end, and the address to listen on.
//   DebugOptions options;                  // disabled, no wait, "127.0.0.1", port -1
//   options.set_inspector_enabled(true);
//   options.set_host_name("0.0.0.0");
//   options.set_port(9230);
//   options.port();                        // 9230; 9229 for any negative port
// A plain value; copied wherever it is kept.
#ifndef VANTRI_DEBUGGER_DEBUG_OPTIONS_H
#define VANTRI_DEBUGGER_DEBUG_OPTIONS_H

#include <cstdint>
#include <string>

namespace vantri {
namespace debugger {

class DebugOptions {
 public:
  static constexpr int32_t kDefaultPort = 9229;

  DebugOptions();

  bool inspector_enabled() const { return inspector_enabled_; }
  void set_inspector_enabled(bool enabled) { inspector_enabled_ = enabled; }
  bool deprecated_debug() const { return deprecated_debug_; }
  bool wait_for_connect() const { return wait_connect_; }
  void set_wait_for_connect(bool wait) { wait_connect_ = wait; }
  const std::string& host_name() const { return host_name_; }
  void set_host_name(const std::string& host) { host_name_ = host; }
  int32_t port() const;
  void set_port(int32_t port) { port_ = port; }

 private:
  bool inspector_enabled_;
  bool deprecated_debug_;
  bool wait_connect_;
  std::string host_name_;
  int32_t port_;
};

}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_DEBUG_OPTIONS_H
