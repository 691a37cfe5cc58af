// The WebSocket pieces the debugger's connections need (RFC 6455): the accept key of the
// opening handshake, the server's text frame and the decoder of client frames.
//   std::string accept = WebSocketAcceptKey("dGhlIHNhbXBsZSBub25jZQ==");
//   std::vector<char> frame = EncodeTextFrame(message.data(), message.size());
//   size_t used; std::vector<char> payload;
//   switch (DecodeClientFrame(pending.data(), pending.size(), &used, &payload)) { ... }
// Only unfragmented, masked text frames and close frames are accepted from a client; everything
// else (continuation, binary, ping, pong, reserved bits, compression, an unmasked frame, a
// length with its top bit set or above kMaxFramePayload) is an error. Reentrant.
#ifndef VANTRI_DEBUGGER_WEB_SOCKET_FRAMES_H
#define VANTRI_DEBUGGER_WEB_SOCKET_FRAMES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantri {
namespace debugger {
namespace inspector {

// The largest payload a client frame may declare; a larger declaration is refused as soon as
// the header is readable, before any of the payload is buffered.
constexpr uint64_t kMaxFramePayload = 16u * 1024 * 1024;
constexpr size_t kAcceptKeyLength = 28;
// The close frame the server sends: FIN, opcode 8, no payload.
constexpr char kCloseFrame[] = {'\x88', '\x00'};

// base64(SHA-1(client key followed by the protocol's GUID)): 28 characters.
std::string WebSocketAcceptKey(const std::string& client_key);

// One frame: FIN and text, the length in the shortest of the 7-bit, 16-bit and 64-bit forms,
// no mask, then the bytes.
std::vector<char> EncodeTextFrame(const char* data, size_t length);

enum class FrameResult {
  kIncomplete,  // not all of the frame has arrived; nothing consumed
  kText,        // a text frame; its unmasked payload is given
  kClose,       // a close frame
  kError,       // a frame the connection refuses
};

// Decodes the frame at the front of data. For kText and kClose *consumed is the frame's size
// and *payload its unmasked payload; otherwise both are left alone.
FrameResult DecodeClientFrame(const char* data, size_t length, size_t* consumed, std::vector<char>* payload);

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_WEB_SOCKET_FRAMES_H
