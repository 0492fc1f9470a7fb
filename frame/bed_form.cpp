// The bed form of the Configure menu.
#include "frame/bed_form.h"

#include <cstring>
#include <utility>

#include "data/units.h"
#include "frame/config_record.h"
#include "ui/forms.h"
#include "ui/form_units.h"
#include "viewer/edit_ops.h"

namespace {

constexpr int BED_FIELDS = 4;
constexpr int BED_INTEGER_DIGITS = 6;

form_field bed_fields[BED_FIELDS];

int bed_units_in_force() {
  const int units = system_config.bed_units;
  return units >= 0 && units < UNIT_COUNT ? units : UNIT_INCH;
}

int16_t bed_param(int units) {
  return static_cast<int16_t>(units * 100 + BED_INTEGER_DIGITS * 10 + unit_of(units).decimals);
}

// The range check of a coordinate; a field whose unit was switched (Ctrl U)
// takes the bed units with it, and all four fields are drawn in them.
int bed_field_check(void* value, int unit) {
  int answer = coordinate_field_check(static_cast<double*>(value), unit);
  if (unit != bed_units_in_force()) {
    system_config.bed_units = static_cast<int16_t>(unit);
    for (form_field& f : bed_fields) f.param = bed_param(unit);
    answer = -1;
  }
  return answer;
}

}  // namespace

int bed_size_form() {
  int32_t before[4];
  std::memcpy(before, system_config.bed, sizeof before);
  const char* const labels[BED_FIELDS] = {"min X", "min Y", "max X", "max Y"};
  const int index[BED_FIELDS] = {BED_MIN_X, BED_MIN_Y, BED_MAX_X, BED_MAX_Y};
  const int16_t param = bed_param(bed_units_in_force());
  for (int i = 0; i < BED_FIELDS; ++i)
    bed_fields[i] = {&system_config.bed[index[i]], FIELD_LENGTH, param, labels[i], "Sets the extents of the plotter",
                     bed_field_check};
  form_run(bed_fields, BED_FIELDS, "Bed Size");
  // Ctrl U and then Enter or Esc on the same field leaves no check behind.
  const int shown_unit = bed_fields[0].param / 100;
  if (shown_unit != bed_units_in_force()) system_config.bed_units = static_cast<int16_t>(shown_unit);
  if (system_config.bed[BED_MAX_X] < system_config.bed[BED_MIN_X])
    std::swap(system_config.bed[BED_MAX_X], system_config.bed[BED_MIN_X]);
  if (system_config.bed[BED_MAX_Y] < system_config.bed[BED_MIN_Y])
    std::swap(system_config.bed[BED_MAX_Y], system_config.bed[BED_MIN_Y]);
  return std::memcmp(before, system_config.bed, sizeof before) != 0 ? 1 : 0;
}
