#include "scripting/js-bindings/jswrapper/v8/debugger/LoopbackHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

// Empty, or ":" followed by a decimal port of 1 to 5 digits up to 65535.
bool IsPortSuffix(const std::string& text, size_t from) {
  if (from == text.size()) return true;
  if (text[from] != ':') return false;
  size_t digits = text.size() - from - 1;
  if (digits == 0 || digits > 5) return false;
  long port = 0;
  for (size_t i = from + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    port = port * 10 + (text[i] - '0');
  }
  return port <= 65535;
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
  if (host.empty()) return false;
  if (host[0] == '[') {
    size_t close = host.find(']');
    if (close == std::string::npos || !IsPortSuffix(host, close + 1)) return false;
    std::string address = host.substr(1, close - 1);
    in6_addr v6;
    return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
  }
  size_t colon = host.find(':');
  std::string name = host.substr(0, colon);
  if (!IsPortSuffix(host, colon == std::string::npos ? host.size() : colon)) return false;
  if (strcasecmp(name.c_str(), "localhost") == 0) return true;
  in_addr v4;
  return inet_pton(AF_INET, name.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
