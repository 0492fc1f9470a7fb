// The HPGL interpreter's state and the IN / DF defaults.
#include "readers/hpgl_state.h"

#include <cmath>
#include <numbers>

#include "core/round.h"
#include "readers/hpgl_chars.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_plotters.h"
#include "readers/hpgl_settings.h"

hpgl_state_record hpgl_state;

// Runs at the start of each file and for IN and DF. The layer, the unit and the work counters of
// fills and line patterns are not touched, so an IN in the middle of a file does not renew what
// its fills may spend.
void hpgl_defaults(int reset_window) {
  hpgl_state.x = hpgl_state.y = 0;
  hpgl_state.absolute = 1;
  hpgl_state.pen_down = 0;
  hpgl_state.down_valid = 0;
  hpgl_state.pen_position = 0;
  hpgl_state.line_type = HPGL_SOLID;
  hpgl_state.pattern_length = HPGL_PATTERN_LENGTH;
  hpgl_state.pattern_phase = 0;
  hpgl_state.phase_at_boundary = 0;
  scaling_off();
  hpgl_state.rotated = 0;
  hpgl_state.window_on = 0;
  if (reset_window) {
    const plotter_row& row = plotter_row_at(hpgl_settings.hpgl_plotter_row);
    set_p1p2(row.p1x, row.p1y, row.p2x, row.p2y);
  }
  hpgl_state.chord_mode = CHORD_ANGLE;
  hpgl_state.tolerance_mode = CHORD_ANGLE;
  // Kept in radians: 5 degrees become about 0.0873.
  hpgl_state.chord_tolerance = HPGL_ARC_TOLERANCE_DEG * std::numbers::pi / 180.0;
  hpgl_state.polygon_mode = 0;
  hpgl_state.pen_thickness = HPGL_PEN_THICKNESS;
  hpgl_state.fill_type = 1;
  hpgl_state.fill_spacing = -1;
  hpgl_state.fill_angle = 0;
  hpgl_state.user_gap_count = 0;
  hpgl_state.label_origin_x = hpgl_state.label_origin_y = 0;
  hpgl_state.line_count = 0;
  hpgl_state.terminator = HPGL_ETX;
  hpgl_state.symbol_mode = 0;
  hpgl_state.symbol = 0;
  char_defaults();
  // The pen was lifted where it stood; it goes to the new origin so that the
  // stored pen and the current position agree again.
  hpgl_emit_current();
}

double hpgl_round(double value) {
  if (!(value == value)) return 0;
  double whole = std::trunc(value);
  double rest = value - whole;
  if (rest > 0.5) whole += 1;
  if (rest < -0.5) whole -= 1;
  return whole;
}

// The value is already whole when round_to_long() gets it, so the rule for halves is settled by
// hpgl_round().
int32_t hpgl_integer(double value) { return round_to_long(hpgl_round(value)); }

void hpgl_state_reset() { hpgl_state = hpgl_state_record{}; }
