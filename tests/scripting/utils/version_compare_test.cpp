/*
 * Runs the version comparison over a table of pairs, expecting -1, 0 or 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "scripting/utils/version_compare.h"

namespace {

TEST(RtCompareVersion, Table) {
  const struct {
    std::string a;
    std::string b;
    // Missing or empty parts count as 0, and a part's value ends at its first non-digit:
    // "2.0-beta.1" reads as 2, 0, 1 and so beats "2.0.0".
    int result;
  } cases[] = {
      {"2.0", "2.0.0", 0},
      {"2.0.0", "2.0", 0},
      {"2", "2.0.0", 0},
      {"10.0.0", "9.9.9", 1},
      {"9.9.9", "10.0.0", -1},
      {"2.0.1", "2.0.0", 1},
      {"1.9.9", "2.0.0", -1},
      {"", "2.0.0", -1},
      {"", "", 0},
      {"2.0.0", "", 1},
      {"0-beta", "0", 0},
      {"2.0-beta.1", "2.0.0", 1},
      {"2.10", "2.9", 1},
      {"1..2", "1.0.2", 0},
      {"v2", "0", 0},
      {"99999999999999999999", "2147483647", 0},  // saturates instead of overflowing
      {"-1", "0", -1},
      {"1.2.3.4.5.6", "1.2.3.4.5.7", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt_compare_version(c.a, c.b), c.result) << "'" << c.a << "' vs '" << c.b << "'";
  }
}

}  // namespace
