// InspectorSocketServer: the discovery answers under "/json" in their flat JSON format.
#include <strings.h>

#include <cstring>
#include <map>

#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorProtocolJson.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocketServer.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/ServerSocket.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/SocketSession.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

constexpr char kFaviconUrl[] = "https://chromedevtools.github.io/devtools-protocol/images/favicon.png";

// Keys in byte order, values written as they are.
std::string MapToString(const std::map<std::string, std::string>& object) {
  std::string json = "{\n";
  bool first = true;
  for (const auto& entry : object) {
    if (!first) json += ",\n";
    first = false;
    json += "  \"" + entry.first + "\": \"" + entry.second + "\"";
  }
  json += "\n} ";
  return json;
}

std::string MapsToString(const std::vector<std::map<std::string, std::string>>& array) {
  std::string json = "[ ";
  bool first = true;
  for (const auto& object : array) {
    if (!first) json += ", ";
    first = false;
    json += MapToString(object);
  }
  json += "]\n\n";
  return json;
}

// Title and URL come from outside the server: quotes, backslashes and control characters
// become underscores so that they cannot break the JSON text.
std::string Clean(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  return out;
}

// The rest of the path after `expected` (ASCII case ignored) when the next character is "/"
// (skipped) or the end; null otherwise.
const char* MatchPathSegment(const char* path, const char* expected) {
  size_t length = strlen(expected);
  if (strncasecmp(path, expected, length) != 0) return nullptr;
  if (path[length] == '/') return path + length + 1;
  if (path[length] == '\0') return path + length;
  return nullptr;
}

void SendHttpResponse(SocketSession* session, const std::string& body) {
  char header[133];
  int length = snprintf(header, sizeof(header),
                        "HTTP/1.0 200 OK\r\n"
                        "Content-Type: application/json; charset=UTF-8\r\n"
                        "Cache-Control: no-cache\r\n"
                        "Content-Length: %zu\r\n\r\n",
                        body.size());
  inspector_send(session->socket(), header, static_cast<size_t>(length));
  inspector_send(session->socket(), body.data(), body.size());
}

void SendVersionResponse(SocketSession* session) {
  std::map<std::string, std::string> version;
  version["Browser"] = "Vantri Games";
  version["Protocol-Version"] = "1.1";
  SendHttpResponse(session, MapToString(version));
}

void SendProtocolJson(SocketSession* session) { SendHttpResponse(session, InflateProtocolJson()); }

// The local address of the request's connection: the address the client reached.
std::string LocalHost(SocketSession* session) {
  sockaddr_storage address;
  int length = sizeof(address);
  if (uv_tcp_getsockname(&session->socket()->tcp, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "";
  return AddressText(address);
}

}  // namespace

void InspectorSocketServer::SendListResponse(SocketSession* session) {
  std::vector<std::map<std::string, std::string>> response;
  for (const std::string& id : delegate_->TargetIds()) {
    response.emplace_back();
    std::map<std::string, std::string>& target = response.back();
    target["description"] = "node.js instance";
    target["faviconUrl"] = kFaviconUrl;
    target["id"] = id;
    target["title"] = Clean(delegate_->TargetTitle(id));
    target["type"] = "node";
    target["url"] = Clean(delegate_->TargetUrl(id));

    bool connected = false;
    for (const auto& entry : connected_sessions_) {
      if (entry.second->target_id() == id) connected = true;
    }
    if (!connected) {
      std::string address = FormatWsAddress(LocalHost(session), session->server_port(), id, false);
      target["devtoolsFrontendUrl"] =
          std::string(kDevToolsFrontendBase) + "/inspector.html?experiments=true&v8only=true&ws=" + address;
      target["webSocketDebuggerUrl"] = FormatWsAddress(LocalHost(session), session->server_port(), id, true);
    }
  }
  SendHttpResponse(session, MapsToString(response));
}

bool InspectorSocketServer::ServeHttpGet(SocketSession* session, const std::string& path) {
  const char* command = MatchPathSegment(path.c_str(), "/json");
  if (command == nullptr) return false;
  if (MatchPathSegment(command, "list") != nullptr || command[0] == '\0') {
    SendListResponse(session);
    return true;
  }
  if (MatchPathSegment(command, "protocol") != nullptr) {
    SendProtocolJson(session);
    return true;
  }
  if (MatchPathSegment(command, "version") != nullptr) {
    SendVersionResponse(session);
    return true;
  }
  if (const char* target_id = MatchPathSegment(command, "activate")) {
    if (TargetExists(target_id)) {
      SendHttpResponse(session, "Target activated");
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
