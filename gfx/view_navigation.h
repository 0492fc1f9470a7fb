// The navigation model of the viewers: view centre and scale, zoom history,
// step grid and grid marks, the cursor and its moves, snapping, jumps, the
// relative origin, pans and zoom windows, and the read-out values. view_apply
// turns the view into the world window. Owns `view_state`.
//
// The keys and screens of the viewers only call these functions. The XOR
// overlays (crosshair, grid marks, the dragged window box and pan line) are
// drawn and removed here and remembered as on the screen or not: a function
// that changes the view removes them first and returns 1, the caller redraws
// the drawing and then calls view_overlays_show(). A caller that clears the
// drawing area by itself calls view_overlays_forget() first.
#pragma once

#include <cstdint>

enum {
  ZOOM_HISTORY_SIZE = 15,
  VIEW_FINEST_SCALE = 30,  // a zoom must give more world units per pixel than this
  GRID_EXPONENT_MAX = 10,
  GRID_EXPONENT_MIN = -10,
  READOUT_WIDTH = 11,      // characters of one read-out value
};

struct zoom_entry {
  int32_t cx;
  int32_t cy;
  int32_t scale;
};

struct view_state_record {
  int32_t view_cx = 0;  // centre of the view, world units
  int32_t view_cy = 0;
  int32_t view_scale = 1;  // world units per pixel along x

  // zoom_history[0 .. min(depth, 15) - 1]; the depth keeps counting past 15.
  zoom_entry zoom_history[ZOOM_HISTORY_SIZE] = {};
  int zoom_depth = 0;

  int32_t cursor_x = 0;  // world units
  int32_t cursor_y = 0;
  int cursor_sx = 0;     // its pixel in the clip area
  int cursor_sy = 0;
  int32_t rel_x = 0;     // the relative origin
  int32_t rel_y = 0;

  int multiplier = 1;     // 1-9; back to 1 whenever the view changes
  int grid_exponent = 0;  // GRID_EXPONENT_MIN..GRID_EXPONENT_MAX
  int32_t grid_step = 1000000;   // world units, at least 1
  double display_unit = 1000000;  // world units per displayed unit
  int32_t world_limit_min = -300000000;
  int32_t world_limit_max = 300000000;
  int y_flipped = 0;  // handed to the world window
  // After a zoom out that leaves the cursor outside the window: 0 holds the
  // cursor at the window's edge, 1 re-centres the view on the cursor.
  int zoom_out_follows_cursor = 0;

  int freehand = 0;        // mouse moves are not tied to the grid
  int grid_marks_on = 0;   // marks requested
  int grid_marks_drawn = 0;
  int window_mode = 0;     // a zoom window is being dragged from window_x, window_y
  int32_t window_x = 0;
  int32_t window_y = 0;
  int pan_mode = 0;        // a pan vector is being dragged from pan_x, pan_y
  int32_t pan_x = 0;
  int32_t pan_y = 0;

  // What is on the screen: the crosshair and its pixel, the dragged window
  // box and pan line at their pixels, and the grid marks as drawn.
  int crosshair_shown = 0;
  int crosshair_sx = 0;
  int crosshair_sy = 0;
  int drag_shown = 0;
  int drag_x1 = 0, drag_y1 = 0, drag_x2 = 0, drag_y2 = 0;
  int64_t mark_spacing = 0;
  int32_t mark_x0 = 0;
  int32_t mark_y0 = 0;
  int32_t mark_cols = 0;
  int32_t mark_rows = 0;
};
extern view_state_record view_state;

// Test support: the state as at program start.
void view_reset();

// Derives the world window from the view (centre kept inside the world
// limits, cursor kept inside the window, multiplier back to 1) and sets it.
void view_apply();
// Fits the view to a drawing's extents (enlarged by 1.1, at most the world
// limit range), puts the cursor in the middle and makes this view the only
// entry of the zoom history. 0 when either extent is not positive (the view
// is left as it was), else 1.
int view_initial(int32_t x_min, int32_t y_min, int32_t x_max, int32_t y_max);

// Zoom in on the cursor by 2 x multiplier (fewer when that is too fine), or
// on the dragged window when one is being dragged. 1 when the view changed;
// "max zoom" when no scale above the finest would result.
int view_zoom_in();
// Zoom on the window with world corners (x1, y1), (x2, y2). 1 if taken.
int view_zoom_window(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Back `levels` entries of the zoom history (at least one). "max scale" when
// the history is empty. 1 when the view changed.
int view_zoom_out(int levels);
// Back to the initial view.
int view_unzoom();

// Step grid one level larger or smaller. 1 when it changed.
int view_step_grid(int larger);
// Sets the display unit (world units per displayed unit) and recomputes the
// grid step for the current exponent.
void view_set_display_unit(double world_units);
// The grid step of the exponent for the display unit.
int32_t view_grid_step_for(double display_unit, int exponent);

void view_grid_marks_toggle();
// The grid mark spacing for the current window and step.
int64_t view_grid_mark_spacing();

// Snaps each cursor coordinate to the nearest grid line (an exact half goes
// up), keeping it in the window.
void view_snap_to_grid();
// Cursor moves by key: steps_x, steps_y grid steps times the multiplier,
// steps_y positive toward the top of the screen. An axis whose move would
// leave the window does not move. 1 when the cursor moved.
int view_move_cursor(int steps_x, int steps_y);
// Mouse motion in pointer steps (dy positive upward): pixels in freehand
// mode, grid steps otherwise.
int view_mouse_move(int dx, int dy);
// Jump to (x, y) in display units, absolute or relative to the cursor. A
// position beyond the world limits is held there with "value was out of range
// - now set at max". 1 when the view was re-centred (the cursor had left it).
int view_jump(double x, double y, int relative);
void view_zero_relative();
void view_set_multiplier(int digit);
void view_toggle_freehand();
// First call: starts a pan vector at the cursor. Second call: moves the view
// by the vector from the cursor back to the start and puts the cursor on the
// start; returns 1 (view changed).
int view_pan_toggle();
// First call: fixes a corner of a zoom window at the cursor. Second call:
// zooms on the window; 1 when the view changed.
int view_window_toggle();

// The XOR overlays (see above).
void view_overlays_show();
void view_overlays_hide();
void view_overlays_forget();
// The crosshair and the dragged window box or pan line alone, which move
// with the cursor (the grid marks stay).
void view_cursor_overlays_hide();
void view_cursor_overlays_show();

// Read-outs, in display units.
struct view_readout {
  double abs_x, abs_y;    // cursor
  double rel_x, rel_y;    // cursor minus the relative origin
  double distance;        // from the relative origin
  double step;            // grid step
};
view_readout view_readouts();
// One value as the read-out panel shows it: "%.*f" with 6 decimals, padded
// with blanks to READOUT_WIDTH characters. `out` holds at least 32 bytes.
void view_format_value(double value, char* out);
// "On " or "Off" for "Freehand %s".
const char* view_freehand_label();
