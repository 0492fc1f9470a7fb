// The table of the display and entry units.
#include "data/units.h"

// Looks up unit rows and names by the UNIT_ constants, so both tables must follow their order;
// 2540000 nanometres times the inch row's per_internal gives 0.1 inch.
const unit_info unit_table[UNIT_COUNT] = {
    {25400000, 1.0 / 25400000.0, 4, "\"  "},
    {1000000, 0.000001, 3, "mm "},
    {25400, 1.0 / 25400.0, 2, "mil"},
};

const unit_info& unit_of(int units) {
  if (units < 0 || units >= UNIT_COUNT) return unit_table[UNIT_MM];
  return unit_table[units];
}

const char* unit_name(int units) {
  static const char* const NAMES[UNIT_COUNT] = {"inch", "mm  ", "mil "};
  if (units < 0 || units >= UNIT_COUNT) return NAMES[UNIT_MM];
  return NAMES[units];
}
