// The units of the length fields (form field kind 11): inch, mm and mil,
// how many nanometres one displayed unit holds and the name the form shows
// after the label. Owns the unit table of the forms.
#pragma once

#include <cstdint>

enum {
  LENGTH_UNIT_INCH = 0,
  LENGTH_UNIT_MM = 1,
  LENGTH_UNIT_MIL = 2,
  LENGTH_UNIT_COUNT = 3,
};

struct length_unit {
  int32_t per_unit;  // nanometres per displayed unit
  const char* name;  // six characters shown after the label
};

// "(inch)", " (mm) ", " (mil)".
extern const length_unit length_units[LENGTH_UNIT_COUNT];

// The row of a unit index; an index out of range reads as mm.
const length_unit& length_unit_of(int unit);
// A length in nanometres as a number of units, and back: the number times
// the unit, to the nearest nanometre (halves away from zero), held to
// +-2147483647.
double length_in_units(int32_t nanometres, int unit);
int32_t length_from_units(double number, int unit);
// The unit Ctrl U switches to: mm after inch, inch after anything else.
int length_unit_switched(int unit);
