// The WebSocket pieces of the debugger's connections: SHA-1, the accept key, the server's
// text frame and the decoder of client frames.
#include "scripting/js-bindings/jswrapper/v8/debugger/WebSocketFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/debugger/Sha1.h"
#include "scripting/debugger/inspector_client.h"

namespace {

using vantri::debugger::Sha1;
using vantri::debugger::inspector::DecodeClientFrame;
using vantri::debugger::inspector::EncodeTextFrame;
using vantri::debugger::inspector::FrameResult;
using vantri::debugger::inspector::kMaxFramePayload;
using vantri::debugger::inspector::WebSocketAcceptKey;
using inspector_test::ClientFrame;
using inspector_test::DeclaredLengthHeader;

std::string Hex(const uint8_t* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[bytes[i] >> 4];
    s += kDigits[bytes[i] & 15];
  }
  return s;
}

std::string Sha1Hex(const std::string& text) {
  uint8_t digest[vantri::debugger::kSha1DigestSize];
  Sha1(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
  return Hex(digest, sizeof(digest));
}

TEST(WebSocketFrames, Sha1OfTheStandardVectorsAndEveryTailLength) {
  EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", Sha1Hex(""));
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Sha1Hex("abc"));
  EXPECT_EQ("84983e441c3bd26ebaae4aa1f95129e5e54670f1",
            Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
  EXPECT_EQ("34aa973cd4c4daa4f61eeb2bdbad27316534016f", Sha1Hex(std::string(1000000, 'a')));
  // Tails of 55, 56, 63 and 64 bytes take one or two padding blocks.
  EXPECT_EQ("c1c8bbdc22796e28c0e15163d20899b65621d65a", Sha1Hex(std::string(55, 'a')));
  EXPECT_EQ("c2db330f6083854c99d4b5bfb6e8f29f201be699", Sha1Hex(std::string(56, 'a')));
  EXPECT_EQ("03f09f5b158a7a8cdad920bddc29b81c18a551f5", Sha1Hex(std::string(63, 'a')));
  EXPECT_EQ("0098ba824b5c16427bd7a1122a5a442a25ec644d", Sha1Hex(std::string(64, 'a')));
}

TEST(WebSocketFrames, AcceptKeyOfTheProtocolsExample) {
  EXPECT_EQ("s3pPLMBiTxaQ9kYGzzhZRbK+xOo=", WebSocketAcceptKey("dGhlIHNhbXBsZSBub25jZQ=="));
  EXPECT_EQ(28u, WebSocketAcceptKey("x").size());
}

TEST(WebSocketFrames, TextFramesUseTheShortestLengthForm) {
  struct Case {
    size_t length;
    std::vector<uint8_t> header;
  } cases[] = {
      {0, {0x81, 0}},
      {125, {0x81, 125}},
      {126, {0x81, 126, 0x00, 0x7E}},
      {65535, {0x81, 126, 0xFF, 0xFF}},
      {65536, {0x81, 127, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    std::string payload(c.length, 'p');
    std::vector<char> frame = EncodeTextFrame(payload.data(), payload.size());
    ASSERT_EQ(c.header.size() + c.length, frame.size()) << c.length;
    EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + c.header.size()), c.header) << c.length;
    EXPECT_EQ(payload, std::string(frame.begin() + c.header.size(), frame.end())) << c.length;
  }
}

TEST(WebSocketFrames, ClientFramesDecodedRefusedOrWaitedFor) {
  const std::string text = ClientFrame(0x81, "hello");
  const std::string big = ClientFrame(0x81, std::string(70000, 'b'));
  struct Case {
    const char* name;
    std::string bytes;
    FrameResult result;
    size_t consumed;
    std::string payload;
  } cases[] = {
      {"text", text, FrameResult::kText, text.size(), "hello"},
      {"empty text", ClientFrame(0x81, ""), FrameResult::kText, 6, ""},
      {"text, then more", text + text, FrameResult::kText, text.size(), "hello"},
      {"16-bit length", ClientFrame(0x81, std::string(300, 'x')), FrameResult::kText, 308, std::string(300, 'x')},
      {"64-bit length", big, FrameResult::kText, big.size(), std::string(70000, 'b')},
      {"close", ClientFrame(0x88, ""), FrameResult::kClose, 6, ""},
      {"one byte", text.substr(0, 1), FrameResult::kIncomplete, 0, ""},
      {"no mask key yet", text.substr(0, 4), FrameResult::kIncomplete, 0, ""},
      {"payload missing", text.substr(0, text.size() - 1), FrameResult::kIncomplete, 0, ""},
      {"16-bit length missing", ClientFrame(0x81, std::string(300, 'x')).substr(0, 3), FrameResult::kIncomplete, 0, ""},
      {"64-bit length missing", big.substr(0, 9), FrameResult::kIncomplete, 0, ""},
      {"largest payload, still coming", DeclaredLengthHeader(kMaxFramePayload), FrameResult::kIncomplete, 0, ""},
      {"unmasked", ClientFrame(0x81, "hello", false), FrameResult::kError, 0, ""},
      {"fragment", ClientFrame(0x01, "hel"), FrameResult::kError, 0, ""},
      {"continuation", ClientFrame(0x80, "lo"), FrameResult::kError, 0, ""},
      {"binary", ClientFrame(0x82, "\x01\x02"), FrameResult::kError, 0, ""},
      {"ping", ClientFrame(0x89, ""), FrameResult::kError, 0, ""},
      {"pong", ClientFrame(0x8A, ""), FrameResult::kError, 0, ""},
      {"reserved opcode", ClientFrame(0x83, ""), FrameResult::kError, 0, ""},
      {"compressed", ClientFrame(0xC1, "hello"), FrameResult::kError, 0, ""},
      {"compressed, header only", ClientFrame(0xC1, "hello").substr(0, 2), FrameResult::kError, 0, ""},
      {"reserved bit 2", ClientFrame(0xA1, "x"), FrameResult::kError, 0, ""},
      {"reserved bit 3", ClientFrame(0x91, "x"), FrameResult::kError, 0, ""},
      {"length with its top bit", DeclaredLengthHeader(uint64_t{1} << 63), FrameResult::kError, 0, ""},
      {"length above the cap", DeclaredLengthHeader(kMaxFramePayload + 1), FrameResult::kError, 0, ""},
  };
  for (const Case& c : cases) {
    size_t consumed = 0;
    std::vector<char> payload;
    FrameResult r = DecodeClientFrame(c.bytes.data(), c.bytes.size(), &consumed, &payload);
    EXPECT_EQ(c.result, r) << c.name;
    EXPECT_EQ(c.consumed, consumed) << c.name;
    EXPECT_EQ(c.payload, std::string(payload.begin(), payload.end())) << c.name;
  }
}

}  // namespace
