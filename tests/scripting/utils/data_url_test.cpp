/*
 * Checks that a data URL is split into media type and decoded bytes, and that a built URL parses
 * back. The text between the colon and the first comma is the media type, taken whole with any
 * ";base64", and the rest is decoded as base64 whether or not that marker is there. Result 0 means
 * accepted, 1 a missing scheme or comma, and 2 a payload that does not decode. The last test feeds
 * generated payloads to the same parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/utils/data_url.h"

namespace {

const std::vector<uint8_t> kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

struct DataUrlCase {
  const char* name;
  std::string url;
  int result;
  bool writes;  // whether the targets are written
  std::string mediaType;
  std::vector<uint8_t> bytes;
};

class ParseDataUrl : public ::testing::TestWithParam<DataUrlCase> {};

TEST_P(ParseDataUrl, GivesResultMediaTypeAndBytes) {
  const DataUrlCase& c = GetParam();
  std::string type = "untouched";
  std::vector<uint8_t> bytes = {0x55};
  EXPECT_EQ(parse_data_url(c.url, &type, &bytes), c.result);
  if (c.writes) {
    EXPECT_EQ(type, c.mediaType);
    EXPECT_EQ(bytes, c.bytes);
  } else if (c.result != 2) {
    EXPECT_EQ(type, "untouched");
    EXPECT_EQ(bytes, std::vector<uint8_t>{0x55});
  }
}

// Escapes are resolved before decoding: "%2B%2b8=" becomes "++8=", which gives 0xFB 0xEF. A '%'
// without two hex digits stays in the text and is then skipped as a foreign character. Unlike
// base64_decode called directly, the parser also decodes an unpadded tail, so "QQ" gives 0x41.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDataUrl,
    ::testing::Values(
        DataUrlCase{"PngSignature", "data:image/png;base64,iVBORw0KGgo=", 0, true, "image/png;base64",
                    kPngSignature},
        DataUrlCase{"UpperCaseScheme", "DATA:image/png;base64,iVBORw0KGgo=", 0, true,
                    "image/png;base64", kPngSignature},
        DataUrlCase{"EmptyUrl", "", 1, false, "", {}},
        DataUrlCase{"OtherScheme", "http://example.com/a.png", 1, false, "", {}},
        DataUrlCase{"LongerSchemeStartingWithData", "datax:,QQ==", 1, false, "", {}},
        DataUrlCase{"NoColon", "data", 1, false, "", {}},
        DataUrlCase{"NoComma", "data:image/png;base64", 1, false, "", {}},
        DataUrlCase{"SchemeAlone", "data:", 0, false, "", {}},
        DataUrlCase{"UnpaddedSingleByte", "data:,QQ", 0, true, "", {0x41}},
        DataUrlCase{"UnpaddedTwoBytes", "data:,QUI", 0, true, "", {0x41, 0x42}},
        DataUrlCase{"OneDigitAndPad", "data:,Q=", 2, false, "", {}},
        DataUrlCase{"EmptyPayload", "data:text/plain,", 0, true, "text/plain", {}},
        DataUrlCase{"PayloadOverLines", "data:,iVBO\r\nRw0K\n\tGg o=", 0, true, "", kPngSignature},
        DataUrlCase{"EscapedPlus", "data:,%2B%2b8=", 0, true, "", {0xFB, 0xEF}},
        DataUrlCase{"EscapedSpaceIsRemoved", "data:,QQ%20==", 0, true, "", {0x41}},
        DataUrlCase{"PercentBeforeNonHexStays", "data:,%QQ==", 0, true, "", {0x41}},
        DataUrlCase{"PercentAtEndStays", "data:,QQ==%4", 0, true, "", {0x41}},
        DataUrlCase{"EscapedPadding", "data:,QQ%3D%3D", 0, true, "", {0x41}},
        DataUrlCase{"NotBase64MediaTypeStillDecoded", "data:text/plain,QUJD", 0, true, "text/plain",
                    {0x41, 0x42, 0x43}},
        DataUrlCase{"SecondCommaBelongsToPayload", "data:a,QQ,==", 0, true, "a", {0x41}}),
    [](const ::testing::TestParamInfo<DataUrlCase>& i) { return std::string(i.param.name); });

// Each target is optional independently of the other.
TEST(DataUrl, NullTargetsAreAllowed) {
  EXPECT_EQ(parse_data_url("data:image/png;base64,iVBORw0KGgo=", nullptr, nullptr), 0);
  std::string type;
  // Without a byte target the payload is not looked at, so bad base64 still gives 0.
  EXPECT_EQ(parse_data_url("data:x/y,Q=", &type, nullptr), 0);
  EXPECT_EQ(type, "x/y");
  std::vector<uint8_t> bytes;
  EXPECT_EQ(parse_data_url("data:x/y,QQ", nullptr, &bytes), 0);
  EXPECT_EQ(bytes, std::vector<uint8_t>{0x41});
}

TEST(DataUrl, MakesBase64UrlThatParsesBack) {
  EXPECT_EQ(make_base64_data_url("image/png", std::vector<uint8_t>{}), "data:image/png;base64,");
  std::string url = make_base64_data_url("image/png", kPngSignature);
  EXPECT_EQ(url, "data:image/png;base64,iVBORw0KGgo=");
  std::string type;
  std::vector<uint8_t> bytes;
  ASSERT_EQ(parse_data_url(url, &type, &bytes), 0);
  // The parsed type is longer than the one passed in, because the marker added by the builder
  // counts as part of it.
  EXPECT_EQ(type, "image/png;base64");
  EXPECT_EQ(bytes, kPngSignature);
}

}  // namespace

namespace {

TEST(DataUrl, RandomPayloadsNeverBreakTheDecoder) {
  // Whatever follows "data:...," gives 0 or 2; a failure leaves no bytes, and the byte count
  // stays within the payload's length.
  uint32_t x = 88172645u;
  const char pool[] = "AZaz09+/=%2B %0a\r\n\t,;:~\x80\xff";
  for (int round = 0; round < 20000; ++round) {
    std::string url = "data:t,";
    size_t n = (x % 16);
    for (size_t i = 0; i < n; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      // The size is reduced by one to leave out the literal's terminating NUL.
      url.push_back(pool[x % (sizeof pool - 1)]);
    }
    // This step moves x on even when n was 0 and the inner loop did not run; without it every
    // later round would repeat the empty payload.
    x = x * 1664525u + 1013904223u;
    std::vector<uint8_t> bytes;
    int r = parse_data_url(url, nullptr, &bytes);
    ASSERT_TRUE(r == 0 || r == 2) << url;
    EXPECT_LE(bytes.size(), url.size());
    if (r == 2) {
      EXPECT_TRUE(bytes.empty());
    }
  }
}

}  // namespace
