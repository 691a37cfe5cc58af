/*
 * Pins rounding up to a power of two in 32 bits: 65 becomes 128, powers and 0 stay unchanged, and
 * inputs above 0x80000000 give 0, as 2^32 does not fit.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "scripting/utils/next_power_of_two.h"

namespace {

TEST(NextPowerOfTwo, Table) {
  const struct {
    uint32_t in;
    uint32_t out;
  } cases[] = {
      {0, 0},           {1, 1},           {2, 2},           {3, 4},
      {64, 64},         {65, 128},        {1000, 1024},     {0x40000001u, 0x80000000u},
      {0x80000000u, 0x80000000u},          {0x80000001u, 0}, {0xFFFFFFFFu, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next_power_of_two(c.in), c.out) << c.in;
  }
}

}  // namespace
