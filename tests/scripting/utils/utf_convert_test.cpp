/*
 * Tests the conversions between UTF-8, UTF-16 and UTF-32 at two levels: cursor routines that move
 * a source and a target pointer and return a result code, and string functions that return a bool.
 * Three parameterized suites, one per source encoding, run each table row through both levels and
 * compare the result and the output written before a stop. Later tests tie the levels together
 * with round trips over every scalar value and with random input, using the legality checks as the
 * reference.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scripting/utils/convert_utf_routines.h"
#include "scripting/utils/convert_utf_string.h"

namespace {

std::vector<uint8_t> u8(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// ---- UTF-8 sources ------------------------------------------------------------------------

struct Utf8Case {
  const char* name;
  std::string in;
  int result;            // of the code-unit converter over the whole input
  size_t failAt;         // where the source cursor stops (input size on success)
  std::u16string utf16;  // units written before stopping
};

class Utf8Source : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Source, ConvertsToUtf16AndUtf32Alike) {
  const Utf8Case& c = GetParam();
  // The expected values have no mode column: for a UTF-8 source both modes must give the same
  // answer, even for encoded surrogates.
  for (int mode : {kUtfStrict, kUtfLenient}) {
    SCOPED_TRACE(mode);
    std::vector<uint8_t> in = u8(c.in);
    // A UTF-8 sequence never yields more UTF-16 units than it has bytes (four bytes give a pair),
    // so the target cannot fill up and hide the source result. The added 2 keeps the buffer
    // non-empty for empty input.
    std::vector<char16_t> out16(in.size() * 2 + 2);
    const uint8_t* s = in.data();
    char16_t* t = out16.data();
    EXPECT_EQ(convert_utf8_to_utf16(&s, in.data() + in.size(), &t, out16.data() + out16.size(), mode),
              c.result);
    EXPECT_EQ(static_cast<size_t>(s - in.data()), c.failAt);
    EXPECT_EQ(std::u16string(out16.data(), t), c.utf16);

    // One unit per input byte is enough, since each character takes at least one byte.
    std::vector<char32_t> out32(in.size() + 1);
    s = in.data();
    char32_t* t32 = out32.data();
    EXPECT_EQ(convert_utf8_to_utf32(&s, in.data() + in.size(), &t32, out32.data() + out32.size(), mode),
              c.result);
    EXPECT_EQ(static_cast<size_t>(s - in.data()), c.failAt);
  }
  // The string form succeeds only for well-formed input and leaves the output alone otherwise.
  std::u16string out = u"keep";
  EXPECT_EQ(utf8_to_utf16(c.in, &out), c.result == kUtfOk);
  EXPECT_EQ(out, c.result == kUtfOk ? c.utf16 : u"keep");
  std::u32string out32 = U"keep";
  EXPECT_EQ(utf8_to_utf32(c.in, &out32), c.result == kUtfOk);
  // The table has no UTF-32 column, so on success only the return value is checked here. The
  // round-trip tests below cover the values.
  if (c.result != kUtfOk) {
    EXPECT_EQ(out32, U"keep");
  }
  // A count of 0 stands for both illegal and empty text, so empty input has to be let through
  // separately.
  EXPECT_EQ(utf8_character_count(c.in) != 0 || c.in.empty(), c.result == kUtfOk);
}

// A failing row stops at the start of the bad character: "ab\x80" stops at 2, after "ab" was
// written. The length announced by the first byte is weighed against the remaining input before
// the other bytes are judged. 0xFF announces 6 bytes, so alone it is exhausted, while followed by
// "abcdef" it has enough bytes and is illegal. For the same reason "\xF8\x88" is exhausted, but
// the full five-byte form is illegal.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Source,
    ::testing::Values(
        Utf8Case{"Ascii", "abc", kUtfOk, 3, u"abc"},
        Utf8Case{"TwoAndThreeByte", "\xC3\xA9\xE4\xB8\xAD", kUtfOk, 5, u"\u00E9\u4E2D"},
        Utf8Case{"SupplementaryBecomesPair", "a\xF0\x9F\x98\x80", kUtfOk, 5, u"a\xD83D\xDE00"},
        Utf8Case{"HighestScalar", "\xF4\x8F\xBF\xBF", kUtfOk, 4, u"\xDBFF\xDFFF"},
        Utf8Case{"LastBmpBeforeSurrogates", "\xED\x9F\xBF", kUtfOk, 3, u"\uD7FF"},
        Utf8Case{"OverlongNul", "a\xC0\x80", kUtfSourceIllegal, 1, u"a"},
        Utf8Case{"OverlongTwoByteC1", "\xC1\xBF", kUtfSourceIllegal, 0, u""},
        Utf8Case{"OverlongThreeByte", "\xE0\x80\xAF", kUtfSourceIllegal, 0, u""},
        Utf8Case{"OverlongFourByte", "\xF0\x8F\xBF\xBF", kUtfSourceIllegal, 0, u""},
        Utf8Case{"EncodedHighSurrogate", "x\xED\xA0\x80", kUtfSourceIllegal, 1, u"x"},
        Utf8Case{"EncodedLowSurrogate", "\xED\xBF\xBF", kUtfSourceIllegal, 0, u""},
        Utf8Case{"AboveMaxScalar", "\xF4\x90\x80\x80", kUtfSourceIllegal, 0, u""},
        Utf8Case{"LeadF5", "\xF5\x80\x80\x80", kUtfSourceIllegal, 0, u""},
        Utf8Case{"FiveByteForm", "\xF8\x88\x80\x80\x80", kUtfSourceIllegal, 0, u""},
        Utf8Case{"SixByteForm", "\xFC\x84\x80\x80\x80\x80", kUtfSourceIllegal, 0, u""},
        Utf8Case{"StrayContinuation", "ab\x80", kUtfSourceIllegal, 2, u"ab"},
        Utf8Case{"AsciiWhereContinuationExpected", "\xC3\x41", kUtfSourceIllegal, 0, u""},
        Utf8Case{"AsciiAfterED", "\xED\x41\x80", kUtfSourceIllegal, 0, u""},
        Utf8Case{"AsciiAfterF4", "\xF4\x41\x80\x80", kUtfSourceIllegal, 0, u""},
        Utf8Case{"ByteFFAnnouncingPastEnd", "\xFF", kUtfSourceExhausted, 0, u""},
        Utf8Case{"ByteFFBeforeText", "\xFF" "abcdef", kUtfSourceIllegal, 0, u""},
        Utf8Case{"TruncatedTwoByte", "ok\xC3", kUtfSourceExhausted, 2, u"ok"},
        Utf8Case{"TruncatedFourByte", "\xF0\x9F\x98", kUtfSourceExhausted, 0, u""},
        Utf8Case{"TruncatedFiveByteForm", "\xF8\x88", kUtfSourceExhausted, 0, u""}),
    [](const ::testing::TestParamInfo<Utf8Case>& i) { return std::string(i.param.name); });

TEST(Utf8Target, RunningOutOfRoomGivesTargetExhaustedAtCharacterStart) {
  std::string in = "a\xF0\x9F\x98\x80";
  std::vector<uint8_t> src = u8(in);
  char16_t out[2];
  const uint8_t* s = src.data();
  char16_t* t = out;
  // Room for 'a' and half a pair: the pair is not split.
  EXPECT_EQ(convert_utf8_to_utf16(&s, src.data() + src.size(), &t, out + 2, kUtfStrict),
            kUtfTargetExhausted);
  // Both cursors rest on the character boundary: one byte read, one unit written. The four-byte
  // character is still wholly unread, so a conversion could go on from here with a new target.
  EXPECT_EQ(s - src.data(), 1);
  EXPECT_EQ(t - out, 1);
}

// ---- UTF-16 sources -----------------------------------------------------------------------

struct Utf16Case {
  const char* name;
  std::u16string in;
  int mode;
  int result;
  // Counted in UTF-16 units, and shared by both targets: the UTF-8 and UTF-32 conversions must
  // stop at the same place.
  size_t failAt;
  std::string utf8;      // bytes written before stopping
  std::u32string utf32;  // units written before stopping
};

class Utf16Source : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Source, ConvertsToUtf8AndUtf32) {
  const Utf16Case& c = GetParam();
  // Three bytes per unit is the worst case: a single unit needs at most 3, and a surrogate pair
  // needs 4 for its two units.
  std::vector<uint8_t> out8(c.in.size() * 3 + 1);
  const char16_t* s = c.in.data();
  uint8_t* t = out8.data();
  EXPECT_EQ(convert_utf16_to_utf8(&s, c.in.data() + c.in.size(), &t, out8.data() + out8.size(), c.mode),
            c.result);
  EXPECT_EQ(static_cast<size_t>(s - c.in.data()), c.failAt);
  EXPECT_EQ(std::string(out8.begin(), out8.begin() + (t - out8.data())), c.utf8);

  std::vector<char32_t> out32(c.in.size() + 1);
  s = c.in.data();
  char32_t* t32 = out32.data();
  EXPECT_EQ(convert_utf16_to_utf32(&s, c.in.data() + c.in.size(), &t32, out32.data() + out32.size(),
                                   c.mode),
            c.result);
  EXPECT_EQ(static_cast<size_t>(s - c.in.data()), c.failAt);
  EXPECT_EQ(std::u32string(out32.data(), t32), c.utf32);

  // The string functions take no mode and behave like the strict converters, so lenient rows would
  // not match them.
  if (c.mode == kUtfStrict) {
    std::string str = "keep";
    EXPECT_EQ(utf16_to_utf8(c.in, &str), c.result == kUtfOk);
    EXPECT_EQ(str, c.result == kUtfOk ? c.utf8 : "keep");
    std::u32string str32 = U"keep";
    EXPECT_EQ(utf16_to_utf32(c.in, &str32), c.result == kUtfOk);
    EXPECT_EQ(str32, c.result == kUtfOk ? c.utf32 : U"keep");
  }
}

// A high surrogate at the end is exhausted in both modes, because its low half could still follow.
// Elsewhere a lone surrogate is illegal in strict mode, and in lenient mode is encoded like any
// three-byte character: 0xDE00 splits into the bits 1101, 111000 and 000000, giving ED B8 80. A
// reversed pair therefore writes its low half first and then stops at index 1 on the trailing high
// one.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16Source,
    ::testing::Values(
        Utf16Case{"Bmp", u"a\u00E9\u4E2D", kUtfStrict, kUtfOk, 3, "a\xC3\xA9\xE4\xB8\xAD",
                  U"a\u00E9\u4E2D"},
        Utf16Case{"SurrogatePair", u"\xD83D\xDE00", kUtfStrict, kUtfOk, 2, "\xF0\x9F\x98\x80",
                  U"\U0001F600"},
        Utf16Case{"HighestPair", u"\xDBFF\xDFFF", kUtfStrict, kUtfOk, 2, "\xF4\x8F\xBF\xBF",
                  U"\U0010FFFF"},
        Utf16Case{"LoneHighAtEndStrict", u"a\xD83D", kUtfStrict, kUtfSourceExhausted, 1, "a", U"a"},
        Utf16Case{"LoneHighAtEndLenient", u"a\xD83D", kUtfLenient, kUtfSourceExhausted, 1, "a", U"a"},
        Utf16Case{"LoneLowStrict", u"a\xDE00" u"b", kUtfStrict, kUtfSourceIllegal, 1, "a", U"a"},
        Utf16Case{"HighThenNonLowStrict", u"\xD83D" u"b", kUtfStrict, kUtfSourceIllegal, 0, "", U""},
        Utf16Case{"LoneLowLenient", u"a\xDE00" u"b", kUtfLenient, kUtfOk, 3, "a\xED\xB8\x80" "b",
                  std::u32string{U'a', char32_t{0xDE00}, U'b'}},
        Utf16Case{"HighThenNonLowLenient", u"\xD83D" u"b", kUtfLenient, kUtfOk, 2, "\xED\xA0\xBD" "b",
                  std::u32string{char32_t{0xD83D}, U'b'}},
        Utf16Case{"ReversedPairLenient", u"\xDE00\xD83D", kUtfLenient, kUtfSourceExhausted, 1,
                  "\xED\xB8\x80", std::u32string{char32_t{0xDE00}}}),
    [](const ::testing::TestParamInfo<Utf16Case>& i) { return std::string(i.param.name); });

TEST(Utf16Target, NoRoomForThreeBytesStopsBeforeTheCharacter) {
  std::u16string in = u"a\u4E2D";
  // After 'a' two bytes are left, one too few for U+4E2D, and no part of that character may be
  // written.
  uint8_t out[3];
  const char16_t* s = in.data();
  uint8_t* t = out;
  EXPECT_EQ(convert_utf16_to_utf8(&s, in.data() + in.size(), &t, out + 3, kUtfStrict),
            kUtfTargetExhausted);
  EXPECT_EQ(s - in.data(), 1);
  EXPECT_EQ(t - out, 1);
}

// ---- UTF-32 sources -----------------------------------------------------------------------

struct Utf32Case {
  const char* name;
  std::u32string in;
  int mode;
  // Each target has its own result, because the same input can be illegal for UTF-8 and accepted
  // for UTF-16, as the row AboveMaxLenient shows.
  int result8;  // to UTF-8
  std::string utf8;
  int result16;  // to UTF-16
  std::u16string utf16;
};

class Utf32Source : public ::testing::TestWithParam<Utf32Case> {};

TEST_P(Utf32Source, ConvertsToUtf8AndUtf16) {
  const Utf32Case& c = GetParam();
  // Four bytes is the longest form written for one UTF-32 unit; the extra byte keeps the buffer
  // non-empty.
  std::vector<uint8_t> out8(c.in.size() * 4 + 1);
  const char32_t* s = c.in.data();
  uint8_t* t = out8.data();
  EXPECT_EQ(convert_utf32_to_utf8(&s, c.in.data() + c.in.size(), &t, out8.data() + out8.size(), c.mode),
            c.result8);
  EXPECT_EQ(std::string(out8.begin(), out8.begin() + (t - out8.data())), c.utf8);

  std::vector<char16_t> out16(c.in.size() * 2 + 1);
  s = c.in.data();
  char16_t* t16 = out16.data();
  EXPECT_EQ(convert_utf32_to_utf16(&s, c.in.data() + c.in.size(), &t16, out16.data() + out16.size(),
                                   c.mode),
            c.result16);
  EXPECT_EQ(std::u16string(out16.data(), t16), c.utf16);

  if (c.mode == kUtfStrict) {
    std::string str = "keep";
    EXPECT_EQ(utf32_to_utf8(c.in, &str), c.result8 == kUtfOk);
    EXPECT_EQ(str, c.result8 == kUtfOk ? c.utf8 : "keep");
    std::u16string str16 = u"keep";
    EXPECT_EQ(utf32_to_utf16(c.in, &str16), c.result16 == kUtfOk);
    EXPECT_EQ(str16, c.result16 == kUtfOk ? c.utf16 : u"keep");
  }
}

// Built from lists because a universal character name in a literal may not denote a surrogate or a
// value above 0x10FFFF.
const std::u32string kSurrogateIn = {U'a', char32_t{0xD800}, U'b'};
const std::u32string kTooBigIn = {U'a', char32_t{0x110000}, U'b'};

// The two kinds of bad unit are handled differently. A surrogate in strict mode stops the
// conversion, so only "a" is written; in lenient mode UTF-8 encodes it as it is, while UTF-16 gets
// U+FFFD. A unit above 0x10FFFF does not stop the conversion: 'b' is still written after it. UTF-8
// then gets U+FFFD and an illegal result in both modes; UTF-16 drops the unit and reports it in
// strict mode, but replaces it and succeeds in lenient mode.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf32Source,
    ::testing::Values(
        Utf32Case{"AllLengths", U"a\u00E9\u4E2D\U0001F600", kUtfStrict, kUtfOk,
                  "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", kUtfOk, u"a\u00E9\u4E2D\xD83D\xDE00"},
        Utf32Case{"SurrogateStrict", kSurrogateIn, kUtfStrict, kUtfSourceIllegal, "a", kUtfSourceIllegal,
                  u"a"},
        Utf32Case{"SurrogateLenient", kSurrogateIn, kUtfLenient, kUtfOk, "a\xED\xA0\x80" "b", kUtfOk,
                  u"a\xFFFD" u"b"},
        Utf32Case{"AboveMaxStrict", kTooBigIn, kUtfStrict, kUtfSourceIllegal, "a\xEF\xBF\xBD" "b",
                  kUtfSourceIllegal, u"ab"},
        Utf32Case{"AboveMaxLenient", kTooBigIn, kUtfLenient, kUtfSourceIllegal, "a\xEF\xBF\xBD" "b",
                  kUtfOk, u"a\xFFFD" u"b"},
        Utf32Case{"MaxUnit", std::u32string{char32_t{0xFFFFFFFF}}, kUtfLenient, kUtfSourceIllegal,
                  "\xEF\xBF\xBD", kUtfOk, u"\xFFFD"}),
    [](const ::testing::TestParamInfo<Utf32Case>& i) { return std::string(i.param.name); });

// ---- round trips and the checks -----------------------------------------------------------

TEST(UtfString, EmptyInputClearsOutputAndSucceeds) {
  std::u16string s16 = u"x";
  EXPECT_TRUE(utf8_to_utf16("", &s16));
  EXPECT_TRUE(s16.empty());
  std::string s8 = "x";
  EXPECT_TRUE(utf32_to_utf8(U"", &s8));
  EXPECT_TRUE(s8.empty());
}

TEST(UtfString, EveryScalarValueRoundTripsThroughAllForms) {
  std::u32string all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are not scalar values and the strict conversions below would refuse them. That
    // leaves 0x110000 - 0x800 = 1112064 characters.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    all.push_back(c);
  }
  std::string s8;
  std::u16string s16;
  std::u32string back;
  ASSERT_TRUE(utf32_to_utf8(all, &s8));
  ASSERT_TRUE(utf8_to_utf16(s8, &s16));
  ASSERT_TRUE(utf16_to_utf32(s16, &back));
  // Compared inside EXPECT_TRUE so that a failure does not print more than a million characters.
  EXPECT_TRUE(back == all);
  std::string s8b;
  ASSERT_TRUE(utf16_to_utf8(s16, &s8b));
  EXPECT_TRUE(s8b == s8);
  std::u16string s16b;
  ASSERT_TRUE(utf32_to_utf16(all, &s16b));
  EXPECT_TRUE(s16b == s16);
  // Reusing the filled string works because a successful conversion replaces the output instead of
  // appending to it.
  ASSERT_TRUE(utf8_to_utf32(s8, &back));
  EXPECT_TRUE(back == all);
}

TEST(Utf8Checks, SequenceLengthsAndLegality) {
  EXPECT_EQ(utf8_sequence_length(0x41), 1);
  // The length comes from the first byte alone and says nothing about legality: a stray
  // continuation byte counts as 1, and 0xFF as 6.
  EXPECT_EQ(utf8_sequence_length(0x80), 1);
  EXPECT_EQ(utf8_sequence_length(0xC3), 2);
  EXPECT_EQ(utf8_sequence_length(0xE4), 3);
  EXPECT_EQ(utf8_sequence_length(0xF0), 4);
  EXPECT_EQ(utf8_sequence_length(0xF8), 5);
  EXPECT_EQ(utf8_sequence_length(0xFF), 6);

  const uint8_t euro[] = {0xE2, 0x82, 0xAC};
  EXPECT_TRUE(utf8_is_legal(euro, 3));
  EXPECT_FALSE(utf8_is_legal(euro, 0));
  // The array holds only three bytes, so a length of 5 must be refused without reading that far.
  EXPECT_FALSE(utf8_is_legal(euro, 5));
  EXPECT_TRUE(utf8_is_legal_sequence(euro, euro + 3));
  // The first byte announces three bytes but the range ends after two.
  EXPECT_FALSE(utf8_is_legal_sequence(euro, euro + 2));
  EXPECT_FALSE(utf8_is_legal_sequence(euro, euro));

  const uint8_t text[] = {'a', 0xE2, 0x82, 0xAC, 0xC0, 0x80};
  const uint8_t* p = text;
  EXPECT_TRUE(utf8_is_legal_string(&p, text + 4));
  EXPECT_EQ(p, text + 4);
  p = text;
  EXPECT_FALSE(utf8_is_legal_string(&p, text + 6));
  // The pointer is moved to the start of the first illegal sequence, here 0xC0 after the four
  // legal bytes, or to the end when all is legal.
  EXPECT_EQ(p, text + 4);
}

TEST(Utf8Checks, LengthCountsCharactersOrGivesZero) {
  EXPECT_EQ(utf8_length("a\xC3\xA9\xF0\x9F\x98\x80"), 3);
  EXPECT_EQ(utf8_length(""), 0);
  // Null, empty and illegal text all give 0, so a caller cannot tell them apart by the count.
  EXPECT_EQ(utf8_length(nullptr), 0);
  EXPECT_EQ(utf8_length("ab\xC3"), 0);
  EXPECT_EQ(utf8_length("ab\xED\xA0\x80"), 0);
  EXPECT_EQ(utf8_character_count(std::string("ab\0\xFF", 4)), 2);  // ends at the NUL
}

TEST(UtfString, RandomInputAgreesWithTheChecksAndRoundTrips) {
  // The fixed seed gives the same inputs on each run, so the round number in a failure is enough
  // to find the case again.
  std::mt19937 rng(12345);
  // Bytes biased towards the interesting ranges: ASCII, continuations and leading bytes.
  const uint8_t pool[] = {'a', 0x00, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                          0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF8, 0xFC, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    std::string in(rng() % 12, '\0');
    for (auto& ch : in) ch = static_cast<char>(pool[rng() % sizeof pool]);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(in.data());
    // The legality check serves as the reference: both string conversions must accept exactly the
    // inputs it accepts.
    bool legal = utf8_is_legal_string(&p, p + in.size());
    std::u16string s16;
    ASSERT_EQ(utf8_to_utf16(in, &s16), legal) << round;
    std::u32string s32;
    ASSERT_EQ(utf8_to_utf32(in, &s32), legal) << round;
    if (!legal) continue;
    std::string back;
    ASSERT_TRUE(utf16_to_utf8(s16, &back));
    // The pool contains 0x00, so this also shows that the string conversions carry on past an
    // embedded NUL, unlike the character count.
    EXPECT_EQ(back, in);
    ASSERT_TRUE(utf32_to_utf8(s32, &back));
    EXPECT_EQ(back, in);
  }
  for (int round = 0; round < 20000; ++round) {
    std::u16string in(rng() % 8, u'\0');
    // Gives 0xD7F0 to 0xE00F: all 2048 surrogates and 16 ordinary units on either side.
    for (auto& u : in) u = static_cast<char16_t>(0xD7F0 + rng() % 0x820);  // around the surrogates
    std::string s8;
    std::u32string s32;
    bool ok8 = utf16_to_utf8(in, &s8);
    ASSERT_EQ(utf16_to_utf32(in, &s32), ok8);
    // Many inputs hold an unpaired surrogate and are refused; for those only the agreement of the
    // two conversions is tested.
    if (!ok8) continue;
    std::u16string back;
    ASSERT_TRUE(utf8_to_utf16(s8, &back));
    EXPECT_TRUE(back == in);
  }
}

}  // namespace
