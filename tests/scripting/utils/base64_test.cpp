/*
 * Pins the base64 encoder, in its string and buffer forms, and a lenient decoder against fixed
 * tables, then joins both directions in a round trip. The decoder replaces the target's content,
 * skips characters outside the standard alphabet and stops at the first '='. It returns 0 on
 * success and 1 when a single digit is pending at the pad.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/utils/base64.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

struct EncodeCase {
  std::string in;
  std::string out;
};

TEST(Base64, EncodesWithPaddingAndExactLength) {
  const EncodeCase cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff\xbf", 3), "+/+/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    std::vector<uint8_t> in = bytes_of(c.in);
    EXPECT_EQ(base64_encode(in.data(), in.size()), c.out);
    // The extra byte is for the terminator. Filling with 'x' shows that the encoder itself writes
    // the NUL, right after the encoded text.
    std::string buf(base64_encoded_length(in.size()) + 1, 'x');
    base64_encode_to_buffer(in.data(), in.size(), &buf[0]);
    EXPECT_EQ(buf.back(), '\0');
    EXPECT_EQ(buf.substr(0, buf.size() - 1), c.out);
  }
}

struct DecodeCase {
  const char* name;
  std::string text;
  int result;
  std::string bytes;
};

class Base64Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Decode, GivesResultAndBytes) {
  const DecodeCase& c = GetParam();
  // The two old bytes must be gone in each case, failures included, so a decoder that appends or
  // returns early without clearing is caught.
  std::vector<uint8_t> out = {0xAA, 0xBB};
  EXPECT_EQ(base64_decode(c.text.data(), c.text.size(), out), c.result);
  EXPECT_EQ(out, bytes_of(c.bytes));
}

// Two digits carry 12 bits, enough for one byte, so "QQ=" gives 0x41 even with one pad missing.
// One digit has just 6 bits, so "Zm9vY===" fails and the finished "foo" is discarded too. Without
// any pad the pending digits are dropped silently.
INSTANTIATE_TEST_SUITE_P(
    Table, Base64Decode,
    ::testing::Values(
        DecodeCase{"Empty", "", 0, ""},
        DecodeCase{"FullGroups", "Zm9vYmFy", 0, "foobar"},
        DecodeCase{"TwoDigitsAndPad", "Zm9vYg==", 0, "foob"},
        DecodeCase{"ThreeDigitsAndPad", "Zm9vYmE=", 0, "fooba"},
        DecodeCase{"SinglePadAfterTwoDigits", "QQ=", 0, "A"},
        DecodeCase{"OneDigitBeforePadIsError", "Zm9vY===", 1, ""},
        DecodeCase{"LonePadDigitIsError", "Q=", 1, ""},
        DecodeCase{"PendingWithoutPadDropped", "Zm9vYg", 0, "foo"},
        DecodeCase{"StopsAtFirstPad", "QQ==Zm9v", 0, "A"},
        DecodeCase{"PadAtGroupStartStops", "Zm9v=Zm9v", 0, "foo"},
        DecodeCase{"SkipsForeignCharacters", "Zm 9v\nYm*Fy!", 0, "foobar"},
        DecodeCase{"UrlAlphabetIsSkipped", "-_-_", 0, ""},
        DecodeCase{"HighBytesSkipped", std::string("Zm\xff\x80" "9v", 6), 0, "foo"},
        DecodeCase{"EmbeddedNulSkipped", std::string("Zm\0" "9v", 5), 0, "foo"},
        DecodeCase{"AllBitsSet", "////", 0, "\xff\xff\xff"},
        DecodeCase{"OnlyPads", "====", 0, ""}),
    [](const ::testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

TEST(Base64, RoundTripsEveryByteValueAtEveryTailLength) {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  // These lengths leave remainders of 1, 2 and 0 when divided by 3, so each form of padding
  // occurs, and length 256 includes every byte value.
  for (size_t len = 250; len <= 256; ++len) {
    std::string text = base64_encode(all.data(), len);
    ASSERT_EQ(text.size(), base64_encoded_length(len));
    std::vector<uint8_t> back;
    ASSERT_EQ(base64_decode(text.data(), text.size(), back), 0);
    EXPECT_EQ(back, std::vector<uint8_t>(all.begin(), all.begin() + len));
  }
}

}  // namespace
