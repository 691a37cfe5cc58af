/*
 * Holds the platform-independent state of a connection and applies the host's open and close
 * reports to it. Both handlers update the fields before running a callback, so the script sees the
 * new state.
 */
#include "network/WebSocket.h"

#include <utility>

#include "network/WebSocketHeaderText.h"

const char* WebSocket::errorText(int32_t code) {
  switch (code) {
    case TIME_OUT:
      return "TIME_OUT";
    case CONNECTION_FAILURE:
      return "CONNECTION_FAILURE";
    case INTERRUPTED:
      return "fail interrupted";
    default:
      return "UNKNOWN";
  }
}

WebSocket::WebSocket(int64_t id, se::Object* scriptObject, const std::vector<std::string>* protocols)
    : id(id), scriptObject(scriptObject) {
  headers.max_load_factor(1.0f);
  if (protocols == nullptr) return;
  for (const std::string& p : *protocols) {
    // The parameter hides the member, hence `this->`; "a" and "b" become "a, b".
    if (!this->protocols.empty()) this->protocols += ", ";
    this->protocols += p;
  }
}

void WebSocket::clearCallbacks() {
  onOpen = nullptr;
  onMessage = nullptr;
  onClose = nullptr;
  onError = nullptr;
}

void WebSocket::handleOpen(const std::string& protocolText, const std::string& headersText) {
  protocol = protocolText;
  webSocketParseHeaderText(headersText, &headers, &extensions);
  // A late answer during CLOSING or CLOSED is recorded but must not reopen the connection.
  if (readyState != CONNECTING && readyState != OPEN) return;
  readyState = OPEN;
  if (onOpen) {
    auto callback = onOpen;  // the callback's script may replace it
    callback(headers);
  }
}

void WebSocket::handleClose(CloseCode code, const std::string& reason) {
  readyState = CLOSED;
  closeCode = code;
  closeReason = reason;
  if (onClose) {
    // The local copy outlives the member, and nothing after the call may touch this object.
    auto callback = onClose;  // it deletes this connection
    callback(code);
  }
}
