#include "scripting/js-bindings/jswrapper/v8/debugger/WebSocketFrames.h"

#include "scripting/js-bindings/jswrapper/v8/debugger/Sha1.h"
#include "scripting/utils/base64.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

constexpr char kWsGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

constexpr uint8_t kFinBit = 0x80;
constexpr uint8_t kReserved1Bit = 0x40;
constexpr uint8_t kReserved2Bit = 0x20;
constexpr uint8_t kReserved3Bit = 0x10;
constexpr uint8_t kOpCodeMask = 0x0F;
constexpr uint8_t kMaskBit = 0x80;
constexpr uint8_t kPayloadLengthMask = 0x7F;

constexpr uint8_t kOpCodeText = 0x1;
constexpr uint8_t kOpCodeClose = 0x8;

constexpr size_t kMaxSingleBytePayloadLength = 125;
constexpr size_t kTwoBytePayloadLengthField = 126;
constexpr size_t kEightBytePayloadLengthField = 127;
constexpr size_t kMaskingKeyWidthInBytes = 4;

}  // namespace

std::string WebSocketAcceptKey(const std::string& client_key) {
  std::string input = client_key + kWsGuid;
  uint8_t digest[kSha1DigestSize];
  Sha1(reinterpret_cast<const uint8_t*>(input.data()), input.size(), digest);
  return base64_encode(digest, sizeof(digest));
}

std::vector<char> EncodeTextFrame(const char* data, size_t length) {
  std::vector<char> frame;
  frame.reserve(length + 10);
  frame.push_back(static_cast<char>(kFinBit | kOpCodeText));
  if (length <= kMaxSingleBytePayloadLength) {
    frame.push_back(static_cast<char>(length));
  } else if (length <= 0xFFFF) {
    frame.push_back(static_cast<char>(kTwoBytePayloadLengthField));
    frame.push_back(static_cast<char>((length >> 8) & 0xFF));
    frame.push_back(static_cast<char>(length & 0xFF));
  } else {
    frame.push_back(static_cast<char>(kEightBytePayloadLengthField));
    uint64_t wide = length;
    for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((wide >> shift) & 0xFF));
  }
  frame.insert(frame.end(), data, data + length);
  return frame;
}

FrameResult DecodeClientFrame(const char* data, size_t length, size_t* consumed, std::vector<char>* payload) {
  if (length < 2) return FrameResult::kIncomplete;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);

  // Compression is not offered: a compressed frame is refused even before it is complete.
  if (bytes[0] & kReserved1Bit) return FrameResult::kError;
  bool final = (bytes[0] & kFinBit) != 0;
  bool reserved = (bytes[0] & (kReserved2Bit | kReserved3Bit)) != 0;
  uint8_t op_code = bytes[0] & kOpCodeMask;
  if (!final || reserved) return FrameResult::kError;
  if (op_code != kOpCodeText && op_code != kOpCodeClose) return FrameResult::kError;
  // Client frames are always masked.
  if ((bytes[1] & kMaskBit) == 0) return FrameResult::kError;

  size_t header = 2;
  uint64_t payload_length = bytes[1] & kPayloadLengthMask;
  if (payload_length == kTwoBytePayloadLengthField) {
    if (length < header + 2) return FrameResult::kIncomplete;
    payload_length = static_cast<uint64_t>(bytes[2]) << 8 | bytes[3];
    header += 2;
  } else if (payload_length == kEightBytePayloadLengthField) {
    if (length < header + 8) return FrameResult::kIncomplete;
    payload_length = 0;
    for (int i = 0; i < 8; ++i) payload_length = payload_length << 8 | bytes[2 + i];
    header += 8;
    if (payload_length & (uint64_t{1} << 63)) return FrameResult::kError;
  }
  if (payload_length > kMaxFramePayload) return FrameResult::kError;

  uint64_t total = header + kMaskingKeyWidthInBytes + payload_length;
  if (length < total) return FrameResult::kIncomplete;

  const uint8_t* mask = bytes + header;
  const uint8_t* masked = mask + kMaskingKeyWidthInBytes;
  payload->resize(static_cast<size_t>(payload_length));
  for (size_t i = 0; i < payload->size(); ++i) (*payload)[i] = static_cast<char>(masked[i] ^ mask[i % 4]);
  *consumed = static_cast<size_t>(total);
  return op_code == kOpCodeClose ? FrameResult::kClose : FrameResult::kText;
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
