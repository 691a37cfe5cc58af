/*
 * Covers printf-style formatting into a std::string and the prefix and suffix checks. The
 * formatter has a fixed output limit and ends its result at the first NUL, while the affix checks
 * compare by length and so see past a NUL.
 */
#include <gtest/gtest.h>

#include <string>

#include "scripting/utils/string_affix.h"
#include "scripting/utils/string_format.h"

namespace {

TEST(StringFormat, FormatsLikePrintf) {
  EXPECT_EQ(string_format("%s:%d %.2f %04x", "a.js", 12, 1.5, 0xbeef), "a.js:12 1.50 beef");
  EXPECT_EQ(string_format("%s", ""), "");
}

TEST(StringFormat, CutsOutputAtBufferSizeMinusOne) {
  std::string big(200000, 'z');
  std::string s = string_format("%s", big.c_str());
  // The limit is 100 * 1024 = 102400 bytes including the terminator, which leaves 102399 for text.
  // Longer output is cut without an error.
  EXPECT_EQ(s.size(), 102399u);
  EXPECT_EQ(s, big.substr(0, 102399));
  std::string exact(102399, 'y');
  EXPECT_EQ(string_format("%s", exact.c_str()), exact);
  EXPECT_EQ(string_format("%s!", exact.c_str()), exact);  // the '!' is the first cut byte
}

TEST(StringFormat, EndsAtFirstNul) {
  // %c writes a real NUL into the output, so the "de" after it is lost.
  EXPECT_EQ(string_format("ab%cde", '\0'), "ab");
}

struct AffixCase {
  std::string s;
  std::string affix;
  bool starts;
  bool startsIgnoreCase;
  bool ends;
};

// An empty affix matches any string, and one longer than the string never does. Only the prefix
// check has a form that ignores case, so "a.JS" does not end with ".js".
TEST(StringAffix, PrefixAndSuffixTable) {
  const AffixCase cases[] = {
      {"main.js", "", true, true, true},
      {"", "", true, true, true},
      {"", "a", false, false, false},
      {"main.js", "main", true, true, false},
      {"main.js", ".js", false, false, true},
      {"main.js", "main.js", true, true, true},
      {"main.js", "xmain.js", false, false, false},
      {"HTTP://x", "http://", false, true, false},
      {"http://x", "HTTP://", false, true, false},
      {"a.JS", ".js", false, false, false},
      {std::string("a\0b", 3), std::string("a\0", 2), true, true, false},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.s + "' / '" + c.affix + "'");
    EXPECT_EQ(string_starts_with(c.s, c.affix), c.starts);
    EXPECT_EQ(string_starts_with_ignore_case(c.s, c.affix), c.startsIgnoreCase);
    EXPECT_EQ(string_ends_with(c.s, c.affix), c.ends);
  }
}

}  // namespace
