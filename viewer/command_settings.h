// The viewer values that the query and edit screens work with but do not
// own: the display units, the user origin, the snap grid and whether the
// default centres of Rotate and the mirrors snap to it, and the viewer's
// redraw of its layer panel. The viewer screen keeps them up to date before
// it runs a command. Owns `command_settings`.
#pragma once

#include <cstdint>

#include "viewer/edit_ops.h"

struct command_settings_record {
  int display_units = 0;      // 0 inch, 1 mm, 2 mil
  int32_t user_origin_x = 0;  // world coordinates of the user origin
  int32_t user_origin_y = 0;
  int32_t snap_grid = 0;      // world units; 0 or less: no snapping
  int snap_edit_centres = 0;  // non-zero: default centres go to the snap grid
  // Redraws the viewer's layer panel (after Setup and the aperture
  // listing); null when there is no panel to redraw.
  void (*panel_redraw)() = nullptr;
};
extern command_settings_record command_settings;

// The grid and user origin of the settings, as the edit helpers take them.
edit_grid command_grid();
// The display units of the settings, held to 0-2.
int command_units();
// The panel redraw, when one is set.
void command_panel_redraw();

// Test support: the settings as at start-up.
void command_settings_reset();
