/*
 * Checks the UTF-16 helpers: two classifiers are probed just inside and just outside their ranges,
 * and three vector helpers are compared with expected results. The tests share no state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scripting/utils/utf16_util.h"

namespace {

using Units = std::vector<char16_t>;

TEST(Utf16Util, SpaceClass) {
  for (char16_t c : std::initializer_list<char16_t>{9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8202, 8232, 8233, 8239, 8287, 12288}) {
    EXPECT_TRUE(utf16_is_space(c)) << int(c);
  }
  for (char16_t c : std::initializer_list<char16_t>{0, 8, 14, 31, 33, 'a', 134, 161, 8191, 8203, 8234, 12289, 0xFEFF}) {
    EXPECT_FALSE(utf16_is_space(c)) << int(c);
  }
}

TEST(Utf16Util, CjkClassBounds) {
  const struct {
    char16_t first;
    char16_t last;
  } ranges[] = {{0x2E80, 0x2FDF}, {0x2FF0, 0x30FF}, {0x3100, 0x31BF}, {0x31C0, 0x4DFF},
                {0x4E00, 0x9FBF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}};
  for (const auto& r : ranges) {
    EXPECT_TRUE(utf16_is_cjk(r.first)) << std::hex << int(r.first);
    EXPECT_TRUE(utf16_is_cjk(r.last)) << std::hex << int(r.last);
  }
  // Units just outside the ranges: 0x2FE0 and 0x2FEF are the ends of the gap between the first
  // two, 0x9FC0 and 0xABFF those of the gap before 0xAC00.
  for (char16_t c : std::initializer_list<char16_t>{0x2E7F, 0x2FE0, 0x2FEF, 0x9FC0, 0xABFF, 0xD7B0, 0xF8FF, 0xFB00, 0xFE2F, 0xFE50,
                     'a'}) {
    EXPECT_FALSE(utf16_is_cjk(c)) << std::hex << int(c);
  }
}

TEST(Utf16Util, LastNonSpace) {
  EXPECT_EQ(utf16_last_non_space(Units{'a', 'b', ' ', ' '}, ' '), 1);
  EXPECT_EQ(utf16_last_non_space(Units{' ', ' '}, ' '), -1);
  EXPECT_EQ(utf16_last_non_space(Units{}, ' '), -1);
  // The unit to skip is the second argument, so skipping 'x' leaves index 0. A result of -1 means
  // no other unit exists.
  EXPECT_EQ(utf16_last_non_space(Units{'a', 'x'}, 'x'), 0);
}

TEST(Utf16Util, TrimTrailingSpace) {
  const struct {
    Units in;
    Units out;
  } cases[] = {
      {{'a', 'b', 0x3000, ' '}, {'a', 'b'}},
      {{'a', ' ', 'b'}, {'a', ' ', 'b'}},
      {{' ', '\t', 0x00A0}, {}},
      {{}, {}},
      {{'a'}, {'a'}},
  };
  for (const auto& c : cases) {
    // The trim edits its argument in place, and the table is const, so it works on a copy.
    Units v = c.in;
    utf16_trim_trailing_space(v);
    EXPECT_EQ(v, c.out);
  }
}

TEST(Utf16Util, ToChar16Vector) {
  EXPECT_EQ(utf16_to_char16_vector(u"a\xD83D\xDE00"), (Units{'a', 0xD83D, 0xDE00}));
  EXPECT_TRUE(utf16_to_char16_vector(u"").empty());
}

}  // namespace
