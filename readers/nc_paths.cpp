// NC rout paths that are not stored, and entering rout mode.
#include "readers/nc_paths.h"

#include "readers/gerber_parser.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"

// Any centre on a circle of that radius through the one point would do, so
// guessing one would draw a hole the data never asked for. One message per
// file is enough to tell the user that such circles were left out.
int nc_radius_full_circle() {
  if (!word_address_state.radius_circle_reported) {
    word_address_state.radius_circle_reported = 1;
    report_read_error(READ_ERROR_ORDINARY,
                      "full circle given only by its radius - not drawn (reported once per file)");
  }
  return 1;
}

// A rout file plunges the tool (G01 or M15) where it stands before it cuts;
// that is no path of its own, the cut that follows covers the spot.
int nc_tool_only_lowered() {
  return reading_state.nc_data && word_address_state.new_x == word_address_state.cur_x &&
                 word_address_state.new_y == word_address_state.cur_y
             ? 1
             : 0;
}

// The line feed of a drill line leaves the exposure at "flash" for the next
// line; once routing, that would drill a hole where the first rapid move
// ends.
void nc_rout_mode_on() {
  if (!reading_state.rout_mode && word_address_state.exposure == EXPOSE_FLASH)
    word_address_state.exposure = EXPOSE_OFF;
  reading_state.rout_mode = 1;
}
