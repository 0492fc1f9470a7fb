// The viewer values of the query and edit screens.
#include "viewer/command_settings.h"

#include "data/units.h"

command_settings_record command_settings;

edit_grid command_grid() {
  edit_grid g;
  g.snap_grid = command_settings.snap_grid;
  g.user_origin_x = command_settings.user_origin_x;
  g.user_origin_y = command_settings.user_origin_y;
  return g;
}

int command_units() {
  // A stored value outside the unit table, such as 7 or -1, reads as inch, so callers can index by
  // the result; the stored setting itself stays as it is.
  const int u = command_settings.display_units;
  return u >= 0 && u < UNIT_COUNT ? u : UNIT_INCH;
}

void command_panel_redraw() {
  if (command_settings.panel_redraw) command_settings.panel_redraw();
}

void command_settings_reset() { command_settings = command_settings_record{}; }
