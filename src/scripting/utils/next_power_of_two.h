// Rounding up to a power of two (texture sizes, buffer capacities).
//   next_power_of_two(65) == 128; next_power_of_two(64) == 64; next_power_of_two(0) == 0
// Values above 2^31 have no 32-bit answer and give 0. Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_NEXT_POWER_OF_TWO_H
#define VANTRI_SCRIPTING_UTILS_NEXT_POWER_OF_TWO_H

#include <cstdint>

uint32_t next_power_of_two(uint32_t v);

#endif  // VANTRI_SCRIPTING_UTILS_NEXT_POWER_OF_TWO_H
