// The handshake's response headers as the host reports them: one line per header, the name,
// ": " and the value, lines separated by "\n".
//   WebSocket::Headers headers;  std::string extensions;
//   webSocketParseHeaderText("Upgrade: websocket\nSec-WebSocket-Extensions: x\n", &headers, &extensions);
// A line with no ": " is skipped; text after a second ": " is not part of the value; the first
// line of a name wins in the map; a line named exactly "Sec-WebSocket-Extensions" sets
// *extensions (a later one replaces an earlier one). Existing entries are kept. Reentrant.
#ifndef VANTRI_NETWORK_WEB_SOCKET_HEADER_TEXT_H
#define VANTRI_NETWORK_WEB_SOCKET_HEADER_TEXT_H

#include <string>
#include <unordered_map>

void webSocketParseHeaderText(const std::string& text, std::unordered_map<std::string, std::string>* headers,
                              std::string* extensions);

#endif  // VANTRI_NETWORK_WEB_SOCKET_HEADER_TEXT_H
