#include "scripting/utils/next_power_of_two.h"

uint32_t next_power_of_two(uint32_t v) {
  // Spread the highest set bit of v - 1 into every lower bit, then step to the next power.
  // 0 wraps to all ones and back to 0; above 2^31 the sum wraps to 0 as well.
  v -= 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v + 1;
}
