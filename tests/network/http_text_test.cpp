// The text pieces of the HTTP client: body decoding by byte-order mark, request-header syntax
// and the reason-phrase table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/HttpBodyText.h"
#include "network/HttpHeaderSyntax.h"
#include "network/HttpReasonPhrases.h"

namespace {

// Checks the HTTP text helpers as plain functions, with no host, game or server. Body cases are
// written as byte lists and run through both the decoder and the separate size function, which
// must agree. The header and reason-phrase tests probe the edges of what is accepted.
std::vector<char> bytes(std::initializer_list<int> b) {
  std::vector<char> v;
  // The list holds ints because a value such as 0xEF in a braced list of signed chars would be a
  // narrowing error.
  for (int x : b) v.push_back(static_cast<char>(x));
  return v;
}

// The UTF-32LE mark begins with the UTF-16LE one, so FF FE 00 00 must be tried as the longer mark
// first. The units D83D DE00 combine to U+1F600, which is F0 9F 98 80, while a lone surrogate or
// 0x110000 becomes U+FFFD, EF BF BD. One expected text is split in two because an "a" directly
// after \xBD would be read as part of the escape.
TEST(HttpBodyText, DecodesByTheByteOrderMark) {
  struct Case {
    const char* name;
    std::vector<char> body;
    std::string text;
  } cases[] = {
      {"UTF-8 mark", bytes({0xEF, 0xBB, 0xBF, 0x61}), "a"},
      {"UTF-16BE", bytes({0xFE, 0xFF, 0x00, 0x61}), "a"},
      {"UTF-16LE", bytes({0xFF, 0xFE, 0x61, 0x00}), "a"},
      {"UTF-32LE", bytes({0xFF, 0xFE, 0x00, 0x00, 0x61, 0x00, 0x00, 0x00}), "a"},
      {"UTF-32BE", bytes({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x61}), "a"},
      {"FF FE alone", bytes({0xFF, 0xFE}), ""},
      {"FF FE 00", bytes({0xFF, 0xFE, 0x00}), ""},
      {"FF FE 00 00 is an empty UTF-32LE text", bytes({0xFF, 0xFE, 0x00, 0x00}), ""},
      {"empty", bytes({}), ""},
      {"no mark: bytes kept, even invalid UTF-8", bytes({0x63, 0xC3, 0xA9, 0xFF}), "c\xC3\xA9\xFF"},
      {"UTF-16LE surrogate pair", bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},
      {"UTF-16BE odd trailing byte ignored", bytes({0xFE, 0xFF, 0x00, 0x61, 0x00}), "a"},
      {"UTF-16LE lone surrogate", bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x61, 0x00}),
       "\xEF\xBF\xBD"
       "a"},
      {"UTF-32BE beyond U+10FFFF", bytes({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x11, 0x00, 0x00}), "\xEF\xBF\xBD"},
      {"UTF-8 mark cut short is no mark", bytes({0xEF, 0xBB}), "\xEF\xBB"},
      {"UTF-16BE of every UTF-8 width", bytes({0xFE, 0xFF, 0x00, 0x61, 0x00, 0xE9, 0x26, 0x03, 0xD8, 0x3D, 0xDE, 0x00}),
       "a\xC3\xA9\xE2\x98\x83\xF0\x9F\x98\x80"},
      {"UTF-32LE of every UTF-8 width", bytes({0xFF, 0xFE, 0x00, 0x00, 0x61, 0, 0, 0, 0xE9, 0, 0, 0, 0x03, 0x26, 0, 0,
                                                0x00, 0xF6, 0x01, 0x00}),
       "a\xC3\xA9\xE2\x98\x83\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(httpBodyText(c.body), c.text) << c.name;
    // The size, known without decoding, is the text's.
    EXPECT_EQ(httpBodyTextSize(c.body.data(), c.body.size()), c.text.size()) << c.name;
  }
}

TEST(HttpHeaderSyntax, NamesAreTokensAndValuesHoldNoLineBreakOrNul) {
  for (const char* good : {"X", "x-custom", "Accept", "a!#$%&'*+-.^_`|~9"})
    EXPECT_TRUE(httpHeaderNameValid(good)) << good;
  for (const char* bad : {"", "a b", "a:b", "a\r\nB", "na\xC3\xA9", "(x)", "a/b"}) {
    EXPECT_FALSE(httpHeaderNameValid(bad)) << bad;
  }
  // Values are looser than names: tabs, bytes above 0x7F and the empty string are all allowed.
  EXPECT_TRUE(httpHeaderValueValid("text/html; q=0.5, \t caf\xC3\xA9"));
  EXPECT_TRUE(httpHeaderValueValid(""));
  // The length 3 is given explicitly, since a plain literal would stop at the NUL and test only
  // "a".
  for (const std::string& bad : {std::string("a\rb"), std::string("a\nX-Injected: 1"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(httpHeaderValueValid(bad));
  }
  // Case is ignored, but a name that is merely a prefix of the other does not match.
  EXPECT_TRUE(httpHeaderNameEquals("Content-Type", "content-TYPE"));
  EXPECT_FALSE(httpHeaderNameEquals("Content-Type", "Content-Typ"));
}

TEST(HttpReasonPhrases, HoldsTheSixtyThreeKnownCodes) {
  EXPECT_EQ(httpReasonPhrases().size(), 63u);
  EXPECT_EQ(*httpReasonPhrase(200), "OK");
  EXPECT_EQ(*httpReasonPhrase(418), "I'm a teapot");
  EXPECT_EQ(*httpReasonPhrase(599), "Network Connect Timeout Error");
  // 306 and 420 lie inside ranges in use, so a simple range check would wrongly accept them.
  for (uint16_t unknown : {0, 199, 306, 420, 799}) EXPECT_FALSE(httpStatusKnown(unknown)) << unknown;
}

}  // namespace
