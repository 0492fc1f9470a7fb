// The unit table of the length fields.
#include "ui/form_units.h"

#include <cmath>

// Converts lengths between whole nanometres and a displayed unit; the rows must stay in the order
// of the LENGTH_UNIT_ values, which index them.
const length_unit length_units[LENGTH_UNIT_COUNT] = {
    {25400000, "(inch)"},
    {1000000, " (mm) "},
    {25400, " (mil)"},
};

const length_unit& length_unit_of(int unit) {
  if (unit < 0 || unit >= LENGTH_UNIT_COUNT) return length_units[LENGTH_UNIT_MM];
  return length_units[unit];
}

double length_in_units(int32_t nanometres, int unit) {
  return static_cast<double>(nanometres) / length_unit_of(unit).per_unit;
}

int32_t length_from_units(double number, int unit) {
  const double v = number * length_unit_of(unit).per_unit;
  // NaN and values out of range are answered before the cast, which is undefined for them in C++.
  if (std::isnan(v)) return 0;
  if (v <= -2147483647.0) return -2147483647;
  if (v >= 2147483647.0) return 2147483647;
  return static_cast<int32_t>(std::round(v));
}

int length_unit_switched(int unit) { return unit == LENGTH_UNIT_INCH ? LENGTH_UNIT_MM : LENGTH_UNIT_INCH; }
