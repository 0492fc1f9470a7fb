// The configuration values the viewer reads and changes, held in the
// viewer's own record: the program frame copies them in from its
// configuration before the viewer runs (and before the bed form) and back
// afterwards, so that data only ever flows from the frame down. The
// drawing style, slow-down, inverted Y axis and the plotter bed live in
// viewer/draw_settings.h. Owns `viewer_config`.
#pragma once

#include <cstdint>

inline constexpr int VIEWER_GRID_MULTIPLIERS = 10;

struct viewer_config_record {
  int32_t g0 = 0;  // smallest addressable grid unit (nm); 0: not yet chosen
  uint8_t grid_multipliers[VIEWER_GRID_MULTIPLIERS] = {};
  uint8_t grid_marks_on = 0;
  uint8_t freehand = 0;
  uint8_t zoom_capture = 0;   // the configuration's; the working copy is draw_settings'
  int16_t display_units = 0;  // 0 inch, 1 mm, 2 mil
  int16_t bed_units = 0;      // units of the bed form
  int32_t user_origin_x = 0;
  int32_t user_origin_y = 0;
  double aspect_ratio = 1.0;  // as the calibration last left it
};
extern viewer_config_record viewer_config;

// The display units in force (out of range reads as inch).
int viewer_display_units();

// Test support: the values as at start-up.
void viewer_config_reset();
