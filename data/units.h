// Display and entry units of lengths: inch, mm and mil, and how they relate
// to the internal unit of one nanometre. Shared by every list, form and
// read-out that shows a length.
#pragma once

#include <cstdint>

inline constexpr int UNIT_INCH = 0;
inline constexpr int UNIT_MM = 1;
inline constexpr int UNIT_MIL = 2;
inline constexpr int UNIT_COUNT = 3;

struct unit_info {
  int32_t per_unit;      // nanometres per display unit
  double per_internal;   // display units per nanometre
  int decimals;          // decimals shown
  const char* suffix;    // three characters shown after a value
};

extern const unit_info unit_table[UNIT_COUNT];

// The table row of a units byte; anything out of range reads as mm.
const unit_info& unit_of(int units);

// The name of a display unit as read-outs and list headings show it
// ("inch", "mm  ", "mil "); out of range reads as mm.
const char* unit_name(int units);
