// The viewer's small forms and windows: jump and jump relative, zero user,
// alter grid, the drawing settings, the bed size, the aspect calibration and
// the help window. Each gathers values and calls the module that owns them.
#pragma once

// J (0) and Alt J (1). 1 when the cursor moved.
int jump(int relative);
// Alt Z: the user origin. 1 when it changed.
int zero_user();
// Alt G: g0 and the ten level multipliers.
void alter_grid();
// Ctrl D: style, slow-down, zoom capture, inverted Y. 1 when a redraw is
// needed.
int draw_settings_form();
// Ctrl B (and the Configure menu's bed form): the plotter's extents in the
// bed units; an axis whose max lies below its min has the two swapped
// afterwards (also after Esc). 1 when the bed changed.
int bed_size_form();
// Ctrl A: the calibration; 1 when a redraw is needed.
int aspect_command();
// H, ? and /: the window of the direct actions; a key closes it.
void viewer_help();

// The multiplier checks of alter grid from `first` on: a 0 is refused with
// "value must be positive", a level whose grid no longer fits in 32 bits
// with "value too large"; either becomes 1. Returns the number refused.
int grid_multipliers_check(int first);
