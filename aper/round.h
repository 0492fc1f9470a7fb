// Rounding of computed lengths and coordinates to the signed 32-bit
// nanometres every record and file holds. Shared by both programs: the
// compiler uses it for every value it writes, the viewer wherever it stores
// a computed coordinate.
#pragma once

#include <cmath>
#include <cstdint>

// Nearest integer, halves away from zero, clamped to +-2147483647. A NaN
// (only reachable through absurd arithmetic on huge inputs) gives 0 rather
// than an undefined conversion.
inline int32_t round_to_long(double value) {
  if (value <= -2147483647.0) return -2147483647;
  if (value >= 2147483647.0) return 2147483647;
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::round(value));
}
