// Conversion of computed lengths, coordinates and pixel positions to signed
// 32-bit values: the one owner of the rounding, limit and NaN rule. Every
// library rounds and saturates through these, never through a copy.
#pragma once

#include <cmath>
#include <cstdint>

// Values for records and files (lengths, coordinates, numbers read) are held
// to +-LONG_LIMIT, symmetric so that a converted value can be negated. World
// and screen positions may also take WORLD_LOW, the low end of the 32-bit
// plane, which a window edge or a far corner of the plane can be.
inline constexpr int32_t LONG_LIMIT = 2147483647;
inline constexpr int32_t WORLD_LOW = -LONG_LIMIT - 1;

// The rule, with `low` (-LONG_LIMIT or WORLD_LOW) as the lower limit: values
// at or beyond a limit give the limit, a NaN (only reachable through absurd
// arithmetic on huge inputs) gives 0, the rest are rounded halves away from
// zero (round_in_range) or cut toward zero (trunc_in_range).
inline int32_t round_in_range(double value, int32_t low) {
  if (value <= low) return low;
  if (value >= LONG_LIMIT) return LONG_LIMIT;
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::round(value));
}
inline int32_t trunc_in_range(double value, int32_t low) {
  if (value <= low) return low;
  if (value >= LONG_LIMIT) return LONG_LIMIT;
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(value);
}
inline int32_t clamp_in_range(int64_t value, int32_t low) {
  if (value <= low) return low;
  if (value >= LONG_LIMIT) return LONG_LIMIT;
  return static_cast<int32_t>(value);
}

// Record and file values.
inline int32_t round_to_long(double value) { return round_in_range(value, -LONG_LIMIT); }
inline int32_t trunc_to_long(double value) { return trunc_in_range(value, -LONG_LIMIT); }
inline int32_t clamp_to_long(int64_t value) { return clamp_in_range(value, -LONG_LIMIT); }
// 1 when `value` lies within +-LONG_LIMIT (a NaN does not).
inline bool fits_long(double value) { return value >= -LONG_LIMIT && value <= LONG_LIMIT; }

// World and screen positions.
inline int32_t round_to_world(double value) { return round_in_range(value, WORLD_LOW); }
inline int32_t trunc_to_world(double value) { return trunc_in_range(value, WORLD_LOW); }
inline int32_t clamp_to_world(int64_t value) { return clamp_in_range(value, WORLD_LOW); }
